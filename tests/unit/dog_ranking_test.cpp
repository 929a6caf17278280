// The bulletin's ranking as a best-N selection over ZARVO.NAM, against a
// full sort of the same file.
#include "door/track/dog_ranking.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "door/state/records.h"

namespace {

class DogRanking : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zarvo-unit-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    path_ = directory_ + "/ZARVO.NAM";
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // `dogs` records after the placeholder, wins below `most_wins` (an unwhole
  // count among them, which ranks by its rounded value), then a torn record.
  std::vector<RankedDog> Write(size_t dogs, unsigned most_wins = 6) {
    PlayerRecord placeholder = PlaceholderPlayerRecord();
    placeholder.lifetime_wins = 99.0;  // never ranked, whatever it holds
    std::string bytes = EncodePlayerRecord(placeholder);
    std::vector<RankedDog> all;
    unsigned state = 7;
    for (size_t slot = 1; slot <= dogs; ++slot) {
      state = state * 1103515245u + 12345u;
      PlayerRecord record;
      record.owner_name = "Owner " + std::to_string(slot);
      record.dog_name = "Dog " + std::to_string(slot);
      record.lifetime_wins = (state >> 16) % most_wins;
      record.lifetime_races = record.lifetime_wins + (state >> 8) % 9;
      if (slot == dogs / 2) record.lifetime_wins = 4.5;
      bytes += EncodePlayerRecord(record);
      const int32_t wins = slot == dogs / 2 ? 5 : static_cast<int32_t>(record.lifetime_wins);
      const auto races = static_cast<int32_t>(record.lifetime_races);
      const int32_t rate = races == 0 ? 0 : (200 * wins + races) / (2 * races);
      all.push_back(
          {static_cast<long>(slot), record.owner_name, record.dog_name, races, wins, rate});
    }
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes << "torn";
    std::stable_sort(all.begin(), all.end(), [](const RankedDog& a, const RankedDog& b) {
      if (a.wins != b.wins) return a.wins > b.wins;
      if (a.rate != b.rate) return a.rate > b.rate;
      return a.races > b.races;
    });
    return all;
  }

  std::string directory_;
  std::string path_;
};

TEST_F(DogRanking, TheBestNAreTheFirstNOfAFullSort) {
  // Few counts, ties everywhere; then many, far apart in their bytes.
  for (unsigned most_wins : {6u, 5000u}) {
    const std::vector<RankedDog> sorted = Write(1500, most_wins);
    for (size_t count : {0u, 1u, 10u, 20u, 1500u, 2000u}) {
      std::vector<RankedDog> best;
      ASSERT_EQ(BestDogs(path_, count, &best).code, common::kFileOk);
      ASSERT_EQ(best.size(), std::min(count, sorted.size())) << count;
      for (size_t place = 0; place < best.size(); ++place) {
        EXPECT_EQ(best[place].slot, sorted[place].slot)
            << most_wins << " " << count << " " << place;
        EXPECT_EQ(best[place].owner_name, sorted[place].owner_name);
        EXPECT_EQ(best[place].dog_name, sorted[place].dog_name);
        EXPECT_EQ(best[place].races, sorted[place].races);
        EXPECT_EQ(best[place].wins, sorted[place].wins);
        EXPECT_EQ(best[place].rate, sorted[place].rate);
      }
    }
  }
}

TEST_F(DogRanking, APlaceholderAloneRanksNoDog) {
  Write(0);
  std::vector<RankedDog> best = {RankedDog{}};
  ASSERT_EQ(BestDogs(path_, 10, &best).code, common::kFileOk);
  EXPECT_TRUE(best.empty());
  EXPECT_EQ(BestDogs(directory_ + "/missing", 10, &best).code, common::kFileNotFound);
}

}  // namespace
