// The lock each visit holds on its caller (caller_lock.h) as the sysop's
// tools see it: the lock file ".zarvo-lock-" and 16 hex digits in the door
// directory, named after the caller, and what the visit writes into it for
// as long as it runs, a 47-byte record:
//    0  36  caller name (a length byte, 35 characters)
//   36   3  node (the node of the visit, as its log names it)
//   39   1  where the caller is (VisitPlace)
//   40   2  the visit's start: year, little-endian
//   42   5  month, day, hour, minute, second
// Nothing here needs a visit: zarvo --who, zarvo --new-season and ZVCONFIG's
// players' screen use it too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

enum class VisitPlace : uint8_t {
  kArriving = 0,  // the title, a new player's introduction
  kMenu = 1,      // the main menu, the wager, the kennel, the screens it opens
  kRace = 2,      // a race on the track
  kRoom = 3,      // the multi-node room
  kNodeRace = 4,  // a two-node race, or waiting for one
};
const char* VisitPlaceName(VisitPlace place);  // "menu", "two-node race"

struct VisitPresence {
  std::string caller_name;
  std::string node;
  VisitPlace place = VisitPlace::kArriving;
  platform::Date start_date;
  platform::TimeOfDay start_time;
};

constexpr size_t kPresenceBytes = 47;

std::string CallerLockName(std::string_view caller_name);
std::string EncodeVisitPresence(const VisitPresence& presence);
// False for anything but a whole record.
bool DecodeVisitPresence(std::string_view bytes, VisitPresence* presence);

// A door runs a visit of this caller now.
bool CallerInTheDoor(std::string_view caller_name);
// The visits running in the door directory: every caller's lock that a door
// holds, with the record it wrote there (a lock without a whole record yet:
// a caller name left empty). The look takes no lock that a door starting at
// that moment could meet for more than an instant.
std::vector<VisitPresence> VisitsInProgress();
