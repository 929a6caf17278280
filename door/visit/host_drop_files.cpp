#include "door/visit/host_drop_files.h"

#include <algorithm>
#include <climits>

#include "common/decimal.h"
#include "common/file_io.h"
#include "common/zarvo_cfg.h"
#include "door/state/records.h"
#include "players/names.h"

namespace {

// Numbers beyond this are held here: no drop file value means more, and the
// host's own values come back exact up to it.
constexpr long long kNumberLimit = 999999999999999999;

std::string_view Trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t index = 0; index < prefix.size(); ++index) {
    if (toupper(static_cast<unsigned char>(text[index])) != prefix[index]) return false;
  }
  return true;
}

// A whole value that is a decimal number, with an optional sign.
bool WholeNumber(std::string_view text, long long* value) {
  int64_t number = 0;
  if (!common::SignedDecimal(Trimmed(text), kNumberLimit, common::Beyond::kHeld, &number)) {
    return false;
  }
  *value = number;
  return true;
}

// A connect rate: its leading number ("2400 BAUD,N,8,1", "57600"), or 0 for
// a local caller ("0", "LOCAL"); as stated, and held to 16 bits.
bool RateNumber(std::string_view text, HostCaller* caller) {
  text = Trimmed(text);
  uint64_t value = 0;
  size_t length = 0;
  if (!StartsWithNoCase(text, "LOCAL") &&
      !common::LeadingDecimal(text, kNumberLimit, common::Beyond::kHeld, &value, &length)) {
    return false;
  }
  caller->stated_baud_rate = static_cast<long long>(value);
  caller->baud_rate = static_cast<uint16_t>(std::min<uint64_t>(value, 65535));
  return true;
}

// A port: "COMn", "COMn:" or a bare n; 0 is local operation (-1), COM1 is 0.
bool PortNumber(std::string_view text, int16_t* port) {
  text = Trimmed(text);
  if (StartsWithNoCase(text, "COM")) text.remove_prefix(3);
  if (!text.empty() && text.back() == ':') text.remove_suffix(1);
  long long value = 0;
  if (!WholeNumber(text, &value) || value < 0 || value > 255) return false;
  *port = static_cast<int16_t>(value - 1);
  return true;
}

// The lines of one file, read by number; the first fault is kept. Every line
// up to the one read must be within the bound.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : lines_(SplitTextLines(bytes)) {}

  bool Has(int line) const { return line <= static_cast<int>(lines_.size()); }
  // The line's text; a missing line is a fault.
  std::string_view Text(int line) {
    CheckLengthsTo(line);
    if (!ok()) return {};
    if (Has(line)) return lines_[static_cast<size_t>(line - 1)].text;
    Fail(DropFaultKind::kMissingLine, line);
    return {};
  }
  long long Number(int line, long long low = -kNumberLimit, long long high = kNumberLimit) {
    long long value = 0;
    const std::string_view text = Text(line);
    if (ok() && (!WholeNumber(text, &value) || value < low || value > high)) {
      Fail(DropFaultKind::kNotANumber, line);
    }
    return value;
  }
  void Fail(DropFaultKind kind, int line) {
    const int code =
        kind == DropFaultKind::kNotANumber ? common::kInvalidNumber : common::kDiskReadError;
    if (ok()) fault_ = {code, line, kind};
  }
  bool ok() const { return fault_.code == 0; }
  DropFault fault() const { return fault_; }

 private:
  void CheckLengthsTo(int line) {
    const size_t last = std::min<size_t>(static_cast<size_t>(std::max(line, 0)), lines_.size());
    for (; checked_ < last && ok(); ++checked_) {
      if (lines_[checked_].text.size() > kDropLineLimit) {
        Fail(DropFaultKind::kTooLong, static_cast<int>(checked_) + 1);
      }
    }
  }

  std::vector<TextLine> lines_;
  size_t checked_ = 0;
  DropFault fault_;
};

// WWIV and ENiGMA½ read no drop file back. WWIV names itself on line 4;
// ENiGMA½ writes its board's name there, but no other host writes its
// DOOR32.SYS: comm type 2 (telnet) without a handle, and a constant 546
// minutes.
std::string HostReadingNothing(std::string_view host_id, long long comm_type, long long handle,
                               long long time_left) {
  constexpr long long kEnigmaMinutes = 546;
  if (host_id.starts_with("WWIV")) return CleanName(host_id);
  if (StartsWithNoCase(host_id, "ENIGMA")) return CleanName(host_id);
  if (comm_type == 2 && handle == -1 && time_left == kEnigmaMinutes) return "ENiGMA\xab";
  return "";
}

}  // namespace

std::vector<TextLine> SplitTextLines(std::string_view bytes) {
  std::vector<TextLine> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back({std::string(bytes.substr(start)), ""});
      break;
    }
    const size_t end_length = bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    lines.push_back({std::string(bytes.substr(start, end - start)),
                     std::string(bytes.substr(end, end_length))});
    start = end + end_length;
  }
  return lines;
}

std::string JoinTextLines(const std::vector<TextLine>& lines) {
  std::string bytes;
  for (const TextLine& line : lines) bytes += line.text + line.end;
  return bytes;
}

int16_t HeldMinutesLeft(long long minutes) {
  return static_cast<int16_t>(std::clamp<long long>(minutes, 0, kMostMinutesLeft));
}

common::FileError DropFileError(const DropFault& fault, const std::string& path) {
  switch (fault.kind) {
    case DropFaultKind::kTooLong:
      return {fault.code, path, 0, "line " + std::to_string(fault.line) + " is too long"};
    case DropFaultKind::kNoName:
      return {fault.code, path, fault.line, "no caller name"};
    default:
      return {fault.code, path, fault.line};
  }
}

DropFault ParseDoor32(std::string_view bytes, HostCaller* caller) {
  LineReader file(bytes);
  const long long comm_type = file.Number(1, 0, 2);
  const long long handle = file.Number(2);
  if (file.ok() && !RateNumber(file.Text(3), caller)) file.Fail(DropFaultKind::kNotANumber, 3);
  const std::string_view host_id = Trimmed(file.Text(4));
  // WWIV writes the time left in seconds.
  const bool in_seconds = host_id.starts_with("WWIV");
  const std::string real_name = CleanName(file.Text(6));
  const std::string alias = CleanName(file.Text(7));
  const long long time_left = file.Number(9);
  const long long emulation = file.Number(10);
  const long long node = file.Number(11, 0, 255);
  if (file.ok() && real_name.empty() && alias.empty()) file.Fail(DropFaultKind::kNoName, 6);
  if (!file.ok()) return file.fault();
  caller->name = alias.empty() ? real_name : alias;
  caller->host_minutes_left = time_left;
  caller->host_seconds_known = false;
  caller->port_number = comm_type == 0 ? -1 : 0;
  caller->line_handle = handle < 0 || handle > INT_MAX ? -1 : static_cast<int>(handle);
  caller->minutes_left = HeldMinutesLeft(in_seconds ? time_left / 60 : time_left);
  caller->ansi = emulation >= 1;
  caller->node = static_cast<int>(node);
  caller->has_minute_bank = false;
  caller->host_reading_nothing = HostReadingNothing(host_id, comm_type, handle, time_left);
  return {};
}

// Line 36 is the caller's login name on WWIV, Mystic and ENiGMA½, whose line
// 10 is his real name; Synchronet writes its own user name on line 10 and its
// chat handle of at most 8 characters on line 36, which two users may share.
// Its DOOR.SYS is known by the 999 its writer puts on line 46.
bool ChatHandleOnLine36(LineReader& file, std::string_view line_36) {
  constexpr size_t kSynchronetHandleWidth = 8;
  return file.Has(46) && Trimmed(file.Text(46)) == "999" &&
         line_36.size() <= kSynchronetHandleWidth;
}

DropFault ParseDoorSys(std::string_view bytes, HostCaller* caller) {
  constexpr int kLinesOfTheFirstForm = 31;
  LineReader file(bytes);
  // Beyond the first form's lines, an empty line is one the host padded.
  const auto present = [&file](int line) {
    return file.Has(line) && (line <= kLinesOfTheFirstForm || !Trimmed(file.Text(line)).empty());
  };
  if (file.ok() && !PortNumber(file.Text(1), &caller->port_number)) {
    file.Fail(DropFaultKind::kNotANumber, 1);
  }
  if (file.ok() && !RateNumber(file.Text(2), caller)) file.Fail(DropFaultKind::kNotANumber, 2);
  const long long node = file.Number(4, 0, 255);
  const std::string name = CleanName(file.Text(10));
  long long seconds_left = 0;
  caller->host_seconds_known = file.Has(18) && WholeNumber(file.Text(18), &seconds_left);
  const long long minutes_left = file.Number(19);
  const std::string_view graphics = Trimmed(file.Text(20));
  const bool ansi = graphics.size() == 2 && StartsWithNoCase(graphics, "GR");
  std::string alias = present(36) ? CleanName(file.Text(36)) : "";
  caller->has_minute_bank = present(42);
  const long long minute_bank = caller->has_minute_bank ? file.Number(42) : 0;
  if (file.ok() && !name.empty() && ChatHandleOnLine36(file, alias)) alias.clear();
  if (file.ok() && name.empty() && alias.empty()) file.Fail(DropFaultKind::kNoName, 10);
  if (!file.ok()) return file.fault();
  caller->name = alias.empty() ? name : alias;
  caller->node = static_cast<int>(node);
  caller->minutes_left = HeldMinutesLeft(minutes_left);
  caller->host_minutes_left = minutes_left;
  caller->host_seconds_left = seconds_left;
  caller->ansi = ansi;
  caller->line_handle = -1;
  caller->minute_bank = static_cast<long>(minute_bank);
  return {};
}

DropFault ParseDorInfo(std::string_view bytes, int node, HostCaller* caller) {
  LineReader file(bytes);
  if (file.ok() && !PortNumber(file.Text(4), &caller->port_number)) {
    file.Fail(DropFaultKind::kNotANumber, 4);
  }
  if (file.ok() && !RateNumber(file.Text(5), caller)) file.Fail(DropFaultKind::kNotANumber, 5);
  const std::string first = CleanName(file.Text(7));
  const std::string last = CleanName(file.Text(8));
  const long long graphics = file.Number(10);
  const long long minutes_left = file.Number(12);
  if (file.ok() && first.empty() && last.empty()) file.Fail(DropFaultKind::kNoName, 7);
  if (!file.ok()) return file.fault();
  // Some hosts write the whole name on both lines.
  std::string name = first.empty() ? last : first;
  if (!first.empty() && !last.empty() && last != first) name = first + " " + last;
  caller->name = name.substr(0, kNameWidth);
  caller->ansi = graphics == 1 || graphics == 2;
  caller->minutes_left = HeldMinutesLeft(minutes_left);
  caller->host_minutes_left = minutes_left;
  caller->host_seconds_known = false;
  caller->node = node;
  caller->line_handle = -1;
  caller->has_minute_bank = false;
  return {};
}

DropFault ParsePairDorInfo(std::string_view bytes, int16_t* port_number, bool* ansi) {
  constexpr int kPortLine = 4;
  constexpr int kGraphicsLine = 10;
  LineReader file(bytes);
  const std::string_view port_line = file.Text(kPortLine);
  int16_t port = 0;
  if (file.ok() && (port_line.size() < 3 || !common::ParseNumberWord(port_line.substr(3), &port))) {
    file.Fail(DropFaultKind::kNotANumber, kPortLine);
  }
  int16_t graphics = 0;
  const std::string_view graphics_line = file.Text(kGraphicsLine);
  if (file.ok() && !common::ParseNumberWord(graphics_line, &graphics)) {
    file.Fail(DropFaultKind::kNotANumber, kGraphicsLine);
  }
  if (!file.ok()) return file.fault();
  *port_number = static_cast<int16_t>(port - 1);
  *ansi = graphics == 1;
  return {};
}

long MinuteBankAfter(long at_entry, int net_minutes, long* not_covered) {
  const long after = at_entry + net_minutes;
  *not_covered = 0;
  if (after >= 0) return after;
  // Only the visit's own loss counts as not covered, not a bank that was
  // already below nothing.
  *not_covered = std::min<long>(-after, std::max(0, -net_minutes));
  return 0;
}

long long DoorSysMinutesBack(long long host_minutes_left, int net_minutes) {
  const long long back = host_minutes_left + net_minutes;
  if (host_minutes_left > common::kMostMinutes) return back;
  return std::min<long long>(back, common::kMostMinutes);
}

DropFault SettleDoorSys(std::string_view bytes, const HostCaller& at_entry, int net_minutes,
                        long minute_bank, std::string* settled) {
  constexpr size_t kSecondsLine = 18;
  constexpr size_t kMinutesLine = 19;
  constexpr size_t kMinuteBankLine = 42;
  *settled = std::string(bytes);
  if (net_minutes == 0) return {};
  std::vector<TextLine> lines = SplitTextLines(bytes);
  if (lines.size() < kMinutesLine) {
    return {common::kDiskReadError, static_cast<int>(lines.size()) + 1,
            DropFaultKind::kMissingLine};
  }
  const long long minutes = DoorSysMinutesBack(at_entry.host_minutes_left, net_minutes);
  if (at_entry.host_seconds_known) {
    long long seconds = at_entry.host_seconds_left + 60 * (minutes - at_entry.host_minutes_left);
    // A host whose seconds did not follow its minutes gets no less than none.
    if (seconds < 0 && at_entry.host_seconds_left >= 0) seconds = 0;
    lines[kSecondsLine - 1].text = std::to_string(seconds);
  }
  lines[kMinutesLine - 1].text = std::to_string(minutes);
  if (at_entry.has_minute_bank && lines.size() >= kMinuteBankLine) {
    lines[kMinuteBankLine - 1].text = std::to_string(minute_bank);
  }
  *settled = JoinTextLines(lines);
  return {};
}

std::string ModUserText(int16_t net_minutes) {
  // Line 2 stays empty: a digit there would set the caller's security level.
  return "0\r\n" + std::string("\r\n\r\n\r\n\r\n\r\n\r\n\r\n") + std::to_string(net_minutes) +
         "\r\n";
}
