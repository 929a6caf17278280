/*
 * Reads ZARVO.CFG whole, splits it into lines and prints one row for each expected setting: its
 * number, label, value and what the door accepts. A value the door would not take gets a second
 * row that tells what the door does then. The whole listing is built in one string and printed at
 * the end, so a file that cannot be read puts nothing on standard output.
 */
#include "config/show_settings.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/zarvo_cfg.h"
#include "platform/cp437.h"

namespace {

// Counted from 0, as the lines of the file are here; the listing prints index + 1, so this setting
// shows as 6.
constexpr int kTypeLine = 5;
constexpr size_t kLabelWidth = 24;
constexpr size_t kValueWidth = 20;

// What the door takes on a line, in the sysop's words.
std::string Accepted(int line_index) {
  switch (line_index) {
    case 0:
      return "any text; its first 80 characters";
    case kTypeLine:
      return "R, Q or S, in either case (RemoteAccess, QuickBBS, SuperBBS)";
    case 6:
      return "the directory that holds USERON.BBS; its first 80 characters";
    case 7:
      return common::AcceptedText(line_index) + "; 2 or more is a multi-node board";
    default:
      return common::AcceptedText(line_index);
  }
}

// The BBS software the type line names by its first character, in either
// case; nullptr for none.
const char* TypeName(const std::string& text) {
  // An empty line gives character 0, which is no letter. A small letter is raised by 32 places:
  // 'q' (113) becomes 'Q' (81).
  const char letter = text.empty() ? 0 : text[0];
  return common::BbsTypeName(letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 32)
                                                            : letter);
}

// What the door will do with a value it does not take as it is; empty when
// it takes it.
std::string Refusal(int line_index, const std::string& text) {
  // The type line is judged by TypeName alone and never reaches CheckSetting. An unknown type is
  // the one refusal here that does not stop the door.
  if (line_index == kTypeLine) {
    if (TypeName(text) != nullptr) return "";
    return "not a type: the door says so and goes on as RemoteAccess";
  }
  switch (common::CheckSetting(line_index, text)) {
    case common::SettingCheck::kNotANumber:
      return "not a number: the door stops with " + common::FileErrorName(common::kInvalidNumber);
    case common::SettingCheck::kOutOfRange:
      return "out of range: the door stops";
    default:
      return "";
  }
}

// `shown` is the width in columns, passed apart because UTF-8 text can hold more bytes than it
// fills columns. A value 5 columns wide in a field of 20 gets 15 spaces, then the two that part
// the columns; a value wider than the field is not cut.
std::string Padded(std::string text, size_t width, size_t shown) {
  if (shown < width) text.append(width - shown, ' ');
  return text + "  ";
}

}  // namespace

int ShowSettings() {
  std::string bytes;
  const common::FileError read =
      common::ReadWholeFile(common::kConfigFileName, &bytes, common::kTextFileLimit);
  if (!read.ok()) {
    std::fprintf(stderr, "zvconfig: %s%s\n", common::FileFirstErrorText(read).c_str(),
                 read.code == common::kFileNotFound
                     ? "; zvconfig run in the door directory writes it with the defaults"
                     : "");
    return read.code;
  }
  const std::vector<std::string> lines = common::SplitLines(bytes);
  std::string shown = "ZARVO.CFG's settings, and what the door accepts:\n";
  for (int index = 0; index < common::kConfigLines; ++index) {
    const std::string label = common::SettingName(index);
    std::string value;
    std::string refusal;
    size_t value_width = 0;
    // A file with fewer lines than settings still gets a row for each missing one.
    if (index < static_cast<int>(lines.size())) {
      const std::string& text = lines[index];
      // Quoted, so that spaces show; each byte as its PC glyph.
      value = "\"" + platform::Cp437ToUtf8(text) + "\"";
      // One column for each byte of the file's text, plus the two quotes; the size of `value`
      // would count UTF-8 bytes.
      value_width = text.size() + 2;
      if (const char* name = TypeName(text); index == kTypeLine && name != nullptr) {
        value += std::string(" ") + name;
        value_width += 1 + std::string(name).size();
      }
      refusal = Refusal(index, text);
    } else {
      value = "(no line)";
      value_width = value.size();
      refusal = "ZARVO.CFG ends before it: the door stops with " +
                common::FileErrorName(common::kDiskReadError);
    }
    shown += std::to_string(index + 1) + "  " + Padded(label, kLabelWidth, label.size()) +
             Padded(value, kValueWidth, value_width) + Accepted(index) + "\n";
    // The number and its two spaces take 3 columns and the label field 26, so the refusal starts
    // right under the value.
    if (!refusal.empty()) shown += "   " + std::string(kLabelWidth + 2, ' ') + refusal + "\n";
  }
  std::fputs(shown.c_str(), stdout);
  // Refused values do not change the exit code; only a failed read does.
  return 0;
}
