// The caller's telnet client, as far as the tests need one: it takes the
// door's commands out of what reaches the caller's screen, makes one 255 of a
// doubled one, and keeps the commands for the checks. It answers nothing by
// itself; a test writes the client's side of the negotiation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

class TelnetPeer {
 public:
  // The data bytes of what the door sent.
  std::string Take(std::string_view bytes);
  // Every command the door sent, whole: IAC WILL ECHO as "\xff\xfb\x01".
  const std::vector<std::string>& commands() const { return commands_; }
  size_t Count(std::string_view command) const;

 private:
  enum class State { kData, kCommand, kOption, kSub, kSubCommand };
  State state_ = State::kData;
  std::string command_;
  std::vector<std::string> commands_;
};

}  // namespace host
