// Everything the door shows: each operation writes to the sysop's console and,
// unless in local operation, sends ANSI bytes to the caller's line after
// testing the carrier as the line last saw it (the line probes it before each
// flush and at each wait). The line end sent to the caller is LF then CR.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum Colour : int {
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kGrey,
  kDarkGrey,
  kBrightBlue,
  kBrightGreen,
  kBrightCyan,
  kBrightRed,
  kBrightMagenta,
  kYellow,
  kWhite,
  kWhiteOnBrown,
  kColourCount,
};

// The local colour number of a table entry.
int LocalColour(Colour colour);
// The ANSI sequence of a table entry, whatever the caller's ANSI flag.
std::string_view AnsiSequence(Colour colour);
// Fills the visit's colour table: the sequences with ANSI, empty texts without.
void FillColourTable();

void CheckCarrier();
void SendText(std::string_view text);
// MoveCursor, then SendText.
void SendTextAt(int row, int column, std::string_view text);
void SendLine(std::string_view text);
void SendBell();
void SendCentred(std::string_view text);
void SendNumber(int16_t number);
void MoveCursor(int row, int column);
void SetColour(Colour colour);
void SetColour(int local_colour, std::string_view sequence);
// The colour set last, as SetColour took it: set again after drawing over a
// part of the screen.
struct ColourInUse {
  int local = 7;
  std::string sequence;
};
const ColourInUse& CurrentColour();
// SetColour, then the send of the same name.
void SendColoured(Colour colour, std::string_view text);
void SendColouredAt(Colour colour, int row, int column, std::string_view text);
void SendColouredLine(Colour colour, std::string_view text);
void SendColouredCentred(Colour colour, std::string_view text);
// The caller's terminal clears in the colours it has: the door's black
// background is set first where it may hold another (the host's, before the
// door's first colour; the brown of the title's bars).
void ClearScreen();
// Blanks `width` columns of the console from `column` and erases the
// caller's row from there to its end.
void BlankRowFrom(int row, int column, int width);

// Messages for the sysop's console only (start-up stops, the daily reset,
// file errors, the carrier loss), drawn at once. Each line also goes to
// ZARVO.LOG, and all are kept to be shown again when the program ends.
void LocalText(Colour colour, std::string_view text);
void LocalLine(Colour colour, std::string_view text);
void LocalPlainLine(std::string_view text);  // in the colours currently set
void LocalLineEnd();
const std::string& LocalMessages();
