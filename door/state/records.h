// The fixed-layout records of the door's files, read and written as explicit
// little-endian byte layouts. A text of at most N characters is stored in N+1
// bytes: a length byte, then N character bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t kPlayerRecordSize = 65;
constexpr size_t kRacesLeftRecordSize = 38;
constexpr size_t kNameWidth = 35;
constexpr size_t kDogNameWidth = 12;
// The largest lifetime count a record reads as.
constexpr double kLargestCount = 2147483647.0;

uint16_t ReadWord(std::string_view bytes, size_t offset);
void WriteWord(std::string& bytes, size_t offset, uint16_t value);
std::string DecodeText(std::string_view bytes, size_t offset, size_t width);
// Writes the length byte and the characters; bytes after them stay as they are.
void WriteText(std::string& bytes, size_t offset, size_t width, std::string_view text);

// One player of ZARVO.NAM: owner's name at 0, dog name at 36, lifetime races
// at 49 and wins at 55 (6-byte floating values), dog shape at 61.
struct PlayerRecord {
  std::string owner_name;
  std::string dog_name;
  double lifetime_races = 0.0;
  double lifetime_wins = 0.0;
  std::string dog_shape;
  std::string bytes = std::string(kPlayerRecordSize, '\0');  // as read
};

PlayerRecord DecodePlayerRecord(std::string_view bytes);
// Single fields of a record as it lies in the file, for a pass over many.
std::string_view OwnerNameOf(std::string_view record);
double LifetimeRacesOf(std::string_view record);
double LifetimeWinsOf(std::string_view record);
// The lifetime wins' exponent byte and the top bits of their fraction, as a
// key for a quick comparison: a record whose key is lower than that of a
// value of 0 or more (CountKey) holds fewer wins than that value.
uint16_t LifetimeWinsKeyOf(std::string_view record);
uint16_t CountKey(double count);
std::string EncodePlayerRecord(const PlayerRecord& record);
// Single fields written into a record as it lies in the file; its other
// bytes stay as they are.
void WriteDogNameOf(std::string& record, std::string_view dog_name);
void WriteLifetimeCountsOf(std::string& record, double races, double wins);
PlayerRecord PlaceholderPlayerRecord();

// One caller of ZARVO.LFT: name at 0, races left today at 36.
struct RacesLeftRecord {
  std::string caller_name;
  int16_t races_left = 0;
};

RacesLeftRecord DecodeRacesLeftRecord(std::string_view bytes);
std::string EncodeRacesLeftRecord(const RacesLeftRecord& record);
