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
  const std::string file = common::FormatConfigTexts(common::DefaultConfigTexts());
  const common::FileError error = common::ParseDoorSettings(file, &settings);
  ASSERT_EQ(error.code, common::kFileOk);
  EXPECT_EQ(settings.bbs_name, "The Barkmoor BBS");
  EXPECT_EQ(settings.max_races_per_day, 10);
  EXPECT_EQ(settings.max_win_per_day, 60);
  EXPECT_EQ(settings.win_ratio, 2);
  EXPECT_EQ(settings.second_ratio, 1);
  EXPECT_EQ(settings.type_letter, 'R');
  EXPECT_EQ(settings.bbs_path, "C:\\RA");
  EXPECT_EQ(settings.node_count, 1);
  EXPECT_EQ(error.line, 0);
}

TEST(DoorSettings, LineEndsOfEitherKindAndLongTextsCut) {
  common::DoorSettings settings;
  const std::string name(100, 'n');
  const std::string file =
      Lines({name.c_str(), "  10 races, a comment", "60", "-3", "+1", "q", "/bbs", "2"}, "\n");
  ASSERT_EQ(common::ParseDoorSettings(file, &settings).code, common::kFileOk);
  EXPECT_EQ(settings.bbs_name, std::string(80, 'n'));
  EXPECT_EQ(settings.max_races_per_day, 10);
  EXPECT_EQ(settings.win_ratio, -3);
  EXPECT_EQ(settings.refused_line, 4);  // a ratio below nothing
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
    const common::FileError error = common::ParseDoorSettings(test.file, &settings);
    EXPECT_EQ(error.code, test.code) << test.file;
    EXPECT_EQ(error.line, test.line) << test.file;
    EXPECT_EQ(error.path, common::kConfigFileName) << test.file;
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

// What was read is written back as it was, the type as its one letter, so
// that the door reads a saved file as it read the file before.
TEST(ConfigTexts, LinesAreKeptAsRead) {
  const std::string name(100, 'n');
  const std::string file =
      Lines({name.c_str(), "0000010", "      60", "2 to 1", "0000001", "RA", "/bbs", "1"});
  const common::ConfigTexts texts = common::ParseConfigTexts(file);
  EXPECT_EQ(texts[1], "0000010");
  EXPECT_EQ(texts[2], "      60");
  EXPECT_EQ(texts[5], "R");
  const std::string saved = common::FormatConfigTexts(texts);
  EXPECT_EQ(saved,
            Lines({name.c_str(), "0000010", "      60", "2 to 1", "0000001", "R", "/bbs", "1"}));
  common::DoorSettings before, after;
  ASSERT_EQ(common::ParseDoorSettings(file, &before).code, common::kFileOk);
  ASSERT_EQ(common::ParseDoorSettings(saved, &after).code, common::kFileOk);
  EXPECT_EQ(after.bbs_name, before.bbs_name);
  EXPECT_EQ(after.max_races_per_day, 10);
  EXPECT_EQ(after.max_win_per_day, 60);
  EXPECT_EQ(after.win_ratio, 2);
  EXPECT_EQ(after.second_ratio, 1);
  EXPECT_EQ(after.type_letter, before.type_letter);
}

// The one check of both programs, line by line: the edges each line takes,
// values it refuses, and what it says it accepts.
TEST(SettingRules, EachLineTakesWhatTheDoorReads) {
  using common::SettingCheck;
  struct {
    int line_index;
    const char* text;
    SettingCheck check;
  } cases[] = {
      {0, "", SettingCheck::kAccepted},
      {0, "Any Board 123", SettingCheck::kAccepted},
      {1, "1", SettingCheck::kAccepted},
      {1, "999", SettingCheck::kAccepted},
      {1, "   10 races", SettingCheck::kAccepted},
      {1, "0000085", SettingCheck::kAccepted},
      {1, "0", SettingCheck::kOutOfRange},
      {1, "1000", SettingCheck::kOutOfRange},
      {1, "-5", SettingCheck::kOutOfRange},
      {1, "abc", SettingCheck::kNotANumber},
      {1, "", SettingCheck::kNotANumber},
      {1, "     ", SettingCheck::kNotANumber},
      {1, "99999", SettingCheck::kNotANumber},
      {2, "1", SettingCheck::kAccepted},
      {2, "      60", SettingCheck::kAccepted},
      {2, "999", SettingCheck::kAccepted},
      {2, "0", SettingCheck::kOutOfRange},
      {2, "1000", SettingCheck::kOutOfRange},
      {2, "12a", SettingCheck::kNotANumber},
      {3, "0", SettingCheck::kAccepted},
      {3, "31", SettingCheck::kAccepted},
      {3, "32", SettingCheck::kOutOfRange},
      {3, "-1", SettingCheck::kOutOfRange},
      {3, "-9999", SettingCheck::kOutOfRange},
      {3, "32767", SettingCheck::kOutOfRange},
      {3, "32768", SettingCheck::kNotANumber},
      {3, "2x", SettingCheck::kNotANumber},
      {4, "0000001", SettingCheck::kAccepted},
      {4, "-32768", SettingCheck::kOutOfRange},
      {4, "-32769", SettingCheck::kNotANumber},
      {5, "", SettingCheck::kAccepted},
      {5, "X", SettingCheck::kAccepted},
      {6, "C:\\RA\\", SettingCheck::kAccepted},
      {7, "1", SettingCheck::kAccepted},
      {7, "-32768", SettingCheck::kAccepted},
      {7, "two", SettingCheck::kNotANumber},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(common::CheckSetting(test.line_index, test.text), test.check)
        << "line " << test.line_index + 1 << ": " << test.text;
  }
  const char* const accepted[] = {"",        "1 to 999", "1 to 999", "0 to 31",
                                  "0 to 31", "",         "",         "-32768 to 32767"};
  const char* const typed[] = {"",        "1 to 999", "1 to 999", "0 to 31",
                               "0 to 31", "",         "",         "-9999 to 32767"};
  for (int index = 0; index < common::kConfigLines; ++index) {
    EXPECT_EQ(common::AcceptedText(index), accepted[index]) << index;
    EXPECT_EQ(common::AcceptedText(index, common::ConfigWidth(index)), typed[index]) << index;
    EXPECT_EQ(common::IsNumberSetting(index), *accepted[index] != '\0') << index;
  }
}

// What the sysop types is cut to the line's width and kept only when the
// door accepts it and reads the cut text as it reads the whole.
TEST(SettingRules, TypedValuesAreCutAndCheckedWhole) {
  using common::SettingCheck;
  struct {
    int line_index;
    std::string typed;
    SettingCheck check;
    std::string stored;  // when accepted
  } cases[] = {
      {1, "10", SettingCheck::kAccepted, "10"},
      {1, "999 races", SettingCheck::kAccepted, "999 r"},
      {1, "0", SettingCheck::kOutOfRange, ""},
      {1, "1000", SettingCheck::kOutOfRange, ""},
      {1, "-5", SettingCheck::kOutOfRange, ""},
      {1, "abc", SettingCheck::kNotANumber, ""},
      {1, "12345678", SettingCheck::kNotANumber, ""},
      {1, "  1000", SettingCheck::kOutOfRange, ""},
      {1, "0000085", SettingCheck::kTooLong, ""},
      {1, "     ", SettingCheck::kNotANumber, ""},
      {7, "12345", SettingCheck::kAccepted, "12345"},
      {1, "12345", SettingCheck::kOutOfRange, ""},
      {7, "32767", SettingCheck::kAccepted, "32767"},
      {7, "-9999", SettingCheck::kAccepted, "-9999"},
      {7, "-32768", SettingCheck::kTooLong, ""},
      {7, "123456", SettingCheck::kNotANumber, ""},
      {3, "31", SettingCheck::kAccepted, "31"},
      {3, "-9999", SettingCheck::kOutOfRange, ""},
      {4, "32", SettingCheck::kOutOfRange, ""},
      {4, "0000031", SettingCheck::kTooLong, ""},
      {7, "2", SettingCheck::kAccepted, "2"},
      {0, std::string(90, 'n'), SettingCheck::kAccepted, std::string(80, 'n')},
      {6, "/var/bbs/", SettingCheck::kAccepted, "/var/bbs/"},
  };
  for (const auto& test : cases) {
    std::string stored = "unchanged";
    const SettingCheck check = common::CheckTypedSetting(test.line_index, test.typed, &stored);
    EXPECT_EQ(check, test.check) << "line " << test.line_index + 1 << ": " << test.typed;
    if (check == SettingCheck::kAccepted) {
      EXPECT_EQ(stored, test.stored) << test.typed;
    }
  }
}

// The door reads every number before it stops on a range: the first line
// out of range is the one it names.
TEST(DoorSettings, TheFirstLimitOutOfRangeIsNamed) {
  struct {
    const char* races;
    const char* win;
    int refused_line;
  } cases[] = {{"10", "60", 0}, {"0", "60", 2}, {"10", "1000", 3}, {"1000", "0", 2}};
  for (const auto& test : cases) {
    common::DoorSettings settings;
    const std::string file = Lines({"BBS", test.races, test.win, "2", "1", "R", "/bbs", "1"});
    ASSERT_EQ(common::ParseDoorSettings(file, &settings).code, common::kFileOk);
    EXPECT_EQ(settings.refused_line, test.refused_line) << test.races << " " << test.win;
  }
}

TEST(TextLines, SplitOnEitherLineEnd) {
  EXPECT_EQ(common::SplitLines("a\r\nb\nc"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(common::SplitLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(common::SplitLines("").empty());
}

}  // namespace
