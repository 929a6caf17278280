// Telnet on the caller's line, as a state machine fed whatever each read
// returned. What the caller sends is freed of commands, option negotiation
// and subnegotiation, however a read splits them, and his Enter (CR LF or
// CR NUL, commands between them or not, or a bare LF from a client that
// sends no CR) becomes one CR. What the door sends has byte 255 doubled.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// A subnegotiation longer than this is given up: what came of it is dropped,
// and the bytes after it are the caller's again.
constexpr size_t kTelnetSubnegotiationLimit = 512;

struct TelnetState {
  enum class Phase : uint8_t { kData, kCommand, kOption, kSub, kSubCommand };
  enum Option : uint8_t { kOff, kOn, kAsked };
  Phase phase = Phase::kData;
  bool after_cr = false;  // the last data byte was a CR: an LF or NUL ends its Enter
  uint8_t verb = 0;       // WILL, WONT, DO or DONT, waiting for its option
  size_t sub_length = 0;
  // Each option on the door's side (WILL, WONT) and on the caller's (DO, DONT).
  std::array<Option, 256> ours{};
  std::array<Option, 256> theirs{};
};

// Asks for character mode: WILL ECHO, WILL SUPPRESS-GO-AHEAD and
// DO SUPPRESS-GO-AHEAD, appended to `replies`.
void TelnetStart(TelnetState& state, std::string& replies);
// Appends the caller's data bytes of `bytes` to `data`, and the answers to his
// negotiation to `replies`. A request for an option the door does not take
// part in is refused; one that changes nothing (the confirmation of the door's
// own request, the repeat of an agreed one) is not answered, so negotiation
// cannot loop.
void TelnetReceive(TelnetState& state, std::string_view bytes, std::string& data,
                   std::string& replies);
// Appends `byte` as a telnet line carries it.
void TelnetEscape(uint8_t byte, std::string& out);

}  // namespace platform
