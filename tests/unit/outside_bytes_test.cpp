// The readers of bytes that come from outside (ZARVO.CFG, the record files,
// text lines) take any bytes at all without failing.
#include <gtest/gtest.h>

#include <random>

#include "common/file_io.h"
#include "common/zarvo_cfg.h"
#include "door/state/records.h"

namespace {

std::string RandomBytes(std::mt19937& generator, size_t length, bool lines) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes;
  for (size_t index = 0; index < length; ++index) {
    const int value = byte(generator);
    // Often a line end, so that the line readers get many lines.
    bytes += static_cast<char>(lines && value % 9 == 0 ? '\n' : value);
  }
  return bytes;
}

TEST(OutsideBytes, SettingsRecordsAndLinesTakeAnything) {
  std::mt19937 generator(2026);
  for (int round = 0; round < 3000; ++round) {
    const std::string bytes = RandomBytes(generator, static_cast<size_t>(round % 200), true);
    common::DoorSettings settings;
    const int code = common::ParseDoorSettings(bytes, &settings).code;
    EXPECT_TRUE(code == common::kFileOk || code == common::kDiskReadError ||
                code == common::kInvalidNumber);
    EXPECT_LE(settings.bbs_name.size(), 80u);
    EXPECT_LE(settings.bbs_path.size(), 80u);
    common::ParseConfigTexts(bytes);
    common::SplitLines(bytes);

    const std::string record = RandomBytes(generator, kPlayerRecordSize, false);
    const PlayerRecord player = DecodePlayerRecord(record);
    EXPECT_LE(player.owner_name.size(), kNameWidth);
    EXPECT_LE(player.dog_name.size(), kDogNameWidth);
    EXPECT_LE(player.dog_shape.size(), 3u);
    EXPECT_EQ(EncodePlayerRecord(player).size(), kPlayerRecordSize);
    EXPECT_LE(DecodeRacesLeftRecord(record).caller_name.size(), kNameWidth);
  }
}

}  // namespace
