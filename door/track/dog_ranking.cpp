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

int BestDogs(const std::string& path, size_t count, std::vector<RankedDog>* best) {
  best->clear();
  std::vector<Candidate> kept;
  kept.reserve(count + 1);
  const int code =
      common::ReadRecords(path, kPlayerRecordSize, [&](long first, std::string_view piece) {
        for (size_t at = 0; at < piece.size(); at += kPlayerRecordSize) {
          const long slot = first + static_cast<long>(at / kPlayerRecordSize);
          if (slot == 0) continue;
          const std::string_view record = piece.substr(at, kPlayerRecordSize);
          Candidate candidate;
          const double wins = LifetimeWinsOf(record);
          candidate.rank.wins = RoundHalfAway(wins);
          // Fewer wins than the last kept: nothing more of it is needed.
          const bool full = kept.size() == count;
          if (count == 0 || (full && candidate.rank.wins < kept.back().rank.wins)) continue;
          const double races = LifetimeRacesOf(record);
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
        }
        return true;
      });
  if (code != common::kFileOk) return code;
  for (Candidate& candidate : kept) {
    const PlayerRecord record =
        DecodePlayerRecord(std::string_view(candidate.record.data(), candidate.record.size()));
    candidate.rank.owner_name = record.owner_name;
    candidate.rank.dog_name = record.dog_name;
    best->push_back(std::move(candidate.rank));
  }
  return common::kFileOk;
}
