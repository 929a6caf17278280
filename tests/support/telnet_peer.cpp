/*
 * Splits a telnet stream into screen data, which Take returns, and finished commands, which it
 * keeps for Count to match byte for byte. The parser's state and the partial command outlive a
 * call, so a command may be cut anywhere between two reads.
 */
#include "tests/support/telnet_peer.h"

#include <algorithm>

namespace host {

namespace {

constexpr unsigned char kIac = 255;
constexpr unsigned char kSb = 250;
constexpr unsigned char kSe = 240;
constexpr unsigned char kWill = 251;
constexpr unsigned char kDont = 254;

}  // namespace

std::string TelnetPeer::Take(std::string_view bytes) {
  std::string data;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::kData:
        if (byte == kIac) {
          command_.assign(1, c);
          state_ = State::kCommand;
        } else {
          data += c;
        }
        break;
      case State::kCommand:
        command_ += c;
        // A doubled IAC stands for one data byte: 255 255 adds a single 255 and records no
        // command.
        if (byte == kIac) {
          data += c;
          state_ = State::kData;
        } else if (byte >= kWill && byte <= kDont) {
          state_ = State::kOption;
        } else if (byte == kSb) {
          state_ = State::kSub;
        } else {
          commands_.push_back(command_);
          state_ = State::kData;
        }
        break;
      case State::kOption:
        command_ += c;
        commands_.push_back(command_);
        state_ = State::kData;
        break;
      case State::kSub:
        command_ += c;
        if (byte == kIac) state_ = State::kSubCommand;
        break;
      case State::kSubCommand:
        command_ += c;
        if (byte == kSe) {
          commands_.push_back(command_);
          state_ = State::kData;
        } else {
          // IAC without SE after it, such as a doubled 255, does not end the subnegotiation; both
          // bytes stay in the command.
          state_ = State::kSub;
        }
        break;
    }
  }
  return data;
}

size_t TelnetPeer::Count(std::string_view command) const {
  return static_cast<size_t>(std::count(commands_.begin(), commands_.end(), command));
}

}  // namespace host
