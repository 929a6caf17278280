// The dogs of ZARVO.NAM in the score bulletin's order: the most lifetime wins
// first; ties go to the higher success rate, then to more races, then to the
// earlier record. The placeholder record (record 0) is never ranked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/file_error.h"

struct RankedDog {
  long slot = 0;  // the record number
  std::string owner_name;
  std::string dog_name;
  // The lifetime counts as shown: whole numbers, the rate in per cent.
  int32_t races = 0;
  int32_t wins = 0;
  int32_t rate = 0;
};

bool RanksAbove(const RankedDog& a, const RankedDog& b);
// The best `count` dogs of the ZARVO.NAM at `path`, best first, found in one
// pass that keeps no more than `count` of them and decodes of the others only
// what their rank needs.
common::FileError BestDogs(const std::string& path, size_t count, std::vector<RankedDog>* best);
