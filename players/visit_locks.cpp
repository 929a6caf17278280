/*
 * Tells from lock files which callers have a visit running, and converts the record such a file
 * holds. A name hashes to a lock file name; a shared flock on that file that fails means a door
 * has it, and only then is the record read and decoded. CallerInTheDoor asks this of one name,
 * VisitsInProgress of each matching file in the directory. Encoding and decoding share one byte
 * layout and must change together.
 */
#include "players/visit_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

#include "common/file_io.h"
#include "players/player_record.h"

namespace {

constexpr size_t kNodeWidth = 2;
constexpr size_t kHashDigits = 16;

// Exact length and lower-case digits, just as CallerLockName prints them; a longer name or one
// with capitals is another file.
bool IsCallerLockName(const std::string& name) {
  const std::string_view prefix = common::kLockFilePrefix;
  if (name.size() != prefix.size() + kHashDigits || name.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  for (size_t at = prefix.size(); at < name.size(); ++at) {
    const char digit = name[at];
    if (!((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f'))) return false;
  }
  return true;
}

// The record of the lock file at `path` when a running door holds its lock;
// false when none does. A shared lock taken for an instant is the look: a
// door that meets it tries again (HoldCallerLock).
bool ReadHeldLock(const std::string& path, VisitPresence* presence) {
  // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a FIFO of this name from stopping the
  // open.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  if (!held) flock(fd, LOCK_UN);
  char bytes[kPresenceBytes];
  const ssize_t got = held ? pread(fd, bytes, sizeof bytes, 0) : 0;
  close(fd);
  if (!held) return false;
  // A door may hold the lock before its record is whole: the visit still counts, with empty fields
  // in place of half a record.
  if (got != static_cast<ssize_t>(sizeof bytes) ||
      !DecodeVisitPresence(std::string_view(bytes, sizeof bytes), presence)) {
    *presence = VisitPresence{};
  }
  return true;
}

}  // namespace

const char* VisitPlaceName(VisitPlace place) {
  switch (place) {
    case VisitPlace::kArriving:
      return "arriving";
    case VisitPlace::kMenu:
      return "menu";
    case VisitPlace::kRace:
      return "race";
    case VisitPlace::kRoom:
      return "room";
    case VisitPlace::kNodeRace:
      return "two-node race";
  }
  // Reached for a number outside the enum, which DecodeVisitPresence refuses but a cast could
  // make.
  return "?";
}

// ".zarvo-lock-" and a 64-bit FNV-1a hash of the exact name: any name,
// whatever characters it holds, makes a plain file name.
std::string CallerLockName(std::string_view caller_name) {
  uint64_t hash = 14695981039346656037ull;
  for (const char byte : caller_name) {
    hash ^= static_cast<uint8_t>(byte);
    hash *= 1099511628211ull;
  }
  char digits[kHashDigits + 1];
  // Padded with zeros to 16 digits, or IsCallerLockName would pass over a small hash.
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return common::kLockFilePrefix + std::string(digits);
}

std::string EncodeVisitPresence(const VisitPresence& presence) {
  std::string bytes(kPresenceBytes, '\0');
  WriteText(bytes, 0, kNameWidth, presence.caller_name.substr(0, kNameWidth));
  WriteText(bytes, kNameWidth + 1, kNodeWidth, presence.node.substr(0, kNodeWidth));
  bytes[39] = static_cast<char>(presence.place);
  WriteWord(bytes, 40, presence.start_date.year);
  const uint16_t fields[] = {presence.start_date.month, presence.start_date.day,
                             presence.start_time.hour, presence.start_time.minute,
                             presence.start_time.second};
  for (size_t index = 0; index < std::size(fields); ++index) {
    bytes[42 + index] = static_cast<char>(fields[index]);
  }
  return bytes;
}

bool DecodeVisitPresence(std::string_view bytes, VisitPresence* presence) {
  if (bytes.size() < kPresenceBytes) return false;
  const auto byte = [&](size_t at) { return static_cast<uint8_t>(bytes[at]); };
  // Checked before the first field is written, so a refused record leaves *presence as it was. An
  // empty caller name is refused, an empty node is not.
  if (byte(0) == 0 || byte(0) > kNameWidth || byte(kNameWidth + 1) > kNodeWidth ||
      byte(39) > static_cast<uint8_t>(VisitPlace::kNodeRace)) {
    return false;
  }
  presence->caller_name = DecodeText(bytes, 0, kNameWidth);
  presence->node = DecodeText(bytes, kNameWidth + 1, kNodeWidth);
  presence->place = static_cast<VisitPlace>(byte(39));
  presence->start_date.year = ReadWord(bytes, 40);
  presence->start_date.month = byte(42);
  presence->start_date.day = byte(43);
  presence->start_time.hour = byte(44);
  presence->start_time.minute = byte(45);
  presence->start_time.second = byte(46);
  return true;
}

bool CallerInTheDoor(std::string_view caller_name) {
  VisitPresence presence;
  return ReadHeldLock(CallerLockName(caller_name), &presence);
}

std::vector<VisitPresence> VisitsInProgress() {
  std::vector<VisitPresence> visits;
  std::vector<std::string> names;
  if (!common::ListDirectory("", &names)) return visits;
  for (const std::string& name : names) {
    VisitPresence presence;
    // The name is tested first, so that no other file in the directory is opened or locked.
    if (IsCallerLockName(name) && ReadHeldLock(name, &presence)) visits.push_back(presence);
  }
  return visits;
}
