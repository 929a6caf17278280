#include "platform/telnet.h"

namespace platform {

namespace {

using Option = TelnetState::Option;
using Phase = TelnetState::Phase;

constexpr uint8_t kTelnetIac = 255;
constexpr uint8_t kTelnetDont = 254;
constexpr uint8_t kTelnetDo = 253;
constexpr uint8_t kTelnetWont = 252;
constexpr uint8_t kTelnetWill = 251;
constexpr uint8_t kTelnetSb = 250;
constexpr uint8_t kTelnetSe = 240;

constexpr uint8_t kTelnetBinary = 0;
constexpr uint8_t kTelnetEcho = 1;
constexpr uint8_t kTelnetSuppressGoAhead = 3;

constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
constexpr uint8_t kNul = 0;

// The options the door takes part in: it echoes, never sends go-ahead, and
// sends and takes 8-bit bytes.
bool WeMay(uint8_t option) {
  return option == kTelnetEcho || option == kTelnetSuppressGoAhead || option == kTelnetBinary;
}
bool TheyMay(uint8_t option) {
  return option == kTelnetSuppressGoAhead || option == kTelnetBinary;
}

void Send(uint8_t verb, uint8_t option, std::string& replies) {
  replies += static_cast<char>(kTelnetIac);
  replies += static_cast<char>(verb);
  replies += static_cast<char>(option);
}

// One side of an option, after the other party asked to turn it on
// (`enable`) or off. `yes` and `no` are the verbs that answer for that side.
void Answer(Option& side, bool enable, bool supported, uint8_t yes, uint8_t no, uint8_t option,
            std::string& replies) {
  if (enable) {
    if (side == Option::kOn) return;  // a confirmation, or a repeat
    if (side == Option::kAsked) {
      side = Option::kOn;  // the answer to our request
    } else if (supported) {
      side = Option::kOn;
      Send(yes, option, replies);
    } else {
      Send(no, option, replies);
    }
    return;
  }
  if (side == Option::kOn) Send(no, option, replies);
  side = Option::kOff;  // off, or our request refused
}

void Negotiate(TelnetState& state, uint8_t option, std::string& replies) {
  switch (state.verb) {
    case kTelnetWill:
    case kTelnetWont:
      Answer(state.theirs[option], state.verb == kTelnetWill, TheyMay(option), kTelnetDo,
             kTelnetDont, option, replies);
      break;
    default:
      Answer(state.ours[option], state.verb == kTelnetDo, WeMay(option), kTelnetWill, kTelnetWont,
             option, replies);
      break;
  }
}

void Step(TelnetState& state, uint8_t byte, std::string& data, std::string& replies) {
  switch (state.phase) {
    case Phase::kData:
      if (byte == kTelnetIac) {
        state.phase = Phase::kCommand;  // a command leaves an Enter under way as it is
        return;
      }
      if (state.after_cr) {
        state.after_cr = false;
        if (byte == kLf || byte == kNul) return;  // the rest of an Enter
      }
      // A bare LF is the Enter of a client that sends no CR (nc, many MUD
      // clients).
      data += static_cast<char>(byte == kLf ? kCr : byte);
      state.after_cr = byte == kCr;
      return;
    case Phase::kCommand:
      state.phase = Phase::kData;
      if (byte == kTelnetIac) {
        data += static_cast<char>(byte);  // a literal 255
        state.after_cr = false;
      } else if (byte >= kTelnetWill && byte <= kTelnetDont) {
        state.verb = byte;
        state.phase = Phase::kOption;
      } else if (byte == kTelnetSb) {
        state.sub_length = 0;
        state.phase = Phase::kSub;
      }
      // Every other command (NOP, GA, AYT, an unknown one) means nothing to
      // the game.
      return;
    case Phase::kOption:
      Negotiate(state, byte, replies);
      state.phase = Phase::kData;
      return;
    case Phase::kSub:
      if (byte == kTelnetIac) {
        state.phase = Phase::kSubCommand;
      } else if (++state.sub_length > kTelnetSubnegotiationLimit) {
        state.phase = Phase::kData;
      }
      return;
    case Phase::kSubCommand:
      if (byte == kTelnetSe) {
        state.phase = Phase::kData;
      } else if (byte == kTelnetIac) {
        state.phase = ++state.sub_length > kTelnetSubnegotiationLimit ? Phase::kData : Phase::kSub;
      } else {
        // A command inside a subnegotiation ends it: the command is taken.
        state.phase = Phase::kCommand;
        Step(state, byte, data, replies);
      }
      return;
  }
}

}  // namespace

void TelnetStart(TelnetState& state, std::string& replies) {
  state.ours[kTelnetEcho] = Option::kAsked;
  Send(kTelnetWill, kTelnetEcho, replies);
  state.ours[kTelnetSuppressGoAhead] = Option::kAsked;
  Send(kTelnetWill, kTelnetSuppressGoAhead, replies);
  state.theirs[kTelnetSuppressGoAhead] = Option::kAsked;
  Send(kTelnetDo, kTelnetSuppressGoAhead, replies);
}

void TelnetReceive(TelnetState& state, std::string_view bytes, std::string& data,
                   std::string& replies) {
  for (char byte : bytes) Step(state, static_cast<uint8_t>(byte), data, replies);
}

void TelnetEscape(uint8_t byte, std::string& out) {
  out += static_cast<char>(byte);
  if (byte == kTelnetIac) out += static_cast<char>(byte);
}

}  // namespace platform
