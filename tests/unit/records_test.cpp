#include "door/state/records.h"

#include <gtest/gtest.h>

#include "door/visit/drop_files.h"

namespace {

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (char byte : bytes) {
    text += kDigits[static_cast<uint8_t>(byte) >> 4];
    text += kDigits[static_cast<uint8_t>(byte) & 15];
  }
  return text;
}

TEST(PlayerRecord, LayoutOfThePlaceholder) {
  const std::string bytes = EncodePlayerRecord(PlaceholderPlayerRecord());
  ASSERT_EQ(bytes.size(), kPlayerRecordSize);
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(bytes.substr(1, 10), "Dummy User");
  EXPECT_EQ(bytes[36], 9);
  EXPECT_EQ(bytes.substr(37, 9), "Dummy Dog");
  EXPECT_EQ(Hex(bytes.substr(49, 12)), "000000000000000000000000");
  EXPECT_EQ(bytes[61], 0);
}

// A lifetime count outside 0 to 2,147,483,647 reads as the nearer bound.
TEST(PlayerRecord, LifetimeCountsAtTheBounds) {
  struct {
    const char* real;  // 6 bytes
    double count;
  } cases[] = {
      {"\xff\xff\xff\xff\xff\x7f", 2147483647.0},  // exponent 255: about 1.7e38
      {"\xa0\x00\x00\x00\x00\x00", 2147483647.0},  // 2,147,483,648
      {"\x9f\x00\xfe\xff\xff\x7f", 2147483647.0},  // 2,147,483,647 itself
      {"\x9f\x00\xfc\xff\xff\x7f", 2147483646.0}, {"\x81\x00\x00\x00\x00\x00", 1.0},
      {"\x00\xff\xff\xff\xff\xff", 0.0},          {"\x81\x00\x00\x00\x00\x80", 0.0},  // -1
      {"\xff\xff\xff\xff\xff\xff", 0.0},  // about -1.7e38
  };
  for (const auto& test : cases) {
    std::string bytes = EncodePlayerRecord(PlaceholderPlayerRecord());
    bytes.replace(49, 6, test.real, 6);
    bytes.replace(55, 6, test.real, 6);
    const PlayerRecord record = DecodePlayerRecord(bytes);
    EXPECT_EQ(record.lifetime_races, test.count) << Hex(std::string_view(test.real, 6));
    EXPECT_EQ(record.lifetime_wins, test.count) << Hex(std::string_view(test.real, 6));
  }
}

TEST(PlayerRecord, FieldsAtTheirOffsetsAndUndefinedBytesKept) {
  std::string stored(kPlayerRecordSize, '\x55');
  PlayerRecord record = DecodePlayerRecord(stored);
  record.owner_name = "Ann Smith";
  record.dog_name = "Rex";
  record.lifetime_races = 3;
  record.lifetime_wins = 1;
  record.dog_shape = "\xd6\xd2\x01";
  const std::string bytes = EncodePlayerRecord(record);
  EXPECT_EQ(bytes.substr(0, 12), std::string("\x09") + "Ann Smith" + "\x55\x55");
  EXPECT_EQ(bytes.substr(36, 5), std::string("\x03Rex\x55"));
  EXPECT_EQ(Hex(bytes.substr(49, 6)), "820000000040");
  EXPECT_EQ(Hex(bytes.substr(55, 6)), "810000000000");
  EXPECT_EQ(Hex(bytes.substr(61, 4)), "03d6d201");

  const PlayerRecord again = DecodePlayerRecord(bytes);
  EXPECT_EQ(again.owner_name, "Ann Smith");
  EXPECT_EQ(again.dog_name, "Rex");
  EXPECT_EQ(again.lifetime_races, 3);
  EXPECT_EQ(again.lifetime_wins, 1);
  EXPECT_EQ(again.dog_shape, "\xd6\xd2\x01");
}

TEST(PlayerRecord, OverlongLengthBytesAreCutToTheWidth) {
  std::string stored(kPlayerRecordSize, 'a');
  stored[0] = static_cast<char>(200);
  stored[36] = static_cast<char>(200);
  const PlayerRecord record = DecodePlayerRecord(stored);
  EXPECT_EQ(record.owner_name.size(), kNameWidth);
  EXPECT_EQ(record.dog_name.size(), kDogNameWidth);
}

// Names other programs wrote: the owner's cleaned as every name from
// outside, the dog's control bytes blanked and its blanks kept as typed.
TEST(PlayerRecord, NamesFromTheFileAreDefused) {
  PlayerRecord written = PlaceholderPlayerRecord();
  written.owner_name = "\x1b[7m Ann\x07 ";
  written.dog_name = " Re\x1b[2Jx";
  const PlayerRecord record = DecodePlayerRecord(EncodePlayerRecord(written));
  EXPECT_EQ(record.owner_name, "[7m Ann");
  EXPECT_EQ(record.dog_name, " Re [2Jx");
  EXPECT_EQ(DecodeRacesLeftRecord(EncodeRacesLeftRecord({"\x01\x1b"
                                                         "Bob",
                                                         3}))
                .caller_name,
            "Bob");
}

TEST(RacesLeftRecord, Layout) {
  const std::string bytes = EncodeRacesLeftRecord({"Bob", -2});
  ASSERT_EQ(bytes.size(), kRacesLeftRecordSize);
  EXPECT_EQ(bytes.substr(0, 4),
            "\x03"
            "Bob");
  EXPECT_EQ(Hex(bytes.substr(36, 2)), "feff");
  const RacesLeftRecord record = DecodeRacesLeftRecord(bytes);
  EXPECT_EQ(record.caller_name, "Bob");
  EXPECT_EQ(record.races_left, -2);
}

TEST(ExitInfo, LayoutByLength) {
  EXPECT_EQ(ExitInfoLayoutFor(453).minutes_left_offset, 435u);
  EXPECT_EQ(ExitInfoLayoutFor(476).minutes_used_offset, 387u);
  EXPECT_EQ(ExitInfoLayoutFor(2362).minutes_left_offset, 435u);
  EXPECT_EQ(ExitInfoLayoutFor(2363).minutes_left_offset, 1293u);
  EXPECT_EQ(ExitInfoLayoutFor(2363).minutes_used_offset, 721u);
}

}  // namespace
