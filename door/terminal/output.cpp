#include "door/terminal/output.h"

#include "door/log/visit_log.h"
#include "door/state/visit_state.h"
#include "door/terminal/end_hooks.h"
#include "platform/console.h"
#include "platform/hangup.h"
#include "platform/line.h"

namespace {

struct ColourEntry {
  int local;
  std::string_view sequence;
};

constexpr ColourEntry kColourTable[kColourCount] = {
    {1, "\x1b[0;40;34m"},  {2, "\x1b[0;40;32m"},  {3, "\x1b[0;40;36m"},  {4, "\x1b[0;40;31m"},
    {5, "\x1b[0;40;35m"},  {6, "\x1b[0;40;33m"},  {7, "\x1b[0;40;37m"},  {8, "\x1b[1;40;30m"},
    {9, "\x1b[1;40;34m"},  {10, "\x1b[1;40;32m"}, {11, "\x1b[1;40;36m"}, {12, "\x1b[1;40;31m"},
    {13, "\x1b[1;40;35m"}, {14, "\x1b[1;40;33m"}, {15, "\x1b[1;40;37m"}, {15, "\x1b[1;43;37m"},
};

constexpr size_t kTextWidth = 80;
constexpr char kLineEnd[] = {10, 13};

std::string local_messages;
std::string local_line;  // the message line being written, for the log
ColourInUse colour_in_use;

std::string_view Cut80(std::string_view text) {
  return text.substr(0, kTextWidth);
}

// Output operations test the carrier as the line last saw it, which costs
// nothing; the line probes it before every flush and at every wait, so that
// output after a hang-up is never sent and the visit ends at the next wait.
void CheckCarrierSeen() {
  if (LocalOperation()) {
    CheckCarrier();
    return;
  }
  if (platform::LineLost() || platform::HangupSignalled()) CarrierLostExit();
}

void SendRemote(std::string_view bytes) {
  if (!LocalOperation()) platform::LineSend(bytes);
}

// Each number has at most two digits.
std::string CursorSequence(int row, int column) {
  return "\x1b[" + std::to_string(row % 100) + ";" + std::to_string(column % 100) + "H";
}

// A console-only message, written on the console and kept.
void WriteLocal(std::string_view text) {
  platform::ConsoleWrite(text);
  local_messages += text;
  local_line += text;
}

void EraseLineEnd() {
  CheckCarrierSeen();
  SendRemote("\x1b[K");
}

}  // namespace

int LocalColour(Colour colour) {
  return kColourTable[colour].local;
}
std::string_view AnsiSequence(Colour colour) {
  return kColourTable[colour].sequence;
}

void FillColourTable() {
  colour_in_use = {};
  for (int index = 0; index < kColourCount; ++index) {
    visit.colour_sequences[index] = visit.ansi ? std::string(kColourTable[index].sequence) : "";
  }
}

void CheckCarrier() {
  if (LocalOperation()) {
    // The sysop's own terminal is the line: its hang-up ends the visit too.
    if (platform::HangupSignalled() || platform::ConsoleLost()) CarrierLostExit();
    return;
  }
  if (!platform::LineCarrier()) CarrierLostExit();
  static bool sysop_gone_told = false;
  if (!sysop_gone_told && platform::ConsoleLost()) {
    sysop_gone_told = true;
    LogEvent("the sysop's terminal has gone; the visit goes on without it");
  }
}

void SendText(std::string_view text) {
  text = Cut80(text);
  CheckCarrierSeen();
  platform::ConsoleWrite(text);
  SendRemote(text);
}

void SendTextAt(int row, int column, std::string_view text) {
  MoveCursor(row, column);
  SendText(text);
}

void SendLine(std::string_view text) {
  text = Cut80(text);
  CheckCarrierSeen();
  platform::ConsoleWrite(text);
  platform::ConsoleLineEnd();
  SendRemote(text);
  SendRemote(std::string_view(kLineEnd, 2));
}

void SendBell() {
  CheckCarrierSeen();
  SendRemote("\x07");
}

void SendCentred(std::string_view text) {
  const int padding = 40 - static_cast<int>(text.size()) / 2;
  std::string line(padding > 0 ? static_cast<size_t>(padding) : 0, ' ');
  line += text;
  SendLine(Cut80(line));
}

void SendNumber(int16_t number) {
  SendText(std::to_string(number));
}

void MoveCursor(int row, int column) {
  platform::ConsoleGotoXY(column, row);
  CheckCarrierSeen();
  SendRemote(CursorSequence(row, column));
}

void SetColour(Colour colour) {
  SetColour(kColourTable[colour].local, visit.colour_sequences[colour]);
}

void SetColour(int local_colour, std::string_view sequence) {
  colour_in_use = {local_colour, std::string(sequence)};
  if (visit.ansi) platform::ConsoleTextColour(local_colour);
  CheckCarrierSeen();
  SendRemote(Cut80(sequence));
}

const ColourInUse& CurrentColour() {
  return colour_in_use;
}

void SendColoured(Colour colour, std::string_view text) {
  SetColour(colour);
  SendText(text);
}

void SendColouredAt(Colour colour, int row, int column, std::string_view text) {
  SetColour(colour);
  SendTextAt(row, column, text);
}

void SendColouredLine(Colour colour, std::string_view text) {
  SetColour(colour);
  SendLine(text);
}

void SendColouredCentred(Colour colour, std::string_view text) {
  SetColour(colour);
  SendCentred(text);
}

void ClearScreen() {
  const bool black_background = !colour_in_use.sequence.empty() &&
                                colour_in_use.sequence != kColourTable[kWhiteOnBrown].sequence;
  if (visit.ansi && !black_background) SetColour(kGrey);
  platform::ConsoleClear();
  CheckCarrierSeen();
  SendRemote("\x0c");
}

void BlankRowFrom(int row, int column, int width) {
  MoveCursor(row, column);
  platform::ConsoleWrite(std::string(static_cast<size_t>(width), ' '));
  EraseLineEnd();
}

void LocalText(Colour colour, std::string_view text) {
  platform::ConsoleTextColour(kColourTable[colour].local);
  WriteLocal(text);
}

void LocalLine(Colour colour, std::string_view text) {
  LocalText(colour, text);
  LocalLineEnd();
}

void LocalPlainLine(std::string_view text) {
  WriteLocal(text);
  LocalLineEnd();
}

void LocalLineEnd() {
  platform::ConsoleLineEnd();
  local_messages += '\n';
  const size_t start = local_line.find_first_not_of(' ');
  if (start != std::string::npos) LogEvent(std::string_view(local_line).substr(start));
  local_line.clear();
  // Shown as it is written, whatever follows.
  platform::ConsoleRender();
}

const std::string& LocalMessages() {
  return local_messages;
}
