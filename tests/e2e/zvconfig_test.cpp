// ZVCONFIG at the sysop's terminal: the menu, the editors and ZARVO.CFG.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/host.h"

namespace {

using host::Door;
using host::StartOptions;

constexpr char kUp[] = "\x1b[A";
constexpr char kDown[] = "\x1b[B";
constexpr char kMenuStatus[] =
    "Please select an option.  All options are explained in FULL detail.";

// The status row reads `text` and the screen shows `shown`: curses draws
// the rows of a change in an order of its own.
bool ScreenShows(Door& door, const char* text, const char* shown) {
  return door.PumpUntil([&] {
    return door.sysop.Row(23).find(text) != std::string::npos && door.sysop.Contains(shown);
  });
}

// Opens the editor `downs` rows below the highlighted one.
void OpenEditor(Door& door, int downs, const char* shown) {
  for (int count = 0; count < downs; ++count) door.Send(kDown);
  door.Send("\r");
  ASSERT_TRUE(ScreenShows(door, "Currently", shown)) << door.Describe();
}

void BackAtMenu(Door& door) {
  ASSERT_TRUE(ScreenShows(door, kMenuStatus, "Quit Config Program")) << door.Describe();
}

void StartConfig(Door& door) {
  StartOptions options;
  options.program = ZVCONFIG_BINARY;
  options.line = host::Line::kLocal;
  options.drop_argument = false;
  door.Start(options);
  BackAtMenu(door);
}

TEST(Zvconfig, AFirstStartWritesTheDefaultsAndQuitWritesThemBack) {
  Door door;
  std::remove((door.door_directory() + "/ZARVO.CFG").c_str());
  StartConfig(door);
  EXPECT_EQ(door.DoorFile("ZARVO.CFG"),
            "The Barkmoor BBS\r\n10\r\n60\r\n2\r\n1\r\nRA\r\nC:\\RA\r\n1\r\n");
  EXPECT_EQ(door.sysop.Cells(1, 1, 4), " ╒══");
  EXPECT_EQ(door.sysop.Cells(2, 1, 6), " │ ╓╥☺");
  EXPECT_NE(door.sysop.Row(2).find("Zarvo v3.00"), std::string::npos);
  EXPECT_EQ(door.sysop.Cells(6, 22, 29), "    Bulletin Board Name      ");
  EXPECT_EQ(door.sysop.Cells(15, 22, 29), "    Quit Config Program      ");
  // Keys that are no command do nothing; Up from the first row is Quit.
  door.Send(" 1x");
  door.Send(kUp);
  door.Send("\r");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.CFG"),
            "The Barkmoor BBS\r\n10\r\n60\r\n2\r\n1\r\nR\r\nC:\\RA\r\n1\r\n");
  // The frame and the menu stay on the screen.
  EXPECT_TRUE(door.sysop.Contains("Quit Config Program"));
}

TEST(Zvconfig, EditorsKeepABlankLineAndCutWhatIsTypedToTheirWidth) {
  Door door;
  StartConfig(door);
  OpenEditor(door, 0, "Name of Bulletin Board");
  EXPECT_TRUE(door.sysop.Contains("Currently giving the name of your Bulletin Board."));
  EXPECT_TRUE(door.sysop.Contains("         Blank line keeps option as: The Barkmoor BBS"));
  door.Send("\r");
  BackAtMenu(door);

  OpenEditor(door, 1, "Maximum Regular Races Per Day");
  EXPECT_TRUE(door.sysop.Contains("         Blank line keeps option at: 10 (Races)"));
  EXPECT_EQ(door.sysop.Cells(14, 10, 28), "Enter the new Max Races # : ");
  door.Send("12\r");
  BackAtMenu(door);

  door.Send("P");  // a capital P moves down like the Down key
  OpenEditor(door, 0, "Maximum Winnings Per Visit");
  EXPECT_TRUE(door.sysop.Contains(
      "     This is a \"break the bank\" type of option.  If during a visit in"));
  door.Send("999 minutes\r");
  BackAtMenu(door);

  OpenEditor(door, 3, "Type of Bulletin Board Software");
  EXPECT_TRUE(door.sysop.Contains("     Current Setting is RemoteAccess"));
  EXPECT_TRUE(door.sysop.Contains("     Available: [R]emoteAccess, [Q]uickBBS, or [S]uperBBS"));
  door.Send("\r xyz\rs\r");
  BackAtMenu(door);

  OpenEditor(door, 1, "Path to System Files - Multi-Node Systems Only");
  door.Send("/var/bbs/\r");
  BackAtMenu(door);
  door.Send(kDown);
  door.Send(kDown);  // past the empty row to Quit
  door.Send("\r");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.CFG"),
            "The Barkmoor BBS\r\n12\r\n999 m\r\n2\r\n1\r\nS\r\n/var/bbs/\r\n1\r\n");
}

// A value the door would refuse is not kept: the message line, two rows
// below the prompt, says what is accepted, and the prompt asks again.
struct RefusedValueCase : host::Labelled {
  int row;             // menu row of the editor
  const char* title;   // the editor's title
  int prompt_row;      // screen row of its prompt
  const char* prompt;  // its prompt, from column 1
  std::vector<std::string> bad;
  const char* good;
  const char* message;  // after each bad value
  int line;             // the line of ZARVO.CFG that gets `good`
};

class RefusedValues : public ::testing::TestWithParam<RefusedValueCase> {};

TEST_P(RefusedValues, AreAskedAgainAndNeverStored) {
  const RefusedValueCase& test = GetParam();
  Door door;
  StartConfig(door);
  OpenEditor(door, test.row - 1, test.title);
  const std::string prompt = test.prompt;
  EXPECT_EQ(door.sysop.Cells(test.prompt_row, 1, static_cast<int>(prompt.size())), prompt);
  EXPECT_EQ(door.sysop.Row(test.prompt_row + 2), std::string(80, ' '));
  for (const std::string& bad : test.bad) {
    door.Send(bad + "\r");
    const std::string message = prompt.substr(0, prompt.find_first_not_of(' ')) + test.message;
    ASSERT_TRUE(door.PumpUntil([&] {
      return door.sysop.Row(test.prompt_row + 2).rfind(message, 0) == 0 &&
             door.sysop.Row(test.prompt_row) == prompt + std::string(80 - prompt.size(), ' ');
    })) << bad
        << "\n"
        << door.Describe();
    EXPECT_TRUE(door.sysop.Contains(test.title));
  }
  door.Send(std::string(test.good) + "\r");
  BackAtMenu(door);
  for (int row = test.row; row < 9; ++row) door.Send(kDown);  // to Quit
  door.Send("\r");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  std::vector<std::string> lines = host::DefaultConfigLines();
  lines[5] = "R";
  lines[static_cast<size_t>(test.line - 1)] = test.good;
  EXPECT_EQ(door.DoorFile("ZARVO.CFG"), host::TextFile(lines));
}

const char kRacesPrompt[] = "         Enter the new Max Races # : ";
const char kRatioPrompt[] = "       Enter the new PayOff Ratio: ";

INSTANTIATE_TEST_SUITE_P(
    Editors, RefusedValues,
    ::testing::Values(RefusedValueCase{{"Races"},
                                       2,
                                       "Maximum Regular Races Per Day",
                                       14,
                                       kRacesPrompt,
                                       {"0", "1000", "abc", "-5", "12345678", "     "},
                                       "999",
                                       "Not kept: Zarvo accepts 1 to 999.",
                                       2},
                      RefusedValueCase{
                          {"RacesCutWouldChangeThem"},
                          2,
                          "Maximum Regular Races Per Day",
                          14,
                          kRacesPrompt,
                          {"0000085"},
                          "85",
                          "Not kept: Zarvo accepts 1 to 999, typed in at most 5 characters.",
                          2},
                      RefusedValueCase{{"Winnings"},
                                       3,
                                       "Maximum Winnings Per Visit",
                                       14,
                                       "       Enter the new Max Win #   : ",
                                       {"0", "1000"},
                                       "1",
                                       "Not kept: Zarvo accepts 1 to 999.",
                                       3},
                      RefusedValueCase{{"SecondRatio"},
                                       5,
                                       "Second Pay-Off Ratio",
                                       16,
                                       kRatioPrompt,
                                       {"123456", "1/2", "-9999", "-1", "32", "32767"},
                                       "31",
                                       "Not kept: Zarvo accepts 0 to 31.",
                                       5},
                      RefusedValueCase{{"Nodes"},
                                       8,
                                       "Number of System Nodes",
                                       15,
                                       "       Enter the new # of Nodes  : ",
                                       {"two"},
                                       "2",
                                       "Not kept: Zarvo accepts -9999 to 32767.",
                                       8}),
    host::CaseName());

// A value read from the file that the door refuses is said at once, and a
// blank line does not keep it.
TEST(Zvconfig, AValueTheDoorRefusesIsNotKeptByABlankLine) {
  Door door;
  std::vector<std::string> lines = host::DefaultConfigLines();
  lines[1] = "0";
  door.WriteDoorFile("ZARVO.CFG", host::TextFile(lines));
  StartConfig(door);
  OpenEditor(door, 1, "Maximum Regular Races Per Day");
  const std::string refused = "         Zarvo refuses the value above; it accepts 1 to 999.";
  EXPECT_EQ(door.sysop.Cells(16, 1, static_cast<int>(refused.size())), refused);
  door.Send("\r");
  ASSERT_TRUE(door.PumpUntil([&] {
    return door.sysop.Cells(16, 1, static_cast<int>(refused.size())) == refused &&
           door.sysop.CursorRow() == 14;
  })) << door.Describe();
  door.Send("5\r");
  BackAtMenu(door);
  door.Send(kUp);
  door.Send(kUp);
  door.Send("\r");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  lines[1] = "5";
  lines[5] = "R";
  EXPECT_EQ(door.DoorFile("ZARVO.CFG"), host::TextFile(lines));
}

// Quit saves nothing the door would refuse: the bar goes to the setting at
// fault and the status line says what it takes. Lines a short file lacks
// take their defaults.
TEST(Zvconfig, QuitSavesNoSettingTheDoorWouldRefuse) {
  Door door;
  const std::string short_file = "Short Board\r\n0\r\n60\r\n2\r\n1\r\nQ\r\n";
  door.WriteDoorFile("ZARVO.CFG", short_file);
  StartConfig(door);
  door.Send(kUp);  // to Quit
  door.Send("\r");
  ASSERT_TRUE(ScreenShows(door, "Not saved: Maximum Races Per Day accepts 1 to 999.",
                          "Quit Config Program"))
      << door.Describe();
  EXPECT_TRUE(door.Running());
  EXPECT_EQ(door.DoorFile("ZARVO.CFG"), short_file);
  // The bar stands on the setting at fault: Enter opens its editor.
  door.Send("\r");
  ASSERT_TRUE(ScreenShows(door, "Currently", "Maximum Regular Races Per Day")) << door.Describe();
  door.Send("7\r");
  BackAtMenu(door);
  door.Send(kUp);
  door.Send(kUp);
  door.Send("\r");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.CFG"), "Short Board\r\n7\r\n60\r\n2\r\n1\r\nQ\r\nC:\\RA\r\n1\r\n");
}

// What the sysop does not edit is written back as it was read, and the door
// then starts on the saved file as it did on the old one.
TEST(Zvconfig, WhatIsNotEditedIsSavedAsItWasRead) {
  const std::vector<std::string> odd = {
      "Odd Board, a name longer than the eighty characters "
      "that the door shows of it ....",
      "0000085",
      "      60",
      " 2 to 1",
      "0000001",
      "r",
      "/bbs/system",
      "01"};
  Door config;
  config.WriteDoorFile("ZARVO.CFG", host::TextFile(odd, "\n"));
  StartConfig(config);
  // Opened and left with a blank line: shown and kept as read.
  OpenEditor(config, 2, "Maximum Winnings Per Visit");
  EXPECT_TRUE(config.sysop.Contains("       Blank line keeps option at:       60 (Minutes)"))
      << config.Describe();
  config.Send("\r");
  BackAtMenu(config);
  OpenEditor(config, 2, "Second Pay-Off Ratio");
  config.Send("\r");
  BackAtMenu(config);
  for (int row = 5; row < 9; ++row) config.Send(kDown);  // to Quit
  config.Send("\r");
  ASSERT_EQ(config.WaitForExit(), 0) << config.Describe();
  EXPECT_EQ(config.DoorFile("ZARVO.CFG"), host::TextFile(odd));

  Door door(config.door_directory());
  door.Start();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_TRUE(door.caller.Contains("Now re-loading RemoteAccess . . . . . Woof!"))
      << door.Describe();
  EXPECT_FALSE(door.sysop.Contains("file error"));
}

// Backspace takes off the last key typed, however long the line; the first
// 80 characters of the line as edited are stored; Esc is not taken.
TEST(Zvconfig, TheLineInputEditsTheWholeLine) {
  Door door;
  StartConfig(door);
  OpenEditor(door, 0, "Name of Bulletin Board");
  door.Send(std::string(79, 'A') + "BCD\b\b\b\r");
  BackAtMenu(door);
  OpenEditor(door, 6, "Path to System Files - Multi-Node Systems Only");
  door.Send("/var/\x1b");
  ASSERT_TRUE(door.PumpUntil([&] { return door.sysop.Contains("/var/"); })) << door.Describe();
  door.Send("bbs\r");
  BackAtMenu(door);
  door.Send(kDown);
  door.Send(kDown);  // past the empty row to Quit
  door.Send("\r");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.CFG"),
            std::string(79, 'A') + "\r\n10\r\n60\r\n2\r\n1\r\nR\r\n/var/bbs\r\n1\r\n");
}

TEST(Zvconfig, TheTypeChoiceAsksUntilItGetsRQOrS) {
  Door door;
  door.WriteDoorFile("ZARVO.CFG", "Odd Board\r\n5\r\n30\r\n2\r\n1\r\nX\r\n/bbs\r\n1\r\n");
  StartConfig(door);
  OpenEditor(door, 5, "Type of Bulletin Board Software");
  const std::string prompt = "     Please enter selection [R,Q,S]: ";
  // No name for an unknown type: the choices follow on the very next row.
  int current_row = 0;
  for (int row = 1; row <= 24; ++row) {
    if (door.sysop.Row(row).rfind("     Current Setting is ", 0) == 0) current_row = row;
  }
  ASSERT_GT(current_row, 0) << door.Describe();
  EXPECT_EQ(door.sysop.Cells(current_row + 1, 1, 16), "     Available: ");
  door.Send("\r");
  door.Send("2\r");
  door.Send("quick\r");
  BackAtMenu(door);
  door.Send(kUp);
  door.Send(kUp);
  door.Send(kUp);
  door.Send(kUp);
  door.Send(kUp);
  door.Send(kUp);
  door.Send("\r");
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_EQ(door.DoorFile("ZARVO.CFG"), "Odd Board\r\n5\r\n30\r\n2\r\n1\r\nQ\r\n/bbs\r\n1\r\n");
}

}  // namespace

namespace {

TEST(Zvconfig, WithoutATerminalItSaysSoAndChangesNothing) {
  host::Door door;
  const std::string config = door.DoorFile("ZARVO.CFG");
  host::StartOptions options;
  options.program = ZVCONFIG_BINARY;
  options.sysop = host::Sysop::kNone;
  options.drop_argument = false;
  door.Start(options);
  ASSERT_EQ(door.WaitForExit(), 66) << door.Describe();
  EXPECT_NE(door.error_output.find("Zvconfig runs at the sysop's terminal"), std::string::npos);
  EXPECT_EQ(door.DoorFile("ZARVO.CFG"), config);
}

}  // namespace

namespace {

// The command line: --help and --version alone, anything else refused.
struct ArgumentCase : host::Labelled {
  std::vector<std::string> arguments;
  int exit_code;
  std::string output;         // standard output, whole
  std::string error;          // standard error, whole
  bool output_start = false;  // `output` is only the start of it
};

class ZvconfigArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ZvconfigArguments, AnswerAndEndBeforeTouchingAFile) {
  const ArgumentCase& test = GetParam();
  host::Door door;
  std::remove((door.door_directory() + "/ZARVO.CFG").c_str());
  host::StartOptions options;
  options.program = ZVCONFIG_BINARY;
  options.drop_argument = false;
  options.extra_arguments = test.arguments;
  door.Start(options);
  ASSERT_EQ(door.WaitForExit(), test.exit_code) << door.Describe();
  EXPECT_EQ(test.output_start ? door.line_bytes.substr(0, test.output.size()) : door.line_bytes,
            test.output);
  EXPECT_EQ(door.error_output, test.error);
  // Started for editing, it would have written the defaults at once.
  EXPECT_FALSE(door.DoorFileExists("ZARVO.CFG"));
  EXPECT_FALSE(door.sysop.Contains("Quit Config Program"));
}

const char kUsageLine[] = "usage: zvconfig [--show | --players | --help | --version]\n";

INSTANTIATE_TEST_SUITE_P(
    CommandLine, ZvconfigArguments,
    ::testing::Values(
        ArgumentCase{{"Help"},
                     {"--help"},
                     0,
                     "Usage: zvconfig [--show | --players | --help | --version]\n"
                     "Edits ZARVO.CFG, the door's settings, in the current directory (the door\n",
                     "",
                     true},
        ArgumentCase{{"Version"}, {"--version"}, 0, "zvconfig " ZARVO_VERSION "\n", ""},
        ArgumentCase{{"UnknownOption"},
                     {"-h"},
                     64,
                     "",
                     std::string("zvconfig: unknown argument '-h'; ") + kUsageLine},
        ArgumentCase{{"ADirectoryAsTheDoorTakes"},
                     {"/tmp"},
                     64,
                     "",
                     std::string("zvconfig: unknown argument '/tmp'; ") + kUsageLine},
        ArgumentCase{{"HelpWithMore"},
                     {"--help", "now"},
                     64,
                     "",
                     std::string("zvconfig: unexpected argument 'now'; ") + kUsageLine},
        ArgumentCase{{"TwoOptions"},
                     {"--players", "--show"},
                     64,
                     "",
                     std::string("zvconfig: unexpected argument '--show'; ") + kUsageLine},
        ArgumentCase{{"ShowWithoutSettings"},
                     {"--show"},
                     2,
                     "",
                     "zvconfig: ZARVO.CFG: file error 2 (file not found); zvconfig run in the "
                     "door directory writes it with the defaults\n"}),
    host::CaseName());

}  // namespace
