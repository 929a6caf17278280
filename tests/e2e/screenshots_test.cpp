// make screenshots still works: its tool plays the real programs through the
// test host and draws every picture README shows, each a whole picture of a
// screen. The door's clock stands still while it plays, so the title it
// draws is the committed docs/images/title.png, pixel for pixel: a capture
// and a renderer that read a cell differently draw another picture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/shell_run.h"

namespace {

using host::Ran;
using host::Shell;

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

uint32_t BigEndian(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t index = 0; index < 4; ++index) {
    value = value << 8 | static_cast<unsigned char>(bytes[offset + index]);
  }
  return value;
}

// Debian's python3 with its Pillow, as render runs: exit 0 when the two
// pictures named show the same pixels; else 1, saying at which cell they
// first differ.
constexpr char kSamePixels[] = R"(/usr/bin/python3 -c '
import sys
from PIL import Image
a, b = (Image.open(name).convert("RGB") for name in sys.argv[1:])
if a.size != b.size:
    sys.exit("sizes %s and %s" % (a.size, b.size))
for at, (p, q) in enumerate(zip(a.getdata(), b.getdata())):
    if p != q:
        y, x = divmod(at, a.size[0])
        sys.exit("first at pixel %d,%d, cell row %d column %d" % (x, y, y // 16 + 1, x // 8 + 1))
')";

TEST(Screenshots, TheToolDrawsEveryPictureOfTheReadme) {
  const std::string tools = SCREENSHOTS_DIRECTORY;
  const Ran check = Shell(tools + "/render --check");
  if (check.exit_code != 0) GTEST_SKIP() << check.output;

  char pattern[] = "/tmp/zarvo-screenshots-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path out = pattern;
  const Ran run = Shell(tools + "/make-pictures " SCREENSHOTS_CAPTURE " " + out.string());
  ASSERT_EQ(run.exit_code, 0) << run.output;

  // The caller's 80 by 24 screen and ZVCONFIG's 80 by 25, in 8 by 16 cells.
  const struct {
    const char* name;
    uint32_t height;
  } pictures[] = {{"title.png", 384},
                  {"track.png", 384},
                  {"outcome.png", 384},
                  {"room.png", 384},
                  {"zvconfig.png", 400}};
  for (const auto& picture : pictures) {
    const std::string png = Slurp(out / picture.name);
    ASSERT_GT(png.size(), 33u) << picture.name;
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << picture.name;
    EXPECT_EQ(png.substr(12, 4), "IHDR") << picture.name;
    EXPECT_EQ(BigEndian(png, 16), 640u) << picture.name;
    EXPECT_EQ(BigEndian(png, 20), picture.height) << picture.name;
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND") << picture.name;
  }
  const Ran same = Shell(std::string(kSamePixels) + " " + (out / "title.png").string() + " " +
                         tools + "/../../docs/images/title.png");
  EXPECT_EQ(same.exit_code, 0) << same.output;

  const std::string gif = Slurp(out / "race.gif");
  ASSERT_GT(gif.size(), 13u);
  EXPECT_EQ(gif.substr(0, 6), "GIF89a");
  EXPECT_EQ(static_cast<unsigned char>(gif[6]) | static_cast<unsigned char>(gif[7]) << 8, 640);
  EXPECT_EQ(gif.back(), ';');  // the trailer: every frame written
  // The animation's loop: a NETSCAPE2.0 block, which a still GIF has not.
  EXPECT_NE(gif.find("NETSCAPE2.0"), std::string::npos);

  // Every picture README shows is one the tool draws.
  const std::string readme = Slurp(tools + "/../../README.md");
  const std::regex shown(R"(docs/images/([a-z-]+\.(png|gif)))");
  std::set<std::string> names;
  for (auto match = std::sregex_iterator(readme.begin(), readme.end(), shown);
       match != std::sregex_iterator(); ++match) {
    names.insert((*match)[1]);
  }
  EXPECT_GE(names.size(), 6u) << "README shows fewer pictures than the tool draws";
  for (const std::string& name : names) {
    EXPECT_TRUE(std::filesystem::exists(out / name)) << name << " is in README, not drawn";
  }
  std::filesystem::remove_all(out);
}

}  // namespace
