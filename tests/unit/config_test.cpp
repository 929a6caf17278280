#include "common/zarvo_cfg.h"

#include <gtest/gtest.h>

#include "common/file_io.h"

namespace {

std::string Lines(std::initializer_list<const char*> lines, const char* end = "\r\n") {
  std::string text;
  for (const char* line : lines) text += std::string(line) + end;
  return text;
}

TEST(DoorSettings, TheDefaultFile) {
  common::DoorSettings settings;
  int bad_line = -1;
  const std::string file = common::FormatConfigTexts(common::DefaultConfigTexts());
  ASSERT_EQ(common::ParseDoorSettings(file, &settings, &bad_line), common::kFileOk);
  EXPECT_EQ(settings.bbs_name, "The Barkmoor BBS");
  EXPECT_EQ(settings.max_races_per_day, 10);
  EXPECT_EQ(settings.max_win_per_day, 60);
  EXPECT_EQ(settings.win_ratio, 2);
  EXPECT_EQ(settings.second_ratio, 1);
  EXPECT_EQ(settings.type_letter, 'R');
  EXPECT_EQ(settings.bbs_path, "C:\\RA");
  EXPECT_EQ(settings.node_count, 1);
  EXPECT_EQ(bad_line, 0);
}

TEST(DoorSettings, LineEndsOfEitherKindAndLongTextsCut) {
  common::DoorSettings settings;
  int bad_line = 0;
  const std::string name(100, 'n');
  const std::string file =
      Lines({name.c_str(), "  10 races, a comment", "60", "-3", "+1", "q", "/bbs", "2"}, "\n");
  ASSERT_EQ(common::ParseDoorSettings(file, &settings, &bad_line), common::kFileOk);
  EXPECT_EQ(settings.bbs_name, std::string(80, 'n'));
  EXPECT_EQ(settings.max_races_per_day, 10);
  EXPECT_EQ(settings.win_ratio, -3);
  EXPECT_EQ(settings.second_ratio, 1);
  EXPECT_EQ(settings.type_letter, 'q');
  EXPECT_EQ(settings.node_count, 2);
}

struct BadFileCase {
  std::string file;
  int code;
  int line;
};

TEST(DoorSettings, BadFiles) {
  const BadFileCase cases[] = {
      {Lines({"BBS", "ten", "60", "2", "1", "R", "/bbs", "1"}), common::kInvalidNumber, 2},
      {Lines({"BBS", "10", "70000", "2", "1", "R", "/bbs", "1"}), common::kInvalidNumber, 3},
      {Lines({"BBS", "10", "60", "", "1", "R", "/bbs", "1"}), common::kInvalidNumber, 4},
      {Lines({"BBS", "10", "60", "2", "1", "R", "/bbs", "x1"}), common::kInvalidNumber, 8},
      {Lines({"BBS", "10", "60", "2", "1"}), common::kDiskReadError, 6},
      {"", common::kDiskReadError, 1},
  };
  for (const BadFileCase& test : cases) {
    common::DoorSettings settings;
    int bad_line = 0;
    EXPECT_EQ(common::ParseDoorSettings(test.file, &settings, &bad_line), test.code) << test.file;
    EXPECT_EQ(bad_line, test.line) << test.file;
  }
}

TEST(NumberWord, SixteenBitDecimalsOnly) {
  struct {
    const char* text;
    bool ok;
    int16_t value;
  } cases[] = {
      {"0", true, 0},
      {"  999", true, 999},
      {"32767", true, 32767},
      {"-32768", true, -32768},
      {"32768", false, 0},
      {"-32769", false, 0},
      {"99999999999", false, 0},
      {"12a", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"7 and more", true, 7},
  };
  for (const auto& test : cases) {
    int16_t value = 0;
    EXPECT_EQ(common::ParseNumberWord(test.text, &value), test.ok) << test.text;
    if (test.ok) {
      EXPECT_EQ(value, test.value) << test.text;
    }
  }
}

TEST(ConfigTexts, EachLineCutToItsWidth) {
  const common::ConfigTexts texts =
      common::ParseConfigTexts(Lines({"BBS", "1234567", "60", "2", "1", "RA", "/bbs", "1"}));
  EXPECT_EQ(texts[1], "12345");
  EXPECT_EQ(texts[5], "R");
  EXPECT_EQ(common::FormatConfigTexts(texts),
            Lines({"BBS", "12345", "60", "2", "1", "R", "/bbs", "1"}));
}

TEST(TextLines, SplitOnEitherLineEnd) {
  EXPECT_EQ(common::SplitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(common::SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(common::SplitLines("").empty());
}

}  // namespace
