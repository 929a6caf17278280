// ZVLEAGUE.CFG in the door's directory turns the league on. One "Key value"
// per line, keys in any case, ";" starts a comment:
//
//   League   DOGS                      1 to 8 letters or digits
//   Address  1:100/1                   this board's FTN address
//   Outbound /var/spool/ftn/outb       the mailer's outbound for that zone
//   Inbound  /var/spool/ftn/inb        the mailer's secure inbound
//   Member   1:100/2 <key> Other Board one line per board of the league (this
//                                      one too, or not): address, public
//                                      key in 64 hexadecimal digits, name
//   Link     1:100/9                   the boards this one exchanges files
//                                      with; none: every other Member
//   Relay    yes                       a hub: forwards what it applies
//   Resend   7                         days between packets, changed or not
//   Expire   30                        days after which a silent board's
//                                      dogs leave the standings
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "door/league/ftn_address.h"
#include "door/league/league_key.h"

inline constexpr char kLeagueConfigFileName[] = "ZVLEAGUE.CFG";
// What is read of ZVLEAGUE.CFG: a roster of well over 5,000 Members.
inline constexpr size_t kLeagueConfigLimit = 1 << 20;

struct LeagueMember {
  FtnAddress address;
  PublicKey key{};
  std::string name;
};

struct LeagueConfig {
  std::string league;
  FtnAddress address;
  std::string outbound;
  std::string inbound;
  std::vector<LeagueMember> members;  // as the file lists them
  std::vector<FtnAddress> links;      // as the Link lines name them
  bool relay = false;
  int resend_days = 7;
  int expire_days = 30;
  // Places in `members`, in the order of their addresses.
  std::vector<size_t> by_address;
};

// False with the reason in *problem, which names the file and the line.
bool ParseLeagueConfig(std::string_view bytes, LeagueConfig* config, std::string* problem);
// A league name is compared without regard to case.
bool SameLeague(std::string_view a, std::string_view b);
bool ValidLeagueName(std::string_view name);
// The member of that address; nullptr when the address is none of them.
const LeagueMember* FindMember(const LeagueConfig& config, const FtnAddress& address);
// The boards this one sends its files to: the Link lines', or without any,
// every Member but this board.
std::vector<FtnAddress> LinkedBoards(const LeagueConfig& config);
