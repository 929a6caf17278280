// The time settlement written back into EXITINFO.BBS, in each layout the
// BBSes write: only the two minute fields change.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "door/state/records.h"
#include "door/state/visit_state.h"
#include "door/visit/drop_files.h"

namespace {

struct LayoutCase {
  size_t size;
  size_t used_offset;
  size_t left_offset;
};

// A drop directory of its own holding EXITINFO.BBS, and a fresh visit.
class ExitInfoFile {
 public:
  ExitInfoFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zarvo-unit-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    directory_ = pattern;
    visit = VisitState{};
    visit.drop_directory = directory_ + "/";
    visit.drop_file_path = Path();
  }
  ~ExitInfoFile() { std::filesystem::remove_all(directory_); }
  ExitInfoFile(const ExitInfoFile&) = delete;
  ExitInfoFile& operator=(const ExitInfoFile&) = delete;

  std::string Path() const { return directory_ + "/EXITINFO.BBS"; }
  void Write(const std::string& bytes) const { std::ofstream(Path(), std::ios::binary) << bytes; }
  std::string Read() const {
    std::ifstream in(Path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

 private:
  std::string directory_;
};

class ExitInfoSettlement : public ::testing::TestWithParam<LayoutCase>, protected ExitInfoFile {};

TEST_P(ExitInfoSettlement, WritesOnlyTheTwoMinuteFields) {
  const LayoutCase& layout = GetParam();
  std::string bytes(layout.size, '\0');
  for (size_t index = 0; index < bytes.size(); ++index) {
    bytes[index] = static_cast<char>((index * 13 + 5) & 0xFF);
  }
  WriteWord(bytes, layout.used_offset, 40);
  WriteWord(bytes, layout.left_offset, 30);
  Write(bytes);

  ReadExitInfo();
  EXPECT_EQ(visit.minutes_used_at_entry, 40);
  EXPECT_EQ(visit.minutes_left_at_entry, 30);
  // A bet of 10 won at ratio 2.
  visit.net_minutes = 10;
  visit.used_adjustment = -10;
  SaveExitInfo();

  std::string expected = bytes;
  WriteWord(expected, layout.used_offset, 30);
  WriteWord(expected, layout.left_offset, 40);
  EXPECT_EQ(Read(), expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ExitInfoSettlement,
                         ::testing::Values(LayoutCase{453, 387, 435}, LayoutCase{476, 387, 435},
                                           LayoutCase{903, 387, 435}, LayoutCase{2363, 721, 1293},
                                           LayoutCase{2400, 721, 1293}));

TEST_F(ExitInfoSettlement, TheBbssCurrentBytesAreKept) {
  std::string bytes(476, 'a');
  WriteWord(bytes, 387, 40);
  WriteWord(bytes, 435, 30);
  Write(bytes);
  ReadExitInfo();
  // The BBS changes a byte of its own while the door runs.
  bytes[10] = 'b';
  Write(bytes);
  visit.net_minutes = -5;
  visit.used_adjustment = 5;
  SaveExitInfo();
  std::string expected = bytes;
  WriteWord(expected, 387, 45);
  WriteWord(expected, 435, 25);
  EXPECT_EQ(Read(), expected);
}

struct HostValueCase {
  const char* label;
  int16_t minutes_left;
  int16_t minutes_used;
  int net;
  int16_t played;
  int16_t left_back;
  int16_t used_back;
};

class ExitInfoHostValues : public ::testing::TestWithParam<HostValueCase>,
                           protected ExitInfoFile {};

// The caller plays with 0 to 1440 minutes; the BBS gets its own words back
// changed by the net, held at the 16-bit limits.
TEST_P(ExitInfoHostValues, ComeBackChangedByTheNet) {
  const HostValueCase& test = GetParam();
  std::string bytes(476, 'a');
  WriteWord(bytes, 387, static_cast<uint16_t>(test.minutes_used));
  WriteWord(bytes, 435, static_cast<uint16_t>(test.minutes_left));
  Write(bytes);
  ReadExitInfo();
  EXPECT_EQ(visit.minutes_left_at_entry, test.played) << test.label;
  visit.net_minutes = static_cast<int16_t>(test.net);
  visit.used_adjustment = static_cast<int16_t>(-test.net);
  SaveExitInfo();
  std::string expected = bytes;
  WriteWord(expected, 387, static_cast<uint16_t>(test.used_back));
  WriteWord(expected, 435, static_cast<uint16_t>(test.left_back));
  EXPECT_EQ(Read(), expected) << test.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitInfoHostValues,
    ::testing::Values(HostValueCase{"more than a day", 5000, 40, -5, 1440, 4995, 45},
                      HostValueCase{"a win", 5000, 40, 30, 1440, 5030, 10},
                      HostValueCase{"below none", -20, 40, 0, 0, -20, 40},
                      HostValueCase{"held at the top", 32760, -32760, 20, 1440, 32767, -32768}),
    [](const auto& param_info) {
      std::string name;
      for (char byte : std::string(param_info.param.label)) {
        if (isalnum(static_cast<unsigned char>(byte))) name += byte;
      }
      return name;
    });

TEST_F(ExitInfoSettlement, TheCallersNameIsDefused) {
  std::string bytes(476, 'a');
  const std::string name = "Ann\x1b[7m Cal\x07\x0cler";
  bytes[241] = static_cast<char>(name.size());
  bytes.replace(242, name.size(), name);
  Write(bytes);
  ReadExitInfo();
  EXPECT_EQ(visit.caller_name, "Ann [7m Cal  ler");
}

}  // namespace
