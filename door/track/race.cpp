#include "door/track/race.h"

#include <algorithm>
#include <string>

#include "door/terminal/output.h"
#include "door/track/outcome.h"
#include "door/track/race_rules.h"
#include "door/track/random.h"
#include "door/track/track_screen.h"
#include "door/visit/visit_state.h"
#include "platform/clock.h"

namespace {

constexpr int kStepMilliseconds = 250;

std::string CommentaryLine(int line) {
  const std::string& dog = visit.dog_name;
  switch (line) {
    case 1:
      return "    ...go " + dog + ", Go!!       ";
    case 2:
      return "...you can do it " + dog + "!!    ";
    case 3:
      return "...come on " + dog + "!  Finish Strong!";
    case 4:
      return "...don't give up now " + dog + "!!  ";
    default:
      return "  ...faster " + dog + ", Faster!!    ";
  }
}

const std::string& ShapeInLane(int lane) {
  return lane == visit.chosen_gate ? visit.dog_shape : visit.standard_dog_shape;
}

std::string DogCalled(int lane) {
  return lane == visit.chosen_gate ? visit.dog_name : "Dog #" + std::to_string(lane);
}

void RunStep(RaceState& race) {
  for (int lane = 1; lane <= kLanes; ++lane) {
    if (!race.finished[lane - 1]) SendTextAt(LaneRow(lane), race.position[lane - 1], "   ");
  }
  std::array<int, kLanes> draws{};
  for (int& draw : draws) draw = RandomBelow(5);
  MoveDogs(race, draws);
  for (int lane = 1; lane <= kLanes; ++lane) {
    if (race.finished[lane - 1]) continue;
    SetColour(LaneColour(lane));
    SendTextAt(LaneRow(lane), race.position[lane - 1], ShapeInLane(lane));
  }
  if (CommentaryDue(race)) {
    race.commentary_pending = false;
    SetColour(kYellow);
    MoveCursor(16, 28);
    SendLine(CommentaryLine(RandomBelow(5) + 1));
  }
  DecideFinish(race);
}

void Announce(const RaceState& race) {
  SetColour(kYellow);
  ClearMessageLine();
  SendTextAt(16, 10, "...and the race goes to ");
  SendText(DogCalled(race.winner));
  SendText("!");
  SendText("  Second was taken by ");
  SendText(DogCalled(race.second));
  SendLine("!");
  MoveCursor(18, 1);
}

}  // namespace

void RunRace() {
  RaceState race;
  MoveCursor(16, 31);
  SendLine("...and they're off!!!");
  visit.player_record.lifetime_races += 1.0;
  --visit.races_left_today;

  // Steps keep a 250 ms pace however long their drawing takes.
  int64_t next_step = platform::MonotonicMs();
  do {
    next_step += kStepMilliseconds;
    platform::DelayUntil(next_step);
    next_step = std::max(next_step, platform::MonotonicMs());
    RunStep(race);
  } while (!RaceOver(race));

  Announce(race);
  if (race.winner == visit.chosen_gate) {
    ShowWin();
  } else if (race.second == visit.chosen_gate) {
    ShowSecond();
  } else {
    ShowLoss();
  }
}
