#include "door/visit/command_line.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "common/exit_codes.h"
#include "door/visit/drop_choice.h"

namespace {

using platform::LineTelnet;

// How an option stands in the usage line: in brackets of its own, as an
// alternative to the one before it, or alone, after the visit's options.
enum class Usage { kOwn, kOrPrevious, kNone };

struct OptionEntry {
  std::string_view name;
  Usage usage;
  std::string_view help;
  bool (*take)(CommandLine& command_line);  // false: the line is not valid
};

bool TakeTelnet(CommandLine& command_line, LineTelnet telnet) {
  if (command_line.terminal.telnet != LineTelnet::kOnTcp &&
      command_line.terminal.telnet != telnet) {
    return false;  // --telnet and --no-telnet together
  }
  command_line.terminal.telnet = telnet;
  return true;
}

// One run without a visit at a time: the league's exchange, its key or a
// sysop's command.
bool TakeNoVisit(CommandLine& command_line, bool CommandLine::*command) {
  const int taken = static_cast<int>(command_line.league) +
                    static_cast<int>(command_line.league_key) + static_cast<int>(command_line.who) +
                    static_cast<int>(command_line.new_season);
  if (taken > 0 && !(command_line.*command)) return false;
  command_line.*command = true;
  return true;
}

[[noreturn]] void ShowHelp();
[[noreturn]] void ShowVersion() {
  std::fputs("zarvo " ZARVO_VERSION "\n", stdout);
  std::exit(0);
}

constexpr OptionEntry kOptions[] = {
    {"--utf8", Usage::kOwn, "send UTF-8 to the caller's terminal instead of code page 437",
     [](CommandLine& command_line) {
       command_line.terminal.utf8 = true;
       return true;
     }},
    {"--telnet", Usage::kOwn, "speak telnet on the line, whatever kind it is",
     [](CommandLine& command_line) { return TakeTelnet(command_line, LineTelnet::kOn); }},
    {"--no-telnet", Usage::kOrPrevious, "never speak telnet, not even on a TCP socket",
     [](CommandLine& command_line) { return TakeTelnet(command_line, LineTelnet::kOff); }},
    {"--exact-output", Usage::kOwn, "send every byte as drawn, without leaving out repeats",
     [](CommandLine& command_line) {
       command_line.exact_output = true;
       return true;
     }},
    {"--remote", Usage::kOwn, "DOOR32.SYS comm type 0 is a remote caller too, not local operation",
     [](CommandLine& command_line) {
       command_line.remote = true;
       return true;
     }},
    {"--stdio", Usage::kOwn,
     "the caller is on standard input and output, whatever the drop file names",
     [](CommandLine& command_line) {
       command_line.stdio = true;
       return true;
     }},
    {"--league", Usage::kNone, "exchange the league's standings with the other boards, then end",
     [](CommandLine& command_line) { return TakeNoVisit(command_line, &CommandLine::league); }},
    {"--league-key", Usage::kNone, "make this board's league key once; print its public key",
     [](CommandLine& command_line) { return TakeNoVisit(command_line, &CommandLine::league_key); }},
    {"--who", Usage::kNone, "list who is in the door now, then end",
     [](CommandLine& command_line) { return TakeNoVisit(command_line, &CommandLine::who); }},
    {"--new-season", Usage::kNone,
     "start the dogs' races and wins afresh, the old ones kept as ZARVO.Snn",
     [](CommandLine& command_line) { return TakeNoVisit(command_line, &CommandLine::new_season); }},
    {"--help", Usage::kNone, "print this help and end", [](CommandLine&) -> bool { ShowHelp(); }},
    {"--version", Usage::kNone, "print the version and end",
     [](CommandLine&) -> bool { ShowVersion(); }},
};

// The visit's options and argument, then each option that stands alone.
std::string UsageLine() {
  std::string line = "usage: zarvo";
  std::string alone;
  for (size_t index = 0; index < std::size(kOptions); ++index) {
    const OptionEntry& entry = kOptions[index];
    if (entry.usage == Usage::kNone) {
      alone += (alone.empty() ? "" : " | ") + std::string(entry.name);
      continue;
    }
    line += entry.usage == Usage::kOwn ? " [" : " | ";
    line += entry.name;
    const bool alternative_follows =
        index + 1 < std::size(kOptions) && kOptions[index + 1].usage == Usage::kOrPrevious;
    if (!alternative_follows) line += "]";
  }
  return line + " [--] [DROPDIR | DROPFILE], or zarvo " + alone + "\n";
}

void ShowHelp() {
  std::string text = UsageLine();
  text +=
      "Runs one caller's visit. DROPDIR holds the BBS's drop file: DORINFO1.DEF with\n"
      "EXITINFO.BBS, DOOR32.SYS, DOOR.SYS or DORINFOn.DEF; of several, the one written\n"
      "last is taken. DROPFILE names the drop file itself (/sbbs/node1/DOOR.SYS).\n"
      "Without either the drop file is taken from the current directory. Telnet is\n"
      "spoken when the line is a TCP socket. -- ends the options.\n";
  for (const OptionEntry& entry : kOptions) {
    std::string name(entry.name);
    name.resize(16, ' ');
    text += "  " + name + std::string(entry.help) + "\n";
  }
  std::fputs(text.c_str(), stdout);
  std::exit(0);
}

// One line, as zvconfig has it: what was wrong, then the usage.
[[noreturn]] void UsageError(std::string_view fault, std::string_view argument) {
  const std::string line = "zarvo: " + std::string(fault) + " '" + std::string(argument) + "'; ";
  std::fputs((line + UsageLine()).c_str(), stderr);
  std::exit(common::kExitUsage);
}

const OptionEntry* FindOption(std::string_view argument) {
  for (const OptionEntry& entry : kOptions) {
    if (entry.name == argument) return &entry;
  }
  return nullptr;
}

// The drop directory with one slash at its end, or the directory and name of
// a drop file the argument names. A file of another name is no drop file.
void TakeDropArgument(std::string_view argument, CommandLine* command_line) {
  const size_t slash = argument.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? argument : argument.substr(slash + 1);
  struct stat info {};
  const std::string path(argument);
  const bool found = stat(path.c_str(), &info) == 0;
  if (IsDropFileName(name) && !(found && S_ISDIR(info.st_mode))) {
    command_line->drop_directory = std::string(argument.substr(0, argument.size() - name.size()));
    command_line->drop_file = std::string(name);
    return;
  }
  if (found && !S_ISDIR(info.st_mode)) {
    UsageError("not a drop file nor a directory", argument);
  }
  command_line->drop_directory = path;
  if (path.back() != '/') command_line->drop_directory += '/';
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv) {
  CommandLine command_line;
  std::string_view directory_argument;
  bool directory_seen = false;
  bool options_ended = false;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == "--" && !options_ended) {
      options_ended = true;
      continue;
    }
    if (!options_ended && argument.size() > 1 && argument[0] == '-') {
      const OptionEntry* entry = FindOption(argument);
      if (entry == nullptr) UsageError("unknown option", argument);
      if (!entry->take(command_line)) UsageError("conflicting option", argument);
      continue;
    }
    if (directory_seen) UsageError("unexpected argument", argument);
    directory_seen = true;
    directory_argument = argument;
    // A one-character argument, such as a dot, means the current directory.
    if (argument.size() > 1) TakeDropArgument(argument, &command_line);
  }
  if (command_line.league && directory_seen) {
    UsageError("--league takes no drop-file directory, given", directory_argument);
  }
  if (command_line.league_key && directory_seen) {
    UsageError("--league-key takes no drop-file directory, given", directory_argument);
  }
  if ((command_line.who || command_line.new_season) && directory_seen) {
    UsageError(std::string(command_line.who ? "--who" : "--new-season") +
                   " runs in the door directory and takes no drop-file directory, given",
               directory_argument);
  }
  return command_line;
}
