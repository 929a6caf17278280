/*
 * Writes score packets as text, reads them back and names the files they travel in. A packet is a
 * header line, a BOARD line, up to kPacketDogs DOG lines, a SIG line and an END line. The
 * signature covers the bytes before the SIG line, and the END line's count and CRC-32 cover those
 * before itself. DecodePacket checks count and CRC first and then the fields, but not whose
 * signature it is: that takes a later call to PacketSignedBy with the sender's public key and the
 * same bytes.
 */
#include "door/league/score_packet.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

#include "common/decimal.h"
#include "door/league/league_config.h"
#include "door/league/league_key.h"
#include "door/track/bulletin_drawing.h"

namespace {

constexpr char kMagic[] = "ZARVO-LEAGUE";
constexpr char kLineEnd[] = "\r\n";
constexpr size_t kNameWidths[] = {35, 12};  // owner, dog

// The table for the byte-wise, reflected CRC-32, worked out at compile time: each entry is one
// byte value put through eight shifts.
constexpr std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t index = 0; index < 256; ++index) {
    uint32_t value = index;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
    table[index] = value;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = CrcTable();

bool IsControl(char byte) {
  // Where char is signed, bytes from 128 up would be negative and pass for control bytes without
  // this cast.
  const auto code = static_cast<uint8_t>(byte);
  return code < 32 || code == 127;
}

// Fits a name to what NameField accepts at the other end: cut to `width` bytes, and "?" where
// nothing is left, because an empty name is refused there.
std::string Travelling(std::string_view text, size_t width) {
  const std::string name = Printable(text.substr(0, width));
  return name.empty() ? "?" : name;
}

std::string UtcText(int64_t seconds) {
  return UtcTime(seconds, "%Y-%m-%dT%H:%M:%SZ");
}

// Empty fields are kept, so "A", two TABs and "B" give three fields and an empty line gives one.
// The views point into the caller's bytes and last only as long as those do.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// At most 19 digits, none a leading 0.
bool Number(std::string_view text, uint64_t largest, uint64_t* value) {
  // Nineteen digits stay below 2^64, and refusing a leading 0 leaves one way to write each number.
  if (text.size() > 19 || (text.size() > 1 && text[0] == '0')) return false;
  return common::WholeDecimal(text, largest, value);
}

// Exactly eight digits, letters in upper case only, which is how EncodePacket's %08X writes them.
bool Hex32(std::string_view text, uint32_t* value) {
  if (text.size() != 8) return false;
  uint32_t number = 0;
  for (const char digit : text) {
    number <<= 4;
    if (digit >= '0' && digit <= '9') {
      number |= static_cast<uint32_t>(digit - '0');
    } else if (digit >= 'A' && digit <= 'F') {
      number |= static_cast<uint32_t>(digit - 'A' + 10);
    } else {
      return false;
    }
  }
  *value = number;
  return true;
}

bool UtcTime(std::string_view text, int64_t* seconds) {
  // 2026-03-05T10:00:00Z
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z') {
    return false;
  }
  // The fields are two or four digits wide, so the value fits an int.
  auto part = [&](size_t at, size_t width, int* value) {
    uint64_t number = 0;
    if (!common::WholeDecimal(text.substr(at, width), UINT64_MAX, &number)) return false;
    *value = static_cast<int>(number);
    return true;
  };
  tm parts{};
  if (!part(0, 4, &parts.tm_year) || !part(5, 2, &parts.tm_mon) || !part(8, 2, &parts.tm_mday) ||
      !part(11, 2, &parts.tm_hour) || !part(14, 2, &parts.tm_min) || !part(17, 2, &parts.tm_sec)) {
    return false;
  }
  if (parts.tm_mon < 1 || parts.tm_mon > 12 || parts.tm_mday < 1 || parts.tm_mday > 31 ||
      parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 59) {
    return false;
  }
  // tm counts years from 1900 and months from 0.
  parts.tm_year -= 1900;
  parts.tm_mon -= 1;
  *seconds = static_cast<int64_t>(timegm(&parts));
  // timegm carries a day that does not exist into the next month: 2026-02-31 becomes 2026-03-03.
  // Writing the result out again and comparing it with the input catches that.
  return UtcText(*seconds) == text;  // no 31 February
}

// A name field: 1 to `width` bytes, none of them a control byte.
bool NameField(std::string_view text, size_t width, std::string* name, std::string* fault) {
  for (const char byte : text) {
    if (IsControl(byte)) {
      *fault = "a name holds control bytes";
      return false;
    }
  }
  if (text.empty() || text.size() > width) {
    *fault = "a name of " + std::to_string(text.size()) + " bytes";
    return false;
  }
  *name = text;
  return true;
}

}  // namespace

// The formatted text has to fit 64 bytes with its closing NUL, so keep `format` short.
std::string UtcTime(int64_t seconds, const char* format) {
  const time_t value = static_cast<time_t>(seconds);
  tm parts{};
  gmtime_r(&value, &parts);
  char text[64];
  strftime(text, sizeof text, format, &parts);
  return text;
}

// The common CRC-32 with all bits set at the start and inverted at the end; "123456789" gives
// CBF43926.
uint32_t Crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char byte : bytes)
    crc = kCrcTable[(crc ^ static_cast<uint8_t>(byte)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// The order matters: the text is signed as it stands after the last DOG line, then the SIG line is
// added, then the CRC is taken over both. A line added after signing would not be covered by the
// signature.
std::string EncodePacket(const ScorePacket& packet, const LeagueKey& key) {
  std::string text = std::string(kMagic) + "\t" + std::to_string(kPacketVersion) + "\t" +
                     packet.league + "\t" + FormatFtnAddress(packet.sender) + "\t" +
                     std::to_string(packet.sequence) + "\t" + UtcText(packet.made) + kLineEnd;
  text += "BOARD\t" + Travelling(packet.board, kBoardNameWidth) + kLineEnd;
  // Dogs past kPacketDogs are left out, since DecodePacket refuses a packet with more.
  for (size_t index = 0; index < packet.dogs.size() && index < kPacketDogs; ++index) {
    const PacketDog& dog = packet.dogs[index];
    text += "DOG\t" + std::to_string(dog.races) + "\t" + std::to_string(dog.wins) + "\t" +
            Travelling(dog.owner, kNameWidths[0]) + "\t" + Travelling(dog.dog, kNameWidths[1]) +
            kLineEnd;
  }
  const Signature signature = SignBytes(key, text);
  text += "SIG\t" + HexText(signature.data(), signature.size()) + kLineEnd;
  char check[16];
  snprintf(check, sizeof check, "%08X", Crc32(text));
  // The size is that of the text before the END line, which does not count itself.
  return text + "END\t" + std::to_string(text.size()) + "\t" + check + kLineEnd;
}

// Reads one packet from the start of `bytes`, which may go on after it; *length then tells where
// the next one begins. *packet and *length are set only on success, and on failure *fault says
// why.
bool DecodePacket(std::string_view bytes, ScorePacket* packet, size_t* length, std::string* fault) {
  if (bytes.size() > kPacketLimit) bytes = bytes.substr(0, kPacketLimit);
  // The lines up to the END line, each with its offset.
  std::vector<std::string_view> lines;
  std::vector<size_t> starts;
  size_t end_line = std::string_view::npos;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t line_end = bytes.find(kLineEnd, at);
    if (line_end == std::string_view::npos) break;
    const std::string_view line = bytes.substr(at, line_end - at);
    // sizeof counts the closing NUL, so this compares 13 bytes: the 12 of the magic and the TAB
    // after it.
    if (lines.empty() && line.substr(0, sizeof kMagic) != std::string(kMagic) + "\t") {
      *fault = "not a score packet";
      return false;
    }
    if (lines.empty()) {
      const std::vector<std::string_view> header = Fields(line);
      // The version is judged before the rest is read, so a packet in another layout is named for
      // what it is and not reported as damaged.
      if (header.size() >= 2 && header[1] == "1") {
        *fault = "unsigned";
        return false;
      }
      if (header.size() < 2 || header[1] != std::to_string(kPacketVersion)) {
        *fault = "version " + std::string(header.size() < 2 ? "" : header[1]) + " not understood";
        return false;
      }
    }
    starts.push_back(at);
    lines.push_back(line);
    at = line_end + 2;
    // The search stops at the first END line, which leaves any following packet alone.
    if (line.substr(0, 4) == "END\t") {
      end_line = starts.back();
      break;
    }
  }
  // Not one line was complete. The start of the bytes decides whether this is a packet cut short
  // or something else.
  if (lines.empty()) {
    *fault = bytes.substr(0, sizeof kMagic - 1) == kMagic ? "failed check: no END line"
                                                          : "not a score packet";
    return false;
  }
  if (end_line == std::string_view::npos) {
    *fault = "failed check: no END line";
    return false;
  }
  const std::vector<std::string_view> end = Fields(lines.back());
  uint64_t counted = 0;
  uint32_t crc = 0;
  if (end.size() != 3 || !Number(end[1], kPacketLimit, &counted) || !Hex32(end[2], &crc)) {
    *fault = "failed check: a bad END line";
    return false;
  }
  // The count is compared before the CRC, so lost or added bytes are reported as such.
  if (counted != end_line) {
    *fault = "failed check: " + std::to_string(end_line) + " bytes before the END line, " +
             std::to_string(counted) + " sent";
    return false;
  }
  const uint32_t computed = Crc32(bytes.substr(0, end_line));
  if (computed != crc) {
    char text[64];
    snprintf(text, sizeof text, "failed check: CRC-32 %08X, the bytes give %08X", crc, computed);
    *fault = text;
    return false;
  }

  // Checked whole: now what it says.
  ScorePacket parsed;
  const std::vector<std::string_view> header = Fields(lines[0]);
  uint64_t sequence = 0;
  if (header.size() != 6 || !ValidLeagueName(header[2]) ||
      !ParseFtnAddress(header[3], &parsed.sender) || !Number(header[4], UINT64_MAX, &sequence) ||
      sequence == 0 || !UtcTime(header[5], &parsed.made)) {
    *fault = "a bad first line";
    return false;
  }
  parsed.league = header[2];
  parsed.sequence = sequence;
  // The last line is END, so with fewer than three lines lines[1] would not be a BOARD line at
  // all.
  const std::vector<std::string_view> board =
      lines.size() < 3 ? std::vector<std::string_view>() : Fields(lines[1]);
  if (board.size() != 2 || board[0] != "BOARD") {
    *fault = "no BOARD line";
    return false;
  }
  if (!NameField(board[1], kBoardNameWidth, &parsed.board, fault)) return false;
  // The SIG line stands just before END. With two dogs there are six lines: header 0, BOARD 1,
  // dogs 2 and 3, SIG 4, END 5.
  const size_t sig = lines.size() - 2;
  const std::vector<std::string_view> signature =
      lines.size() < 4 ? std::vector<std::string_view>() : Fields(lines[sig]);
  // In lower case only, as it is written: one packet, one way to write it.
  if (signature.size() != 2 || signature[0] != "SIG" ||
      std::any_of(signature[1].begin(), signature[1].end(),
                  [](char letter) { return letter >= 'A' && letter <= 'F'; }) ||
      !ParseHex(signature[1], parsed.signature.data(), parsed.signature.size())) {
    *fault = "unsigned: no SIG line";
    return false;
  }
  // The offset of the SIG line is also the number of bytes EncodePacket had when it signed.
  parsed.signed_length = starts[sig];
  // Header, BOARD, SIG and END are the four that are not dogs. The SIG check above has made sure
  // there are at least four lines, so the subtraction cannot wrap.
  if (lines.size() - 4 > kPacketDogs) {
    *fault = "more than ten dogs";
    return false;
  }
  for (size_t index = 2; index < sig; ++index) {
    const std::vector<std::string_view> fields = Fields(lines[index]);
    PacketDog dog;
    uint64_t races = 0;
    uint64_t wins = 0;
    // Races are held to INT32_MAX and wins to the races just read, so both casts below keep their
    // value and no dog has more wins than races.
    if (fields.size() != 5 || fields[0] != "DOG" || !Number(fields[1], INT32_MAX, &races) ||
        !Number(fields[2], races, &wins)) {
      *fault = "a bad DOG line";
      return false;
    }
    dog.races = static_cast<int32_t>(races);
    dog.wins = static_cast<int32_t>(wins);
    if (!NameField(fields[3], kNameWidths[0], &dog.owner, fault) ||
        !NameField(fields[4], kNameWidths[1], &dog.dog, fault)) {
      return false;
    }
    parsed.dogs.push_back(dog);
  }
  *packet = parsed;
  *length = at;
  return true;
}

// `bytes` must begin at the packet's first byte and be the ones it was decoded from, because
// signed_length is an offset into them.
bool PacketSignedBy(std::string_view bytes, const ScorePacket& packet, const PublicKey& key) {
  return packet.signed_length <= bytes.size() &&
         SignatureHolds(key, bytes.substr(0, packet.signed_length), packet.signature);
}

// The BOARD and DOG lines with their line ends, without the header, so that sequence and time do
// not count when two bodies are compared. Empty when the first line end or the SIG line is not
// found.
std::string_view PacketBody(std::string_view packet_bytes) {
  const size_t first_end = packet_bytes.find(kLineEnd);
  const size_t last = packet_bytes.rfind("\r\nSIG\t");
  if (first_end == std::string_view::npos || last == std::string_view::npos || last < first_end) {
    return {};
  }
  // `last` is the CR that ends the line before SIG. Start and end both move on by two for their CR
  // LF, so the length is simply last - first_end.
  return packet_bytes.substr(first_end + 2, last - first_end);
}

namespace {

// The value modulo 36^4 = 1679616 in base 36, padded with zeros: 37 gives "0011".
std::string FourLetters(uint64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr uint64_t kFour = 36 * 36 * 36 * 36;
  std::string text(4, '0');
  value %= kFour;
  for (size_t index = 4; index-- > 0;) {
    text[index] = kDigits[value % 36];
    value /= 36;
  }
  return text;
}

}  // namespace

std::string CarrierMark(const FtnAddress& carrier) {
  return FourLetters(Crc32(FormatFtnAddress(carrier)));
}

// Four characters for the carrier and four for the signer and sequence make an 8.3 name.
// Consecutive sequences from one signer give consecutive values, which come round again after
// 1679616 packets.
std::string PacketFileName(const FtnAddress& carrier, const FtnAddress& signer, uint64_t sequence) {
  return CarrierMark(carrier) + FourLetters(sequence + Crc32(FormatFtnAddress(signer))) + ".ZVL";
}

// Takes more than PacketFileName writes: either case, a digit in place of the L, and a numbered
// ending, as in "AB12CD34.ZV0" or "ab12cd34.zvl.3".
bool IsPacketFileName(std::string_view name) {
  auto alphanumeric = [](char letter) {
    return (letter >= '0' && letter <= '9') || (letter >= 'A' && letter <= 'Z') ||
           (letter >= 'a' && letter <= 'z');
  };
  // Eight characters, the dot and a three-character extension; the indexes up to 11 below rely on
  // it.
  if (name.size() < 12) return false;
  for (size_t index = 0; index < 8; ++index) {
    if (!alphanumeric(name[index])) return false;
  }
  const char third = name[11];
  if (name[8] != '.' || (name[9] != 'Z' && name[9] != 'z') ||
      (name[10] != 'V' && name[10] != 'v') ||
      !(third == 'L' || third == 'l' || (third >= '0' && third <= '9'))) {
    return false;
  }
  std::string_view rest = name.substr(12);
  if (rest.empty()) return true;
  // A dot with nothing after it is refused.
  if (rest.size() < 2 || rest[0] != '.') return false;
  for (const char digit : rest.substr(1)) {
    if (digit < '0' || digit > '9') return false;
  }
  return true;
}
