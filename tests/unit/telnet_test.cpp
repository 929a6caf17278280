// Telnet on the caller's line: what the game gets of the caller's bytes and
// what the door answers, whole and split at every position.
#include "platform/telnet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::TelnetState;

// Bytes as written with "IAC", "WILL" ... spelt out.
constexpr char IAC[] = "\xff";
constexpr char WILL[] = "\xfb";
constexpr char WONT[] = "\xfc";
constexpr char DO[] = "\xfd";
constexpr char DONT[] = "\xfe";
constexpr char SB[] = "\xfa";
constexpr char SE[] = "\xf0";
constexpr char BINARY[] = "\x00";
constexpr char ECHO_[] = "\x01";
constexpr char SGA[] = "\x03";
constexpr char TTYPE[] = "\x18";
constexpr char NAWS[] = "\x1f";

std::string Bytes(std::initializer_list<std::string_view> parts) {
  std::string bytes;
  for (std::string_view part : parts) bytes += part.empty() ? std::string(1, '\0') : part;
  return bytes;
}
std::string Command(const char* verb, const char* option) {
  return Bytes({IAC, verb, option});
}

struct TelnetCase {
  const char* label;
  bool started;  // the door has asked for character mode first
  std::string input;
  std::string data;
  std::string replies;
};

struct Result {
  std::string data;
  std::string replies;
};

Result Feed(const TelnetCase& test, const std::vector<std::string_view>& reads) {
  TelnetState state;
  std::string request;
  if (test.started) platform::TelnetStart(state, request);
  Result result;
  for (std::string_view read : reads) {
    platform::TelnetReceive(state, read, result.data, result.replies);
  }
  return result;
}

std::string LongSubnegotiation() {
  return std::string(platform::kTelnetSubnegotiationLimit + 88, 'x');
}

const std::vector<TelnetCase> kCases = {
    {"PlainKeys", true, "P10\x1b[A", "P10\x1b[A", ""},
    {"DoubledIacIsOne255", true, Bytes({"a", IAC, IAC, "b"}),
     "a\xff"
     "b",
     ""},
    {"CrLfIsOneCr", true, "Rex\r\nP", "Rex\rP", ""},
    {"CrNulIsOneCr", true, Bytes({"Rex\r", "", "P"}), "Rex\rP", ""},
    {"CrCrLf", true, "\r\r\n", "\r\r", ""},
    {"BareLfIsOneCr", true, "Rex\nP\n\n", "Rex\rP\r\r", ""},
    {"CrThenKeyThenLf", true, "\rk\n", "\rk\r", ""},
    {"CommandBetweenCrAndLf", true, Bytes({"Rex\r", IAC, "\xf1", "\nP"}), "Rex\rP", ""},
    {"NegotiationBetweenCrAndNul", true, Bytes({"\r", IAC, WILL, NAWS, "", "P"}), "\rP",
     Command(DONT, NAWS)},
    {"SubnegotiationBetweenCrAndLf", true,
     Bytes({"\r", IAC, SB, NAWS, "", "P", "", "\x18", IAC, SE, "\n"}), "\r", ""},
    {"Literal255BetweenCrAndLf", true, Bytes({"\r", IAC, IAC, "\n"}), "\r\xff\r", ""},
    {"ConfirmationsOfTheRequestAreNotAnswered", true,
     Command(DO, ECHO_) + Command(DO, SGA) + Command(WILL, SGA) + Command(DO, ECHO_), "", ""},
    {"RefusalsOfTheRequestAreNotAnswered", true,
     Command(DONT, ECHO_) + Command(WONT, SGA) + Command(DONT, ECHO_), "", ""},
    {"UnsupportedOptionsAreRefused", true,
     Command(DO, TTYPE) + "k" + Command(WILL, NAWS) + Command(WILL, ECHO_), "k",
     Command(WONT, TTYPE) + Command(DONT, NAWS) + Command(DONT, ECHO_)},
    {"BinaryIsAgreedOnce", true,
     Command(DO, BINARY) + Command(WILL, BINARY) + Command(DO, BINARY) + Command(WILL, BINARY), "",
     Command(WILL, BINARY) + Command(DO, BINARY)},
    {"EchoTurnedOffIsConfirmedOnce", true,
     Command(DO, ECHO_) + Command(DONT, ECHO_) + Command(DONT, ECHO_) + Command(DO, ECHO_), "",
     Command(WONT, ECHO_) + Command(WILL, ECHO_)},
    {"WithoutTheRequestEchoIsAgreed", false, Command(DO, ECHO_) + Command(DO, SGA), "",
     Command(WILL, ECHO_) + Command(WILL, SGA)},
    {"SubnegotiationIsDropped", true,
     Bytes({"a", IAC, SB, NAWS, "", "P", "", "\x18", IAC, SE, "b"}), "ab", ""},
    {"SubnegotiationWithDoubledIac", true,
     Bytes({IAC, SB, TTYPE, "", "x", IAC, IAC, "y", IAC, SE, "k"}), "k", ""},
    {"CommandInsideSubnegotiationEndsIt", true, Bytes({IAC, SB, TTYPE, "ab", IAC, WILL, NAWS, "k"}),
     "k", Command(DONT, NAWS)},
    {"EndlessSubnegotiationIsGivenUp", true, Bytes({IAC, SB, TTYPE}) + LongSubnegotiation() + "k",
     std::string(88, 'x') + "k", ""},
    {"OtherCommandsMeanNothing", true,
     Bytes({"a", IAC, "\xf1", IAC, "\xf6", IAC, "\xf9", IAC, "A", IAC, SE, "b"}), "ab", ""},
    {"NegotiationInTheMiddleOfABet", true,
     Bytes({"1", IAC, WILL, NAWS, IAC, SB, NAWS, "", "P", "", "\x18", IAC, SE, "0", IAC, DO, TTYPE,
            "\r", ""}),
     "10\r", Command(DONT, NAWS) + Command(WONT, TTYPE)},
};

TEST(TelnetInput, GivesTheGameOnlyKeysHoweverTheReadsFall) {
  for (const TelnetCase& test : kCases) {
    SCOPED_TRACE(test.label);
    const std::string_view input = test.input;
    for (size_t split = 0; split <= input.size(); ++split) {
      const Result result = Feed(test, {input.substr(0, split), input.substr(split)});
      EXPECT_EQ(result.data, test.data) << "split at " << split;
      EXPECT_EQ(result.replies, test.replies) << "split at " << split;
    }
    std::vector<std::string_view> bytes;
    for (size_t index = 0; index < input.size(); ++index) bytes.push_back(input.substr(index, 1));
    const Result result = Feed(test, bytes);
    EXPECT_EQ(result.data, test.data) << "byte by byte";
    EXPECT_EQ(result.replies, test.replies) << "byte by byte";
  }
}

TEST(TelnetStart, AsksForCharacterMode) {
  TelnetState state;
  std::string request;
  platform::TelnetStart(state, request);
  EXPECT_EQ(request, Command(WILL, ECHO_) + Command(WILL, SGA) + Command(DO, SGA));
}

TEST(TelnetInput, AFloodOfNegotiationGivesNoKeysAndOneRefusalEach) {
  TelnetState state;
  std::string request;
  platform::TelnetStart(state, request);
  std::string flood;
  while (flood.size() < 100 * 1024) {
    flood += Command(DO, ECHO_) + Command(WILL, "\xc8") + Command(WILL, SGA);
  }
  std::string data;
  std::string replies;
  platform::TelnetReceive(state, flood, data, replies);
  EXPECT_EQ(data, "");
  std::string refusals;
  for (size_t count = 0; count < flood.size() / 9; ++count) refusals += Command(DONT, "\xc8");
  EXPECT_EQ(replies, refusals);
}

TEST(TelnetOutput, Byte255IsDoubled) {
  std::string out;
  for (uint8_t byte : {uint8_t{'a'}, uint8_t{255}, uint8_t{0}, uint8_t{254}}) {
    platform::TelnetEscape(byte, out);
  }
  EXPECT_EQ(out, Bytes({"a", IAC, IAC, "", "\xfe"}));
}

}  // namespace
