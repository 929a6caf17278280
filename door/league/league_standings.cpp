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
// of the board's figures; 78 columns in all.
constexpr size_t kOwnerWidth = 15;
constexpr size_t kBoardWidth = 14;
constexpr size_t kRuleWidth = 77;

struct LeagueDog {
  RankedDog standing;
  std::string board;
  int64_t as_of;
};

std::string Cut(const std::string& text, size_t width) {
  return PadRight(text.substr(0, width), width);
}

std::string AsOf(int64_t seconds) {
  return UtcTime(seconds, "%m-%d %H:%M");
}

BulletinLine Row(Colour rank_colour, const std::string& rank, Colour owner_colour,
                 const std::string& owner, Colour dog_colour, const std::string& dog,
                 Colour board_colour, const std::string& board, Colour number_colour,
                 const std::string& races, const std::string& wins, const std::string& rate,
                 Colour time_colour, const std::string& as_of) {
  return {
      {rank_colour, " " + PadLeft(rank, 3) + " "},
      {owner_colour, Cut(owner, kOwnerWidth) + " "},
      {dog_colour, Cut(dog, kDogNameWidth) + " "},
      {board_colour, Cut(board, kBoardWidth) + " "},
      {number_colour, PadLeft(races, 6) + " " + PadLeft(wins, 5) + " " + PadLeft(rate, 4) + " "},
      {time_colour, as_of}};
}

BulletinLine Rule(char glyph) {
  return {{kCyan, " " + std::string(kRuleWidth, glyph)}};
}

}  // namespace

std::vector<RankedDog> OwnBestDogs() {
  std::vector<RankedDog> best;
  if (BestDogs(kPlayerFileName, kLeagueListed, &best) != common::kFileOk) best.clear();
  return best;
}

std::vector<BulletinLine> LeagueStandings(const LeagueConfig& config, const LeagueData& data,
                                          const std::string& board_name,
                                          const std::vector<RankedDog>& own_best, int64_t now,
                                          char rule) {
  std::vector<LeagueDog> dogs;
  for (const RankedDog& standing : own_best) dogs.push_back({standing, board_name, now});
  // The members in the order the sysop lists them, so that equal dogs stand
  // in that order.
  for (const LeagueMember& member : config.members) {
    const KeptPacket* kept = AppliedFrom(data, member.address);
    if (kept == nullptr) continue;
    for (const PacketDog& dog : kept->packet.dogs) {
      RankedDog standing;
      standing.owner_name = dog.owner;
      standing.dog_name = dog.dog;
      standing.races = dog.races;
      standing.wins = dog.wins;
      standing.rate = SuccessRate(dog.races, dog.wins);
      dogs.push_back({standing, kept->packet.board, kept->packet.made});
    }
  }
  // Equal dogs keep the order they were gathered in.
  for (size_t place = 0; place < dogs.size(); ++place) {
    dogs[place].standing.slot = static_cast<long>(place);
  }
  std::stable_sort(dogs.begin(), dogs.end(), [](const LeagueDog& a, const LeagueDog& b) {
    return RanksAbove(a.standing, b.standing);
  });
  if (dogs.size() > kLeagueListed) dogs.resize(kLeagueListed);

  std::vector<BulletinLine> lines = {
      CentredLine(kYellow, "The " + config.league + " League: Zarvo's Twenty Best Dogs"),
      Row(kBrightCyan, "#", kBrightCyan, "Owner", kBrightCyan, "Dog", kBrightCyan, "Board",
          kBrightCyan, "Races", "Wins", "Rate", kBrightCyan, "As of (UTC)"),
      Rule(rule)};
  for (size_t place = 0; place < dogs.size(); ++place) {
    const LeagueDog& dog = dogs[place];
    lines.push_back(Row(
        kBrightGreen, std::to_string(place + 1) + ".", kWhite, Printable(dog.standing.owner_name),
        kYellow, Printable(dog.standing.dog_name), kBrightMagenta, Printable(dog.board),
        kBrightCyan, std::to_string(dog.standing.races), std::to_string(dog.standing.wins),
        std::to_string(dog.standing.rate) + "%", kGrey, AsOf(dog.as_of)));
  }
  if (dogs.empty()) lines.push_back({{kGrey, "     No dogs yet."}});
  return lines;
}

bool WriteStandingsFiles(const LeagueConfig& config, const LeagueData& data,
                         const std::string& board_name, const std::vector<RankedDog>& own_best,
                         int64_t now, int* code, std::string* file) {
  auto lines = [&](char rule) {
    return LeagueStandings(config, data, board_name, own_best, now, rule);
  };
  for (const auto& [name, bytes] :
       {std::pair{kAnsiStandings, RenderBulletin(lines(glyph::kHorizontal), true)},
        std::pair{kPlainStandings, RenderBulletin(lines('-'), false)}}) {
    *code = common::ReplaceFile(name, bytes);
    if (*code != common::kFileOk) {
      *file = name;
      return false;
    }
  }
  return true;
}
