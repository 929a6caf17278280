#include "door/state/money_rules.h"

#include <gtest/gtest.h>

#include "common/zarvo_cfg.h"

namespace {

TEST(MoneyRules, SettlementMovesNetAndAdjustmentOppositelyWithinSixteenBits) {
  struct Case {
    const char* label;
    MinuteAccount before;
    int change;
    int16_t net;
    int16_t adjustment;
  };
  const Case cases[] = {
      {"Stake", {0, 0}, StakeChange(10), -10, 10},
      {"Refund", {-10, 10}, RefundChange(10), 0, 0},
      {"Win", {-10, 10}, PayOff(3, 10, 50), 20, -20},
      {"HeldAtTheTop", {32000, -32000}, 1000, 32767, -32768},
      {"HeldAtTheBottom", {-32000, 32000}, -1000, -32768, 32767},
  };
  for (const Case& test : cases) {
    const MinuteAccount after = Settle(test.before, test.change);
    EXPECT_EQ(after.net_minutes, test.net) << test.label;
    EXPECT_EQ(after.used_adjustment, test.adjustment) << test.label;
  }
}

TEST(MoneyRules, SettledMinutesAreHeldAtTheSixteenBitLimits) {
  struct Case {
    int16_t at_entry;
    int16_t change;
    int16_t settled;
  };
  const Case cases[] = {
      {30, 10, 40}, {40, -10, 30}, {60, -15, 45}, {32000, 32000, 32767}, {-32000, -32000, -32768},
      {5, -5, 0},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(SettledMinutes(test.at_entry, test.change), test.settled)
        << test.at_entry << " and " << test.change;
  }
}

TEST(MoneyRules, StakeAndRefundAreOppositeChangesAndThePayOffNeverWraps) {
  struct Case {
    int16_t ratio;
    int16_t bet;
    int16_t balance;  // with the stake taken
    int stake;
    int refund;
    int16_t pay_off;
  };
  const Case cases[] = {
      {2, 7, 53, -7, 7, 14},
      {0, 7, 53, -7, 7, 0},
      {1, 1, 0, -1, 1, 1},
      {999, 999, 0, -999, 999, 32767},   // never wraps round to a loss
      {-9999, 1, 59, -1, 1, 0},          // never takes from the balance
      {31, 999, 32000, -999, 999, 767},  // never past the most the files hold
      {31, 999, 32767, -999, 999, 0},
      {31, 999, -5, -999, 999, 30969},  // a balance below nothing is none
  };
  for (const Case& test : cases) {
    EXPECT_EQ(StakeChange(test.bet), test.stake) << test.bet;
    EXPECT_EQ(RefundChange(test.bet), test.refund) << test.bet;
    EXPECT_EQ(PayOff(test.ratio, test.bet, test.balance), test.pay_off)
        << test.ratio << " times " << test.bet << " on " << test.balance;
  }
}

// The largest accepted ratio pays the largest bet in full from the largest
// balance the win limit leaves; one more would not fit the counts.
TEST(MoneyRules, TheLargestRatioFitsTheMinutesCounts) {
  const int largest_balance = common::kMostMinutesAtEntry + common::kLargestWinLimit - 1;
  const auto after_a_win = [&](int ratio) {
    return largest_balance - common::kLargestBet + ratio * common::kLargestBet;
  };
  EXPECT_EQ(common::kLargestPayOffRatio, 31);
  EXPECT_LE(after_a_win(common::kLargestPayOffRatio), common::kMostMinutes);
  EXPECT_GT(after_a_win(common::kLargestPayOffRatio + 1), common::kMostMinutes);
}

TEST(MoneyRules, AStakeIsTakenWhenAboveNothingAndWithinTheBalance) {
  struct Case {
    int16_t bet;
    int16_t balance;
    StakeCheck check;
  };
  const Case cases[] = {
      {5, 10, StakeCheck::kTaken},
      {10, 10, StakeCheck::kTaken},
      {11, 10, StakeCheck::kMoreThanBalance},
      {0, 10, StakeCheck::kNothing},
      {0, 0, StakeCheck::kNothing},
      {1, 0, StakeCheck::kMoreThanBalance},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(CheckStake(test.bet, test.balance), test.check) << test.bet << " of " << test.balance;
  }
}

TEST(MoneyRules, AMinuteBankBoundsTheStakeByWhatItCanStillPay) {
  struct Case {
    int16_t balance;
    bool has_minute_bank;
    long bank_at_entry;
    int16_t net_minutes;
    long limit;
  };
  const Case cases[] = {
      {60, false, 0, 0, 60},   // no bank: the time balance alone
      {60, true, 0, 0, 0},     // an empty bank can pay no loss
      {60, true, 10, 0, 10},   //
      {55, true, 10, -5, 5},   // a loss already taken from it
      {80, true, 10, 20, 30},  // winnings in this visit can be staked again
      {60, true, 500, 0, 60},  // a full bank: the time balance
  };
  for (const Case& test : cases) {
    EXPECT_EQ(StakeLimit(test.balance, test.has_minute_bank, test.bank_at_entry, test.net_minutes),
              test.limit)
        << test.bank_at_entry << " in the bank, net " << test.net_minutes;
  }
}

TEST(MoneyRules, TheFourLimits) {
  struct Case {
    const char* label;
    bool result;
    bool expected;
  };
  const Case cases[] = {
      {"TimeLeft", TimeIsUp(29, 30), false},
      {"TimeUpExactly", TimeIsUp(30, 30), true},
      {"TimeOver", TimeIsUp(31, 30), true},
      {"WinBelowLimit", WinLimitNewlyReached(false, 19, 20), false},
      {"WinAtLimit", WinLimitNewlyReached(false, 20, 20), true},
      {"WinLimitAlreadyMet", WinLimitNewlyReached(true, 25, 20), false},
      {"RacesLeft", RacesNewlyUsedUp(false, 1), false},
      {"RacesUsedUp", RacesNewlyUsedUp(false, 0), true},
      {"RacesAlreadyMarked", RacesNewlyUsedUp(true, 0), false},
      {"MinutesLeft", OutOfTime(1), false},
      {"NoMinutesLeft", OutOfTime(0), true},
  };
  for (const Case& test : cases) EXPECT_EQ(test.result, test.expected) << test.label;
}

TEST(MoneyRules, ActualMinutesLeftAreTheMinutesAtEntryLessThoseSpent) {
  struct Case {
    int16_t at_entry;
    int16_t elapsed;
    int16_t left;
  };
  const Case cases[] = {{60, 0, 60}, {60, 15, 45}, {30, 30, 0}, {30, 31, -1}};
  for (const Case& test : cases) {
    EXPECT_EQ(ActualMinutesLeft(test.at_entry, test.elapsed), test.left)
        << test.at_entry << " less " << test.elapsed;
  }
}

}  // namespace
