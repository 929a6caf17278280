#include "door/visit/eligibility.h"

#include <string>

#include "door/log/visit_log.h"
#include "door/state/visit_state.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/visit/visit_end.h"
#include "platform/console.h"

namespace {

void RefuseAnsi() {
  platform::ConsoleTextColour(LocalColour(kGrey));
  SendLine("           Sorry, this game requires that your ANSI graphics be set ON.");
  SendLine("           If you can display ANSI graphics, please toggle them on and");
  SendLine("           re-enter the door!");
  SendLine("");
  SendLine("                                           - Thank you!");
  SendLine("");
}

void SendRefusalDog() {
  SendColoured(kBrightCyan, "     " + visit.standard_dog_shape);
  SetColour(kWhite);
}

void RefuseShortTime() {
  SendRefusalDog();
  SendLine(" :  Sorry, you must have a minimum of five minutes left to play");
  SendLine("            this game!  Please return to the door when you have more");
  SendLine("            time to gamble!");
  SendLine("");
}

void RefuseSlowLine() {
  SendRefusalDog();
  SendLine(" :  Sorry, but 300 baud is just TOO slow for this game.  Therefore,");
  SendLine("            300 baud callers are not allowed.");
  SendLine("");
}

}  // namespace

void CheckEligibility() {
  const char* refusal = nullptr;
  if (!visit.ansi) {
    refusal = "no ANSI graphics";
    RefuseAnsi();
  } else if (visit.minutes_left_at_entry < 5) {
    refusal = "less than five minutes left";
    RefuseShortTime();
  } else if (visit.caller_baud_rate == 300) {
    refusal = "300 baud";
    RefuseSlowLine();
  }
  if (refusal == nullptr) return;
  visit.refused_at_start = true;
  LogEvent(std::string("refused: ") + refusal);
  HitAnyKey();
  CloseDoor();
}
