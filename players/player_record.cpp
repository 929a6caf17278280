#include "players/player_record.h"

#include <algorithm>

#include "players/names.h"
#include "players/real48.h"

namespace {

constexpr size_t kOwnerOffset = 0;
constexpr size_t kDogNameOffset = 36;
constexpr size_t kRacesOffset = 49;
constexpr size_t kWinsOffset = 55;
constexpr size_t kShapeOffset = 61;
constexpr size_t kShapeWidth = 3;

// A lifetime count: a corrupt value outside 0 to 2,147,483,647 reads as the
// nearer bound, so that no arithmetic on it can leave a 32-bit integer.
double ReadCount(std::string_view bytes, size_t offset) {
  Real48 real{};
  for (size_t index = 0; index < real.size(); ++index) {
    real[index] = static_cast<uint8_t>(bytes[offset + index]);
  }
  return std::clamp(DecodeReal48(real), 0.0, kLargestCount);
}

void WriteReal(std::string& bytes, size_t offset, double value) {
  const Real48 real = EncodeReal48(value);
  for (size_t index = 0; index < real.size(); ++index) {
    bytes[offset + index] = static_cast<char>(real[index]);
  }
}

}  // namespace

PlayerRecord DecodePlayerRecord(std::string_view bytes) {
  PlayerRecord record;
  record.bytes = std::string(bytes.substr(0, kPlayerRecordSize));
  // Written by other programs too: a name as the door keeps it, a dog name
  // kept as its owner typed it but for control bytes.
  record.owner_name = CleanName(DecodeText(bytes, kOwnerOffset, kNameWidth));
  record.dog_name = BlankControlBytes(DecodeText(bytes, kDogNameOffset, kDogNameWidth));
  record.lifetime_races = ReadCount(bytes, kRacesOffset);
  record.lifetime_wins = ReadCount(bytes, kWinsOffset);
  record.dog_shape = DecodeText(bytes, kShapeOffset, kShapeWidth);
  return record;
}

std::string_view OwnerNameOf(std::string_view record) {
  const size_t length = std::min<size_t>(static_cast<uint8_t>(record[kOwnerOffset]), kNameWidth);
  return record.substr(kOwnerOffset + 1, length);
}

double LifetimeRacesOf(std::string_view record) {
  return ReadCount(record, kRacesOffset);
}

double LifetimeWinsOf(std::string_view record) {
  return ReadCount(record, kWinsOffset);
}

namespace {

// The exponent, then the seven top bits of the fraction below the sign bit:
// for values of 0 or more, the order of the keys is that of the values,
// save that values alike in these bits share a key.
uint16_t KeyOf(uint8_t exponent, uint8_t top) {
  return static_cast<uint16_t>(exponent << 7 | (top & 0x7F));
}

}  // namespace

uint16_t LifetimeWinsKeyOf(std::string_view record) {
  return KeyOf(static_cast<uint8_t>(record[kWinsOffset]),
               static_cast<uint8_t>(record[kWinsOffset + 5]));
}

uint16_t CountKey(double count) {
  const Real48 real = EncodeReal48(count);
  return KeyOf(real[0], real[5]);
}

std::string EncodePlayerRecord(const PlayerRecord& record) {
  std::string bytes = record.bytes;
  bytes.resize(kPlayerRecordSize, '\0');
  WriteText(bytes, kOwnerOffset, kNameWidth, record.owner_name);
  WriteText(bytes, kDogNameOffset, kDogNameWidth, record.dog_name);
  WriteReal(bytes, kRacesOffset, record.lifetime_races);
  WriteReal(bytes, kWinsOffset, record.lifetime_wins);
  WriteText(bytes, kShapeOffset, kShapeWidth, record.dog_shape);
  return bytes;
}

void WriteDogNameOf(std::string& record, std::string_view dog_name) {
  WriteText(record, kDogNameOffset, kDogNameWidth, dog_name);
}

void WriteLifetimeCountsOf(std::string& record, double races, double wins) {
  WriteReal(record, kRacesOffset, races);
  WriteReal(record, kWinsOffset, wins);
}

PlayerRecord PlaceholderPlayerRecord() {
  PlayerRecord record;
  record.owner_name = "Dummy User";
  record.dog_name = "Dummy Dog";
  return record;
}
