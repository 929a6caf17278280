#include "door/track/score_bulletin.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
#include "door/track/statistics.h"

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

std::vector<Line> Bulletin(const std::vector<DogStanding>& standings, char rule) {
  std::vector<Line> lines = {CentredLine(kWhite, Printable(visit.bbs_name)),
                             CentredLine(kYellow, "Zarvo's Top Ten Dogs"),
                             {},
                             Row(kBrightCyan, "#", kBrightCyan, "Owner", kBrightCyan, "Dog",
                                 kBrightCyan, "Races", "Wins", "Rate"),
                             Rule(rule)};
  for (size_t place = 0; place < standings.size(); ++place) {
    const DogStanding& standing = standings[place];
    lines.push_back(Row(kBrightGreen, std::to_string(place + 1) + ".", kWhite,
                        Printable(standing.owner), kYellow, Printable(standing.dog), kBrightCyan,
                        std::to_string(standing.races), std::to_string(standing.wins),
                        std::to_string(standing.rate) + "%"));
  }
  if (standings.empty()) lines.push_back({{kGrey, kMargin + std::string("No dogs yet.")}});
  lines.push_back(Rule(rule));
  return lines;
}

void Replace(const std::string& name, const std::string& bytes) {
  const int code = common::ReplaceFile(name, bytes);
  if (code != common::kFileOk) {
    LogEvent("score bulletin not written: file error " + std::to_string(code) + " (" +
             common::FileCodeText(code) + ") on " + name);
  }
}

}  // namespace

bool RanksAbove(const DogStanding& a, const DogStanding& b) {
  if (a.wins != b.wins) return a.wins > b.wins;
  if (a.rate != b.rate) return a.rate > b.rate;
  return a.races > b.races;
}

std::vector<DogStanding> BestDogs(std::string_view player_records, size_t count) {
  std::vector<DogStanding> standings;
  const size_t records = player_records.size() / kPlayerRecordSize;
  // Record 0 is the placeholder; a torn record at the end is no dog.
  for (size_t slot = 1; slot < records; ++slot) {
    const PlayerRecord record = DecodePlayerRecord(player_records.substr(slot * kPlayerRecordSize));
    standings.push_back({record.owner_name, record.dog_name, RoundHalfAway(record.lifetime_races),
                         RoundHalfAway(record.lifetime_wins),
                         SuccessRate(record.lifetime_races, record.lifetime_wins)});
  }
  std::stable_sort(standings.begin(), standings.end(), RanksAbove);
  if (standings.size() > count) standings.resize(count);
  return standings;
}

void WriteScoreBulletin() {
  const int fd = open(kPlayerFileName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    LogEvent(std::string("score bulletin not written: ") + kPlayerFileName + " cannot be opened");
    return;
  }
  int locked = 0;
  do {
    locked = flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  std::string bytes;
  const int code = common::ReadWholeFile(kPlayerFileName, &bytes);
  if (code == common::kFileOk) {
    const std::vector<DogStanding> standings = BestDogs(bytes, kListed);
    Replace(kAnsiBulletin, RenderBulletin(Bulletin(standings, glyph::kHorizontal), true));
    Replace(kPlainBulletin, RenderBulletin(Bulletin(standings, '-'), false));
  } else {
    LogEvent("score bulletin not written: file error " + std::to_string(code) + " (" +
             common::FileCodeText(code) + ") on " + kPlayerFileName);
  }
  close(fd);
}
