#include "door/league/league_standings.h"

#include <algorithm>

#include "common/file_io.h"
#include "door/files/player_files.h"
#include "door/league/score_packet.h"
#include "door/screen/glyphs.h"
#include "door/state/records.h"
#include "door/track/statistics.h"

namespace {

constexpr char kAnsiStandings[] = "ZARVOLEA.ANS";
constexpr char kPlainStandings[] = "ZARVOLEA.ASC";

// The columns: rank, owner, dog, board, races, wins, rate, and the UTC time
// of the board's figures with its year; 79 columns in all.
constexpr size_t kOwnerWidth = 14;
constexpr size_t kBoardWidth = 12;
constexpr size_t kRacesWidth = 5;
constexpr size_t kWinsWidth = 5;
constexpr size_t kRuleWidth = 78;
constexpr int64_t kDaySeconds = 86400;

struct LeagueDog {
  RankedDog standing;
  FtnAddress board;
  std::string board_name;
  int64_t as_of;
};

std::string Cut(const std::string& text, size_t width) {
  return PadRight(text.substr(0, width), width);
}

std::string AsOf(int64_t seconds) {
  return UtcTime(seconds, "%Y-%m-%d %H:%M");
}

BulletinLine Row(Colour rank_colour, const std::string& rank, Colour owner_colour,
                 const std::string& owner, Colour dog_colour, const std::string& dog,
                 Colour board_colour, const std::string& board, Colour number_colour,
                 const std::string& races, const std::string& wins, const std::string& rate,
                 Colour time_colour, const std::string& as_of) {
  return {{rank_colour, " " + PadLeft(rank, 3) + " "},
          {owner_colour, Cut(owner, kOwnerWidth) + " "},
          {dog_colour, Cut(dog, kDogNameWidth) + " "},
          {board_colour, Cut(board, kBoardWidth) + " "},
          {number_colour, PadLeft(races, kRacesWidth) + " " + PadLeft(wins, kWinsWidth) + " " +
                              PadLeft(rate, 4) + " "},
          {time_colour, as_of}};
}

BulletinLine Rule(char glyph) {
  return {{kCyan, " " + std::string(kRuleWidth, glyph)}};
}

}  // namespace

std::string ShortNumber(int64_t number, size_t width) {
  std::string text = std::to_string(number);
  if (text.size() <= width) return text;
  static constexpr struct {
    int64_t size;
    char letter;
  } kUnits[] = {{1000, 'K'}, {1000000, 'M'}, {1000000000, 'G'}, {1000000000000, 'T'}};
  for (const auto& unit : kUnits) {
    const int64_t whole = number / unit.size;
    text = std::to_string(whole) + unit.letter;
    if (whole < 10 && width >= 4) {
      text = std::to_string(whole) + "." + std::to_string(number % unit.size * 10 / unit.size) +
             unit.letter;
    }
    if (text.size() <= width) return text;
  }
  return std::string(width, '*');
}

std::vector<RankedDog> OwnBestDogs() {
  std::vector<RankedDog> best;
  if (!BestDogs(kPlayerFileName, kLeagueListed, &best).ok()) best.clear();
  return best;
}

namespace {

// Every dog of the league, best first: this board's and those of every
// board heard from within Expire days.
std::vector<LeagueDog> RankedLeagueDogs(const LeagueConfig& config, const LeagueData& data,
                                        const std::string& board_name,
                                        const std::vector<RankedDog>& own_best, int64_t now) {
  std::vector<LeagueDog> dogs;
  const LeagueMember* own = FindMember(config, config.address);
  for (const RankedDog& standing : own_best) {
    dogs.push_back({standing, config.address, own != nullptr ? own->name : board_name, now});
  }
  // The members in the order the sysop lists them, so that equal dogs stand
  // in that order; a board silent for Expire days is left out.
  for (const LeagueMember& member : config.members) {
    if (member.address == config.address) continue;
    const KeptPacket* kept = AppliedFrom(data, member.address);
    if (kept == nullptr || now - kept->packet.made > config.expire_days * kDaySeconds) continue;
    for (const PacketDog& dog : kept->packet.dogs) {
      RankedDog standing;
      standing.owner_name = dog.owner;
      standing.dog_name = dog.dog;
      standing.races = dog.races;
      standing.wins = dog.wins;
      standing.rate = SuccessRate(dog.races, dog.wins);
      dogs.push_back({standing, member.address, member.name, kept->packet.made});
    }
  }
  // Equal dogs keep the order they were gathered in.
  for (size_t place = 0; place < dogs.size(); ++place) {
    dogs[place].standing.slot = static_cast<long>(place);
  }
  std::stable_sort(dogs.begin(), dogs.end(), [](const LeagueDog& a, const LeagueDog& b) {
    return RanksAbove(a.standing, b.standing);
  });
  return dogs;
}

bool RankEqually(const RankedDog& a, const RankedDog& b) {
  return a.wins == b.wins && a.rate == b.rate && a.races == b.races;
}

}  // namespace

std::vector<FtnAddress> BoardsInStandings(const LeagueConfig& config, const LeagueData& data,
                                          const std::vector<RankedDog>& own_best, int64_t now) {
  const std::vector<LeagueDog> dogs = RankedLeagueDogs(config, data, "", own_best, now);
  std::vector<FtnAddress> boards;
  for (size_t place = 0; place < dogs.size(); ++place) {
    if (place >= kLeagueListed &&
        !RankEqually(dogs[place].standing, dogs[kLeagueListed - 1].standing)) {
      break;
    }
    if (std::find(boards.begin(), boards.end(), dogs[place].board) == boards.end()) {
      boards.push_back(dogs[place].board);
    }
  }
  return boards;
}

std::vector<BulletinLine> LeagueStandings(const LeagueConfig& config, const LeagueData& data,
                                          const std::string& board_name,
                                          const std::vector<RankedDog>& own_best, int64_t now,
                                          char rule) {
  std::vector<LeagueDog> dogs = RankedLeagueDogs(config, data, board_name, own_best, now);
  if (dogs.size() > kLeagueListed) dogs.resize(kLeagueListed);

  std::vector<BulletinLine> lines = {
      CentredLine(kYellow, "The " + config.league + " League: Zarvo's Twenty Best Dogs"),
      Row(kBrightCyan, "#", kBrightCyan, "Owner", kBrightCyan, "Dog", kBrightCyan, "Board",
          kBrightCyan, "Races", "Wins", "Rate", kBrightCyan, "As of (UTC)"),
      Rule(rule)};
  for (size_t place = 0; place < dogs.size(); ++place) {
    const LeagueDog& dog = dogs[place];
    lines.push_back(Row(kBrightGreen, std::to_string(place + 1) + ".", kWhite,
                        Printable(dog.standing.owner_name), kYellow,
                        Printable(dog.standing.dog_name), kBrightMagenta, Printable(dog.board_name),
                        kBrightCyan, ShortNumber(dog.standing.races, kRacesWidth),
                        ShortNumber(dog.standing.wins, kWinsWidth),
                        std::to_string(dog.standing.rate) + "%", kGrey, AsOf(dog.as_of)));
  }
  if (dogs.empty()) lines.push_back({{kGrey, "     No dogs yet."}});
  return lines;
}

bool WriteStandingsFiles(const LeagueConfig& config, const LeagueData& data,
                         const std::string& board_name, const std::vector<RankedDog>& own_best,
                         int64_t now, common::FileError* error) {
  auto lines = [&](char rule) {
    return LeagueStandings(config, data, board_name, own_best, now, rule);
  };
  for (const auto& [name, bytes] :
       {std::pair{kAnsiStandings, RenderBulletin(lines(glyph::kHorizontal), true)},
        std::pair{kPlainStandings, RenderBulletin(lines('-'), false)}}) {
    *error = common::ReplaceFile(name, bytes);
    if (!error->ok()) return false;
  }
  return true;
}
