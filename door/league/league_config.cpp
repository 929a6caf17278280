#include "door/league/league_config.h"

#include <strings.h>

#include <cstdint>

#include "common/file_io.h"

namespace {

constexpr size_t kMemberNameWidth = 40;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool HasControlBytes(std::string_view text) {
  for (const char byte : text) {
    const auto code = static_cast<uint8_t>(byte);
    if (code < 32 || code == 127) return true;
  }
  return false;
}

bool Is(std::string_view key, const char* name) {
  return key.size() == std::char_traits<char>::length(name) &&
         strncasecmp(key.data(), name, key.size()) == 0;
}

struct Reader {
  LeagueConfig config;
  bool league = false;
  bool address = false;
  bool outbound = false;
  bool inbound = false;
  std::string problem;

  bool Fail(int line, const std::string& text) {
    problem = std::string(kLeagueConfigFileName) + " line " + std::to_string(line) + ": " + text;
    return false;
  }

  // A key that stands once: a second line of it is a mistake.
  bool Once(int line, std::string_view key, bool* seen) {
    if (*seen) return Fail(line, "a second " + std::string(key) + " line");
    *seen = true;
    return true;
  }

  bool Take(int line, std::string_view key, std::string_view value) {
    if (value.empty()) return Fail(line, std::string(key) + " without a value");
    if (Is(key, "League")) {
      if (!Once(line, "League", &league)) return false;
      if (!ValidLeagueName(value)) {
        return Fail(line, "League " + std::string(value) + " is not 1 to 8 letters or digits");
      }
      config.league = value;
      return true;
    }
    if (Is(key, "Address")) {
      if (!Once(line, "Address", &address)) return false;
      if (!ParseFtnAddress(value, &config.address)) {
        return Fail(line, "Address " + std::string(value) +
                              " is no FTN address (zone:net/node or zone:net/node.point)");
      }
      return true;
    }
    if (Is(key, "Outbound")) {
      if (!Once(line, "Outbound", &outbound)) return false;
      config.outbound = value;
      while (config.outbound.size() > 1 && config.outbound.back() == '/')
        config.outbound.pop_back();
      return true;
    }
    if (Is(key, "Inbound")) {
      if (!Once(line, "Inbound", &inbound)) return false;
      config.inbound = value;
      return true;
    }
    if (Is(key, "Member")) return TakeMember(line, value);
    return Fail(line, "unknown key " + std::string(key));
  }

  bool TakeMember(int line, std::string_view value) {
    const size_t gap = value.find_first_of(" \t");
    LeagueMember member;
    const std::string_view text = value.substr(0, gap);
    if (!ParseFtnAddress(text, &member.address)) {
      return Fail(line, "Member " + std::string(text) +
                            " is no FTN address (zone:net/node or zone:net/node.point)");
    }
    const std::string_view name =
        gap == std::string_view::npos ? std::string_view() : Trimmed(value.substr(gap));
    if (name.empty()) return Fail(line, "Member " + std::string(text) + " without a name");
    if (name.size() > kMemberNameWidth || HasControlBytes(name)) {
      return Fail(
          line, "the name of Member " + std::string(text) + " is not 1 to 40 printable characters");
    }
    for (const LeagueMember& other : config.members) {
      if (other.address == member.address) {
        return Fail(line, "Member " + FormatFtnAddress(member.address) + " stands twice");
      }
    }
    member.name = name;
    config.members.push_back(member);
    return true;
  }

  bool Finish() {
    for (const auto& [seen, key] :
         {std::pair{league, "League"}, std::pair{address, "Address"},
          std::pair{outbound, "Outbound"}, std::pair{inbound, "Inbound"}}) {
      if (!seen) {
        problem = std::string(kLeagueConfigFileName) + ": no " + key + " line";
        return false;
      }
    }
    for (const LeagueMember& member : config.members) {
      if (member.address == config.address) {
        problem = std::string(kLeagueConfigFileName) + ": Member " +
                  FormatFtnAddress(member.address) + " is this board's own Address";
        return false;
      }
    }
    return true;
  }
};

}  // namespace

bool ValidLeagueName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  for (const char letter : name) {
    const bool alphanumeric = (letter >= '0' && letter <= '9') ||
                              (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (!alphanumeric) return false;
  }
  return true;
}

bool SameLeague(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool ParseLeagueConfig(std::string_view bytes, LeagueConfig* config, std::string* problem) {
  Reader reader;
  int number = 0;
  for (const std::string& text : common::SplitLines(bytes)) {
    ++number;
    std::string_view line = text;
    line = Trimmed(line.substr(0, line.find(';')));
    if (line.empty()) continue;
    const size_t gap = line.find_first_of(" \t");
    const std::string_view key = line.substr(0, gap);
    const std::string_view value =
        gap == std::string_view::npos ? std::string_view() : Trimmed(line.substr(gap));
    if (!reader.Take(number, key, value)) {
      *problem = reader.problem;
      return false;
    }
  }
  if (!reader.Finish()) {
    *problem = reader.problem;
    return false;
  }
  *config = reader.config;
  return true;
}

const LeagueMember* FindMember(const LeagueConfig& config, const FtnAddress& address) {
  for (const LeagueMember& member : config.members) {
    if (member.address == address) return &member;
  }
  return nullptr;
}
