#include "door/kennel/dog_naming.h"

#include <string>

#include "door/files/player_files.h"
#include "door/screen/glyphs.h"
#include "door/screen/screen_areas.h"
#include "door/state/records.h"
#include "door/state/visit_state.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "platform/wait.h"

namespace {

void Introduction() {
  ClearScreen();
  MoveCursor(1, 1);
  SendColoured(kCyan, "     Hello there ");
  SendColoured(kBrightCyan, "NEW");
  SendColouredLine(kCyan, " Zarvo user!  The Zarvo door is a very unique door");
  SendLine("     that will allow you to bet your System Time on an animated dog");
  SendText("     race.  This track is configured to allow you ");
  SendColoured(kBrightCyan, std::to_string(visit.max_races_per_day));
  SendColouredLine(kCyan, " races per day.");
  SendText("     If you win more than ");
  SendColoured(kBrightCyan, std::to_string(visit.max_win_per_day));
  SendColouredLine(kCyan, " minutes in any single visit to the track,");
  SendLine("     you will exceed this track's limit and be shut off from the");
  SendLine("     regular racing room.");
  if (visit.multi_node) {
    SendLine("");
    SendLine("     Since this is a multi-node system, you will be able to enter the");
    SendLine("     Multi-Node room of Zarvo and race against an opposite node!");
    SendLine("     However, such a race will be a friendly match between users.  No");
    SendLine("     time is bet on the race.");
  }
  SendLine("");
  SendLine("     Now is the time for you to be given a dog!  You will give the dog");
  SendLine("     a name and will be allowed to modify the shape of him/her later.");
  SendLine("     The shape of the dog, along with lifetime achievement stats, will");
  SendLine("     be saved after exiting.  Your dog shape will be unique to the");
  SendLine("     other generic dogs.");
  SendLine("");
  SendColoured(kYellow, "     Note");
  SendColoured(kWhite, ":");
  SendColoured(kCyan, " Dog names are saved ");
  SendColoured(kBrightCyan, "EXACTLY");
  SendColouredLine(kCyan, " as entered.");
  SendLine("");
}

std::string NamePrompt(const char* before, const char* limit) {
  SendColoured(kCyan, before);
  SendColoured(kBrightCyan, "[");
  SendColoured(kWhite, limit);
  SendColoured(kBrightCyan, "]");
  SendColoured(kWhite, ": ");
  SetColour(kYellow);
  return ReadText();
}

}  // namespace

void IntroduceNewPlayer() {
  Introduction();
  std::string name;
  do {
    name = NamePrompt("     Please enter a name for your dog ", "12 Chars MAX");
    SendLine("");
  } while (name.empty());

  PlayerRecord record;
  record.owner_name = Cut(visit.caller_name, kNameWidth);
  record.dog_name = Cut(name, kDogNameWidth);
  record.dog_shape = visit.standard_dog_shape;
  visit.dog_name = record.dog_name;
  visit.player_record = record;
  AppendPlayerRecord();
}

void ChangeDogName() {
  MoveCursor(1, 1);
  SendColouredLine(kBrightCyan, "                       Doggie Name Change Procedure");
  SendColouredLine(kYellow, "                     " + glyph::Run(glyph::kHorizontal, 32));
  SendLine("");
  SendColouredLine(kCyan, "          Although your dog may not like it, the owner is entitled");
  SendLine("          to change the name of his/her dog as he wishes.  If all");
  SendLine("          goes well, the dog will not get confused with the new");
  SendLine("          name.");
  SendLine("");
  SendColoured(kYellow, "          Note");
  SendColoured(kWhite, ":");
  SendColoured(kCyan, " Simply pressing [Enter] will keep name as ");
  SendColoured(kBrightCyan, visit.dog_name);
  SendColouredLine(kCyan, ".");
  SendLine("");
  SendColoured(kCyan, "          Please enter ");
  SendColoured(kBrightCyan, "NEW");
  const std::string name = NamePrompt(" name ", "12 Chars Max");
  if (!name.empty()) visit.dog_name = Cut(name, kDogNameWidth);
  visit.player_record.dog_name = visit.dog_name;
  visit.player_record.owner_name = visit.caller_name;
  SendLine("");
  SendLine("");
  SendColoured(kBrightCyan, "          " + visit.dog_name);
  SendColoured(kCyan, " is now ready to race!");
  platform::Delay(1500);
  ClearUpperRows();
}
