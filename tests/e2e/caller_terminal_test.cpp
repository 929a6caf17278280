// The caller's terminal through the real door: telnet on a TCP line, a UTF-8
// caller, and keys typed before the door started.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/exit_codes.h"
#include "tests/e2e/host.h"

namespace {

using host::Door;
using host::Line;
using host::StartOptions;
using host::scripts::kAnyKey;
using host::scripts::kMenuPrompt;
using host::scripts::kOutcomePrompt;

constexpr char kIac = '\xff';
constexpr char kWill = '\xfb';
constexpr char kWont = '\xfc';
constexpr char kDo = '\xfd';
constexpr char kDont = '\xfe';
constexpr char kSb = '\xfa';
constexpr char kSe = '\xf0';
constexpr char kEcho = 1;
constexpr char kSga = 3;
constexpr char kTtype = 24;
constexpr char kNaws = 31;

constexpr char kNamePrompt[] = "Please enter a name for your dog [12 Chars MAX]: ";

std::string Bytes(std::initializer_list<char> bytes) {
  return std::string(bytes);
}
std::string Command(char verb, char option) {
  return Bytes({kIac, verb, option});
}
std::string CharacterMode() {
  return Command(kWill, kEcho) + Command(kWill, kSga) + Command(kDo, kSga);
}

size_t Occurrences(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Sends `bytes` and waits until the door has sent `reply` once more. The
// door answers only what it has read, so the next write is another read.
bool SendAwaitingReply(Door& door, std::string_view bytes, const std::string& reply) {
  const size_t before = door.telnet_peer.Count(reply);
  door.Send(bytes);
  return door.PumpUntil([&] { return door.telnet_peer.Count(reply) > before; });
}

// Sends `bytes` and waits until the line has carried `echo`.
bool SendAwaitingEcho(Door& door, std::string_view bytes, std::string_view echo) {
  const size_t before = Occurrences(door.line_bytes, echo);
  door.Send(bytes);
  return door.PumpUntil([&] { return Occurrences(door.line_bytes, echo) > before; });
}

// The minutes of the pay-off on the outcome screen; 0 for a loss.
int PayOff(const Door& door) {
  const std::string row = door.caller.Row(21);
  const size_t at = row.find("Your Pay-Off is ");
  return at == std::string::npos ? 0 : std::stoi(row.substr(at + 16));
}

// The line without the title's saying, which is drawn by chance.
std::string WithoutSaying(std::string bytes) {
  const size_t start = bytes.find("race(s) left.\n\r\n\r");
  const size_t end = bytes.find("\n\r\n\r\x1b[1;40;32mHit [", start);
  if (start != std::string::npos && end != std::string::npos) bytes.erase(start, end - start);
  return bytes;
}

bool ValidUtf8(std::string_view bytes) {
  for (size_t index = 0; index < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[index]);
    const size_t length = lead < 0x80    ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC2 ? 2
                                         : 0;
    if (length == 0 || index + length > bytes.size()) return false;
    for (size_t next = 1; next < length; ++next) {
      if ((static_cast<unsigned char>(bytes[index + next]) & 0xC0) != 0x80) return false;
    }
    index += length;
  }
  return true;
}

class TelnetVisit : public ::testing::TestWithParam<Line> {};

// A new caller names his dog and races once with his client negotiating in
// the middle of both, its commands split across writes.
TEST_P(TelnetVisit, TheGameSeesOnlyTheKeys) {
  if (GetParam() == Line::kTcp6 && !host::Ipv6LoopbackWorks()) GTEST_SKIP() << "no IPv6 loopback";
  Door door;
  StartOptions options;
  options.line = GetParam();
  options.telnet = true;
  door.Start(options);
  ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
  // Character mode is asked for before the first screen, which begins with
  // the door's background and its clear.
  const std::string first = CharacterMode() + "\x1b[0;40;37m\x0c";
  EXPECT_EQ(door.line_bytes.substr(0, first.size()), first);

  // The client agrees, asks for an option the door refuses and offers
  // another; a command is cut after its IAC.
  ASSERT_TRUE(SendAwaitingReply(
      door,
      Command(kDo, kEcho) + Command(kDo, kSga) + Command(kWill, kSga) + Command(kDo, kTtype) + kIac,
      Command(kWont, kTtype)))
      << door.Describe();
  ASSERT_TRUE(SendAwaitingReply(door, Bytes({kWill, kNaws}), Command(kDont, kNaws)));
  // CR LF is one Enter: the LF never reaches the name prompt.
  door.Send("\r\n");
  ASSERT_TRUE(door.WaitForCaller(kNamePrompt)) << door.Describe();

  // A literal 255, then a window size cut inside its subnegotiation and an
  // offer cut after its IAC. The door's echo of 255 is doubled.
  ASSERT_TRUE(SendAwaitingEcho(door, Bytes({'A', 'b', kIac, kIac, 'c', kIac, kSb, kNaws, 0}),
                               "Ab\xff\xff"
                               "c"))
      << door.Describe();
  door.Send(Bytes({80, 0, 24, kIac}));
  ASSERT_TRUE(SendAwaitingEcho(door, Bytes({kSe, 'd', kIac}),
                               "Ab\xff\xff"
                               "cd"))
      << door.Describe();
  ASSERT_TRUE(SendAwaitingReply(door, Bytes({kWill, kTtype}), Command(kDont, kTtype)));
  door.Send("e");
  ASSERT_TRUE(door.WaitForCaller("MAX]: Ab\u00a0cde")) << door.Describe();
  door.Send(Bytes({'\r', 0}));  // CR NUL
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();

  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("How much time do you wish to bet?")) << door.Describe();
  const size_t bells = std::count(door.line_bytes.begin(), door.line_bytes.end(), '\x07');
  door.Send(std::string("1") + kIac + kSb + kTtype + '\0' + "ANSI");
  ASSERT_TRUE(door.PumpUntil([&] { return door.caller.Cells(21, 54, 5) == "«1  »"; }))
      << door.Describe();
  ASSERT_TRUE(
      SendAwaitingReply(door, Bytes({kIac, kSe, kIac, kWill, kNaws}), Command(kDont, kNaws)));
  door.Send(Bytes({'0', '\r', 0}));
  ASSERT_TRUE(door.WaitForCaller("race from [1,2,3,4,5]?")) << door.Describe();
  EXPECT_EQ(std::count(door.line_bytes.begin(), door.line_bytes.end(), '\x07'), bells);
  door.Send("3");
  ASSERT_TRUE(door.WaitForCaller("Press [A] to abort")) << door.Describe();
  door.Send(" ");
  ASSERT_TRUE(door.WaitForCaller(kOutcomePrompt, 30000)) << door.Describe();
  const int pay_off = PayOff(door);
  door.Send("\r\n");
  ASSERT_TRUE(door.WaitForCaller("Option [9 Races Left]: ")) << door.Describe();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();

  EXPECT_EQ(host::Word(door.DropFile("EXITINFO.BBS"), 435), 60 - 10 + pay_off);
  EXPECT_EQ(door.DoorFile("ZARVO.NAM"),
            host::PlaceholderRecord() + host::PlayerRecord("Ann Caller",
                                                           "Ab\xff"
                                                           "cde",
                                                           1, pay_off == 20 ? 1 : 0));
  // Asked once, never again; every other command a refusal.
  EXPECT_EQ(door.telnet_peer.Count(Command(kWill, kEcho)), 1u);
  EXPECT_EQ(door.telnet_peer.Count(Command(kWill, kSga)), 1u);
  EXPECT_EQ(door.telnet_peer.Count(Command(kDo, kSga)), 1u);
  EXPECT_EQ(door.telnet_peer.Count(Command(kWont, kTtype)) +
                door.telnet_peer.Count(Command(kDont, kNaws)) +
                door.telnet_peer.Count(Command(kDont, kTtype)),
            door.telnet_peer.commands().size() - 3);
}

INSTANTIATE_TEST_SUITE_P(Loopback, TelnetVisit, ::testing::Values(Line::kTcp, Line::kTcp6),
                         [](const auto& param_info) {
                           return param_info.param == Line::kTcp ? "Ipv4" : "Ipv6";
                         });

struct EnterCase : host::Labelled {
  std::string enter;  // what the caller's client sends for Enter
  bool in_two_reads;  // its last byte only once the door has taken the rest
};

class TelnetEnter : public ::testing::TestWithParam<EnterCase> {};

// Each client's Enter is one Enter: the title takes it and the dog name
// prompt, asked once, takes the name.
TEST_P(TelnetEnter, IsOneKey) {
  const EnterCase& test = GetParam();
  Door door;
  StartOptions options;
  options.line = Line::kTcp;
  options.telnet = true;
  door.Start(options);
  ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
  if (test.in_two_reads) {
    door.Send(test.enter.substr(0, test.enter.size() - 1));
    ASSERT_TRUE(door.WaitForCaller(kNamePrompt)) << door.Describe();
    door.Send(test.enter.substr(test.enter.size() - 1));
  } else {
    door.Send(test.enter);
    ASSERT_TRUE(door.WaitForCaller(kNamePrompt)) << door.Describe();
  }
  ASSERT_TRUE(SendAwaitingEcho(door, "Rex", "Rex")) << door.Describe();
  door.Send(test.enter);
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  EXPECT_EQ(Occurrences(door.line_bytes, "Please enter a name for your dog"), 1u);
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.NAM"),
            host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "Rex", 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Clients, TelnetEnter,
    ::testing::Values(
        EnterCase{{"CrLf"}, "\r\n", false}, EnterCase{{"CrNul"}, std::string("\r\0", 2), false},
        EnterCase{{"CrLfInTwoReads"}, "\r\n", true}, EnterCase{{"BareLf"}, "\n", false},
        EnterCase{{"CommandBetweenCrAndLf"}, Bytes({'\r', kIac, '\xf1', '\n'}), false},
        EnterCase{{"NegotiationBetweenCrAndLf"}, "\r" + Command(kWill, kNaws) + "\n", true}),
    host::CaseName());

struct TelnetChoiceCase : host::Labelled {
  Line line;
  std::vector<std::string> options;
  bool telnet;
};

class TelnetChoice : public ::testing::TestWithParam<TelnetChoiceCase> {};

TEST_P(TelnetChoice, IsSpokenOnTcpUnlessTheSysopSaysOtherwise) {
  const TelnetChoiceCase& test = GetParam();
  Door door;
  StartOptions options;
  options.line = test.line;
  options.telnet = test.telnet;
  options.extra_arguments = test.options;
  door.Start(options);
  ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
  const std::string first = (test.telnet ? CharacterMode() : "") + "\x1b[0;40;37m\x0c";
  EXPECT_EQ(door.line_bytes.substr(0, first.size()), first);
  door.HangUp();
  EXPECT_EQ(door.WaitForExit(), 0) << door.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Line, TelnetChoice,
    ::testing::Values(TelnetChoiceCase{"Tcp", Line::kTcp, {}, true},
                      TelnetChoiceCase{"TcpNoTelnet", Line::kTcp, {"--no-telnet"}, false},
                      TelnetChoiceCase{"UnixSocket", Line::kSocket, {}, false},
                      TelnetChoiceCase{"UnixSocketTelnet", Line::kSocket, {"--telnet"}, true},
                      TelnetChoiceCase{"Pty", Line::kPty, {}, false}),
    host::CaseName());

// The same keys, IAC bytes among them, over a socket pair as before and over
// TCP with --no-telnet: the caller gets the same bytes.
TEST(TelnetChoice, WithNoTelnetTheLineCarriesTodaysBytes) {
  std::string bytes[2];
  std::string records[2];
  for (int run = 0; run < 2; ++run) {
    Door door;
    StartOptions options;
    // The door's own drawing, byte for byte, in both runs.
    options.extra_arguments = {"--exact-output"};
    if (run == 1) {
      options.line = Line::kTcp;
      options.extra_arguments.push_back("--no-telnet");
    }
    door.Start(options);
    ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
    door.Send("\r");
    ASSERT_TRUE(door.WaitForCaller(kNamePrompt)) << door.Describe();
    door.Send("Ab\xff" + Command(kDo, kEcho) + "\r");
    ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
    ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
    ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
    bytes[run] = WithoutSaying(door.line_bytes);
    records[run] = door.DoorFile("ZARVO.NAM");
  }
  EXPECT_EQ(bytes[1], bytes[0]);
  // Without telnet the command's bytes are keys; its control byte (1) is not
  // taken into a dog name.
  EXPECT_EQ(records[0],
            host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "Ab\xff\xff\xfd", 0, 0));
  EXPECT_EQ(records[1], records[0]);
}

// A flood of negotiation at the first prompt answers nothing and leaves the
// door taking keys.
TEST(TelnetFlood, LeavesTheDoorResponsive) {
  Door door;
  StartOptions options;
  options.line = Line::kTcp;
  options.telnet = true;
  door.Start(options);
  ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
  std::string flood;
  for (int round = 0; flood.size() < 100 * 1024; ++round) {
    flood += Command(kWill, static_cast<char>(40 + round % 160)) + Command(kDo, kEcho);
    flood += Bytes({kIac, '\xf1', kIac, kSb, kTtype, 1, kIac, kSe, kIac, '\xf6', kIac, 'x'});
  }
  flood += kIac;
  door.Send(flood);
  door.Send("\xf1");
  ASSERT_TRUE(SendAwaitingReply(door, Command(kDo, kTtype), Command(kWont, kTtype)))
      << door.Describe();
  EXPECT_FALSE(door.caller.Contains(kNamePrompt)) << door.Describe();
  ASSERT_TRUE(host::ReachMenu(door, "Rex")) << door.Describe();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.NAM"),
            host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "Rex", 0, 0));
  EXPECT_EQ(door.telnet_peer.Count(Command(kWill, kEcho)), 1u);
}

// Every screen of a visit stands on the UTF-8 caller's terminal as on the
// sysop's: title, track, race and farewell.
TEST(Utf8Caller, SeesEveryScreenAsTheSysopDoes) {
  Door door;
  door.WriteDoorFile("ZARVO.NAM",
                     host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "Rex", 3, 1));
  StartOptions options;
  options.caller_utf8 = true;
  options.drop_argument = false;
  options.extra_arguments = {"--utf8", door.drop_directory()};
  door.Start(options);
  ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
  EXPECT_TRUE(door.WaitForSameScreens()) << door.Describe();
  door.Send("\r");
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  EXPECT_TRUE(door.WaitForSameScreens()) << door.Describe();
  EXPECT_TRUE(door.caller.Contains("The Barkmoor BBS Dog Track!")) << door.Describe();
  EXPECT_EQ(door.caller.Cells(4, 1, 15), " ║#1:│ ╓╥☺     ") << door.Describe();
  door.Send("p");
  ASSERT_TRUE(door.WaitForCaller("How much time do you wish to bet?")) << door.Describe();
  door.Send("5\r");
  ASSERT_TRUE(door.WaitForCaller("race from [1,2,3,4,5]?")) << door.Describe();
  door.Send("2");
  ASSERT_TRUE(door.WaitForCaller("Press [A] to abort")) << door.Describe();
  door.Send(" ");
  ASSERT_TRUE(door.WaitForCaller(kOutcomePrompt, 30000)) << door.Describe();
  EXPECT_TRUE(door.WaitForSameScreens()) << door.Describe();
  door.Send("k");
  ASSERT_TRUE(door.WaitForCaller("Option [9 Races Left]: ")) << door.Describe();
  door.Send("q");
  ASSERT_TRUE(door.WaitForCaller("   Press any key...")) << door.Describe();
  EXPECT_TRUE(door.WaitForSameScreens()) << door.Describe();
  door.Send("k");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  // The screen is cleared by ESC [2J ESC [H; no form feed, no byte of the PC
  // character set reaches the line.
  EXPECT_EQ(door.line_bytes.find('\x0c'), std::string::npos);
  EXPECT_GE(Occurrences(door.line_bytes, "\x1b[2J\x1b[H"), 3u);
  // The first clear is in the door's black background, not the terminal's
  // own.
  EXPECT_EQ(door.line_bytes.rfind("\x1b[0;40;37m\x1b[2J\x1b[H", 0), 0u)
      << door.line_bytes.substr(0, 40);
  EXPECT_TRUE(ValidUtf8(door.line_bytes));
  EXPECT_TRUE(door.caller.Contains("Woof!")) << door.Describe();
}

struct Utf8NameCase : host::Labelled {
  Line line;
  bool telnet;
};

class Utf8Name : public ::testing::TestWithParam<Utf8NameCase> {};

// é typed in UTF-8, split across writes, is stored as code page 437 byte
// 130; broken sequences, a byte from a code page 437 terminal and a glyph
// the PC character set lacks are dropped.
TEST_P(Utf8Name, IsStoredInCodePage437) {
  const Utf8NameCase& test = GetParam();
  Door door;
  StartOptions options;
  options.line = test.line;
  options.telnet = test.telnet;
  options.caller_utf8 = true;
  options.extra_arguments = {"--utf8"};
  door.Start(options);
  ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
  door.Send("\r");
  ASSERT_TRUE(door.WaitForCaller(kNamePrompt)) << door.Describe();
  ASSERT_TRUE(SendAwaitingEcho(door, "R\xc3", "R")) << door.Describe();
  door.Send("\xa9");
  ASSERT_TRUE(door.WaitForCaller("MAX]: Ré")) << door.Describe();
  door.Send("\xc0\xaf\x82\xe2\x82\xac\xed\xa0\x80\xf8x");
  ASSERT_TRUE(door.WaitForCaller("MAX]: Réx")) << door.Describe();
  door.Send("\r");
  ASSERT_TRUE(door.WaitForCaller(kMenuPrompt)) << door.Describe();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.NAM"),
            host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "R\x82x", 0, 0));
  EXPECT_NE(door.line_bytes.find("R\xc3\xa9x"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Line, Utf8Name,
                         ::testing::Values(Utf8NameCase{"UnixSocket", Line::kSocket, false},
                                           Utf8NameCase{"Telnet", Line::kTcp, true}),
                         host::CaseName());

struct TypedAheadCase : host::Labelled {
  Line line;
  bool telnet;
};

class TypedAhead : public ::testing::TestWithParam<TypedAheadCase> {};

// The CR LF that chose the door is still on the line when it starts: the
// title waits for a key of its own and the name prompt gets no LF.
TEST_P(TypedAhead, AnswersNoPrompt) {
  const TypedAheadCase& test = GetParam();
  Door door;
  StartOptions options;
  options.line = test.line;
  options.telnet = test.telnet;
  options.typed_ahead = "\r\n";
  door.Start(options);
  ASSERT_TRUE(door.WaitForCaller(kAnyKey)) << door.Describe();
  ASSERT_TRUE(host::ReachMenu(door, "Rex")) << door.Describe();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.NAM"),
            host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "Rex", 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Line, TypedAhead,
                         ::testing::Values(TypedAheadCase{"UnixSocket", Line::kSocket, false},
                                           TypedAheadCase{"Pty", Line::kPty, false},
                                           TypedAheadCase{"Telnet", Line::kTcp, true}),
                         host::CaseName());

constexpr char kUsage[] =
    "usage: zarvo [--utf8] [--telnet | --no-telnet] [--exact-output] [--remote] [--stdio] [--] "
    "[DROPDIR | DROPFILE], or zarvo --league | --league-key | --who | --new-season | --help | "
    "--version\n";

TEST(CommandLine, HelpVersionAndUnknownOptions) {
  const struct {
    std::vector<std::string> arguments;
    int exit_code;
    std::string output;  // the start of standard output, or of standard error
  } cases[] = {
      {{"--help"}, 0, kUsage},
      {{"--version"}, 0, "zarvo " ZARVO_VERSION "\n"},
      {{"--colour"}, 64, std::string("zarvo: unknown option '--colour'; ") + kUsage},
      {{"-x", "--utf8"}, 64, "zarvo: unknown option '-x'; usage: zarvo"},
      {{"--telnet", "--no-telnet"}, 64, "zarvo: conflicting option '--no-telnet'; usage: zarvo"},
      {{"--utf8", "other"}, 64, "zarvo: unexpected argument 'other'; usage: zarvo"},
      // with the drop-file directory the test host passes
      {{"--league"}, 64, "zarvo: --league takes no drop-file directory, given '"},
  };
  for (const auto& test : cases) {
    Door door;
    const std::string exit_info = door.DropFile("EXITINFO.BBS");
    StartOptions options;
    options.sysop = host::Sysop::kNone;
    options.extra_arguments = test.arguments;
    door.Start(options);
    const std::string label = test.arguments[0];
    ASSERT_EQ(door.WaitForExit(), test.exit_code) << label << "\n" << door.Describe();
    const std::string& shown = test.exit_code == 0 ? door.line_bytes : door.error_output;
    EXPECT_EQ(shown.rfind(test.output, 0), 0u) << label << "\n" << shown;
    if (test.exit_code != 0) {
      EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << label;
      EXPECT_TRUE(door.line_bytes.empty()) << label;
    }
    EXPECT_EQ(door.DropFile("EXITINFO.BBS"), exit_info) << label;
    EXPECT_FALSE(door.DoorFileExists("ZARVO.NAM")) << label;
    EXPECT_FALSE(door.DoorFileExists("ZARVO.DAT")) << label;
  }
}

// A file named on the command line that is not a drop file is said to be
// none, not taken for a directory.
TEST(CommandLine, AFileThatIsNoDropFileIsToldSo) {
  Door door;
  door.WriteDropFile("drop.txt", host::DorInfo(1, 1));
  const std::string argument = door.drop_directory() + "/drop.txt";
  StartOptions options;
  options.sysop = host::Sysop::kNone;
  options.drop_argument = false;
  options.extra_arguments = {argument};
  door.Start(options);
  ASSERT_EQ(door.WaitForExit(), common::kExitUsage) << door.Describe();
  EXPECT_EQ(door.error_output,
            "zarvo: not a drop file nor a directory '" + argument + "'; " + kUsage);
  EXPECT_FALSE(door.DoorFileExists("ZARVO.NAM"));
}

// After -- every argument is the drop directory's, one that begins with a
// dash too.
TEST(CommandLine, DoubleDashEndsTheOptions) {
  Door door;
  std::filesystem::create_directory_symlink(door.drop_directory(),
                                            door.door_directory() + "/-drop");
  StartOptions options;
  options.drop_argument = false;
  options.extra_arguments = {"--exact-output", "--", "-drop"};
  door.Start(options);
  ASSERT_TRUE(host::ReachMenu(door, "Rex")) << door.Describe();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_NE(door.DoorFile("ZARVO.LOG").find("drop files -drop/DORINFO1.DEF and -drop/EXITINFO.BBS"),
            std::string::npos)
      << door.DoorFile("ZARVO.LOG");
}

}  // namespace
