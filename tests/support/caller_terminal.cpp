/*
 * Turns a byte stream into a libvterm screen that can be read back as text, as cell looks or as a
 * cursor position. Bytes for the BBS kind are first translated to UTF-8, with the escape state
 * kept between calls; the other kind goes to libvterm as it comes. Feed marks the cached rows
 * stale, and Row, Text and Contains refill them on the next read, while Cells, Picture and the
 * cursor methods ask libvterm directly.
 */
#include "tests/support/caller_terminal.h"

#include <vterm.h>

#include "platform/cp437.h"

namespace host {

Terminal::Terminal(Kind kind, int rows, int columns)
    : kind_(kind), rows_(rows), columns_(columns), vt_(vterm_new(rows, columns)) {
  // UTF-8 is on for both kinds, since the BBS bytes reach libvterm translated. screen_ belongs to
  // vt_ and goes with it in the destructor.
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

Terminal::~Terminal() {
  vterm_free(vt_);
}

// BBS terminals show every byte but the few controls as a glyph of the PC
// character set, and clear the screen on a form feed.
void Terminal::FeedBbsByte(unsigned char byte, std::string& out) {
  // Bytes of an escape sequence pass untranslated, even when they come in separate Feed calls. In
  // ESC [ 2 J the '[' enters kCsi, '2' (0x32) stays there and 'J' (0x4A) ends it; after ESC a byte
  // other than '[' ends it at once.
  switch (escape_) {
    case Escape::kStarted:
      out += static_cast<char>(byte);
      escape_ = byte == '[' ? Escape::kCsi : Escape::kNone;
      return;
    case Escape::kCsi:
      out += static_cast<char>(byte);
      if (byte >= 0x40 && byte <= 0x7E) escape_ = Escape::kNone;
      return;
    case Escape::kNone:
      break;
  }
  switch (byte) {
    case 27:
      out += static_cast<char>(byte);
      escape_ = Escape::kStarted;
      return;
    case 7:
    case 8:
    case 10:
    case 13:
      out += static_cast<char>(byte);
      return;
    case 12:
      // Erasing alone leaves the cursor where it is, so it is sent home too.
      out += "\x1b[2J\x1b[H";
      return;
    default:
      platform::AppendUtf8(out, platform::Cp437ToUnicode(byte));
  }
}

void Terminal::Feed(std::string_view bytes) {
  rows_stale_ = true;
  if (kind_ == Kind::kUtf8) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    return;
  }
  std::string translated;
  for (char byte : bytes) FeedBbsByte(static_cast<unsigned char>(byte), translated);
  vterm_input_write(vt_, translated.data(), translated.size());
}

const std::vector<std::string>& Terminal::Rows() const {
  // The reference handed out is to the cache, whose strings change at the first read after a later
  // Feed.
  if (rows_stale_) {
    rows_read_.resize(static_cast<size_t>(rows_));
    for (int row = 1; row <= rows_; ++row) {
      rows_read_[static_cast<size_t>(row - 1)] = Cells(row, 1, columns_);
    }
    rows_stale_ = false;
  }
  return rows_read_;
}

std::string Terminal::Row(int row) const {
  return Rows()[static_cast<size_t>(row - 1)];
}

std::string Terminal::Cells(int row, int column, int count) const {
  std::string text;
  // Clipped at the right edge: column 79 with count 5 on 80 columns gives two cells. An empty cell
  // reads as a space, so rows are padded to full width.
  for (int index = column - 1; index < column - 1 + count && index < columns_; ++index) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, index}, &cell);
    platform::AppendUtf8(text, cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]));
  }
  return text;
}

std::string Terminal::Text() const {
  std::string text;
  for (const std::string& row : Rows()) text += row + "\n";
  return text;
}

bool Terminal::Contains(std::string_view utf8) const {
  std::string joined;  // rows side by side, so that a wrapped line is found too
  for (const std::string& row : Rows()) {
    if (row.find(utf8) != std::string::npos) return true;
    joined += row;
  }
  // The joined rows find text wrapped at the last column; Text() finds a pattern that holds line
  // feeds itself.
  return joined.find(utf8) != std::string::npos || Text().find(utf8) != std::string::npos;
}

namespace {

char ColourCode(const VTermColor& colour, bool background) {
  // The default colour is asked for first, as it is a flag beside the colour's type. Indexes are
  // folded to 16, so 20 gives '4' and 15 gives '?'.
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&colour) : VTERM_COLOR_IS_DEFAULT_FG(&colour)) {
    return 'd';
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return static_cast<char>('0' + colour.indexed.idx % 16);
  return 'r';
}

// Writes the UTF-8 bytes of `glyph` at `out` and returns their end: pictures
// are taken at every flush of long streams, so no string grows byte by byte.
char* PutUtf8(char32_t glyph, char* out) {
  // Needs up to four free bytes at `out`. U+2588 takes the third branch and becomes E2 96 88.
  if (glyph < 0x80) {
    *out++ = static_cast<char>(glyph);
  } else if (glyph < 0x800) {
    *out++ = static_cast<char>(0xc0 | (glyph >> 6));
    *out++ = static_cast<char>(0x80 | (glyph & 0x3f));
  } else if (glyph < 0x10000) {
    *out++ = static_cast<char>(0xe0 | (glyph >> 12));
    *out++ = static_cast<char>(0x80 | ((glyph >> 6) & 0x3f));
    *out++ = static_cast<char>(0x80 | (glyph & 0x3f));
  } else {
    *out++ = static_cast<char>(0xf0 | (glyph >> 18));
    *out++ = static_cast<char>(0x80 | ((glyph >> 12) & 0x3f));
    *out++ = static_cast<char>(0x80 | ((glyph >> 6) & 0x3f));
    *out++ = static_cast<char>(0x80 | (glyph & 0x3f));
  }
  return out;
}

}  // namespace

std::string Terminal::Picture() const {
  // Each row's glyphs and looks are written into buffers of their greatest
  // length, then appended whole.
  const size_t columns = static_cast<size_t>(columns_);
  constexpr size_t kUtf8Longest = 4;
  std::string glyphs(kUtf8Longest * columns, ' ');
  std::string looks(kPictureLooks * columns, ' ');
  std::string picture;
  picture.reserve(static_cast<size_t>(rows_) * (kUtf8Longest + kPictureLooks) * columns);
  for (int row = 0; row < rows_; ++row) {
    char* glyph_end = glyphs.data();
    char* look = looks.data();
    for (int column = 0; column < columns_; ++column, look += kPictureLooks) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
      const char32_t glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
      glyph_end = PutUtf8(glyph, glyph_end);
      look[kBackgroundLook] = ColourCode(cell.bg, true);
      // A blank shows neither its foreground nor its boldness, so both are left out and screens
      // that look alike compare equal.
      look[kForegroundLook] = glyph == U' ' ? ' ' : ColourCode(cell.fg, false);
      look[kBoldLook] = glyph != U' ' && cell.attrs.bold ? '*' : ' ';
      // Reverse, underline and blink, which show on a blank too.
      const int others = static_cast<int>(cell.attrs.reverse) |
                         (cell.attrs.underline != 0 ? 2 : 0) |
                         static_cast<int>(cell.attrs.blink) << 2;
      look[kOtherLooks] = others == 0 ? ' ' : static_cast<char>('0' + others);
    }
    // Glyphs vary in byte length, so the copy stops at glyph_end, past which an earlier row's
    // bytes may remain; looks are rewritten whole for each row.
    picture.append(glyphs.data(), static_cast<size_t>(glyph_end - glyphs.data()));
    picture += '\n';
    picture += looks;
    picture += '\n';
  }
  return picture + "cursor " + std::to_string(CursorRow()) + "," + std::to_string(CursorColumn()) +
         "\n";
}

int Terminal::CursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position.row + 1;
}

int Terminal::CursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position.col + 1;
}

std::string WithCrLf(std::string_view bytes) {
  std::string rewritten;
  for (char byte : bytes) {
    // A CR already there is kept, so CR LF becomes CR CR LF.
    if (byte == '\n') rewritten += '\r';
    rewritten += byte;
  }
  return rewritten;
}

}  // namespace host
