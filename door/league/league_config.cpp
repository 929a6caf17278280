#include "door/league/league_config.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>

#include "common/decimal.h"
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
  bool relay = false;
  bool resend = false;
  bool expire = false;
  std::vector<int> link_lines;
  std::vector<int> member_lines;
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
    if (Is(key, "Link")) {
      FtnAddress link;
      if (!ParseFtnAddress(value, &link)) {
        return Fail(line, "Link " + std::string(value) +
                              " is no FTN address (zone:net/node or zone:net/node.point)");
      }
      if (std::find(config.links.begin(), config.links.end(), link) != config.links.end()) {
        return Fail(line, "Link " + FormatFtnAddress(link) + " stands twice");
      }
      config.links.push_back(link);
      link_lines.push_back(line);
      return true;
    }
    if (Is(key, "Relay")) {
      if (!Once(line, "Relay", &relay)) return false;
      if (Is(value, "yes")) {
        config.relay = true;
      } else if (!Is(value, "no")) {
        return Fail(line, "Relay " + std::string(value) + " is neither yes nor no");
      }
      return true;
    }
    if (Is(key, "Resend")) {
      return Once(line, "Resend", &resend) && Days(line, "Resend", value, 365, &config.resend_days);
    }
    if (Is(key, "Expire")) {
      return Once(line, "Expire", &expire) &&
             Days(line, "Expire", value, 3650, &config.expire_days);
    }
    return Fail(line, "unknown key " + std::string(key));
  }

  bool Days(int line, std::string_view key, std::string_view value, int largest, int* days) {
    uint64_t number = 0;
    const bool good = value.size() <= 4 && common::WholeDecimal(value, 9999, &number);
    if (!good || number < 1 || number > static_cast<uint64_t>(largest)) {
      return Fail(line, std::string(key) + " " + std::string(value) + " is not 1 to " +
                            std::to_string(largest) + " days");
    }
    *days = static_cast<int>(number);
    return true;
  }

  // Member <address> <64 hexadecimal digits> <name>
  bool TakeMember(int line, std::string_view value) {
    LeagueMember member;
    const size_t gap = value.find_first_of(" \t");
    const std::string_view text = value.substr(0, gap);
    if (!ParseFtnAddress(text, &member.address)) {
      return Fail(line, "Member " + std::string(text) +
                            " is no FTN address (zone:net/node or zone:net/node.point)");
    }
    std::string_view rest =
        gap == std::string_view::npos ? std::string_view() : Trimmed(value.substr(gap));
    const size_t key_end = rest.find_first_of(" \t");
    if (!ParseHex(rest.substr(0, key_end), member.key.data(), member.key.size())) {
      return Fail(line, "Member " + std::string(text) +
                            " without its public key (64 hexadecimal digits, from zarvo "
                            "--league-key on that board)");
    }
    const std::string_view name =
        key_end == std::string_view::npos ? std::string_view() : Trimmed(rest.substr(key_end));
    if (name.empty()) return Fail(line, "Member " + std::string(text) + " without a name");
    if (name.size() > kMemberNameWidth || HasControlBytes(name)) {
      return Fail(
          line, "the name of Member " + std::string(text) + " is not 1 to 40 printable characters");
    }
    member.name = name;
    member_lines.push_back(line);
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
    std::vector<size_t>& order = config.by_address;
    order.resize(config.members.size());
    for (size_t place = 0; place < order.size(); ++place) order[place] = place;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return config.members[a].address < config.members[b].address;
    });
    for (size_t index = 1; index < order.size(); ++index) {
      const LeagueMember& member = config.members[order[index]];
      if (member.address == config.members[order[index - 1]].address) {
        return Fail(member_lines[order[index]],
                    "Member " + FormatFtnAddress(member.address) + " stands twice");
      }
    }
    for (size_t index = 0; index < config.links.size(); ++index) {
      const FtnAddress& link = config.links[index];
      if (link == config.address) {
        return Fail(link_lines[index],
                    "Link " + FormatFtnAddress(link) + " is this board's own Address");
      }
      if (FindMember(config, link) == nullptr) {
        return Fail(link_lines[index], "Link " + FormatFtnAddress(link) + " is no Member");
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
  const auto found = std::lower_bound(config.by_address.begin(), config.by_address.end(), address,
                                      [&](size_t place, const FtnAddress& wanted) {
                                        return config.members[place].address < wanted;
                                      });
  if (found == config.by_address.end() || config.members[*found].address != address) return nullptr;
  return &config.members[*found];
}

std::vector<FtnAddress> LinkedBoards(const LeagueConfig& config) {
  if (!config.links.empty()) return config.links;
  std::vector<FtnAddress> links;
  for (const LeagueMember& member : config.members) {
    if (member.address != config.address) links.push_back(member.address);
  }
  return links;
}
