#include "platform/screen_shadow.h"

#include <string_view>

#include "platform/render_diff.h"

namespace platform {

namespace {

void Emit(ScreenShadow& shadow, std::string& out, std::string_view bytes) {
  out += bytes;
  AnsiApplyBytes(shadow.caller, bytes);
}

AnsiPen BackgroundOf(const AnsiPen& pen) {
  return {kPenAny, kPenAny, pen.bg};
}

// ---- Bytes that go out where the literal stream has them ----

void Bell(ScreenShadow& shadow, std::string& out) {
  Emit(shadow, out, RenderDiff(shadow.caller, shadow.literal, CursorEnd::kAnywhere));
  Emit(shadow, out, "\a");
}

// What was drawn before is cleared anyway: only the background must agree.
void ClearingFormFeed(ScreenShadow& shadow, const AnsiUnit& unit, std::string& out) {
  Emit(shadow, out, AnsiPenBytes(shadow.caller.pen, BackgroundOf(shadow.literal.pen)));
  Emit(shadow, out, "\f");
  AnsiApply(shadow.literal, unit);
}

// From column 1, where a host's CR LF for it lands the same; the cursor
// goes back to the literal stream's column at the flush.
void ScrollingLineFeed(ScreenShadow& shadow, const AnsiUnit& unit, std::string& out) {
  Emit(shadow, out, RenderDiff(shadow.caller, shadow.literal, CursorEnd::kBottomLeft));
  Emit(shadow, out, AnsiPenBytes(shadow.caller.pen, BackgroundOf(shadow.literal.pen)));
  Emit(shadow, out, "\n");
  AnsiApply(shadow.literal, unit);
}

// A glyph after one in the last cell: the screen scrolls and it goes to the
// start of the new bottom row.
void WrappingGlyph(ScreenShadow& shadow, const AnsiUnit& unit, std::string& out) {
  Emit(shadow, out, RenderDiff(shadow.caller, shadow.literal));
  Emit(shadow, out,
       AnsiPenBytes(shadow.caller.pen, AnsiMakeCell(unit.byte, shadow.literal.pen).pen));
  Emit(shadow, out, unit.bytes);
  AnsiApply(shadow.literal, unit);
}

// Bytes the shadow does not follow go out as they are, on a screen brought
// to the literal stream's state first.
void StartPassingOn(ScreenShadow& shadow, const AnsiUnit& unit, std::string& out) {
  Emit(shadow, out, RenderDiff(shadow.caller, shadow.literal));
  Emit(shadow, out, AnsiPenBytes(shadow.caller.pen, shadow.literal.pen));
  shadow.passing_on = true;
  out += unit.bytes;
  AnsiApply(shadow.literal, unit);
  AnsiApply(shadow.caller, unit);
}

void TakeUnit(ScreenShadow& shadow, const AnsiUnit& unit, bool sent, std::string& out) {
  AnsiScreen& literal = shadow.literal;
  if (sent) {
    // Passing on: both screens take the bytes as they are, until the screen
    // and the colours are known again.
    AnsiApply(literal, unit);
    AnsiApply(shadow.caller, unit);
    if (literal.cursor_known && AnsiPenKnown(literal.pen)) shadow.passing_on = false;
    return;
  }
  if (unit.kind != AnsiKind::kByte) {
    if (!AnsiApplyFollowed(literal, unit)) StartPassingOn(shadow, unit, out);
    return;
  }
  const uint8_t byte = unit.byte;
  if (byte == 7) {
    Bell(shadow, out);
  } else if (byte == 12) {
    ClearingFormFeed(shadow, unit, out);
  } else if (byte == 10 && literal.row == kAnsiRows) {
    ScrollingLineFeed(shadow, unit, out);
  } else if (byte != 8 && byte != 10 && byte != 13 && literal.wrap_pending &&
             literal.row == kAnsiRows) {
    WrappingGlyph(shadow, unit, out);
  } else {
    AnsiApply(literal, unit);
  }
}

}  // namespace

void ShadowReset(ScreenShadow& shadow) {
  shadow = ScreenShadow{};
  AnsiForget(shadow.literal);
  AnsiForget(shadow.caller);
}

void ShadowFeed(ScreenShadow& shadow, uint8_t byte, std::string& out) {
  AnsiUnit unit;
  if (byte == 27 && AnsiInSequence(shadow.parser)) {
    // An escape inside an escape sequence cuts it short.
    AnsiFeed(shadow.parser, byte, unit);
    TakeUnit(shadow, unit, shadow.passing_on, out);
    if (shadow.passing_on) out += static_cast<char>(byte);
    return;
  }
  const bool sent = shadow.passing_on;
  if (sent) out += static_cast<char>(byte);
  if (AnsiFeed(shadow.parser, byte, unit)) TakeUnit(shadow, unit, sent, out);
}

void ShadowFlush(ScreenShadow& shadow, std::string& out) {
  if (shadow.passing_on) return;
  Emit(shadow, out, RenderDiff(shadow.caller, shadow.literal));
}

}  // namespace platform
