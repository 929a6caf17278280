// The game's scripts: the keys a caller types to reach a screen and the
// screens he waits for. The multi-node ones take any caller with Send(),
// WaitForCaller() and Describe(): a host::Door, or the demo's telnet
// callers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/support/host_process.h"

namespace host {

// Passes the title screen and, for a new caller, names his dog `dog`; then
// waits for the main menu's prompt. False when it never came.
bool ReachMenu(Door& door, const std::string& dog = "Rex");
// From the main menu through the farewell screen; false when a screen never
// came.
bool QuitFromMenu(Door& door);

namespace scripts {

// The title and refusal screens' last line, and the line under a race's
// outcome.
constexpr char kAnyKey[] = "Hit [Any Key] to Continue...";
constexpr char kOutcomePrompt[] = "Press [Any Key] to Continue.";
constexpr char kMenuPrompt[] = " Races Left]: ";
constexpr char kRoomPrompt[] = " (Actual) Min Left]: ";
constexpr char kBothReady[] = "Both nodes are ready!  Node 1: Press any key to start race!";
constexpr char kRaceEnd[] = "...and the race goes to Node #";

template <typename Caller>
::testing::AssertionResult Await(Caller& caller, std::string_view text, int timeout_ms = 15000) {
  if (caller.WaitForCaller(text, timeout_ms)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no \"" << text << "\"\n" << caller.Describe();
}

}  // namespace scripts

// From the main menu: P, the bet, the gate and a start key; at the outcome
// screen when it passes.
::testing::AssertionResult RunRace(Door& door, int bet, int gate);

// From the main menu into the multi-node room, at its prompt.
template <typename Caller>
::testing::AssertionResult EnterRoom(Caller& caller) {
  caller.Send("m");
  auto step = scripts::Await(caller, "Enter Multi-Node Room (Y/n)? ");
  if (!step) return step;
  caller.Send("\r");
  return scripts::Await(caller, scripts::kRoomPrompt);
}

// From the room's prompt back to the main menu's.
template <typename Caller>
::testing::AssertionResult LeaveRoom(Caller& caller) {
  auto step = scripts::Await(caller, scripts::kRoomPrompt);
  if (!step) return step;
  caller.Send("q");
  return scripts::Await(caller, scripts::kMenuPrompt);
}

// Both callers in the room ask for a race, node 1's first: both are asked
// to start it, node 1's caller to press the key.
template <typename Caller>
::testing::AssertionResult BothReady(Caller& node1, Caller& node2) {
  node1.Send("r");
  auto step = scripts::Await(node1, "Waiting for Node #02.  Press [A] to Abort...");
  if (!step) return step;
  node2.Send("r");
  step = scripts::Await(node2, scripts::kBothReady);
  if (!step) return step;
  return scripts::Await(node1, scripts::kBothReady);
}

// Both ready, node 1's caller starts the race: both screens show its end.
template <typename Caller>
::testing::AssertionResult RaceTwoNodes(Caller& node1, Caller& node2) {
  auto step = BothReady(node1, node2);
  if (!step) return step;
  node1.Send(" ");
  step = scripts::Await(node1, scripts::kRaceEnd, 20000);
  if (!step) return step;
  return scripts::Await(node2, scripts::kRaceEnd, 20000);
}

// From the door's first screen into the multi-node room, at its prompt.
::testing::AssertionResult ReachRoom(Door& door, const std::string& dog = "Rex");
// From the room's prompt out of the room and the door, which ends with 0.
::testing::AssertionResult LeaveRoomAndDoor(Door& door);

}  // namespace host
