// This board's league key and the signatures made with it: Ed25519 through
// libsodium. ZVLEAGUE.KEY in the door's directory holds the key pair, made
// once by `zarvo --league-key` and readable by its owner only:
//
//   ZARVO-LEAGUE-KEY  1
//   SEED    64 hexadecimal digits: the secret the pair is made from
//   PUBLIC  64 hexadecimal digits: what the other boards' Member lines carry
//
// lines ended by CR LF, fields parted by a TAB.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/file_error.h"

inline constexpr char kLeagueKeyFileName[] = "ZVLEAGUE.KEY";

using PublicKey = std::array<uint8_t, 32>;
using Signature = std::array<uint8_t, 64>;

struct LeagueKey {
  std::array<uint8_t, 32> seed{};
  std::array<uint8_t, 64> secret{};  // as libsodium signs with it
  PublicKey public_key{};
};

// Lower-case hexadecimal digits, two a byte.
std::string HexText(const uint8_t* bytes, size_t size);
// Exactly 2 * size hexadecimal digits, in either case.
bool ParseHex(std::string_view text, uint8_t* bytes, size_t size);

// The key pair made from key->seed; false when libsodium cannot start.
bool KeyFromSeed(LeagueKey* key);

Signature SignBytes(const LeagueKey& key, std::string_view bytes);
bool SignatureHolds(const PublicKey& key, std::string_view bytes, const Signature& signature);

// ZVLEAGUE.KEY read, or made when there is none (*made then says so);
// common::kDiskReadError with the reason as the error's detail for a file
// that is not a whole key.
common::FileError ReadLeagueKey(LeagueKey* key);
common::FileError ReadOrMakeLeagueKey(LeagueKey* key, bool* made);
