// The shadow of the caller's screen: the bytes it sends for small scripts,
// and, for long streams flushed at any byte, the same screen as the literal
// bytes give on the caller's terminal (libvterm).
#include "platform/screen_shadow.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/caller_terminal.h"

namespace {

using host::Terminal;

// The colours set and the screen cleared: from here on the shadow follows.
constexpr char kStart[] = "\x1b[0;40;37m\f";

std::string Shadowed(const std::vector<std::string>& flushes) {
  platform::ScreenShadow shadow;
  platform::ShadowReset(shadow);
  std::string out;
  for (const std::string& bytes : flushes) {
    for (char byte : bytes) platform::ShadowFeed(shadow, static_cast<uint8_t>(byte), out);
    platform::ShadowFlush(shadow, out);
  }
  return out;
}

struct ScriptCase {
  const char* label;
  std::vector<std::string> flushes;  // after kStart, which goes out as it is
  std::string sent;                  // what follows kStart on the line
};

void PrintTo(const ScriptCase& test, std::ostream* out) {
  *out << test.label;
}

struct CaseLabel {
  std::string operator()(const ::testing::TestParamInfo<ScriptCase>& test) const {
    return test.param.label;
  }
};

class Scripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(Scripts, SendTheShortestBytes) {
  std::vector<std::string> flushes = GetParam().flushes;
  flushes.insert(flushes.begin(), kStart);
  EXPECT_EQ(Shadowed(flushes), kStart + GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenShadow, Scripts,
    ::testing::Values(
        ScriptCase{"TextAsItIs", {"Hello"}, "Hello"},
        ScriptCase{"ColourThatChangesNothing", {"\x1b[0;40;37mA\x1b[0;40;37mB"}, "AB"},
        ScriptCase{
            "OnlyThePartThatChanges", {"\x1b[1;40;33mA\x1b[1;40;36mB"}, "\x1b[1;33mA\x1b[36mB"},
        ScriptCase{
            "BoldOffNeedsAReset", {"\x1b[1;40;33mA\x1b[0;40;33mB"}, "\x1b[1;33mA\x1b[0;40;33mB"},
        ScriptCase{"BlanksShowOnlyTheirBackground",
                   {"\x1b[5;1H\x1b[1;40;31m   \x1b[0;40;32mX"},
                   "\x1b[5;4H\x1b[32mX"},
        ScriptCase{"NoMoveToWhereTheCursorIs", {"\x1b[1;1HA\x1b[1;2HB"}, "AB"},
        ScriptCase{"ShortFormsOfTheCursorMove",
                   {"\x1b[7;1HX", "\x1b[1;1HY", "\x1b[9;30HZ"},
                   "\x1b[7HX\x1b[HY\x1b[9;30HZ"},
        ScriptCase{"BackspacesAndCursorDownWhereShorter",
                   {"\x1b[3;10Hab\x1b[4;11Hc"},
                   "\x1b[3;10Hab\b\x1b[Bc"},
        ScriptCase{"NoLineFeedInMidLine", {"\x1b[3;10Hab\x1b[5;12Hc"}, "\x1b[3;10Hab\x1b[2Bc"},
        ScriptCase{"RelativeMovesWhereShorter",
                   {"\x1b[9;10Hab", "\x1b[5;12Hc", "\x1b[5;30Hd", "\x1b[5;9He"},
                   "\x1b[9;10Hab\x1b[4Ac\x1b[17Cd\x1b[22De"},
        // The door draws the lower row first and ends on the upper one.
        ScriptCase{"RowsInTheOrderThatCostsLeast",
                   {"\x1b[12;1H", "\x1b[12;5HB\x1b[4;5HA"},
                   "\x1b[12H\x1b[4CB\b\x1b[8AA"},
        ScriptCase{"RunsInTheOrderThatCostsLeast",
                   {"\x1b[5;60H", "\x1b[5;61Hy\x1b[5;10Hx"},
                   "\x1b[5;60H y\x1b[52Dx"},
        ScriptCase{"LineFeedsFromColumn1",
                   {"\x1b[3;10Hab\x1b[5;1H", "\x1b[6;1Hc"},
                   "\x1b[3;10Hab\r\n\n\nc"},
        ScriptCase{"UnchangedCellsAreNotWrittenAgain",
                   {"\x1b[2;5HABC", "\x1b[2;5HABC\x1b[2;5HAXC"},
                   "\x1b[2;5HABC\b\bXC"},
        ScriptCase{"ErasedAndRedrawnInPlaceSendsNothing",
                   {"\x1b[4;8HDog", "\x1b[4;8H   \x1b[4;8HDog"},
                   "\x1b[4;8HDog"},
        ScriptCase{"AShortGapIsWrittenOverRatherThanSkipped",
                   {"\x1b[4;8Hab  cd", "\x1b[4;8HAb  Cd"},
                   "\x1b[4;8Hab  cd\x1b[6DAb  Cd"},
        ScriptCase{"TheRestOfARowIsErased",
                   {"\x1b[6;1H" + std::string(40, 'x'), "\x1b[6;1H\x1b[K"},
                   "\x1b[6H" + std::string(40, 'x') + "\r\x1b[K"},
        ScriptCase{"LineEndsThatDoNotScrollAreCursorMoves",
                   {"\x1b[10;5Hab\n\r\n\rc"},
                   "\x1b[10;5Hab\r\n\nc"},
        ScriptCase{"BellsStayInTheirPlace", {"a\x07\x07b"}, "a\x07\x07b"},
        ScriptCase{"TheScreenClearStays", {"abc\fd"}, "\fd"},
        ScriptCase{"LineEndsThatScrollGoOutFromColumn1",
                   {"\x1b[24;1Hbottom\n\rnext", "\x1b[24;3Hy\n"},
                   "\x1b[24Hbottom\r\nnext\b\by\r\n   "},
        ScriptCase{"TheCursorWaitsPastColumn80", {"\x1b[3;78Habc", "d"}, "\x1b[3;78Habcd"},
        ScriptCase{"AGlyphPastTheLastCellScrolls", {"\x1b[24;79Hyz", "!"}, "\x1b[24;79Hyz!"},
        ScriptCase{"EchoedEscapeSequencesPassAsTheyAre",
                   {"ab\x1b[2J\x1b[5mcd", "\x1b[1;1Hef"},
                   "ab\x1b[2J\x1b[5mcd\x1b[1;1Hef"},
        ScriptCase{"AClearScreenAndFullColourEndThePassing",
                   {"\x1b[7m", "\f\x1b[0;40;32mab\x1b[1;1Hab"},
                   "\x1b[7m\f\x1b[0;40;32mab"},
        ScriptCase{"AfterOtherSequencesAColourWithoutResetEndsThePassing",
                   {"\x1b[5;1H\x1b[2J", "\f\x1b[1;40;32mab\x1b[1;1Hab"},
                   "\x1b[5H\x1b[2J\f\x1b[1;40;32mab"},
        ScriptCase{"AfterReverseOnlyAResetEndsThePassing",
                   {"\x1b[7m", "\f\x1b[1;40;32mab\x1b[1;1Hab", "\x1b[0;40;32mab\x1b[1;1Hab"},
                   "\x1b[7m\f\x1b[1;40;32mab\x1b[1;1Hab\x1b[0;40;32m\rabab\b\b"}),
    CaseLabel());

// The door's own vocabulary, with now and then a caller's echoed escape.
std::string RandomStream(std::mt19937& random, size_t length) {
  static const char* const kColours[] = {
      "\x1b[0;40;34m", "\x1b[0;40;32m", "\x1b[0;40;36m", "\x1b[0;40;31m",
      "\x1b[0;40;35m", "\x1b[0;40;33m", "\x1b[0;40;37m", "\x1b[1;40;30m",
      "\x1b[1;40;34m", "\x1b[1;40;32m", "\x1b[1;40;36m", "\x1b[1;40;31m",
      "\x1b[1;40;35m", "\x1b[1;40;33m", "\x1b[1;40;37m", "\x1b[1;43;37m"};
  static const char* const kOdd[] = {"\x1b[A",
                                     "\x1b[2C",
                                     "\x1b[5m",
                                     "\x1b[2J",
                                     "\x1b"
                                     "c",
                                     "\t",
                                     "\x1b[?25l",
                                     "\x1b\x1b[B"};
  std::string stream = kStart;
  const auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  while (stream.size() < length) {
    const int pick = below(100);
    if (pick < 40) {
      const int count = 1 + below(12);
      for (int i = 0; i < count; ++i) {
        const char glyphs[] = " \xdb\xd6\xd2\x01xyz  ";
        stream += below(3) == 0 ? glyphs[below(10)] : static_cast<char>(32 + below(223));
      }
    } else if (pick < 58) {
      stream += "\x1b[" + std::to_string(1 + below(24)) + ";" + std::to_string(1 + below(80)) + "H";
    } else if (pick < 63) {
      stream +=
          "\x1b[" + std::to_string(19 + below(6)) + ";" + std::to_string(70 + below(11)) + "H";
    } else if (pick < 76) {
      stream += kColours[below(16)];
    } else if (pick < 84) {
      stream += "\n\r";
    } else if (pick < 88) {
      stream += "\x1b[K";
    } else if (pick < 91) {
      stream += "\b \b";
    } else if (pick < 93) {
      stream += "\x07";
    } else if (pick < 95) {
      stream += "\f";
    } else if (pick < 99) {
      stream += std::string(80, static_cast<char>('A' + below(26)));
    } else {
      stream += kOdd[below(8)];
    }
  }
  return stream;
}

// Feeds the literal stream in pieces; after each piece's flush the terminal
// fed the shadow's bytes, on a plain line and behind a CR LF host, must
// show the literal stream's picture.
void ExpectSamePictures(const std::string& literal, const std::vector<size_t>& cuts) {
  Terminal by_literal(Terminal::Kind::kBbsCaller, 24, 80);
  Terminal by_shadow(Terminal::Kind::kBbsCaller, 24, 80);
  Terminal by_shadow_crlf(Terminal::Kind::kBbsCaller, 24, 80);
  platform::ScreenShadow shadow;
  platform::ShadowReset(shadow);
  size_t start = 0;
  for (size_t cut : cuts) {
    const std::string piece = literal.substr(start, cut - start);
    std::string out;
    for (char byte : piece) platform::ShadowFeed(shadow, static_cast<uint8_t>(byte), out);
    platform::ShadowFlush(shadow, out);
    by_literal.Feed(piece);
    by_shadow.Feed(out);
    by_shadow_crlf.Feed(host::WithCrLf(out));
    const std::string picture = by_literal.Picture();
    ASSERT_EQ(by_shadow.Picture(), picture) << "after byte " << cut;
    // Bytes passed on as they are carry the door's own line ends, LF then
    // CR, which the door never cuts with a flush.
    if (!(shadow.passing_on && literal[cut - 1] == '\n')) {
      ASSERT_EQ(by_shadow_crlf.Picture(), picture) << "behind a CR LF host, after byte " << cut;
    }
    start = cut;
  }
}

TEST(ScreenShadow, SameScreenAfterAFlushAtEveryByte) {
  std::mt19937 random(7);
  const std::string literal = RandomStream(random, 3000);
  std::vector<size_t> cuts;
  for (size_t cut = 1; cut <= literal.size(); ++cut) cuts.push_back(cut);
  ExpectSamePictures(literal, cuts);
}

TEST(ScreenShadow, SameScreenAfterFlushesAnywhere) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    const std::string literal = RandomStream(random, 20000);
    std::vector<size_t> cuts;
    size_t cut = 0;
    while (cut < literal.size()) {
      cut = std::min(literal.size(), cut + 1 + random() % 400);
      cuts.push_back(cut);
    }
    SCOPED_TRACE(seed);
    ExpectSamePictures(literal, cuts);
  }
}

TEST(ScreenShadow, FewerBytesThanTheLiteralStream) {
  std::mt19937 random(3);
  std::string literal = kStart;
  // A race-like stream: dogs erased and drawn again, most of them in place.
  for (int step = 0; step < 40; ++step) {
    for (int lane = 1; lane <= 5; ++lane) {
      const int column = 8 + step * 2 + static_cast<int>(random() % 2);
      literal += "\x1b[" + std::to_string(2 + 2 * lane) + ";" + std::to_string(column) + "H   ";
      literal += "\x1b[1;40;3" + std::to_string(lane) + "m\x1b[" + std::to_string(2 + 2 * lane) +
                 ";" + std::to_string(column + 1) + "H\xd6\xd2\x01";
    }
  }
  const std::string sent = Shadowed({literal});
  EXPECT_LT(sent.size() * 4, literal.size()) << sent.size() << " of " << literal.size();
}

}  // namespace
