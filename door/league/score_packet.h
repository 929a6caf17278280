// The score packet: one board's standings as a small text file that the
// boards' mailers carry. Lines end in CR LF, fields are parted by a TAB:
//
//   ZARVO-LEAGUE  2  DOGS  1:100/1  1772704800  2026-03-05T10:00:00Z
//   BOARD  The Barkmoor BBS
//   DOG  35  12  Ann Caller  Rex            the ten best dogs at most, best first:
//   ...                                     races, wins, owner, dog
//   SIG  3f9c...                            128 hexadecimal digits
//   END  329  4F2C1A0B
//
// The first line: the format's version, the league, the sender's address, a
// sequence number that only grows and the UTC time the packet was made. The
// SIG line: the sender's Ed25519 signature of every byte before it. The
// last line: the length of everything before it and the CRC-32 of those
// bytes. Names are code page 437 bytes without control bytes; a whole
// packet is at most 16 KiB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "door/league/ftn_address.h"
#include "door/league/league_key.h"

// A time in seconds since 1970 as UTC, by strftime's `format`.
std::string UtcTime(int64_t seconds, const char* format);

inline constexpr int kPacketVersion = 2;
inline constexpr size_t kPacketLimit = 16384;
inline constexpr size_t kPacketDogs = 10;
inline constexpr size_t kBoardNameWidth = 80;

struct PacketDog {
  int32_t races = 0;
  int32_t wins = 0;
  std::string owner;
  std::string dog;
};

struct ScorePacket {
  std::string league;
  FtnAddress sender;
  uint64_t sequence = 0;
  int64_t made = 0;  // seconds since 1970, UTC
  std::string board;
  std::vector<PacketDog> dogs;
  // Of a decoded packet: the bytes before its SIG line, and what that says.
  size_t signed_length = 0;
  Signature signature{};
};

// CRC-32 as zip and PNG compute it.
uint32_t Crc32(std::string_view bytes);

// Names are made fit to travel: control bytes become question marks, each
// is cut to its width, and an empty one becomes a question mark. Signed with
// `key`, which must be the sender's.
std::string EncodePacket(const ScorePacket& packet, const LeagueKey& key);
// The packet at the start of `bytes`, checked whole (but not its signature:
// PacketSignedBy); its length in *length. False with the reason in *fault.
bool DecodePacket(std::string_view bytes, ScorePacket* packet, size_t* length, std::string* fault);
// The decoded packet's signature holds for the bytes it came in.
bool PacketSignedBy(std::string_view bytes, const ScorePacket& packet, const PublicKey& key);
// The lines after the first and before the SIG line: what the packet says
// of the board, without when and in which order it was sent.
std::string_view PacketBody(std::string_view packet_bytes);

// Eight letters or digits and ".ZVL": four that mark the board that sends
// the file on (`carrier`: the signer itself, or a board relaying it), four
// from the signer and the sequence, so that each packet has a name of its
// own.
std::string PacketFileName(const FtnAddress& carrier, const FtnAddress& signer, uint64_t sequence);
// The four letters that begin the names of the files `carrier` sends.
std::string CarrierMark(const FtnAddress& carrier);
// A name the mailer may have given a packet: any case, and the ".1" a mailer
// adds, or the ".ZV0" it makes, when a file of that name is already there.
bool IsPacketFileName(std::string_view name);
