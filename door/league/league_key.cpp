/*
 * Makes, reads and checks the board's key pair, and signs and verifies bytes with it. The seed is
 * what the pair is derived from: DecodeKeyFile reads it, has KeyFromSeed work out the other two
 * parts and compares the result with the public key in the file. ReadOrMakeLeagueKey makes a new
 * seed only when there is no file. The functions that call libsodium's signing or random routines
 * go through SodiumReady first, because the library has to be initialised before use.
 */
#include "door/league/league_key.h"

#include <sodium.h>

#include <vector>

#include "common/file_io.h"

namespace {

constexpr char kKeyMagic[] = "ZARVO-LEAGUE-KEY\t1";
constexpr size_t kKeyFileLimit = 1024;

// sodium_init gives 1 when the library was already started, so that counts as ready too. The
// static keeps the first answer for the rest of the run.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string EncodeKeyFile(const LeagueKey& key) {
  return std::string(kKeyMagic) + "\r\nSEED\t" + HexText(key.seed.data(), key.seed.size()) +
         "\r\nPUBLIC\t" + HexText(key.public_key.data(), key.public_key.size()) + "\r\n";
}

// On failure *key may already hold the seed that was read, so it is to be used only after true.
bool DecodeKeyFile(std::string_view bytes, LeagueKey* key, std::string* problem) {
  const std::vector<std::string> lines = common::SplitLines(bytes);
  PublicKey told{};
  if (lines.size() != 3 || lines[0] != kKeyMagic || lines[1].rfind("SEED\t", 0) != 0 ||
      lines[2].rfind("PUBLIC\t", 0) != 0 ||
      !ParseHex(std::string_view(lines[1]).substr(5), key->seed.data(), key->seed.size()) ||
      !ParseHex(std::string_view(lines[2]).substr(7), told.data(), told.size())) {
    *problem = std::string(kLeagueKeyFileName) + " is not a league key";
    return false;
  }
  if (!KeyFromSeed(key)) {
    *problem = "libsodium cannot be started";
    return false;
  }
  // The public key is derived again from the seed, so a changed digit in either line shows up
  // here.
  if (told != key->public_key) {
    *problem = std::string(kLeagueKeyFileName) + " is damaged: its public key is not its seed's";
    return false;
  }
  return true;
}

}  // namespace

bool KeyFromSeed(LeagueKey* key) {
  return SodiumReady() && crypto_sign_seed_keypair(key->public_key.data(), key->secret.data(),
                                                   key->seed.data()) == 0;
}

// The high half of a byte comes first: 0xAF gives "af".
std::string HexText(const uint8_t* bytes, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * size);
  for (size_t index = 0; index < size; ++index) {
    text += kDigits[bytes[index] >> 4];
    text += kDigits[bytes[index] & 15];
  }
  return text;
}

bool ParseHex(std::string_view text, uint8_t* bytes, size_t size) {
  // The exact length is settled first, so the loop can index two digits for each byte without a
  // further check.
  if (text.size() != 2 * size) return false;
  auto digit = [](char letter) {
    if (letter >= '0' && letter <= '9') return letter - '0';
    if (letter >= 'a' && letter <= 'f') return letter - 'a' + 10;
    if (letter >= 'A' && letter <= 'F') return letter - 'A' + 10;
    return -1;
  };
  for (size_t index = 0; index < size; ++index) {
    const int high = digit(text[2 * index]);
    const int low = digit(text[2 * index + 1]);
    if (high < 0 || low < 0) return false;
    bytes[index] = static_cast<uint8_t>(high * 16 + low);
  }
  return true;
}

Signature SignBytes(const LeagueKey& key, std::string_view bytes) {
  Signature signature{};
  if (SodiumReady()) {
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const uint8_t*>(bytes.data()),
                         bytes.size(), key.secret.data());
  }
  return signature;
}

bool SignatureHolds(const PublicKey& key, std::string_view bytes, const Signature& signature) {
  return SodiumReady() && crypto_sign_verify_detached(
                              signature.data(), reinterpret_cast<const uint8_t*>(bytes.data()),
                              bytes.size(), key.data()) == 0;
}

common::FileError ReadLeagueKey(LeagueKey* key) {
  std::string bytes;
  common::FileError error = common::ReadWholeFile(kLeagueKeyFileName, &bytes, kKeyFileLimit);
  if (error.ok() && !DecodeKeyFile(bytes, key, &error.detail)) error.code = common::kDiskReadError;
  return error;
}

common::FileError ReadOrMakeLeagueKey(LeagueKey* key, bool* made) {
  *made = false;
  common::FileError error = ReadLeagueKey(key);
  // Only a missing file leads to a new key. A damaged or unreadable one is reported instead, since
  // a new pair would no longer match the public key other boards hold.
  if (error.code != common::kFileNotFound) return error;
  if (!SodiumReady()) {
    return {common::kDiskReadError, kLeagueKeyFileName, 0, "libsodium cannot be started"};
  }
  randombytes_buf(key->seed.data(), key->seed.size());
  if (!KeyFromSeed(key)) {
    return {common::kDiskReadError, kLeagueKeyFileName, 0, "libsodium cannot make a key"};
  }
  error = common::CreatePrivateFile(kLeagueKeyFileName, EncodeKeyFile(*key), made);
  if (!error.ok() || *made) return error;
  // Another run made one at the same moment: that one stands.
  return ReadLeagueKey(key);
}
