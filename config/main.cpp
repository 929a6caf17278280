// ZVCONFIG: the sysop's editor of ZARVO.CFG, run in the door's directory.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/exit_codes.h"
#include "common/file_io.h"
#include "common/zarvo_cfg.h"
#include "config/console_io.h"
#include "config/menu.h"
#include "config/players_screen.h"
#include "config/show_settings.h"
#include "platform/console.h"

namespace {

// A failed file operation ends the program with its error number.
void CheckFile(const common::FileError& error) {
  if (error.ok()) return;
  EndConsole(error.code, "Zvconfig: input/output error " + std::to_string(error.code) + " (" +
                             common::FileCodeText(error.code) + ") on " + error.path + "\n");
}

// The screen as the sysop leaves it, so that it stays readable once the
// terminal is restored.
std::string ScreenText() {
  std::string text;
  for (int row = 1; row < platform::kScreenRows; ++row) {
    std::string line = platform::ConsoleRowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

constexpr char kUsageLine[] = "usage: zvconfig [--show | --players | --help | --version]";

constexpr char kHelp[] =
    "Edits ZARVO.CFG, the door's settings, in the current directory (the door\n"
    "directory), creating it with defaults when it is missing. Runs at the\n"
    "sysop's terminal, which must be at least 80 by 25; Quit saves, and any\n"
    "other way out leaves ZARVO.CFG as it was.\n"
    "\n"
    "  --show     print the eight settings, each with what the door accepts, and end\n"
    "  --players  the players' screen: find a player, rename his dog, reset its\n"
    "             races and wins, or remove him\n"
    "  --help     show this help and end\n"
    "  --version  show the version and end\n"
    "\n"
    "See zvconfig(8).\n";

// What the program does: the editor, or the one argument it was given.
enum class Run { kEditor, kPlayers };

// ZVCONFIG takes one of its options, alone, or none. For anything else it
// says so and ends before any file or the terminal is touched.
Run TakeArguments(int argc, char** argv) {
  if (argc < 2) return Run::kEditor;
  const std::string_view first = argv[1];
  const bool known =
      first == "--help" || first == "--version" || first == "--show" || first == "--players";
  if (argc > 2 || !known) {
    std::fprintf(stderr, "zvconfig: %s argument '%s'; %s\n", known ? "unexpected" : "unknown",
                 known ? argv[2] : argv[1], kUsageLine);
    std::exit(common::kExitUsage);
  }
  if (first == "--help") {
    std::string usage = kUsageLine;
    usage[0] = 'U';
    std::fputs((usage + "\n" + kHelp).c_str(), stdout);
    std::exit(0);
  }
  if (first == "--version") {
    std::puts("zvconfig " ZARVO_VERSION);
    std::exit(0);
  }
  if (first == "--show") std::exit(ShowSettings());
  return Run::kPlayers;
}

}  // namespace

int main(int argc, char** argv) {
  const Run run = TakeArguments(argc, argv);
  OpenConsole();
  if (run == Run::kPlayers) RunPlayersScreen();
  std::string bytes;
  if (!common::ReadWholeFile(common::kConfigFileName, &bytes, common::kTextFileLimit).ok()) {
    CheckFile(common::ReplaceFile(common::kConfigFileName,
                                  common::FormatConfigTexts(common::DefaultConfigTexts())));
  }
  CheckFile(common::ReadWholeFile(common::kConfigFileName, &bytes, common::kTextFileLimit));
  common::ConfigTexts settings = common::ParseConfigTexts(bytes);

  DrawFrame();
  RunMenu(settings);

  SelectWindow(Window::kWholeScreen);
  GoTo(1, 25);
  ShowCursor();
  CheckFile(common::ReplaceFile(common::kConfigFileName, common::FormatConfigTexts(settings)));
  EndConsole(0, ScreenText());
}
