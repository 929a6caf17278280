// ZARVO.NAM's player records, as the door and ZVCONFIG both read and write
// them: 65 bytes each, an explicit little-endian byte layout; record 0 is a
// placeholder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/byte_layout.h"
#include "players/names.h"

constexpr char kPlayerFileName[] = "ZARVO.NAM";
constexpr size_t kPlayerRecordSize = 65;
constexpr size_t kDogNameWidth = 12;
// The largest lifetime count a record reads as.
constexpr double kLargestCount = 2147483647.0;
// The dog name of a caller without a ZARVO.NAM record.
inline constexpr std::string_view kNoDogYet = "X";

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
