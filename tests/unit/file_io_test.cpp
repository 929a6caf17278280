// Finding a file in any letter case, and creating a file once, as the door's
// start-up does them.
#include "common/file_io.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(FileIo, NameAnyCaseTakesTheNameItselfThenTheFirstOtherCase) {
  struct {
    std::vector<std::string> names;
    std::string found;
  } cases[] = {
      {{".", "..", "EXITINFO.BBS", "exitinfo.bbs"}, "EXITINFO.BBS"},
      {{"exitinfo.bbs", "ExitInfo.bbs"}, "ExitInfo.bbs"},
      {{"exitinfo.bbs"}, "exitinfo.bbs"},
      {{"DORINFO1.DEF", "EXITINFO.BBX"}, "EXITINFO.BBS"},
      {{}, "EXITINFO.BBS"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(common::NameAnyCase(test.names, "EXITINFO.BBS"), test.found);
  }
}

class FileIoInDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zarvo-unit-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern + "/";
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string Read(const std::string& name) const {
    std::ifstream in(directory_ + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::string directory_;
};

TEST_F(FileIoInDirectory, ListingHoldsEveryNameAndFindsEachCase) {
  for (const char* name : {"door32.sys", "DORINFO3.DEF", "Other"}) {
    std::ofstream(directory_ + name) << "x";
  }
  std::vector<std::string> names;
  ASSERT_TRUE(common::ListDirectory(directory_, &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "DORINFO3.DEF", "Other", "door32.sys"}));
  EXPECT_EQ(common::FindFileAnyCase(directory_, "DOOR32.SYS"), directory_ + "door32.sys");
  EXPECT_EQ(common::FindFileAnyCase(directory_, "DOOR.SYS"), directory_ + "DOOR.SYS");
  EXPECT_FALSE(common::ListDirectory(directory_ + "missing/", &names));
  EXPECT_TRUE(names.empty());
}

TEST_F(FileIoInDirectory, ANewFileIsMadeOnceWithTheUmasksPermissions) {
  const mode_t mask = umask(027);
  const std::string path = directory_ + "ZARVO.DAT";
  bool created = false;
  EXPECT_EQ(common::CreateNewFile(path, "22\r\n", &created), common::kFileOk);
  EXPECT_TRUE(created);
  EXPECT_EQ(common::CreateFileIfAbsent(path, "23\r\n", &created), common::kFileOk);
  EXPECT_FALSE(created);
  EXPECT_EQ(common::CreateNewFile(path, "24\r\n", &created), common::kFileOk);
  EXPECT_FALSE(created);
  umask(mask);
  EXPECT_EQ(Read("ZARVO.DAT"), "22\r\n");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // No temporary file is left beside it.
  std::vector<std::string> names;
  ASSERT_TRUE(common::ListDirectory(directory_, &names));
  EXPECT_EQ(names.size(), 3u);
}

TEST_F(FileIoInDirectory, AReplacedFileKeepsItsPermissions) {
  const std::string path = directory_ + "ZARVO.NAM";
  std::ofstream(path) << "old";
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  EXPECT_EQ(common::ReplaceFile(path, "new"), common::kFileOk);
  EXPECT_EQ(Read("ZARVO.NAM"), "new");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
}

TEST_F(FileIoInDirectory, AnAppendedLineIsOneLine) {
  const std::string path = directory_ + "ZARVO.MAX";
  ASSERT_EQ(common::AppendLine(path, "Ann Caller"), 0);
  ASSERT_EQ(common::AppendLine(path, "Bob\r\nEve\rMal\n"), 0);
  EXPECT_EQ(Read("ZARVO.MAX"), "Ann Caller\r\nBob  Eve Mal \r\n");
}

// A file of 3-byte records read in pieces: every whole record once, in
// order with its number, the torn one at the end left out; at most the
// 65,535 records that 16-bit record numbers count.
TEST_F(FileIoInDirectory, RecordsAreReadInPiecesToTheLastWholeOneOrTheLimit) {
  struct {
    size_t records;
    size_t read;
  } cases[] = {{0, 0}, {1, 1}, {21845, 21845}, {65535, 65535}, {70000, 65535}};
  for (const auto& test : cases) {
    std::string bytes;
    for (size_t slot = 0; slot < test.records; ++slot) {
      bytes += std::string{static_cast<char>(slot), static_cast<char>(slot >> 8),
                           static_cast<char>(slot >> 16)};
    }
    std::ofstream(directory_ + "ZARVO.NAM", std::ios::binary | std::ios::trunc) << bytes << "to";
    size_t seen = 0;
    size_t pieces = 0;
    long count = -1;
    EXPECT_EQ(common::ReadRecords(
                  directory_ + "ZARVO.NAM", 3,
                  [&](long first, std::string_view piece) {
                    EXPECT_EQ(static_cast<size_t>(first), seen);
                    EXPECT_EQ(piece.size() % 3, 0u);
                    EXPECT_TRUE(piece == std::string_view(bytes).substr(seen * 3, piece.size()));
                    seen += piece.size() / 3;
                    ++pieces;
                    return true;
                  },
                  &count),
              common::kFileOk);
    EXPECT_EQ(seen, test.read) << test.records;
    EXPECT_EQ(count, static_cast<long>(test.read)) << test.records;
    EXPECT_LE(pieces, test.read / 1000 + 1) << test.records;
  }
  long count = -1;
  EXPECT_EQ(common::ReadRecords(
                directory_ + "missing", 3, [](long, std::string_view) { return true; }, &count),
            common::kFileNotFound);
  EXPECT_EQ(count, 0);
}

TEST_F(FileIoInDirectory, AFullFileOfRecordsTakesNoMore) {
  const std::string path = directory_ + "ZARVO.LFT";
  long slot = -2;
  EXPECT_EQ(common::AppendRecord(path, "ab", &slot, 2), common::kFileOk);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(common::AppendRecord(path, "cd", &slot, 2), common::kFileOk);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(common::AppendRecord(path, "ef", &slot, 2), common::kFileOk);
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(Read("ZARVO.LFT"), "abcd");
}

// A prepared replacement is on the disk beside the file and changes nothing
// until it is put in place; dropped, it leaves nothing behind.
TEST_F(FileIoInDirectory, AReplacementInTwoStepsOrDropped) {
  const std::string path = directory_ + "ZARVOTOP.ASC";
  std::ofstream(path) << "old";
  common::Replacement kept;
  common::Replacement dropped;
  ASSERT_EQ(common::PrepareReplacement(path, "new", &kept), common::kFileOk);
  ASSERT_EQ(common::PrepareReplacement(path, "other", &dropped), common::kFileOk);
  EXPECT_EQ(Read("ZARVOTOP.ASC"), "old");
  std::vector<std::string> names;
  ASSERT_TRUE(common::ListDirectory(directory_, &names));
  EXPECT_EQ(names.size(), 5u);
  common::DropReplacement(&dropped);
  EXPECT_EQ(common::CommitReplacement(path, &kept), common::kFileOk);
  common::DropReplacement(&kept);
  EXPECT_EQ(Read("ZARVOTOP.ASC"), "new");
  ASSERT_TRUE(common::ListDirectory(directory_, &names));
  EXPECT_EQ(names.size(), 3u);
}

TEST(FileIo, ADirectoryPrefixEndsWithOneSlash) {
  EXPECT_EQ(common::DirectoryPrefix("/sbbs/node1"), "/sbbs/node1/");
  EXPECT_EQ(common::DirectoryPrefix("/sbbs/node1/"), "/sbbs/node1/");
  EXPECT_EQ(common::DirectoryPrefix("C:\\RA"), "C:\\RA/");
}

}  // namespace
