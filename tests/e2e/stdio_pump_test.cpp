// WWIV's two exec modes through the real door, as the test host plays them:
// STDIO, where WWIV runs the door on a pseudo-terminal, copies bytes between
// it and the caller's socket (each LF as CR LF), and leaves that socket open
// in the door too; and DOOR32 (Socket), where the door has the socket alone.
// Every key the caller types reaches the door, and the screens are the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/host.h"

namespace {

using host::Door;
using host::StartOptions;

constexpr int kKeys = 20;
constexpr int kWwivSocket = 5;
const std::string kStart = host::SpedUpClockFrom("2026-03-05 10:00:00");

// door32.sys as WWIV writes it: comm type 0 for a remote caller, its socket on
// line 2, its own name on line 4, the time left in seconds.
void SetUpWwivDoor(Door& door) {
  door.WriteDoorFile("ZARVO.NAM",
                     host::PlaceholderRecord() + host::PlayerRecord("Ann Caller", "Rex", 3, 1));
  door.RemoveDropFile("DORINFO1.DEF");
  door.RemoveDropFile("EXITINFO.BBS");
  std::vector<std::string> lines =
      host::Door32Lines(0, kWwivSocket, 1, std::to_string(60 * 60 - 1));
  lines[3] = "WWIV 5.9.0";
  door.WriteDropFile("door32.sys", host::TextFile(lines));
}

struct ModeCase : host::Labelled {
  bool stdio_pump;
  const char* option;  // the chain's option for the mode
};

void StartInMode(Door& door, const ModeCase& mode) {
  StartOptions options;
  options.faketime = kStart;
  options.line_descriptor = kWwivSocket;
  options.stdio_pump = mode.stdio_pump;
  options.sysop = mode.stdio_pump ? host::Sysop::kLineIsTerminal : host::Sysop::kNone;
  options.drop_argument = false;
  options.extra_arguments = {mode.option, door.drop_directory() + "/door32.sys"};
  door.Start(options);
}

// Keys one at a time, each seen on the caller's screen before the next: H
// opens the help, any key closes it again. How many reached the door.
int KeysThatReachTheDoor(Door& door) {
  for (int key = 0; key < kKeys; ++key) {
    const bool opening = key % 2 == 0;
    door.Send(opening ? "h" : " ");
    const char* message = opening ? "Press any key..." : "Main Menu Commands";
    if (!door.PumpUntil([&] { return door.caller.Row(16).find(message) != std::string::npos; },
                        10000)) {
      return key;
    }
  }
  return kKeys;
}

// The caller's main menu with the door on WWIV's socket.
std::string SocketMenuPicture() {
  Door door;
  SetUpWwivDoor(door);
  StartInMode(door, {{"Socket"}, false, "--remote"});
  if (!host::ReachMenu(door)) return "no menu:\n" + door.Describe();
  return door.caller.Picture();
}

class WwivModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(WwivModes, EveryKeyReachesTheDoorAndTheScreensAreTheSocketsOwn) {
  static const std::string socket_menu = SocketMenuPicture();
  Door door;
  SetUpWwivDoor(door);
  StartInMode(door, GetParam());
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  EXPECT_EQ(door.caller.Picture(), socket_menu) << door.Describe();
  EXPECT_EQ(KeysThatReachTheDoor(door), kKeys) << door.Describe();
  ASSERT_TRUE(host::QuitFromMenu(door)) << door.Describe();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_TRUE(door.caller.Contains("Woof!")) << door.Describe();
  // WWIV reads no drop file back: none is left for it.
  EXPECT_FALSE(std::filesystem::exists(door.drop_directory() + "/MODUSER.DAT"));
  const std::string log = door.DoorFile("ZARVO.LOG");
  EXPECT_NE(log.find("minutes not returned: not read back by WWIV 5.9.0"), std::string::npos)
      << log;
}

INSTANTIATE_TEST_SUITE_P(Wwiv, WwivModes,
                         ::testing::Values(ModeCase{{"Stdio"}, true, "--stdio"},
                                           ModeCase{{"Door32Socket"}, false, "--remote"}),
                         host::CaseName());

// The caller hangs up in the middle of the visit: WWIV closes the door's
// pseudo-terminal, and the door ends as on any hang-up.
TEST(WwivStdio, AHangUpEndsTheDoorThroughItsTerminal) {
  Door door;
  SetUpWwivDoor(door);
  StartInMode(door, {{"Stdio"}, true, "--stdio"});
  ASSERT_TRUE(host::ReachMenu(door)) << door.Describe();
  door.HangUp();
  ASSERT_EQ(door.WaitForExit(), 0) << door.Describe();
  EXPECT_NE(door.DoorFile("ZARVO.LOG").find("visit end: signal SIGHUP"), std::string::npos)
      << door.DoorFile("ZARVO.LOG");
}

}  // namespace
