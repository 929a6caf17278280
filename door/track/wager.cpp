#include "door/track/wager.h"

#include <string>

#include "door/log/visit_story.h"
#include "door/screen/glyphs.h"
#include "door/screen/screen_areas.h"
#include "door/screen/screen_layout.h"
#include "door/state/minutes.h"
#include "door/state/money_rules.h"
#include "door/state/visit_state.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/track/limits.h"
#include "door/track/track_screen.h"
#include "platform/wait.h"

namespace {

using namespace glyph;

constexpr int kEntryRow = 21;
constexpr int kEntryColumn = 55;

void BoxTop(int inside_width, const std::string& right_end) {
  SendTextAt(18, 37, kDownRight + Run(kHorizontal, inside_width) + right_end);
}

void BoxBottom(int inside_width, const std::string& right_end) {
  SendTextAt(22, 37, kMixedUpRight + Run(kDoubleHorizontal, inside_width) + right_end);
}

void DrawBetBox() {
  ClearMenuArea();
  SetColour(kBrightBlue);
  BoxTop(38, std::string(1, kDownLeft));
  for (int row = 19; row <= 21; ++row) {
    SendTextAt(row, 37, std::string(1, kVertical));
    SendTextAt(row, 76, std::string(1, kVertical));
  }
  BoxBottom(38, std::string(1, kMixedUpLeft));
  MoveCursor(19, 39);
  SendColoured(kCyan, "You currently have ");
  SendColoured(kBrightCyan, std::to_string(TimeBalance()));
  SendColoured(kCyan, " minutes left!");
  SendTextAt(20, 39, " How much time do you wish to bet?");
  SendColouredAt(kWhite, 21, 42, "            \xae   \xaf");  // «   »
}

void BlankEntry() {
  SendTextAt(kEntryRow, kEntryColumn, "   ");
  MoveCursor(kEntryRow, kEntryColumn);
}

int16_t ReadBet() {
  MoveCursor(kEntryRow, kEntryColumn);
  for (;;) {
    SetColour(kYellow);
    const std::string digits = ReadDigits();
    const int16_t bet = digits.empty() ? int16_t{0} : static_cast<int16_t>(std::stoi(digits));
    const long limit = StakeLimit(TimeBalance(), visit.has_minute_bank, visit.minute_bank_at_entry,
                                  visit.net_minutes);
    const StakeCheck check = CheckStake(bet, limit);
    if (check == StakeCheck::kMoreThanBalance) {
      if (bet <= TimeBalance()) {
        // The time is there, but the BBS could take a loss back only from
        // the bank.
        const std::string refusal =
            "Sorry, your BBS time bank holds only " + std::to_string(limit) + " minutes!";
        SendTextAt(kMessageRow, (80 - static_cast<int>(refusal.size())) / 2 + 1, refusal);
      } else {
        SendTextAt(kMessageRow, 22, "Sorry, you do not have that much time!");
      }
      platform::Delay(2000);
      ClearMessageLine();
      SendTextAt(kMessageRow, 31, "Main Menu Commands");
      BlankEntry();
    } else if (check == StakeCheck::kNothing) {
      BlankEntry();
    } else {
      return bet;
    }
  }
}

void DrawGateBox() {
  ClearMenuArea();
  MoveCursor(19, 40);
  SendColoured(kCyan, "Which gate number should");
  const int padding = 11 - static_cast<int>(visit.dog_name.size()) / 2;
  SendColouredAt(kBrightCyan, 20, 40,
                 std::string(padding > 0 ? static_cast<size_t>(padding) : 0, ' ') + visit.dog_name);
  SendColouredAt(kCyan, 21, 40, " race from [");
  SendColoured(kWhite, "1,2,3,4,5");
  SendColoured(kCyan, "]?");

  SetColour(kBrightBlue);
  BoxTop(28, "\xc2\xc4\xc2\xc4\xc2\xc4\xc2\xc4\xc2\xc4\xbf");  // ┬─┬─┬─┬─┬─┐
  SendTextAt(19, 37, std::string(1, kVertical));
  for (int gate = 1; gate <= 5; ++gate) {
    SendColouredAt(kBrightBlue, 19, 64 + 2 * gate, std::string(1, kVertical));
    SendColoured(LaneColour(gate), std::to_string(gate));
  }
  SendColouredAt(kBrightBlue, 19, 76, std::string(1, kVertical));
  SendTextAt(20, 37, std::string(1, kVertical));
  SendTextAt(20, 66, "\xc3\xc4\xc5\xc4\xc5\xc4\xc5\xc4\xc5\xc4\xb4");  // ├─┼─┼─┼─┼─┤
  SendTextAt(21, 37, std::string(1, kVertical));
  SendTextAt(21, 66, "\xb3 \xb3 \xb3 \xb3 \xb3 \xb3");            // │ │ │ │ │ │
  BoxBottom(28, "\xcf\xcd\xcf\xcd\xcf\xcd\xcf\xcd\xcf\xcd\xbe");  // ╧═╧═╧═╧═╧═╛
}

int16_t ReadGate() {
  for (;;) {
    const uint8_t key = WaitKeyInTime();
    if (key == 0) ShowTimeUpBeforeTheRace();
    if (key >= '1' && key <= '5') return static_cast<int16_t>(key - '0');
  }
}

}  // namespace

void TakeWager() {
  DrawBetBox();
  visit.current_bet = ReadBet();
  ChangeNetMinutes(StakeChange(visit.current_bet));
  visit.stake_phase = StakePhase::kPlaced;

  DrawGateBox();
  visit.chosen_gate = ReadGate();
  SendColouredAt(kYellow, 21, 65 + 2 * visit.chosen_gate, std::string(1, kCheckMark));
  SendColouredAt(LaneColour(visit.chosen_gate), LaneRow(visit.chosen_gate), kTrackStartColumn,
                 visit.dog_shape);
}

bool MinuteBankEmpty() {
  return visit.has_minute_bank && visit.minute_bank_at_entry + visit.net_minutes <= 0;
}

void GiveStakeBack() {
  ChangeNetMinutes(RefundChange(visit.current_bet));
  visit.stake_phase = StakePhase::kNone;
}

void ShowTimeUpBeforeTheRace() {
  GiveStakeBack();
  LogStake("given back: time up");
  ShowTimeUp();
}
