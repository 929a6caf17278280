// The league's files as the other programs of a board write them: score
// packets as another board's door makes them (and as a stranger could),
// ZVLEAGUE.CFG as a sysop writes it, and the mailer: Debian's binkd on the
// loopback, with its configuration, its server and its polls.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct LeagueDog {
  int races;
  int wins;
  std::string owner;
  std::string dog;
};

uint32_t Crc32(std::string_view bytes);
// The packet's lines before its END line, then that line: the length of
// what comes before it and its CRC-32.
std::string SealPacket(const std::string& lines);

// A board's league key as libsodium makes it: the secret that signs, and
// the public key as a Member line carries it.
struct BoardKey {
  std::string secret;  // 64 bytes
  std::string public_hex;
};
BoardKey MakeBoardKey();
// The lines before the SIG line, signed with `key`, then sealed.
std::string SignPacket(const std::string& lines, const BoardKey& key);
// A packet as a board's door writes it; `made` in UTC, "2026-03-05T10:00:00Z".
std::string ScorePacket(const std::string& league, const std::string& sender, uint64_t sequence,
                        const std::string& made, const std::string& board,
                        const std::vector<LeagueDog>& dogs, const BoardKey& key);
// Its lines before the SIG line, with the version `version` in the first.
std::string PacketLines(const std::string& league, const std::string& sender, uint64_t sequence,
                        const std::string& made, const std::string& board,
                        const std::vector<LeagueDog>& dogs, int version = 2);

struct LeagueMemberLine {
  std::string address;
  std::string key;  // 64 hexadecimal digits
  std::string name;
};
struct LeagueSetup {
  std::string league = "DOGS";
  std::string address;
  std::string outbound;
  std::string inbound;
  std::vector<LeagueMemberLine> members;
  std::vector<std::string> links;
  std::vector<std::string> more_lines;  // "Relay yes", "Resend 7" ...
};
std::string LeagueConfigFile(const LeagueSetup& setup);

constexpr char kBinkd[] = "/usr/sbin/binkd";
// A TCP port on 127.0.0.1 that nothing listens on just now.
int FreeLoopbackPort();

// One board's binkd: its own configuration, outbound, secure inbound and log
// in `directory`, listening on `port` of the loopback; `links` are the
// boards it exchanges with: address, port and session password.
struct BinkdLink {
  std::string address;
  int port;
  std::string password;
};
class Binkd {
 public:
  Binkd(const std::string& directory, const std::string& address, const std::string& name, int port,
        const std::vector<BinkdLink>& links);
  ~Binkd();
  Binkd(const Binkd&) = delete;
  Binkd& operator=(const Binkd&) = delete;

  const std::string& outbound() const { return outbound_; }
  const std::string& inbound() const { return inbound_; }
  std::string Log() const;
  // The server, until the object goes; false when it does not answer.
  bool Serve();
  // One session with `address` (binkd -p -P), to its end; the exit code, or
  // -1 when it took longer than `timeout_ms`.
  int Poll(const std::string& address, int timeout_ms = 30000);

 private:
  std::string directory_;
  std::string config_;
  std::string outbound_;
  std::string inbound_;
  int port_;
  pid_t server_ = -1;
};

}  // namespace host
