#include "door/multinode/who_lists.h"

#include <string>

#include "door/multinode/node_files.h"
#include "door/screen/glyphs.h"
#include "door/screen/screen_areas.h"
#include "door/screen/screen_layout.h"
#include "door/state/visit_state.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"

namespace {

std::string PaddedTo(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

std::string TwoDigits(int line) {
  return (line < 10 ? "0" : "") + std::to_string(line);
}

void ListHead(const std::string& title, const char* header) {
  ClearUpperRows();
  MoveCursor(1, 1);
  SendColouredCentred(kYellow, title);
  SendColouredCentred(kBrightCyan, std::string(title.size(), glyph::kHorizontal));
  SendLine("");
  SendColouredLine(kCyan, header);
  SendColouredLine(kBrightCyan, glyph::Run(glyph::kHorizontal, 78));
  SetColour(kWhite);
}

void WaitThenClear() {
  SendColouredAt(kWhite, kMessageRow, 28, std::string(24, ' '));
  PressAnyKey();
  ClearUpperRows();
}

}  // namespace

void ShowWhosOnline() {
  const std::vector<OnlineRecord> online = ReadOnlineRecords();
  ListHead("Users currently on " + visit.bbs_name,
           "User Name                         Line  Baud  Disturb  City/State");
  for (const OnlineRecord& record : online) {
    if (record.line == 0) continue;
    if (!record.details_known) {
      SendLine(PaddedTo(record.user_name, 35) + TwoDigits(record.line));
      continue;
    }
    const std::string baud = record.baud_rate == 0 ? "Local" : std::to_string(record.baud_rate);
    const char* disturb = record.status == 0 ? "Y" : record.status == 1 ? "N" : " ";
    SendLine(PaddedTo(record.user_name, 35) + TwoDigits(record.line) + "   " + PaddedTo(baud, 9) +
             disturb + "     " + record.city);
  }
}

void ShowWhosOnlineAndWait() {
  ShowWhosOnline();
  WaitThenClear();
}

void ShowWhosInDoor() {
  ListHead("Users currently using " + visit.bbs_name + " Dog Track",
           "User Name                         Line  Location         Waiting to Race?");
  for (const PresenceRecord& record : ReadPresenceRecords()) {
    if (record.line == 0) continue;
    const std::string node = std::to_string(record.line);
    std::string where = "Regular Game           ---";
    if (FlagExists(NodeFlag(node, "INROOM.ZVM"))) {
      where = std::string("Multi-Node Room        ") +
              (FlagExists(NodeFlag(node, "READY.ZVM")) ? "Yes" : "No");
    }
    SendLine(PaddedTo(record.caller_name, 35) + TwoDigits(record.line) + "   " + where);
  }
  WaitThenClear();
}
