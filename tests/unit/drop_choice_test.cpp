// The choice of the drop file from a listing of the drop directory: the
// newest wins, ties go to the first in the order of the kinds, every spelling
// of a name takes part, and a file dated in the future never wins over one
// that is not.
#include "door/visit/drop_choice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// The clock is a constant handed to ChooseDropFile, so what counts as old, new or in the future
// does not depend on the day the tests run.
constexpr time_t kNow = 1700000000;

// One listed file, with its time given as an age against kNow: 3600 becomes the time stamp
// 1699996400, and -60 becomes 1700000060. The last two members have defaults, so a row names them
// only when it needs them.
struct Entry {
  const char* name;
  long seconds_ago;  // negative: dated ahead of the clock
  long nanoseconds = 0;
  bool directory = false;
};

// One row of the table: a listing and a named file go in, and the rest is what must come out. The
// order of the listing is part of the input, since some rows differ only in it.
struct ChoiceCase {
  const char* label;
  std::vector<Entry> listing;
  // When this is set the choice is made by name and not by age; the spelling has to match the
  // listed name to the letter.
  const char* named;
  const char* taken;      // the file read; "" for none
  const char* exit_info;  // the pair's EXITINFO.BBS; "" for none
  // The name that was looked for and not found: the named file as it was spelled, or DORINFO1.DEF
  // when no file was named and none could be taken.
  const char* missing;
  // As the log tells them: ", " between, " and " before a pair's
  // EXITINFO.BBS, "!" after one dated in the future.
  const char* passed_over;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ChoiceCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ChoiceCase& test, std::ostream* out) {
  *out << test.label;
}

// Flattens the list into one string, so that a single comparison checks the names, their order,
// the pairing and the future marks. A passed over pair followed by a second spelling reads
// "dorinfo1.def and exitinfo.bbs, EXITINFO.BBS".
std::string Told(const std::vector<PassedOver>& passed_over) {
  std::string text;
  for (const PassedOver& file : passed_over) {
    // The separator belongs to the file about to be added, so the first one gets none; of_the_pair
    // is set on the EXITINFO.BBS, not on the DORINFO1.DEF before it.
    if (!text.empty()) text += file.of_the_pair ? " and " : ", ";
    // The parentheses are needed because + binds tighter than the conditional operator.
    text += file.name + (file.dated_ahead ? "!" : "");
  }
  return text;
}

// Needs no state of its own; it only gives the table's rows a suite to run in.
class DropChoiceTable : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DropChoiceTable, TakesTheFileTheRulesName) {
  const ChoiceCase& test = GetParam();
  std::vector<ListedFile> listing;
  for (const Entry& entry : test.listing) {
    // Subtracting a negative age gives a time after kNow. The nanoseconds are added as they stand,
    // so with equal ages the larger number is the newer file: 101 beats 100.
    listing.push_back({entry.name, entry.directory, {kNow - entry.seconds_ago, entry.nanoseconds}});
  }
  // The clock stands half a second past kNow. A file dated 60 seconds ahead is thus 59.5 seconds
  // in the future, which the table still expects to count as now, while one 3600 seconds ahead
  // does not.
  const DropChoice choice = ChooseDropFile(listing, test.named, {kNow, 500000000});
  EXPECT_EQ(choice.file, test.taken);
  EXPECT_EQ(choice.exit_info, test.exit_info);
  EXPECT_EQ(choice.missing, test.missing);
  EXPECT_EQ(Told(choice.passed_over), test.passed_over);
}

// The pair has the age of its DORINFO1.DEF (10 seconds, not the 100 of EXITINFO.BBS), so it beats
// a DOOR32.SYS of 50. Of two spellings of EXITINFO.BBS the newer, 40 seconds against 900, goes
// with the pair and the other is told by itself. Equal times of one name are settled in byte
// order, where upper case sorts first. With a named file nothing is told as passed over, yet its
// EXITINFO.BBS is found in any case. The labels become test names, so they must be unique and hold
// no spaces.
INSTANTIATE_TEST_SUITE_P(
    Listings, DropChoiceTable,
    ::testing::Values(
        ChoiceCase{"NewestWins",
                   {{"DOOR32.SYS", 3600}, {"DOOR.SYS", 2}, {"DORINFO3.DEF", 60}},
                   "",
                   "DOOR.SYS",
                   "",
                   "",
                   "DOOR32.SYS, DORINFO3.DEF"},
        ChoiceCase{"NewerByNanosecondsWins",
                   {{"DOOR32.SYS", 30, 100}, {"DOOR.SYS", 30, 101}},
                   "",
                   "DOOR.SYS",
                   "",
                   "",
                   "DOOR32.SYS"},
        ChoiceCase{"ATieGoesToTheFirstKind",
                   {{"DOOR32.SYS", 30, 7}, {"DOOR.SYS", 30, 7}},
                   "",
                   "DOOR32.SYS",
                   "",
                   "",
                   "DOOR.SYS"},
        ChoiceCase{"ATieGoesToTheFirstKindListedLast",
                   {{"DOOR.SYS", 30, 7}, {"DOOR32.SYS", 30, 7}},
                   "",
                   "DOOR32.SYS",
                   "",
                   "",
                   "DOOR.SYS"},
        ChoiceCase{"ATieOfThePairAndDorInfo2",
                   {{"DORINFO2.DEF", 30}, {"EXITINFO.BBS", 30}, {"DORINFO1.DEF", 30}},
                   "",
                   "DORINFO1.DEF",
                   "EXITINFO.BBS",
                   "",
                   "DORINFO2.DEF"},
        ChoiceCase{"AStaleSpellingBesideAFreshOne",
                   {{"DOOR.SYS", 100000000}, {"door.sys", 1}},
                   "",
                   "door.sys",
                   "",
                   "",
                   "DOOR.SYS"},
        ChoiceCase{"SpellingsWrittenTogetherTheUpperCaseFirst",
                   {{"door.sys", 5}, {"Door.Sys", 5}, {"DOOR.SYS", 5}},
                   "",
                   "DOOR.SYS",
                   "",
                   "",
                   "Door.Sys, door.sys"},
        ChoiceCase{"SpellingsWrittenTogetherInByteOrder",
                   {{"door.sys", 5}, {"Door.Sys", 5}},
                   "",
                   "Door.Sys",
                   "",
                   "",
                   "door.sys"},
        ChoiceCase{
            "ThePairPassedOverWithItsNewestExitInfo",
            {{"dorinfo1.def", 50}, {"exitinfo.bbs", 40}, {"EXITINFO.BBS", 900}, {"door32.sys", 1}},
            "",
            "door32.sys",
            "",
            "",
            "dorinfo1.def and exitinfo.bbs, EXITINFO.BBS"},
        ChoiceCase{"ThePairTakenByItsDorInfo",
                   {{"DOOR32.SYS", 50}, {"DORINFO1.DEF", 10}, {"EXITINFO.BBS", 100}},
                   "",
                   "DORINFO1.DEF",
                   "EXITINFO.BBS",
                   "",
                   "DOOR32.SYS"},
        ChoiceCase{"AnExitInfoAloneIsNoVisit",
                   {{"EXITINFO.BBS", 10}},
                   "",
                   "",
                   "",
                   "DORINFO1.DEF",
                   "EXITINFO.BBS"},
        ChoiceCase{"NoDropFile", {{"CHAIN.TXT", 10}}, "", "", "", "DORINFO1.DEF", ""},
        ChoiceCase{"ADirectoryIsNoDropFile",
                   {{"DOOR.SYS", 1, 0, true}, {"DOOR32.SYS", 600}},
                   "",
                   "DOOR32.SYS",
                   "",
                   "",
                   ""},
        ChoiceCase{"DatedInTheFutureLosesToAnOldFile",
                   {{"DOOR.SYS", -3600}, {"door32.sys", 100000000}},
                   "",
                   "door32.sys",
                   "",
                   "",
                   "DOOR.SYS!"},
        ChoiceCase{"AMinuteAheadIsStillNow",
                   {{"DOOR.SYS", -60}, {"DOOR32.SYS", 0}},
                   "",
                   "DOOR.SYS",
                   "",
                   "",
                   "DOOR32.SYS"},
        ChoiceCase{"OnlyFilesDatedInTheFutureTheNewestOfThem",
                   {{"DOOR32.SYS", -7200}, {"DOOR.SYS", -3600}},
                   "",
                   "DOOR32.SYS",
                   "",
                   "",
                   "DOOR.SYS!"},
        ChoiceCase{"TheNamedFileOverANewerOne",
                   {{"DOOR.SYS", 3600}, {"DOOR32.SYS", 0}},
                   "DOOR.SYS",
                   "DOOR.SYS",
                   "",
                   "",
                   ""},
        ChoiceCase{"ANamedFileInAnotherCaseIsNotThere",
                   {{"DOOR.SYS", 0}},
                   "door.sys",
                   "",
                   "",
                   "door.sys",
                   ""},
        ChoiceCase{"ANamedDorInfo1PairsWithItsExitInfo",
                   {{"DOOR32.SYS", 0}, {"DORINFO1.DEF", 60}, {"exitinfo.bbs", 60}},
                   "DORINFO1.DEF",
                   "DORINFO1.DEF",
                   "exitinfo.bbs",
                   "",
                   ""},
        ChoiceCase{"ANamedDorInfo1AloneIsNode1",
                   {{"DORINFO1.DEF", 60}},
                   "DORINFO1.DEF",
                   "DORINFO1.DEF",
                   "",
                   "",
                   ""},
        ChoiceCase{"ANamedExitInfoWithoutItsDorInfo",
                   {{"EXITINFO.BBS", 60}, {"DOOR.SYS", 0}},
                   "EXITINFO.BBS",
                   "",
                   "EXITINFO.BBS",
                   "DORINFO1.DEF",
                   ""}),
    [](const auto& param_info) { return std::string(param_info.param.label); });

TEST(DropChoice, TheKindAndNodeOfTheFileTaken) {
  const timespec now{kNow, 0};
  // The lower-case name is the newer by eight seconds, so it wins when no file is named, and its
  // digit must still be read as the node.
  const std::vector<ListedFile> listing = {{"dorinfo4.def", false, {kNow - 1, 0}},
                                           {"DOOR32.SYS", false, {kNow - 9, 0}}};
  const DropChoice dor_info = ChooseDropFile(listing, "", now);
  EXPECT_EQ(dor_info.source, DropSource::kDorInfo);
  EXPECT_EQ(dor_info.node, 4);
  // Naming the older file overrides the age. The name DOOR32.SYS says nothing of a node, so the
  // choice reports -1 for it.
  const DropChoice door32 = ChooseDropFile(listing, "DOOR32.SYS", now);
  EXPECT_EQ(door32.source, DropSource::kDoor32);
  EXPECT_EQ(door32.node, -1);
  // The same DORINFO1.DEF that would be a plain DORINFO file by itself makes another kind of
  // source once EXITINFO.BBS lies beside it.
  const DropChoice pair = ChooseDropFile(
      {{"DORINFO1.DEF", false, {kNow, 0}}, {"EXITINFO.BBS", false, {kNow, 0}}}, "", now);
  EXPECT_EQ(pair.source, DropSource::kRemoteAccess);
}

TEST(DropChoice, DropFileNamesInAnyCase) {
  for (const char* name : {"DOOR.SYS", "door32.sys", "Dorinfo9.def", "exitinfo.BBS"}) {
    EXPECT_TRUE(IsDropFileName(name)) << name;
  }
  // The node is one digit from 1 to 9, so 0 and 10 are refused; the name with a further ending
  // shows that the whole name has to match, not just its beginning.
  for (const char* name : {"DORINFO0.DEF", "DORINFO10.DEF", "drop.txt", "DOOR.SYS.bak", ""}) {
    EXPECT_FALSE(IsDropFileName(name)) << name;
  }
}

}  // namespace
