// Keys from the caller's line and the sysop's keyboard, with the two-minute
// inactivity time-out. A key is one byte; terminal escape sequences are not
// translated.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What a room above the terminal does at the key waits (on a multi-node
// board, the pages of the other nodes). `look` is called at every turn of a
// key wait that finds no key; it may draw, and it gives the monotonic time by
// which it wants to look again. `key_taken` is called with every key a wait
// returns, before that key is acted on. While one is watched, key waits also
// wake when an entry of `directory` is made or removed.
struct KeyWaitWatch {
  int64_t (*look)();
  void (*key_taken)();
  const char* directory;
};
void WatchKeyWaits(const KeyWaitWatch& watch);

// Waits for a key and returns it; the minus key (Alt-X's second code) is
// passed over.
uint8_t WaitKey();
// As WaitKey, but gives 0 as soon as the caller's time in the door is up
// (his minutes at entry have passed on the door's clock).
uint8_t WaitKeyInTime();
// Waits for keys until one whose upper-case form is in `keys`; others are
// ignored. Returns that upper-case key.
char WaitForOneOf(std::string_view keys);
// One look at the line and the keyboard: the key, or 0 when none is waiting.
uint8_t PollKey();
// The line typed up to Enter, at most 80 bytes. Control bytes (0 to 31 and
// 127) other than Backspace and Enter are not taken, bytes 128 to 255 are.
std::string ReadText();
// Up to three digits typed up to Enter; empty when none.
std::string ReadDigits();
void HitAnyKey();
