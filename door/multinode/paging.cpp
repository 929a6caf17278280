#include "door/multinode/paging.h"

#include <string>

#include "common/file_io.h"
#include "door/files/program_exit.h"
#include "door/log/visit_log.h"
#include "door/multinode/node_files.h"
#include "door/multinode/node_pages.h"
#include "door/multinode/who_lists.h"
#include "door/screen/screen_areas.h"
#include "door/screen/screen_layout.h"
#include "door/state/visit_state.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "platform/wait.h"

namespace {

// The BBS shows the file to the other caller: a name typed by a caller
// carries none of the control bytes that would steer that caller's
// terminal or the BBS's display (byte 1 is its pause code).
std::string Printable(const std::string& text) {
  std::string shown;
  for (char byte : text) {
    if (static_cast<uint8_t>(byte) >= 32 && byte != 127) shown += byte;
  }
  return shown;
}

std::string MessagePath() {
  return common::DirectoryPrefix(visit.bbs_path) + "NODE0" + std::to_string(visit.other_node) +
         ".RA";
}

// What became of the page, on the message line for two seconds.
void SayOfThePage(int column, const std::string& text) {
  SetColour(kYellow);
  ClearMessageLine();
  SendTextAt(kMessageRow, column, text);
  platform::Delay(2000);
}

int Centred(const std::string& text) {
  return kMessageColumn + (kMessageWidth - static_cast<int>(text.size())) / 2;
}

// The page reaches the other caller in the door when he is there, and his
// BBS through the message file. A page that cannot be left in the door
// directory (full, or read-only) or a message file that cannot be written (a
// system directory that is not there) is said on the message line and in the
// log; the visit goes on.
void Invite(const std::string& node) {
  const PageLeft in_door = LeavePage(visit.other_node);
  if (in_door == PageLeft::kLeft) LogEvent("page for node " + node + " left in the door directory");
  const common::FileError written = common::ReplaceFile(MessagePath(), InvitationText());
  if (!written.ok()) {
    LogEvent("page for node " + node +
             " not written for the BBS: " + common::FileErrorText(written));
  }
  const bool bbs_has_it = written.ok();
  switch (in_door) {
    case PageLeft::kLeft:
      if (!bbs_has_it) {
        SayOfThePage(12, "Node #" + node + " has your page in Zarvo; the BBS could not take it.");
      }
      break;
    case PageLeft::kNotWritten: {
      const std::string text =
          bbs_has_it
              ? "Your page could not be left for node #" + node + " in Zarvo; the BBS has it."
              : "Sorry, your page to node #" + node + " could not be left anywhere.";
      SayOfThePage(Centred(text), text);
      break;
    }
    case PageLeft::kNotInTheDoor:
      if (!bbs_has_it) {
        SayOfThePage(15, "Sorry, the BBS could not take your page to node #" + node + ".");
      }
      break;
  }
}

}  // namespace

std::string InvitationText() {
  const std::string caller = Printable(visit.caller_name);
  const char* lines[] = {
      "",
      nullptr,
      "",
      "\xd6\xd2O : Hello there, sorry for disturbing you!",
      "",
      nullptr,
      "inside the Zarvo door.  To accept this challenge, please enter the Zarvo",
      "Door and select the \"Multi-Node Room\" command from the menu.",
      "",
      "Press [ENTER] to Continue.\x01",
  };
  std::string text;
  for (int line = 0; line < 10; ++line) {
    if (line == 1) {
      text += "A Message From " + caller + "'s Dog \"" + Printable(visit.dog_name) +
              "\" on Node #" + visit.node_text;
    } else if (line == 5) {
      text += "     " + caller + " has requested an on-line multi-node race with you";
    } else {
      text += lines[line];
    }
    text += "\r\n";
  }
  return text;
}

void PageOtherNode() {
  ShowWhosOnline();
  const std::vector<OnlineRecord> online = ReadOnlineRecords();
  const size_t slot = static_cast<size_t>(visit.other_node - 1);
  if (slot >= online.size()) StopOnFileError({common::kDiskReadError, OnlineFilePath()});
  const OnlineRecord& other = online[slot];
  const std::string node = std::to_string(visit.other_node);
  if (other.line == 0) {
    SendColouredAt(kYellow, kMessageRow, 18,
                   "Sorry, there is not a user on node #" + node + " to page.");
    platform::Delay(2000);
  } else {
    SendColouredAt(kWhite, kMessageRow, 9,
                   "Would you like to invite node #" + node + " into Zarvo for a race (Y/N)? ");
    if (WaitForOneOf("YN") == 'N') {
      SendText("No");
    } else {
      SendText("Yes");
      if (other.status == 1) {
        SetColour(kYellow);
        ClearMessageLine();
        SendTextAt(kMessageRow, 19, "Sorry, node #" + node + " does not wish to be disturbed.");
        platform::Delay(2000);
      } else {
        Invite(node);
      }
    }
  }
  ClearUpperRows();
}
