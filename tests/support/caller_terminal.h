// A terminal screen read through libvterm: the caller's BBS terminal (code
// page 437 glyphs, form feed clears the screen) or the sysop's terminal.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace host {

// The looks of a cell in Terminal::Picture(): after each row of glyphs, a
// row of looks, these bytes for every cell in this order:
//   background  'd' the terminal's own, '0' + n the indexed colour n (0 to 15),
//               'r' a colour given by its red, green and blue
//   foreground  the same, or a blank where the cell is blank
//   bold        '*' when bold, else a blank (always on a blank cell)
//   others      '0' + 1 for reverse, + 2 underline, + 4 blink; a blank for none
// make screenshots' renderer finds them by these names.
enum PictureLook { kBackgroundLook, kForegroundLook, kBoldLook, kOtherLooks, kPictureLooks };
inline constexpr std::array<std::string_view, kPictureLooks> kPictureLookNames = {
    "background", "foreground", "bold", "others"};

class Terminal {
 public:
  enum class Kind { kBbsCaller, kUtf8 };
  Terminal(Kind kind, int rows, int columns);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Before the first bytes only.
  void SetKind(Kind kind) { kind_ = kind; }
  void Feed(std::string_view bytes);
  // Row `row` (counted from 1) as UTF-8, every column included.
  std::string Row(int row) const;
  // `count` cells of a row from `column` (both counted from 1), as UTF-8.
  std::string Cells(int row, int column, int count) const;
  std::string Text() const;  // all rows, each ended by a line feed
  bool Contains(std::string_view utf8) const;
  int CursorRow() const;
  int CursorColumn() const;
  // The whole screen as the caller sees it, for comparing two screens: each
  // row's glyphs, then each cell's looks (kPictureLooks); last the cursor.
  std::string Picture() const;
  int rows() const { return rows_; }

 private:
  void FeedBbsByte(unsigned char byte, std::string& out);
  // Every row as Row() gives it, read again after each Feed().
  const std::vector<std::string>& Rows() const;
  Kind kind_;
  int rows_;
  int columns_;
  VTerm* vt_;
  VTermScreen* screen_;
  enum class Escape { kNone, kStarted, kCsi } escape_ = Escape::kNone;
  mutable std::vector<std::string> rows_read_;
  mutable bool rows_stale_ = true;
};

// The caller's bytes as a host passes them that makes every LF a CR LF
// (ENiGMA½, WWIV's standard I/O pump).
std::string WithCrLf(std::string_view bytes);

}  // namespace host
