// Finding a file in any letter case, and creating a file once, as the door's
// start-up does them.
#include "common/file_io.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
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

// A copy is made new and whole, of a file larger than one read; it never
// replaces a file; a move within one file system is a rename.
TEST_F(FileIoInDirectory, ACopyIsMadeNewAndAMoveLeavesNoOriginal) {
  std::string bytes(200000, 'p');
  bytes[123456] = 'q';
  std::ofstream(directory_ + "HOST0001.ZVL", std::ios::binary) << bytes;
  EXPECT_TRUE(common::CopyNewFile(directory_ + "HOST0001.ZVL", directory_ + "copy").ok());
  EXPECT_EQ(Read("copy"), bytes);
  EXPECT_TRUE(common::SameBytes(directory_ + "HOST0001.ZVL", directory_ + "copy"));

  std::ofstream(directory_ + "other", std::ios::binary) << bytes.substr(1) + "p";
  EXPECT_FALSE(common::SameBytes(directory_ + "HOST0001.ZVL", directory_ + "other"));
  const common::FileError taken =
      common::CopyNewFile(directory_ + "HOST0001.ZVL", directory_ + "other");
  EXPECT_EQ(taken.code, common::kDiskWriteError);
  EXPECT_EQ(taken.path, directory_ + "other");
  EXPECT_EQ(taken.detail, "File exists");
  EXPECT_EQ(Read("other"), bytes.substr(1) + "p");

  const common::FileError missing =
      common::CopyNewFile(directory_ + "missing", directory_ + "none");
  EXPECT_EQ(missing.code, common::kFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(directory_ + "none"));

  bool copied = true;
  EXPECT_TRUE(common::MoveFile(directory_ + "copy", directory_ + "moved", &copied).ok());
  EXPECT_FALSE(copied);
  EXPECT_EQ(Read("moved"), bytes);
  EXPECT_FALSE(std::filesystem::exists(directory_ + "copy"));
}

TEST_F(FileIoInDirectory, ANewFileIsMadeOnceWithTheUmasksPermissions) {
  const mode_t mask = umask(027);
  const std::string path = directory_ + "ZARVO.DAT";
  bool created = false;
  EXPECT_EQ(common::CreateNewFile(path, "22\r\n", &created).code, common::kFileOk);
  EXPECT_TRUE(created);
  EXPECT_EQ(common::CreateFileIfAbsent(path, "23\r\n", &created).code, common::kFileOk);
  EXPECT_FALSE(created);
  EXPECT_EQ(common::CreateNewFile(path, "24\r\n", &created).code, common::kFileOk);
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
  EXPECT_EQ(common::ReplaceFile(path, "new").code, common::kFileOk);
  EXPECT_EQ(Read("ZARVO.NAM"), "new");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
}

// Root gives a replacement the owner of the file it replaces: a sysop who
// runs zvconfig as root leaves the door's files the door's.
TEST_F(FileIoInDirectory, AReplacedFileKeepsItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  const std::string path = directory_ + "ZARVO.NAM";
  std::ofstream(path) << "old";
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  EXPECT_EQ(common::ReplaceFile(path, "new").code, common::kFileOk);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
}

// A visit's own record goes where the sysop's change has moved it; one that
// is gone is added at the end.
TEST_F(FileIoInDirectory, AnOwnRecordIsWrittenWhereItLiesNow) {
  const std::string path = directory_ + "ZARVO.NAM";
  std::ofstream(path) << "A1B1C1";
  const auto owner_is = [](char owner) {
    return [owner](std::string_view record) { return record[0] == owner; };
  };
  long slot = 2;  // where B was before A's record was taken out
  std::ofstream(path, std::ios::trunc) << "B1C1";
  EXPECT_EQ(common::WriteOwnRecord(path, "B2", &slot, owner_is('B')).code, common::kFileOk);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(Read("ZARVO.NAM"), "B2C1");
  EXPECT_EQ(common::WriteOwnRecord(path, "C2", &slot, owner_is('C')).code, common::kFileOk);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(common::WriteOwnRecord(path, "C3", &slot, owner_is('C')).code, common::kFileOk);
  EXPECT_EQ(Read("ZARVO.NAM"), "B2C3");
  EXPECT_EQ(common::WriteOwnRecord(path, "D1", &slot, owner_is('D')).code, common::kFileOk);
  EXPECT_EQ(slot, 2);
  EXPECT_EQ(Read("ZARVO.NAM"), "B2C3D1");
}

// True once `pids` all wait for a lock, as /proc/locks tells ("->").
bool AllWaitForALock(const std::vector<pid_t>& pids) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < give_up) {
    std::ifstream locks("/proc/locks");
    std::string line;
    size_t waiting = 0;
    while (std::getline(locks, line)) {
      for (const pid_t pid : pids) {
        if (line.find("->") != std::string::npos &&
            line.find(" " + std::to_string(pid) + " ") != std::string::npos) {
          ++waiting;
        }
      }
    }
    if (waiting == pids.size()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// A child process that runs `work` once it is told to go; what `work`
// returns comes back through its pipe. Made before any lock is taken, so
// that it holds none of this process's.
struct Child {
  explicit Child(const std::function<std::string()>& work) {
    int told[2];
    int said[2];
    if (pipe(told) != 0 || pipe(said) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(told[1]);
      close(said[0]);
      char go = 0;
      if (read(told[0], &go, 1) == 1) {
        const std::string answer = work();
        [[maybe_unused]] const ssize_t written = write(said[1], answer.data(), answer.size());
      }
      _exit(0);
    }
    close(told[0]);
    close(said[1]);
    go_fd = told[1];
    answer_fd = said[0];
  }
  void Go() const { [[maybe_unused]] const ssize_t written = write(go_fd, "g", 1); }
  std::string Answer() {
    close(go_fd);
    std::string bytes;
    char chunk[256];
    for (ssize_t got; (got = read(answer_fd, chunk, sizeof chunk)) > 0;) {
      bytes.append(chunk, static_cast<size_t>(got));
    }
    close(answer_fd);
    waitpid(pid, nullptr, 0);
    return bytes;
  }
  pid_t pid = -1;
  int go_fd = -1;
  int answer_fd = -1;
};

// A reader and an appender that wait for the lock while the sysop's change
// replaces the file both find the new file once they have it: neither reads
// the old season nor adds a player to a file that has gone.
TEST_F(FileIoInDirectory, ThoseWaitingForAChangedFileFindTheNewOne) {
  if (!std::filesystem::exists("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see who waits";
  const std::string path = directory_ + "ZARVO.NAM";
  std::ofstream(path) << "A1B1";
  Child reader([&] {
    std::string seen;
    common::ReadRecords(path, 2, [&](long, std::string_view piece) {
      seen += piece;
      return true;
    });
    return seen;
  });
  Child appender([&] {
    long slot = -1;
    common::AppendRecord(path, "D1", &slot);
    return std::to_string(slot);
  });
  ASSERT_GT(reader.pid, 0);
  ASSERT_GT(appender.pid, 0);
  const int code = common::ChangeRecords(path, 2, [&](std::string* records) {
                     EXPECT_EQ(*records, "A1B1");
                     reader.Go();
                     appender.Go();
                     EXPECT_TRUE(AllWaitForALock({reader.pid, appender.pid}));
                     *records = "A0B0";
                     return static_cast<int>(common::kFileOk);
                   }).code;
  EXPECT_EQ(code, common::kFileOk);
  const std::string seen = reader.Answer();
  EXPECT_TRUE(seen == "A0B0" || seen == "A0B0D1") << seen;
  EXPECT_EQ(appender.Answer(), "2");
  EXPECT_EQ(Read("ZARVO.NAM"), "A0B0D1");
}

TEST_F(FileIoInDirectory, AnAppendedLineIsOneLine) {
  const std::string path = directory_ + "ZARVO.MAX";
  ASSERT_EQ(common::AppendLine(path, "Ann Caller").code, 0);
  ASSERT_EQ(common::AppendLine(path, "Bob\r\nEve\rMal\n").code, 0);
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
                  &count)
                  .code,
              common::kFileOk);
    EXPECT_EQ(seen, test.read) << test.records;
    EXPECT_EQ(count, static_cast<long>(test.read)) << test.records;
    EXPECT_LE(pieces, test.read / 1000 + 1) << test.records;
  }
  long count = -1;
  EXPECT_EQ(common::ReadRecords(
                directory_ + "missing", 3, [](long, std::string_view) { return true; }, &count)
                .code,
            common::kFileNotFound);
  EXPECT_EQ(count, 0);
}

TEST_F(FileIoInDirectory, AFullFileOfRecordsTakesNoMore) {
  const std::string path = directory_ + "ZARVO.LFT";
  long slot = -2;
  EXPECT_EQ(common::AppendRecord(path, "ab", &slot, 2).code, common::kFileOk);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(common::AppendRecord(path, "cd", &slot, 2).code, common::kFileOk);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(common::AppendRecord(path, "ef", &slot, 2).code, common::kFileOk);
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
  ASSERT_EQ(common::PrepareReplacement(path, "new", &kept).code, common::kFileOk);
  ASSERT_EQ(common::PrepareReplacement(path, "other", &dropped).code, common::kFileOk);
  EXPECT_EQ(Read("ZARVOTOP.ASC"), "old");
  std::vector<std::string> names;
  ASSERT_TRUE(common::ListDirectory(directory_, &names));
  EXPECT_EQ(names.size(), 5u);
  common::DropReplacement(&dropped);
  EXPECT_EQ(common::CommitReplacement(path, &kept).code, common::kFileOk);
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
