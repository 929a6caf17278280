// The drawing of the bulletins the door writes for the BBS to show: lines of
// coloured runs, rendered as ANSI (code page 437 with colour sequences) or as
// plain text, each line cut to 80 columns and ended by CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "door/terminal/output.h"

constexpr size_t kBulletinWidth = 80;

// One bulletin line as runs of text in one colour each.
struct BulletinRun {
  Colour colour;
  std::string text;
};
using BulletinLine = std::vector<BulletinRun>;

// Names are the callers' own text: control bytes would act on the terminal
// that shows the bulletin, so each becomes a question mark.
std::string Printable(std::string_view text);
std::string PadRight(std::string text, size_t width);
std::string PadLeft(const std::string& text, size_t width);
BulletinLine CentredLine(Colour colour, const std::string& text);
// With colours: the screen cleared first, each run after its sequence.
std::string RenderBulletin(const std::vector<BulletinLine>& lines, bool colours);
