#include "door/track/race.h"

#include <algorithm>
#include <string>

#include "door/screen/screen_areas.h"
#include "door/screen/screen_layout.h"
#include "door/state/visit_state.h"
#include "door/terminal/output.h"
#include "door/track/outcome.h"
#include "door/track/race_rules.h"
#include "door/track/random.h"
#include "door/track/track_screen.h"
#include "platform/clock.h"
#include "platform/wait.h"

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

// A dog that moved is drawn with one cursor move: spaces over the columns
// it left, then its shape, three columns at least, as a dog takes (a shape
// in ZARVO.NAM may be shorter). A dog that did not move is left as it stands.
void DrawMove(int lane, int from, int to) {
  if (to == from) return;
  std::string text = std::string(static_cast<size_t>(to - from), ' ') + ShapeInLane(lane);
  if (text.size() < 3) text.resize(3, ' ');
  SendColouredAt(LaneColour(lane), LaneRow(lane), from, text);
}

// `drawn`: where each dog stands on the screen. A dog that has finished
// keeps its place there while its position runs on.
void RunStep(RaceState& race, std::array<int16_t, kLanes>& drawn) {
  std::array<int, kLanes> draws{};
  for (int& draw : draws) draw = RandomBelow(5);
  MoveDogs(race, draws);
  for (int lane = 1; lane <= kLanes; ++lane) {
    const size_t index = static_cast<size_t>(lane - 1);
    if (race.finished[index]) continue;
    DrawMove(lane, drawn[index], race.position[index]);
    drawn[index] = race.position[index];
  }
  if (CommentaryDue(race)) {
    race.commentary_pending = false;
    SetColour(kYellow);
    MoveCursor(kMessageRow, 28);
    SendLine(CommentaryLine(RandomBelow(5) + 1));
  }
  DecideFinish(race);
}

void Announce(const RaceState& race) {
  SetColour(kYellow);
  ClearMessageLine();
  SendTextAt(kMessageRow, 10, "...and the race goes to ");
  SendText(DogCalled(race.winner));
  SendText("!");
  SendText("  Second was taken by ");
  SendText(DogCalled(race.second));
  SendLine("!");
  MoveCursor(kMenuTopRow, 1);
}

}  // namespace

void RunRace() {
  RaceState race;
  std::array<int16_t, kLanes> drawn = race.position;
  MoveCursor(kMessageRow, 31);
  SendLine("...and they're off!!!");
  visit.player_record.lifetime_races += 1.0;
  --visit.races_left_today;
  visit.stake_phase = StakePhase::kRacing;

  // Steps keep a 250 ms pace however long their drawing takes.
  int64_t next_step = platform::MonotonicMs();
  do {
    next_step += kStepMilliseconds;
    platform::DelayUntil(next_step);
    next_step = std::max(next_step, platform::MonotonicMs());
    RunStep(race, drawn);
  } while (!RaceOver(race));

  NoteDogsAfterRace(drawn);
  Announce(race);
  if (race.winner == visit.chosen_gate) {
    ShowWin();
  } else if (race.second == visit.chosen_gate) {
    ShowSecond();
  } else {
    ShowLoss();
  }
}
