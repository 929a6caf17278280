#include "door/track/score_bulletin.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "door/files/player_files.h"
#include "door/log/visit_log.h"
#include "door/screen/glyphs.h"
#include "door/state/records.h"
#include "door/state/visit_state.h"
#include "door/terminal/output.h"
#include "door/track/bulletin_drawing.h"
#include "door/track/dog_ranking.h"

namespace {

constexpr char kAnsiBulletin[] = "ZARVOTOP.ANS";
constexpr char kPlainBulletin[] = "ZARVOTOP.ASC";

constexpr size_t kListed = 10;
constexpr char kMargin[] = "  ";

using Line = BulletinLine;

Line Rule(char glyph) {
  return {{kCyan, kMargin + std::string(76, glyph)}};
}

Line Row(Colour rank_colour, const std::string& rank, Colour owner_colour, const std::string& owner,
         Colour dog_colour, const std::string& dog, Colour number_colour, const std::string& races,
         const std::string& wins, const std::string& rate) {
  return {{rank_colour, kMargin + PadLeft(rank, 3) + "  "},
          {owner_colour, PadRight(owner, kNameWidth) + "  "},
          {dog_colour, PadRight(dog, kDogNameWidth) + "  "},
          {number_colour, PadLeft(races, 6) + "  " + PadLeft(wins, 6) + "  " + PadLeft(rate, 4)}};
}

std::vector<Line> Bulletin(const std::vector<RankedDog>& standings, char rule) {
  std::vector<Line> lines = {CentredLine(kWhite, Printable(visit.bbs_name)),
                             CentredLine(kYellow, "Zarvo's Top Ten Dogs"),
                             {},
                             Row(kBrightCyan, "#", kBrightCyan, "Owner", kBrightCyan, "Dog",
                                 kBrightCyan, "Races", "Wins", "Rate"),
                             Rule(rule)};
  for (size_t place = 0; place < standings.size(); ++place) {
    const RankedDog& standing = standings[place];
    lines.push_back(Row(kBrightGreen, std::to_string(place + 1) + ".", kWhite,
                        Printable(standing.owner_name), kYellow, Printable(standing.dog_name),
                        kBrightCyan, std::to_string(standing.races), std::to_string(standing.wins),
                        std::to_string(standing.rate) + "%"));
  }
  if (standings.empty()) lines.push_back({{kGrey, kMargin + std::string("No dogs yet.")}});
  lines.push_back(Rule(rule));
  return lines;
}

void LogFailure(const common::FileError& error) {
  LogEvent("score bulletin not written: " + common::FileErrorText(error));
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// The visit changed what the bulletin shows of the caller's dog: its races,
// wins or name. A new dog's record was read as nothing.
bool StandingChanged() {
  if (!visit.player_record_known) return false;
  const PlayerRecord& now = visit.player_record;
  const PlayerRecord read = DecodePlayerRecord(now.bytes);
  return now.lifetime_races != read.lifetime_races || now.lifetime_wins != read.lifetime_wins ||
         now.dog_name != read.dog_name;
}

// A bulletin file is missing, or was read from ZARVO.NAM before its last change.
bool BulletinOutOfDate() {
  struct stat players {};
  if (stat(kPlayerFileName, &players) != 0) return true;
  for (const char* name : {kAnsiBulletin, kPlainBulletin}) {
    struct stat bulletin {};
    if (stat(name, &bulletin) != 0 || Before(bulletin.st_mtim, players.st_mtim)) return true;
  }
  return false;
}

// The order of the bulletins written at once by visits in one directory:
// each takes a ticket before it reads ZARVO.NAM, and its files go into place
// only while no later ticket's are there, so a bulletin read earlier never
// replaces one read later. The order file holds three counts, little-endian:
// the last ticket taken, that of the bulletin in place, and the visits that
// hold a ticket and have not yet finished. It is read and written under its
// flock(), for a moment each time, and removed by the last visit to finish,
// so that a new count starts only when no bulletin is being written. (A
// killed visit never finishes: the file then stays, and counts on.)
constexpr char kOrderFile[] = ".zarvo-lock-bulletin";

struct Tickets {
  uint64_t taken = 0;
  uint64_t in_place = 0;
  uint64_t writers = 0;
};

constexpr size_t kTicketBytes = 24;

Tickets ReadTickets(int fd) {
  unsigned char bytes[kTicketBytes] = {};
  Tickets tickets;
  if (pread(fd, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return tickets;
  for (int index = 7; index >= 0; --index) {
    tickets.taken = tickets.taken << 8 | bytes[index];
    tickets.in_place = tickets.in_place << 8 | bytes[8 + index];
    tickets.writers = tickets.writers << 8 | bytes[16 + index];
  }
  return tickets;
}

common::FileError WriteTickets(int fd, const Tickets& tickets) {
  unsigned char bytes[kTicketBytes];
  for (int index = 0; index < 8; ++index) {
    bytes[index] = static_cast<unsigned char>(tickets.taken >> (8 * index));
    bytes[8 + index] = static_cast<unsigned char>(tickets.in_place >> (8 * index));
    bytes[16 + index] = static_cast<unsigned char>(tickets.writers >> (8 * index));
  }
  if (pwrite(fd, bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes)) return {};
  return {common::CodeForErrno(errno, true), kOrderFile};
}

void Lock(int fd) {
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

// The order file opened and locked. The last visit to finish may have
// removed the file between its open here and the lock: then the file of
// that name is opened anew.
common::FileError OpenOrderFile(int* fd) {
  for (;;) {
    *fd = open(kOrderFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    struct stat held {
    }, named{};
    if (*fd < 0 || fstat(*fd, &held) != 0) return {common::CodeForErrno(errno, true), kOrderFile};
    if (!S_ISREG(held.st_mode)) return {common::kAccessDenied, kOrderFile};
    Lock(*fd);
    if (lstat(kOrderFile, &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
      return {};
    }
    close(*fd);
  }
}

// The tickets under the order file's lock, given to `use`, and written back.
// False, logged, when they cannot be written.
bool WithTickets(int fd, const std::function<void(Tickets&)>& use) {
  Lock(fd);
  Tickets tickets = ReadTickets(fd);
  use(tickets);
  const common::FileError written = WriteTickets(fd, tickets);
  flock(fd, LOCK_UN);
  if (!written.ok()) LogFailure(written);
  return written.ok();
}

// The ten best are read under ZARVO.NAM's lock, which is let go before the
// files are built and written to the disk; the tickets and the renaming
// into place alone are done under the order file's lock.
// False when a file could not be read or written (logged).
bool WriteInOrder(int order, uint64_t ticket) {
  std::vector<RankedDog> best;
  common::FileError error = BestDogs(kPlayerFileName, kListed, &best);
  if (!error.ok()) {
    LogFailure(error);
    return false;
  }
  // A visit that took a later ticket meanwhile reads ZARVO.NAM after this
  // one's ticket; a change it misses was saved by a visit with a later ticket
  // still. The last of them puts in place a bulletin that holds every change:
  // this one need not be written.
  bool superseded = false;
  if (!WithTickets(order, [&](Tickets& tickets) { superseded = tickets.taken > ticket; })) {
    return false;
  }
  if (superseded) return true;
  const char* const names[] = {kAnsiBulletin, kPlainBulletin};
  const std::string texts[] = {RenderBulletin(Bulletin(best, glyph::kHorizontal), true),
                               RenderBulletin(Bulletin(best, '-'), false)};
  common::Replacement files[2];
  for (size_t index = 0; index < 2 && error.ok(); ++index) {
    error = common::PrepareReplacement(names[index], texts[index], &files[index]);
    if (!error.ok()) LogFailure(error);
  }
  if (error.ok()) {
    WithTickets(order, [&](Tickets& tickets) {
      if (tickets.in_place >= ticket) return;
      for (size_t index = 0; index < 2; ++index) {
        const common::FileError committed = common::CommitReplacement(names[index], &files[index]);
        if (!committed.ok()) {
          LogFailure(committed);
          error = committed;
        }
      }
      tickets.in_place = ticket;
    });
  }
  for (common::Replacement& file : files) common::DropReplacement(&file);
  return error.ok();
}

bool WriteScoreBulletin() {
  int order = -1;
  common::FileError error = OpenOrderFile(&order);
  uint64_t ticket = 0;
  if (error.ok()) {
    Tickets tickets = ReadTickets(order);
    ticket = ++tickets.taken;
    ++tickets.writers;
    error = WriteTickets(order, tickets);
    flock(order, LOCK_UN);
  }
  if (!error.ok()) {
    LogFailure(error);
    if (order >= 0) close(order);
    return false;
  }
  const bool written = WriteInOrder(order, ticket);
  Lock(order);
  Tickets tickets = ReadTickets(order);
  if (tickets.writers > 0) --tickets.writers;
  if (tickets.writers == 0) {
    unlink(kOrderFile);
  } else {
    WriteTickets(order, tickets);
  }
  close(order);
  return written;
}

}  // namespace

void UpdateScoreBulletin() {
  if (StandingChanged() || BulletinOutOfDate()) WriteScoreBulletin();
}

bool RewriteScoreBulletin() {
  return WriteScoreBulletin();
}
