/*
 * Builds the files and binary records a BBS leaves for a door as strings in memory; nothing here
 * touches the disk. A record starts at its full length and then has its fields laid over fixed
 * offsets, texts behind a length byte and numbers low byte first. Text files are lists of lines
 * that TextFile joins. A replace takes out as many bytes as it puts in, so a record keeps its
 * length as long as each text fits its field, which no builder checks.
 */
#include "tests/support/bbs_files.h"

namespace host {

namespace {

// Overwrites two bytes already in the string, so offset + 1 must lie inside it: 38400 is 0x9600
// and is stored as 00 96.
void PutWord(std::string& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

}  // namespace

std::string ExitInfo(const Caller& caller) {
  std::string bytes(caller.size, '\0');
  // The filler goes in first, since it would wipe out the fields. It is the same on each run: 3,
  // 10, 17 and so on, wrapping from 255 at index 36 to 6 at index 37.
  for (size_t index = 0; index < bytes.size(); ++index) {
    bytes[index] = static_cast<char>((index * 7 + 3) & 0xFF);
  }
  PutWord(bytes, 0, caller.baud_rate);
  bytes[241] = static_cast<char>(caller.name.size());
  bytes.replace(242, caller.name.size(), caller.name);
  const bool long_layout = caller.size >= 2363;
  PutWord(bytes, long_layout ? 721 : 387, static_cast<uint16_t>(caller.minutes_used));
  PutWord(bytes, long_layout ? 1293 : 435, static_cast<uint16_t>(caller.minutes_left));
  return bytes;
}

// The uint8_t casts keep a byte such as 0x96 from being sign-extended: 00 96 gives 38400 again.
uint16_t Word(std::string_view bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) |
                               static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

std::string DorInfo(int com_port, int graphics, std::string_view line_end) {
  const std::vector<std::string> lines = {"THE BARKMOOR BBS",
                                          "SAM",
                                          "SYSOP",
                                          "COM" + std::to_string(com_port),
                                          "38400 BAUD,N,8,1",
                                          " 0",
                                          "ANN",
                                          "CALLER",
                                          "Barkmoor",
                                          std::to_string(graphics),
                                          "100",
                                          "60"};
  return TextFile(lines, line_end);
}

std::vector<std::string> DefaultConfigLines() {
  return {"The Barkmoor BBS", "10", "60", "2", "1", "RA", "/var/bbs", "1"};
}

std::string TextFile(const std::vector<std::string>& lines, std::string_view line_end) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += line_end;
  }
  return text;
}

std::string RacesLeftRecord(std::string_view name, int16_t races_left) {
  std::string bytes(38, '\0');
  bytes[0] = static_cast<char>(name.size());
  bytes.replace(1, name.size(), name);
  PutWord(bytes, 36, static_cast<uint16_t>(races_left));
  return bytes;
}

// The highest set bit gives the exponent, stored plus 129; the bits below it move to the top of
// the 39-bit fraction. For 10 the exponent is 3 and the rest 2, shifted left by 36, so the bytes
// are 84 00 00 00 00 20 in hex.
std::string CountBytes(uint32_t count) {
  std::string bytes(6, '\0');
  // Zero has no leading one and __builtin_clz(0) is undefined; CountOf knows it by the zero
  // exponent byte.
  if (count == 0) return bytes;
  const int exponent = 31 - __builtin_clz(count);
  // The 39 bits below the hidden leading one, the sign bit clear.
  const uint64_t fraction = (uint64_t{count} - (uint64_t{1} << exponent)) << (39 - exponent);
  bytes[0] = static_cast<char>(exponent + 129);
  for (size_t index = 0; index < 5; ++index) {
    bytes[index + 1] = static_cast<char>((fraction >> (8 * index)) & 0xFF);
  }
  return bytes;
}

uint32_t CountOf(std::string_view bytes) {
  const auto exponent = static_cast<uint8_t>(bytes[0]);
  if (exponent == 0) return 0;
  uint64_t fraction = 0;
  for (size_t index = 5; index >= 1; --index) {
    fraction = fraction << 8 | static_cast<uint8_t>(bytes[index]);
  }
  const int power = exponent - 129;
  // Puts the hidden one back at bit 39 and shifts the places below one out. With exponent byte 132
  // the power is 3, so (2^39 + 2^37) >> 36 gives 10.
  return static_cast<uint32_t>(((uint64_t{1} << 39) | fraction) >> (39 - power));
}

std::string PlayerRecord(std::string_view owner, std::string_view dog, int races, int wins,
                         std::string_view shape) {
  // The owner fits in bytes 1 to 35, the dog in 37 to 48 and the shape in 62 to 64; a longer shape
  // would make the record grow.
  std::string bytes(65, '\0');
  bytes[0] = static_cast<char>(owner.size());
  bytes.replace(1, owner.size(), owner);
  bytes[36] = static_cast<char>(dog.size());
  bytes.replace(37, dog.size(), dog);
  bytes.replace(49, 6, CountBytes(static_cast<uint32_t>(races)));
  bytes.replace(55, 6, CountBytes(static_cast<uint32_t>(wins)));
  bytes[61] = static_cast<char>(shape.size());
  bytes.replace(62, shape.size(), shape);
  return bytes;
}

std::string OnlineRecord(std::string_view name, int line, uint16_t baud_rate, std::string_view city,
                         int status) {
  std::string bytes(67, '\0');
  bytes[0] = static_cast<char>(name.size());
  bytes.replace(1, name.size(), name);
  bytes[36] = static_cast<char>(line);
  PutWord(bytes, 37, baud_rate);
  bytes[39] = static_cast<char>(city.size());
  bytes.replace(40, city.size(), city);
  bytes[65] = static_cast<char>(status);
  return bytes;
}

std::string PresenceRecord(std::string_view name, int line) {
  std::string bytes(37, '\0');
  bytes[0] = static_cast<char>(name.size());
  bytes.replace(1, name.size(), name);
  bytes[36] = static_cast<char>(line);
  return bytes;
}

std::string MultiNodeConfig(const std::string& bbs_path, int nodes) {
  std::vector<std::string> lines = DefaultConfigLines();
  // Indexes 6 and 7 rely on the order of DefaultConfigLines().
  lines[6] = bbs_path;
  lines[7] = std::to_string(nodes);
  return TextFile(lines);
}

std::string PlaceholderRecord() {
  std::string bytes(65, '\0');
  // The length byte is a literal of its own because the D after it is a hex digit and would be
  // read into the escape.
  bytes.replace(0, 11,
                "\x0a"
                "Dummy User");
  bytes.replace(36, 10,
                "\x09"
                "Dummy Dog");
  return bytes;
}

std::vector<std::string> Door32Lines(int comm_type, int handle, int node,
                                     const std::string& minutes_left) {
  return {std::to_string(comm_type),
          std::to_string(handle),
          "38400",
          "Barkmoor BBS 1.0",
          "7",
          "Ann Real",
          "Ann Caller",
          "50",
          minutes_left,
          "1",
          std::to_string(node)};
}

std::vector<std::string> DoorSysLines(int com_port, int node, int minutes_left, int minute_bank) {
  std::vector<std::string> lines;
  for (int line = 1; line <= 52; ++line) lines.push_back("value " + std::to_string(line));
  lines[0] = "COM" + std::to_string(com_port) + ":";
  lines[1] = "38400";
  lines[2] = "8";
  lines[3] = std::to_string(node);
  lines[9] = "Ann Real";
  lines[14] = "50";
  lines[17] = std::to_string(minutes_left * 60);
  lines[18] = std::to_string(minutes_left);
  lines[19] = "GR";
  lines[35] = "Ann Caller";
  lines[41] = std::to_string(minute_bank);
  return lines;
}

}  // namespace host
