// The rules of the caller's minutes, as plain values in and out: the stake,
// the pay-off, the refund of an aborted race, the settlement of each change
// and at the visit's end, and the four limits the main menu checks at the top
// of every turn.
//
// The visit's minutes are 16-bit signed counts, held at the 16-bit limits
// instead of wrapping round: a big win must never reach the BBS as a loss.
#pragma once

#include <cstdint>

// What the visit has won or lost so far, and the same count as the
// adjustment of the minutes used that the BBS is given back.
struct MinuteAccount {
  int16_t net_minutes = 0;
  int16_t used_adjustment = 0;
};

// Net minutes move by `change`, the used adjustment by the opposite.
MinuteAccount Settle(const MinuteAccount& account, int change);
// Minutes at entry plus the visit's change: the minutes left with the net
// minutes (the caller's balance), the minutes used with the used adjustment.
int16_t SettledMinutes(int16_t at_entry, int16_t change);

enum class StakeCheck {
  kTaken,
  kNothing,          // no bet, or none above zero: the entry is asked again
  kMoreThanBalance,  // "Sorry, you do not have that much time!"
};
// A bet is checked against the most the caller may stake (StakeLimit).
StakeCheck CheckStake(int16_t bet, long limit);
// The most a caller may stake: his time balance; and where the BBS takes a
// loss back only from his minute bank, which never goes below nothing, also
// what that bank can still pay: the bank at entry plus what the visit has won
// less what it has lost.
long StakeLimit(int16_t balance, bool has_minute_bank, long bank_at_entry, int16_t net_minutes);
// The changes to settle: a stake is taken when it is placed, an aborted race
// gives it back, and a win or second place pays the ratio times the stake.
int StakeChange(int16_t bet);
int RefundChange(int16_t bet);
// The ratio times the stake, for a caller whose balance is `balance` with the
// stake taken: never below nothing (a ratio below 0 pays nothing), and never
// more than takes the balance to the most minutes the drop files hold.
int16_t PayOff(int16_t ratio, int16_t bet, int16_t balance);

// The four limits.
bool TimeIsUp(int16_t elapsed_minutes, int16_t minutes_at_entry);
bool WinLimitNewlyReached(bool already_reached, int16_t net_minutes, int16_t max_win_per_day);
bool RacesNewlyUsedUp(bool already_used_up, int16_t races_left_today);
bool OutOfTime(int16_t balance);
// The minutes of the door's own clock still left, which the menus and the
// win limit show: the minutes at entry less those spent in the door.
int16_t ActualMinutesLeft(int16_t minutes_at_entry, int16_t elapsed_minutes);
