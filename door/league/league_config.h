// ZVLEAGUE.CFG in the door's directory turns the league on. One "Key value"
// per line, keys in any case, ";" starts a comment:
//
//   League   DOGS                      1 to 8 letters or digits
//   Address  1:100/1                   this board's FTN address
//   Outbound /var/spool/ftn/outb       the mailer's outbound for that zone
//   Inbound  /var/spool/ftn/inb        the mailer's secure inbound
//   Member   1:100/2 The Other Board   one line per other board
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "door/league/ftn_address.h"

inline constexpr char kLeagueConfigFileName[] = "ZVLEAGUE.CFG";

struct LeagueMember {
  FtnAddress address;
  std::string name;
};

struct LeagueConfig {
  std::string league;
  FtnAddress address;
  std::string outbound;
  std::string inbound;
  std::vector<LeagueMember> members;
};

// False with the reason in *problem, which names the file and the line.
bool ParseLeagueConfig(std::string_view bytes, LeagueConfig* config, std::string* problem);
// A league name is compared without regard to case.
bool SameLeague(std::string_view a, std::string_view b);
bool ValidLeagueName(std::string_view name);
// The member of that address; nullptr when the address is none of them.
const LeagueMember* FindMember(const LeagueConfig& config, const FtnAddress& address);
