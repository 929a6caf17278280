// The score bulletin for the BBS to show: ZARVOTOP.ANS (code page 437 with
// ANSI colours, at most 80 columns by 24 rows) and ZARVOTOP.ASC (plain text)
// in the door's directory, the ten dogs of ZARVO.NAM with the most lifetime
// wins under the BBS name. Ties go to the higher success rate, then to more
// races, then to the earlier record; the placeholder record is never listed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One dog as the bulletin ranks it: rounded lifetime counts and the success
// rate in whole per cent.
struct DogStanding {
  std::string owner;
  std::string dog;
  int32_t races;
  int32_t wins;
  int32_t rate;
};

// More wins, then the higher success rate, then more races. A stable sort
// by it leaves equal dogs in their earlier order.
bool RanksAbove(const DogStanding& a, const DogStanding& b);
// The `count` best dogs of ZARVO.NAM's bytes, best first.
std::vector<DogStanding> BestDogs(std::string_view player_records, size_t count);

// Writes both files, each through a new file renamed into place, under the
// lock of ZARVO.NAM. A file that cannot be written is logged; the visit goes on.
void WriteScoreBulletin();
