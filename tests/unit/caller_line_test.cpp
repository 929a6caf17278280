// The terminal operations of a remote caller, on a line opened as DOOR32.SYS
// names it: one end of a socket pair, the other end standing for the caller.
// The bytes each operation sends are read off the caller's end, with and
// without the screen shadow; closing that end is a carrier loss, which must
// reach the visit end start-up registers (here one that reports it back).
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "door/screen/screen_areas.h"
#include "door/state/visit_state.h"
#include "door/terminal/caller_line.h"
#include "door/terminal/end_hooks.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "platform/console.h"
#include "platform/line.h"

namespace {

enum class End { kNone, kClose, kCarrierLost, kTimedOut, kLineUnusable };

// The visit's ends never return; the test's own leave by this exception, so
// that the test goes on in the same process and sees which end was reached.
struct VisitEnded {
  End end;
};

void RegisterTestEnds() {
  SetEndHooks({[] { throw VisitEnded{End::kClose}; }, [] { throw VisitEnded{End::kCarrierLost}; },
               [] { throw VisitEnded{End::kTimedOut}; },
               [] { throw VisitEnded{End::kLineUnusable}; }});
}

template <typename Operation>
End EndOf(Operation operation) {
  try {
    operation();
  } catch (const VisitEnded& ended) {
    return ended.end;
  }
  return End::kNone;
}

constexpr int16_t kPort = 1;

class CallerLine : public ::testing::Test {
 protected:
  // The door's side opens the line as start-up does.
  void Open(bool ansi, bool exact_output) {
    visit = VisitState{};
    visit.port_number = kPort;
    visit.ansi = ansi;
    visit.exact_output = exact_output;
    FillColourTable();
    platform::ConsoleResetModel();
    platform::ConsoleWindow(1, 1, 80, 24);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0);
    visit.line_handle = ends_[0];
    RegisterTestEnds();
    ASSERT_EQ(EndOf(OpenRemotePort), End::kNone);
  }

  void TearDown() override {
    platform::LineDeinit();
    SetEndHooks({});
    for (int& fd : ends_) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
  }

  // What reached the caller once the door flushed its output.
  std::string Sent() {
    platform::LineFlush();
    std::string bytes;
    char chunk[4096];
    ssize_t got = 0;
    while ((got = recv(ends_[1], chunk, sizeof chunk, MSG_DONTWAIT)) > 0) {
      bytes.append(chunk, static_cast<size_t>(got));
    }
    return bytes;
  }

  void Type(const std::string& keys) {
    ASSERT_EQ(send(ends_[1], keys.data(), keys.size(), 0), static_cast<ssize_t>(keys.size()));
  }

  void HangUp() {
    close(ends_[1]);
    ends_[1] = -1;
  }

  int ends_[2] = {-1, -1};  // the door's, the caller's
};

// Each row from `first` down to `last`: the cursor at `column`, then `then`.
std::string RowByRow(int first, int last, int column, const std::string& then) {
  std::string bytes;
  for (int row = first; row >= last; --row) {
    bytes += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H" + then;
  }
  return bytes;
}

struct BytesCase {
  const char* label;
  bool ansi;
  void (*operation)();
  std::string sent;
};

void PrintTo(const BytesCase& test, std::ostream* out) {
  *out << test.label;
}

class ExactBytes : public CallerLine, public ::testing::WithParamInterface<BytesCase> {};

// --exact-output: the line carries the door's bytes as they are.
TEST_P(ExactBytes, AreWhatTheOperationWrites) {
  ASSERT_NO_FATAL_FAILURE(Open(GetParam().ansi, true));
  ASSERT_EQ(Sent(), "");
  EXPECT_EQ(EndOf(GetParam().operation), End::kNone);
  EXPECT_EQ(Sent(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, ExactBytes,
    ::testing::Values(
        BytesCase{"CursorMove", true, [] { MoveCursor(5, 10); }, "\x1b[5;10H"},
        BytesCase{"CursorHomeInFull", true, [] { MoveCursor(1, 1); }, "\x1b[1;1H"},
        BytesCase{"TextAt", true, [] { SendTextAt(3, 7, "Woof"); }, "\x1b[3;7HWoof"},
        BytesCase{"ColourChange", true, [] { SetColour(kYellow); }, "\x1b[1;40;33m"},
        BytesCase{"ColourOnBrown", true, [] { SetColour(kWhiteOnBrown); }, "\x1b[1;43;37m"},
        BytesCase{"NoColourWithoutAnsi", false,
                  [] {
                    SetColour(kYellow);
                    SendText("x");
                  },
                  "x"},
        BytesCase{"LineEndIsLfCr", true, [] { SendLine("Hi"); }, "Hi\n\r"},
        BytesCase{"TextCutTo80", true, [] { SendText(std::string(81, 'a')); },
                  std::string(80, 'a')},
        // A clear before any colour of the door's gets the door's background
        // first, as does one after the title's brown; one after a colour of
        // the door's black background needs none.
        BytesCase{"BellAndClearScreen", true,
                  [] {
                    SendBell();
                    ClearScreen();
                  },
                  "\a\x1b[0;40;37m\f"},
        BytesCase{"ClearScreenAfterAColour", true,
                  [] {
                    SetColour(kYellow);
                    ClearScreen();
                  },
                  "\x1b[1;40;33m\f"},
        BytesCase{"ClearScreenAfterTheBrown", true,
                  [] {
                    SetColour(kWhiteOnBrown);
                    ClearScreen();
                  },
                  "\x1b[1;43;37m\x1b[0;40;37m\f"},
        BytesCase{"ClearScreenWithoutAnsi", false, ClearScreen, "\f"},
        BytesCase{"ClearedMessageLine", true, ClearMessageLine,
                  "\x1b[16;3H" + std::string(76, ' ')},
        BytesCase{"ClearedMenuArea", true, ClearMenuArea, RowByRow(23, 18, 33, "\x1b[K")},
        BytesCase{"ClearedUpperRows", true, ClearUpperRows, RowByRow(14, 1, 1, "\x1b[K")}),
    [](const ::testing::TestParamInfo<BytesCase>& test) { return std::string(test.param.label); });

struct ShadowCase {
  const char* label;
  void (*operation)();
  std::string exact;     // with --exact-output
  std::string shadowed;  // through the screen shadow
};

void PrintTo(const ShadowCase& test, std::ostream* out) {
  *out << test.label;
}

class ShadowOrExact : public CallerLine,
                      public ::testing::WithParamInterface<std::tuple<ShadowCase, bool>> {};

// An ANSI caller gets only what changes on his screen; --exact-output gets
// every byte the door writes. Both start on a screen cleared in grey.
TEST_P(ShadowOrExact, SendWhatTheScreenNeeds) {
  const auto& [test, exact] = GetParam();
  ASSERT_NO_FATAL_FAILURE(Open(true, exact));
  SetColour(kGrey);
  ClearScreen();
  ASSERT_EQ(Sent(), "\x1b[0;40;37m\f");
  EXPECT_EQ(EndOf(test.operation), End::kNone);
  EXPECT_EQ(Sent(), exact ? test.exact : test.shadowed);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, ShadowOrExact,
    ::testing::Combine(
        ::testing::Values(ShadowCase{"ColourSetTwice",
                                     [] {
                                       SetColour(kYellow);
                                       SetColour(kYellow);
                                       SendText("A");
                                     },
                                     "\x1b[1;40;33m\x1b[1;40;33mA", "\x1b[1;33mA"},
                          ShadowCase{"CursorMoveInShort", [] { SendTextAt(7, 1, "x"); },
                                     "\x1b[7;1Hx", "\x1b[7Hx"},
                          ShadowCase{"BlankLineClearedOnlyMovesTheCursor", ClearMessageLine,
                                     "\x1b[16;3H" + std::string(76, ' '), "\x1b[16;79H"},
                          ShadowCase{"RedrawnAfterAFlushSendsNothingAgain",
                                     [] {
                                       SendTextAt(4, 8, "Dog");
                                       platform::LineFlush();
                                       SendTextAt(4, 8, "Dog");
                                     },
                                     "\x1b[4;8HDog\x1b[4;8HDog", "\x1b[4;8HDog"},
                          ShadowCase{"MenuErasedAndRedrawn",
                                     [] {
                                       SendTextAt(20, 33, "Option");
                                       platform::LineFlush();
                                       ClearMenuArea();
                                       SendTextAt(20, 33, "Option");
                                     },
                                     "\x1b[20;33HOption" + RowByRow(23, 18, 33, "\x1b[K") +
                                         "\x1b[20;33HOption",
                                     "\x1b[20;33HOption"}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<ShadowCase, bool>>& test) {
      return std::string(std::get<0>(test.param).label) +
             (std::get<1>(test.param) ? "_Exact" : "_Shadowed");
    });

struct HangUpCase {
  const char* label;
  std::string typed;  // by the caller before he hangs up
  bool hang_up;
  void (*then)();  // what the door does next
  End end;
};

void PrintTo(const HangUpCase& test, std::ostream* out) {
  *out << test.label;
}

class CarrierLoss : public CallerLine, public ::testing::WithParamInterface<HangUpCase> {};

TEST_P(CarrierLoss, ReachesTheVisitEnd) {
  ASSERT_NO_FATAL_FAILURE(Open(true, false));
  ASSERT_NO_FATAL_FAILURE(Type(GetParam().typed));
  if (GetParam().hang_up) HangUp();
  EXPECT_EQ(EndOf(GetParam().then), GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, CarrierLoss,
    ::testing::Values(HangUpCase{"NotOnALiveLine", "y", false,
                                 [] {
                                   CheckCarrier();
                                   EXPECT_EQ(WaitKey(), 'y');
                                 },
                                 End::kNone},
                      HangUpCase{"AtTheCarrierTest", "", true, CheckCarrier, End::kCarrierLost},
                      HangUpCase{"AtTheNextWait", "", true, [] { WaitKey(); }, End::kCarrierLost},
                      HangUpCase{"AfterTheKeysTypedBeforeIt", "y", true,
                                 [] {
                                   EXPECT_EQ(WaitKey(), 'y');
                                   WaitKey();
                                 },
                                 End::kCarrierLost},
                      // Output tests the carrier as the line last saw it; the flush looks.
                      HangUpCase{"NotByOutputAlone", "", true,
                                 [] {
                                   SendText("a");
                                   MoveCursor(2, 2);
                                 },
                                 End::kNone},
                      HangUpCase{"AtTheOutputAfterAFlush", "", true,
                                 [] {
                                   SendText("a");
                                   platform::LineFlush();
                                   SendText("b");
                                 },
                                 End::kCarrierLost}),
    [](const ::testing::TestParamInfo<HangUpCase>& test) { return std::string(test.param.label); });

}  // namespace
