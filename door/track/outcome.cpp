#include "door/track/outcome.h"

#include <array>
#include <string>

#include "door/log/visit_story.h"
#include "door/screen/screen_areas.h"
#include "door/state/minutes.h"
#include "door/state/money_rules.h"
#include "door/state/visit_state.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"

namespace {

using Face = std::array<const char*, 4>;

// ▄█████▄ / ███▄█▄███ / the mouth / ▀█████▀
constexpr Face kWinFace = {" \xdc\xdb\xdb\xdb\xdb\xdb\xdc ", "\xdb\xdb\xdb\xdc\xdb\xdc\xdb\xdb\xdb",
                           "\xdb\xdb \xdf\xdf\xdf \xdb\xdb", " \xdf\xdb\xdb\xdb\xdb\xdb\xdf"};
constexpr Face kSecondFace = {
    " \xdc\xdb\xdb\xdb\xdb\xdb\xdc", "\xdb\xdb\xdb\xdc\xdb\xdc\xdb\xdb\xdb",
    "\xdb\xdb\xdc\xdc\xdc\xdc\xdc\xdb\xdb", " \xdf\xdb\xdb\xdb\xdb\xdb\xdf"};
constexpr Face kLossFace = {" \xdc\xdb\xdb\xdb\xdb\xdb\xdc", "\xdb\xdb\xdb\xdc\xdb\xdc\xdb\xdb\xdb",
                            "\xdb\xdb \xdc\xdc\xdc \xdb\xdb", " \xdf\xdb\xdb\xdb\xdb\xdb\xdf"};

void DrawFace(const Face& face) {
  ClearMenuArea();
  SetColour(kYellow);
  for (int row = 0; row < 4; ++row) SendTextAt(19 + row, 37, face[row]);
  SetColour(kGreen);
}

// The ratio times the bet goes to the caller in full: the bet was taken
// when it was placed.
int16_t Pay(int16_t ratio) {
  const int16_t pay_off = PayOff(ratio, visit.current_bet, TimeBalance());
  ChangeNetMinutes(pay_off);
  visit.stake_phase = StakePhase::kNone;
  return pay_off;
}

void SendPayOff(int16_t pay_off) {
  MoveCursor(21, 48);
  SendText(" Your Pay-Off is ");
  SendNumber(pay_off);
  SendText(" Minutes");
}

void PromptAndWait() {
  SendColouredAt(kWhite, 23, 48, "Press [Any Key] to Continue.");
  WaitKey();
}

}  // namespace

void ShowWin() {
  visit.player_record.lifetime_wins += 1.0;
  const int16_t pay_off = Pay(visit.win_ratio);
  LogRace("won", pay_off);
  DrawFace(kWinFace);
  SendTextAt(20, 48, "Fantastic job! Your dog won!");
  SendPayOff(pay_off);
  SendLine("");
  PromptAndWait();
}

void ShowSecond() {
  const int16_t pay_off = Pay(visit.second_ratio);
  LogRace("came second", pay_off);
  DrawFace(kSecondFace);
  SendTextAt(20, 48, "Not bad! Your dog won second!");
  SendPayOff(pay_off);
  PromptAndWait();
}

void ShowLoss() {
  visit.stake_phase = StakePhase::kNone;
  LogRace("lost", 0);
  DrawFace(kLossFace);
  SendTextAt(20, 48, "Sorry, your dog did not win.");
  SendTextAt(21, 48, "   Better luck next race!");
  PromptAndWait();
}
