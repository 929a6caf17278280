// The records of the door's own files: ZARVO.NAM's player records
// (players/player_record.h) and ZARVO.LFT's, one per caller seen today.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "players/player_record.h"

constexpr size_t kRacesLeftRecordSize = 38;

// One caller of ZARVO.LFT: name at 0, races left today at 36.
struct RacesLeftRecord {
  std::string caller_name;
  int16_t races_left = 0;
};

RacesLeftRecord DecodeRacesLeftRecord(std::string_view bytes);
std::string EncodeRacesLeftRecord(const RacesLeftRecord& record);
