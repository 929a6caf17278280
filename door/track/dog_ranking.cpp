#include "door/track/dog_ranking.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/file_io.h"
#include "door/state/records.h"
#include "door/track/statistics.h"

namespace {

// A dog among the best so far: its rank, and its record for the names.
struct Candidate {
  RankedDog rank;
  std::array<char, kPlayerRecordSize> record;
};

}  // namespace

bool RanksAbove(const RankedDog& a, const RankedDog& b) {
  if (a.wins != b.wins) return a.wins > b.wins;
  if (a.rate != b.rate) return a.rate > b.rate;
  if (a.races != b.races) return a.races > b.races;
  return a.slot < b.slot;
}

common::FileError BestDogs(const std::string& path, size_t count, std::vector<RankedDog>* best) {
  best->clear();
  if (count == 0) return {};
  std::vector<Candidate> kept;
  kept.reserve(count + 1);
  uint16_t least_key = 0;
  const common::FileError read =
      common::ReadRecords(path, kPlayerRecordSize, [&](long first, std::string_view piece) {
        for (size_t at = 0; at < piece.size(); at += kPlayerRecordSize) {
          const long slot = first + static_cast<long>(at / kPlayerRecordSize);
          if (slot == 0) continue;
          const std::string_view record = piece.substr(at, kPlayerRecordSize);
          // Fewer wins than the last kept: nothing more of it is needed. Most
          // records tell so by two bytes.
          const bool full = kept.size() == count;
          if (full && LifetimeWinsKeyOf(record) < least_key) continue;
          const double wins = LifetimeWinsOf(record);
          const int32_t rounded_wins = RoundHalfAway(wins);
          if (full && rounded_wins < kept.back().rank.wins) continue;
          Candidate candidate;
          const double races = LifetimeRacesOf(record);
          candidate.rank.wins = rounded_wins;
          candidate.rank.races = RoundHalfAway(races);
          candidate.rank.rate = SuccessRate(races, wins);
          candidate.rank.slot = slot;
          if (full && !RanksAbove(candidate.rank, kept.back().rank)) continue;
          std::copy(record.begin(), record.end(), candidate.record.begin());
          const auto place = std::partition_point(
              kept.begin(), kept.end(),
              [&](const Candidate& other) { return !RanksAbove(candidate.rank, other.rank); });
          kept.insert(place, candidate);
          if (kept.size() > count) kept.pop_back();
          // Below half a win under the last kept's, a count rounds to fewer.
          if (kept.size() == count && kept.back().rank.wins > 0) {
            least_key = CountKey(kept.back().rank.wins - 0.5);
          }
        }
        return true;
      });
  if (!read.ok()) return read;
  for (Candidate& candidate : kept) {
    const PlayerRecord record =
        DecodePlayerRecord(std::string_view(candidate.record.data(), candidate.record.size()));
    candidate.rank.owner_name = record.owner_name;
    candidate.rank.dog_name = record.dog_name;
    best->push_back(std::move(candidate.rank));
  }
  return {};
}
