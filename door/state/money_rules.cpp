#include "door/state/money_rules.h"

#include <algorithm>

#include "common/zarvo_cfg.h"

namespace {

int16_t Saturated(int value) {
  return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

}  // namespace

MinuteAccount Settle(const MinuteAccount& account, int change) {
  return {Saturated(account.net_minutes + change), Saturated(account.used_adjustment - change)};
}

int16_t SettledMinutes(int16_t at_entry, int16_t change) {
  return Saturated(at_entry + change);
}

StakeCheck CheckStake(int16_t bet, long limit) {
  if (bet > limit) return StakeCheck::kMoreThanBalance;
  if (bet <= 0) return StakeCheck::kNothing;
  return StakeCheck::kTaken;
}

long StakeLimit(int16_t balance, bool has_minute_bank, long bank_at_entry, int16_t net_minutes) {
  if (!has_minute_bank) return balance;
  return std::min<long>(balance, bank_at_entry + net_minutes);
}

int StakeChange(int16_t bet) {
  return -bet;
}

int RefundChange(int16_t bet) {
  return bet;
}

int16_t PayOff(int16_t ratio, int16_t bet, int16_t balance) {
  const int room = std::max(0, common::kMostMinutes - std::max<int>(balance, 0));
  return static_cast<int16_t>(std::clamp(ratio * bet, 0, room));
}

bool TimeIsUp(int16_t elapsed_minutes, int16_t minutes_at_entry) {
  return elapsed_minutes >= minutes_at_entry;
}

bool WinLimitNewlyReached(bool already_reached, int16_t net_minutes, int16_t max_win_per_day) {
  return !already_reached && net_minutes >= max_win_per_day;
}

bool RacesNewlyUsedUp(bool already_used_up, int16_t races_left_today) {
  return !already_used_up && races_left_today == 0;
}

bool OutOfTime(int16_t balance) {
  return balance == 0;
}

int16_t ActualMinutesLeft(int16_t minutes_at_entry, int16_t elapsed_minutes) {
  return static_cast<int16_t>(minutes_at_entry - elapsed_minutes);
}
