#include "door/league/exchange.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "common/exit_codes.h"
#include "common/file_io.h"
#include "common/zarvo_cfg.h"
#include "door/league/bso_outbound.h"
#include "door/league/league_data.h"
#include "door/league/league_key.h"
#include "door/league/league_standings.h"
#include "door/league/score_packet.h"
#include "door/log/visit_log.h"
#include "door/track/score_bulletin.h"

namespace {

constexpr char kOutDirectory[] = "ZVLEAGUE.OUT";
constexpr char kBadDirectory[] = "ZVLEAGUE.BAD";
constexpr char kOldDataFileName[] = "ZVLEAGUE.OLD";
// The packets relayed to a link wait in this directory of its own one.
constexpr char kRelayedDirectory[] = "RELAYED";
constexpr int64_t kDaySeconds = 86400;

std::optional<LeagueConfig> visit_league;

// What a run tells: every line goes to ZARVO.LOG; a --league run also tells
// the sysop on standard error what went wrong or was refused (cron mails it),
// and nothing when all went well.
class Report {
 public:
  explicit Report(bool to_standard_error) : to_standard_error_(to_standard_error) {}
  void Note(const std::string& text) { LogEvent("league: " + text); }
  void Warn(const std::string& text) {
    Note(text);
    if (to_standard_error_) std::fprintf(stderr, "zarvo --league: %s\n", text.c_str());
  }
  void Fail(int code, const std::string& text) {
    Warn(text);
    if (code_ == 0) code_ = code;
  }
  void FailOn(const common::FileError& error, const std::string& what) {
    Fail(error.code, what + ": " + common::FileErrorText(error));
  }
  // A call that failed on `path` with `error`, in the system's words.
  void SystemError(int error, const std::string& path, const std::string& what) {
    FailInSystemWords(common::SystemFileError(error, path), what);
  }
  void FailInSystemWords(const common::FileError& error, const std::string& what) {
    Fail(error.code, what + ": " + error.path + ": " + error.detail);
  }
  int code() const { return code_; }

 private:
  bool to_standard_error_;
  int code_ = 0;
};

bool ReadLeagueConfig(LeagueConfig* config, std::string* problem) {
  std::string bytes;
  const common::FileError read =
      common::ReadWholeFile(kLeagueConfigFileName, &bytes, kLeagueConfigLimit + 1);
  if (!read.ok()) {
    *problem = common::FileFirstErrorText(read);
    return false;
  }
  if (bytes.size() > kLeagueConfigLimit) {
    *problem = std::string(kLeagueConfigFileName) + " is larger than " +
               std::to_string(kLeagueConfigLimit) + " bytes, the most Zarvo reads";
    return false;
  }
  return ParseLeagueConfig(bytes, config, problem);
}

std::string Describe(const LeagueConfig& config, const FtnAddress& address) {
  const LeagueMember* member = FindMember(config, address);
  const std::string text = FormatFtnAddress(address);
  return member == nullptr ? text : text + " (" + member->name + ")";
}

int64_t Now() {
  return static_cast<int64_t>(time(nullptr));
}

// --- Importing ---

struct Arrival {
  std::string name;
  std::string path;
  KeptPacket kept;
};

struct Refusal {
  std::string name;
  std::string path;
  std::string reason;
};

// The packet in the file, checked against the league; false with the reason.
bool CheckArrival(const LeagueConfig& config, int64_t now, Arrival* arrival, std::string* reason) {
  struct stat info {};
  if (lstat(arrival->path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    *reason = "not a regular file";
    return false;
  }
  std::string& bytes = arrival->kept.bytes;
  const common::FileError read = common::ReadWholeFile(arrival->path, &bytes, kPacketLimit + 1);
  if (!read.ok()) {
    *reason = common::FileErrorText({read.code, ""});
    return false;
  }
  if (bytes.size() > kPacketLimit) {
    *reason = "too big: more than " + std::to_string(kPacketLimit) + " bytes";
    return false;
  }
  ScorePacket& packet = arrival->kept.packet;
  size_t length = 0;
  if (!DecodePacket(bytes, &packet, &length, reason)) return false;
  if (length != bytes.size()) {
    *reason =
        "failed check: " + std::to_string(bytes.size() - length) + " bytes after the END line";
    return false;
  }
  if (!SameLeague(packet.league, config.league)) {
    *reason = "of the league " + packet.league + ", not " + config.league;
    return false;
  }
  const LeagueMember* member = FindMember(config, packet.sender);
  if (member == nullptr) {
    *reason = "unknown sender " + FormatFtnAddress(packet.sender) + ", no Member of the league";
    return false;
  }
  if (!PacketSignedBy(bytes, packet, member->key)) {
    *reason = "bad signature: not signed with the key of " + Describe(config, packet.sender);
    return false;
  }
  if (packet.sender == config.address) {
    *reason = "this board's own packet";
    return false;
  }
  if (packet.sequence > static_cast<uint64_t>(std::max<int64_t>(now, 0) + kDaySeconds)) {
    *reason = "from the future: sequence " + std::to_string(packet.sequence) +
              " is more than a day ahead of this board's clock";
    return false;
  }
  return true;
}

struct Moved {
  std::string name;         // its name in ZVLEAGUE.BAD/; empty when it was not moved
  common::FileError error;  // else why, in the system's words
  std::string what;
};

// Into ZVLEAGUE.BAD/ under its own name, or with ".1", ".2" ... after it
// when that is taken by another file. A file already there is not copied
// again: the inbound's one is only removed. Moved only when the inbound no
// longer holds it.
Moved MoveToBad(const Refusal& refusal) {
  Moved moved;
  auto failed = [&](const common::FileError& error, const std::string& what) {
    moved.name.clear();
    moved.error = error;
    moved.what = what;
    return moved;
  };
  const std::string into = "it cannot be moved into " + std::string(kBadDirectory);
  if (mkdir(kBadDirectory, 0777) != 0 && errno != EEXIST) {
    return failed(common::SystemFileError(errno, kBadDirectory), into);
  }
  for (int count = 0; count < 1000; ++count) {
    const std::string name =
        refusal.name + (count == 0 ? std::string() : "." + std::to_string(count));
    const std::string target = std::string(kBadDirectory) + "/" + name;
    moved.name = name;
    if (access(target.c_str(), F_OK) == 0) {
      if (!common::SameBytes(refusal.path, target)) continue;
      if (unlink(refusal.path.c_str()) != 0 && errno != ENOENT) {
        return failed(common::SystemFileError(errno, refusal.path),
                      "it is in " + target + " already, but cannot be removed");
      }
      return moved;
    }
    bool copied = false;
    const common::FileError error = common::MoveFile(refusal.path, target, &copied);
    if (error.ok()) return moved;
    if (!copied) return failed(error, into);
    if (error.path == target) {
      return failed(error, "it cannot be copied into " + std::string(kBadDirectory));
    }
    return failed(error, "it cannot be removed from the Inbound");
  }
  return failed(common::SystemFileError(EEXIST, kBadDirectory), into);
}

// The link that sent a file on: the one Link whose mark begins its name.
std::optional<FtnAddress> CarrierOf(const std::vector<FtnAddress>& links, const std::string& name) {
  std::optional<FtnAddress> carrier;
  for (const FtnAddress& link : links) {
    if (name.compare(0, 4, CarrierMark(link)) != 0) continue;
    if (carrier) return std::nullopt;  // two links of one mark: no telling
    carrier = link;
  }
  return carrier;
}

struct Applied {
  std::string name;
  std::optional<FtnAddress> carrier;
  KeptPacket kept;
};

// The packets applied: `data` then holds them, and ZVLEAGUE.DAT too.
std::vector<Applied> ImportInbound(const LeagueConfig& config, LeagueData* data, Report& report) {
  std::vector<std::string> names;
  if (!common::ListDirectory(config.inbound, &names)) {
    report.SystemError(errno, config.inbound, "the Inbound cannot be read");
    return {};
  }
  const int64_t now = Now();
  std::sort(names.begin(), names.end());
  std::vector<Arrival> arrivals;
  std::vector<Refusal> refusals;
  for (const std::string& name : names) {
    if (!IsPacketFileName(name)) continue;
    Arrival arrival{name, config.inbound + "/" + name, {}};
    std::string reason;
    if (CheckArrival(config, now, &arrival, &reason)) {
      arrivals.push_back(std::move(arrival));
    } else {
      refusals.push_back({name, arrival.path, reason});
    }
  }
  // Oldest first: of two from one board, the newer one stands at the end.
  std::stable_sort(arrivals.begin(), arrivals.end(), [](const Arrival& a, const Arrival& b) {
    return a.kept.packet.sequence < b.kept.packet.sequence;
  });
  const LeagueData before = *data;
  std::vector<const Arrival*> applied;
  for (const Arrival& arrival : arrivals) {
    const ScorePacket& packet = arrival.kept.packet;
    auto last =
        std::find_if(data->applied.begin(), data->applied.end(),
                     [&](const KeptPacket& kept) { return kept.packet.sender == packet.sender; });
    if (last != data->applied.end() && packet.sequence <= last->packet.sequence) {
      refusals.push_back({arrival.name, arrival.path,
                          "replayed or older: sequence " + std::to_string(packet.sequence) +
                              ", sequence " + std::to_string(last->packet.sequence) +
                              " is applied"});
      continue;
    }
    if (last != data->applied.end()) {
      *last = arrival.kept;
    } else {
      data->applied.push_back(arrival.kept);
    }
    applied.push_back(&arrival);
  }
  std::vector<Applied> done;
  if (!applied.empty()) {
    const common::FileError written = WriteLeagueData(*data);
    if (!written.ok()) {
      report.FailOn(written, "nothing applied");
      *data = before;  // they wait in the inbound for the next run
      applied.clear();
    }
  }
  const std::vector<FtnAddress> links = LinkedBoards(config);
  for (const Arrival* arrival : applied) {
    const ScorePacket& packet = arrival->kept.packet;
    const LeagueMember* member = FindMember(config, packet.sender);
    report.Note("applied " + arrival->name + " from " + Describe(config, packet.sender) +
                ": sequence " + std::to_string(packet.sequence) + ", " +
                std::to_string(packet.dogs.size()) +
                (packet.dogs.size() == 1 ? " dog of " : " dogs of ") + member->name);
    if (unlink(arrival->path.c_str()) != 0 && errno != ENOENT) {
      report.SystemError(
          errno, arrival->path,
          "applied " + arrival->name + ", but it cannot be removed from the Inbound");
    }
    done.push_back({arrival->name, CarrierOf(links, arrival->name), arrival->kept});
  }
  for (const Refusal& refusal : refusals) {
    const Moved moved = MoveToBad(refusal);
    const std::string line = "refused " + refusal.name + ": " + refusal.reason + "; ";
    if (moved.error.ok()) {
      report.Warn(line + "moved to " + kBadDirectory + "/" + moved.name);
    } else {
      report.FailInSystemWords(moved.error, line + moved.what);
    }
  }
  return done;
}

// --- Sending ---

// The directory of ZVLEAGUE.OUT that holds the packets waiting for one
// member, named as the address in the Amiga style: 1.100.2.0/.
std::string MemberDirectoryName(const FtnAddress& address) {
  return std::to_string(address.zone) + "." + std::to_string(address.net) + "." +
         std::to_string(address.node) + "." + std::to_string(address.point);
}

std::string DoorDirectory() {
  std::string path(4096, '\0');
  if (getcwd(path.data(), path.size()) == nullptr) return ".";
  path.resize(path.find('\0'));
  return path;
}

bool AttachedTo(const LeagueData& data, const FtnAddress& address) {
  return std::find(data.sent_to.begin(), data.sent_to.end(), address) != data.sent_to.end();
}

struct LinkQueue {
  FtnAddress link;
  std::string directory;             // ZVLEAGUE.OUT/1.100.2.0/, whole, with its slash
  bool own = false;                  // this board's last packet is still to be attached
  std::vector<std::string> relayed;  // the files waiting in its RELAYED/
  bool relay_directory_made = false;
};

int MakeDirectories(const std::vector<std::string>& paths, std::string* failed) {
  for (const std::string& path : paths) {
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
      *failed = path;
      return errno;
    }
  }
  return 0;
}

// Every packet applied, byte for byte, into the RELAYED/ directory of each
// link but the one it came from and the board that signed it.
void QueueRelays(const LeagueConfig& config, const std::vector<Applied>& applied,
                 std::vector<LinkQueue>* queues, Report& report) {
  const std::string out_directory = DoorDirectory() + "/" + kOutDirectory;
  for (const Applied& packet : applied) {
    const FtnAddress& signer = packet.kept.packet.sender;
    size_t reached = 0;
    for (LinkQueue& queue : *queues) {
      if (queue.link == signer || (packet.carrier && queue.link == *packet.carrier)) continue;
      const std::string directory = queue.directory + kRelayedDirectory + "/";
      if (!queue.relay_directory_made) {
        std::string failed;
        const int error = MakeDirectories({out_directory, queue.directory, directory}, &failed);
        if (error != 0) {
          report.SystemError(error, failed, "not relayed to " + Describe(config, queue.link));
          continue;
        }
        queue.relay_directory_made = true;
      }
      common::FileError made;
      bool created = false;
      for (uint32_t variant = 0; !created && made.ok() && variant < 36; ++variant) {
        std::string name = PacketFileName(config.address, signer, packet.kept.packet.sequence);
        if (variant > 0) name[7] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[variant];
        made = common::CreateNewFile(directory + name, packet.kept.bytes, &created);
      }
      if (!made.ok() || !created) {
        report.FailOn({made.ok() ? common::kDiskWriteError : made.code, directory},
                      "not relayed to " + Describe(config, queue.link));
        continue;
      }
      ++reached;
    }
    if (reached > 0) {
      report.Note("relayed " + packet.name + " of " + Describe(config, signer) + " to " +
                  std::to_string(reached) + (reached == 1 ? " link" : " links"));
    }
  }
}

// What waits in a link's RELAYED/ directory: every packet file there.
void ListRelayed(LinkQueue* queue) {
  const std::string directory = queue->directory + kRelayedDirectory + "/";
  std::vector<std::string> names;
  if (!common::ListDirectory(directory, &names)) return;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (IsPacketFileName(name)) queue->relayed.push_back(directory + name);
  }
}

// This board's next packet when its ten best have changed since the last
// one, none went yet, or the last is Resend days old; false when it could
// not be kept.
bool MakeOwnPacket(const LeagueConfig& config, const LeagueKey& key, LeagueData* data,
                   const std::string& board, const std::vector<RankedDog>& own_best,
                   Report& report) {
  ScorePacket packet;
  packet.league = config.league;
  packet.sender = config.address;
  packet.board = board;
  packet.made = Now();
  for (size_t place = 0; place < own_best.size() && place < kPacketDogs; ++place) {
    const RankedDog& dog = own_best[place];
    packet.dogs.push_back({dog.races, dog.wins, dog.owner_name, dog.dog_name});
  }
  // The sequence only grows, and never falls behind the clock: a board whose
  // files were lost and restored still sends packets newer than its last.
  // One more than a day ahead of the clock was made while the clock was
  // wrong, and no board took it: the clock's time follows it.
  const uint64_t clock = static_cast<uint64_t>(std::max<int64_t>(packet.made, 0));
  uint64_t sequence = data->sent ? data->last_sent.packet.sequence + 1 : 1;
  if (sequence > clock + kDaySeconds) sequence = clock;
  packet.sequence = std::max(sequence, clock);
  const std::string bytes = EncodePacket(packet, key);
  const bool due =
      !data->sent || packet.made - data->last_sent.packet.made >= config.resend_days * kDaySeconds;
  if (!due && PacketBody(bytes) == PacketBody(data->last_sent.bytes)) return true;
  data->sent = true;
  data->last_sent = {packet, bytes};
  data->sent_to.clear();
  // Kept before it goes out: no sequence is ever sent twice.
  const common::FileError written = WriteLeagueData(*data);
  if (!written.ok()) {
    report.FailOn(written, "no packet sent");
    return false;
  }
  return true;
}

// This board's last packet to every link it has not reached yet, and what
// waits in the links' RELAYED/ directories, through their flow files.
void AttachToLinks(const LeagueConfig& config, LeagueData* data, bool own_sent,
                   std::vector<LinkQueue>& queues, Report& report) {
  const KeptPacket& sent = data->last_sent;
  const std::string file_name =
      own_sent ? PacketFileName(config.address, config.address, sent.packet.sequence) : "";
  bool reached = false;
  for (LinkQueue& queue : queues) {
    queue.own = own_sent && !AttachedTo(*data, queue.link);
    if (!queue.own && queue.relayed.empty()) continue;
    const std::string about = "to " + Describe(config, queue.link);
    std::string path;
    if (queue.own) {
      path = queue.directory + file_name;
      std::string failed;
      const int error =
          MakeDirectories({DoorDirectory() + "/" + kOutDirectory, queue.directory}, &failed);
      if (error != 0) {
        report.SystemError(
            error, failed,
            "sequence " + std::to_string(sent.packet.sequence) + " " + about + " not sent");
        continue;
      }
      common::RemoveStaleTemporaryFiles(queue.directory);
      const common::FileError written = common::ReplaceFile(path, sent.bytes);
      if (!written.ok()) {
        report.FailOn(written, "sequence " + std::to_string(sent.packet.sequence) + " " + about +
                                   " not sent");
        continue;
      }
    }
    const NodeOutbound node = OutboundOf(config.outbound, config.address.zone, queue.link);
    common::FileError attached;
    switch (AttachToNode(node, queue.directory, path, queue.relayed, &attached)) {
      case Attached::kDone:
        if (queue.own) {
          data->sent_to.push_back(queue.link);
          reached = true;
          report.Note("sequence " + std::to_string(sent.packet.sequence) + " " + about + ": " +
                      file_name + " attached in " + node.flow_file);
        }
        break;
      case Attached::kBusy:
        report.Note("what goes " + about + " waits for the next run: " + node.busy_flag + " is up");
        break;
      case Attached::kFailed:
        report.FailOn(attached, "what goes " + about + " not sent");
        break;
    }
  }
  if (reached) {
    const common::FileError written = WriteLeagueData(*data);
    if (!written.ok()) report.FailOn(written, "not kept");
  }
}

std::vector<LinkQueue> LinkQueues(const LeagueConfig& config) {
  std::vector<LinkQueue> queues;
  const std::string out = DoorDirectory() + "/" + kOutDirectory + "/";
  for (const FtnAddress& link : LinkedBoards(config)) {
    queues.push_back({link, out + MemberDirectoryName(link) + "/", false, {}});
  }
  return queues;
}

// What a hub passes on of the packets applied in this run: those that can
// change a table. A packet that brings no dog into the twenty best and takes
// none out of them changes no board's standings, so only the newest of each
// board that has a dog among them now, or had one before the run (its dogs
// left the table, which every board must learn), goes on.
std::vector<Applied> WorthRelaying(const LeagueConfig& config, const LeagueData& data,
                                   const std::vector<FtnAddress>& standing_before,
                                   const std::vector<RankedDog>& own_best,
                                   const std::vector<Applied>& applied, Report& report) {
  const std::vector<FtnAddress> standing = BoardsInStandings(config, data, own_best, Now());
  auto stands = [](const std::vector<FtnAddress>& boards, const FtnAddress& board) {
    return std::find(boards.begin(), boards.end(), board) != boards.end();
  };
  std::vector<Applied> worth;
  std::vector<FtnAddress> seen;
  for (auto packet = applied.rbegin(); packet != applied.rend(); ++packet) {
    const FtnAddress& signer = packet->kept.packet.sender;
    const bool newest = !stands(seen, signer);
    seen.push_back(signer);
    if (newest && (stands(standing, signer) || stands(standing_before, signer))) {
      worth.push_back(*packet);
    } else {
      report.Note("not relayed " + packet->name + " of " + Describe(config, signer) +
                  (newest ? ": no dog of that board stands or stood among the twenty best"
                          : ": a newer one of that board came with it"));
    }
  }
  std::reverse(worth.begin(), worth.end());
  return worth;
}

// The packets applied relayed on a hub, when they can change a table
// (`standing_before`: the boards among the twenty best before they were
// applied): queued and attached to its links with whatever else waits for
// them; `own_sent`: this board's last packet too, to every link it has not
// reached yet.
void SendToLinks(const LeagueConfig& config, LeagueData* data, const std::vector<Applied>& applied,
                 const std::vector<FtnAddress>& standing_before,
                 const std::vector<RankedDog>& own_best, bool own_sent, Report& report) {
  std::vector<LinkQueue> queues = LinkQueues(config);
  if (config.relay) {
    QueueRelays(config, WorthRelaying(config, *data, standing_before, own_best, applied, report),
                &queues, report);
    for (LinkQueue& queue : queues) ListRelayed(&queue);
  }
  AttachToLinks(config, data, own_sent, queues, report);
}

// On a hub, the boards among the twenty best before this run applies anything.
std::vector<FtnAddress> StandingBefore(const LeagueConfig& config, const LeagueData& data,
                                       const std::vector<RankedDog>& own_best) {
  if (!config.relay) return {};
  return BoardsInStandings(config, data, own_best, Now());
}

void RewriteStandings(const LeagueConfig& config, const LeagueData& data, const std::string& board,
                      const std::vector<RankedDog>& own_best, Report& report) {
  common::FileError written;
  if (!WriteStandingsFiles(config, data, board, own_best, Now(), &written)) {
    report.FailOn(written, "standings not written");
  }
}

bool ReadBoardName(std::string* name, std::string* problem) {
  std::string bytes;
  common::FileError error =
      common::ReadWholeFile(common::kConfigFileName, &bytes, common::kTextFileLimit);
  common::DoorSettings settings;
  if (error.ok()) error = common::ParseDoorSettings(bytes, &settings);
  if (!error.ok()) {
    *problem = common::FileFirstErrorText(error);
    return false;
  }
  *name = settings.bbs_name;
  return true;
}

// This board's key, and its Member line (when the roster holds one) naming
// the same public key.
bool ReadOwnKey(const LeagueConfig& config, LeagueKey* key, std::string* problem) {
  const common::FileError read = ReadLeagueKey(key);
  if (read.code == common::kFileNotFound) {
    *problem = std::string(kLeagueKeyFileName) +
               " not found: make this board's key with zarvo --league-key and give the public "
               "key it prints to the league's roster";
    return false;
  }
  if (!read.ok()) {
    *problem = read.detail.empty() ? common::FileFirstErrorText(read) : read.detail;
    return false;
  }
  const LeagueMember* own = FindMember(config, config.address);
  if (own != nullptr && own->key != key->public_key) {
    *problem = std::string(kLeagueConfigFileName) + ": the key of this board's Member line " +
               FormatFtnAddress(config.address) + " is not the one in " + kLeagueKeyFileName +
               " (zarvo --league-key prints it)";
    return false;
  }
  return true;
}

// ZVLEAGUE.DAT, or a fresh start when it is damaged: the damaged one is
// kept as ZVLEAGUE.OLD. False when it cannot be read at all.
bool ReadOrRestartLeagueData(const LeagueConfig& config, LeagueData* data, Report& report) {
  const common::FileError read = ReadLeagueData(config.members.size(), data);
  if (read.ok()) return true;
  const std::string& problem = read.detail;
  if (problem.empty()) {
    report.FailOn(read, "nothing done");
    return false;
  }
  if (rename(kLeagueDataFileName, kOldDataFileName) != 0) {
    report.SystemError(errno, kLeagueDataFileName,
                       "damaged (" + problem + "), and it cannot be moved aside");
    return false;
  }
  report.Warn(std::string(kLeagueDataFileName) + " is damaged (" + problem + "): moved aside as " +
              kOldDataFileName +
              "; the league starts afresh, and the other boards' next packets "
              "fill it again");
  *data = LeagueData();
  return true;
}

}  // namespace

int RunLeagueExchange() {
  SetLogNode("-");
  RemoveBusyFlagsAtSignals();
  Report report(true);
  LeagueConfig config;
  LeagueKey key;
  std::string problem;
  std::string board;
  if (access(kLeagueConfigFileName, F_OK) != 0) {
    report.Warn(std::string(kLeagueConfigFileName) + " not found: this board is in no league");
    return common::kExitLeagueSetup;
  }
  if (!ReadLeagueConfig(&config, &problem) || !ReadBoardName(&board, &problem) ||
      !ReadOwnKey(config, &key, &problem)) {
    report.Warn(problem);
    return common::kExitLeagueSetup;
  }
  common::RemoveStaleTemporaryFiles("");
  int lock = -1;
  const common::FileError locked = TakeLeagueLock(true, &lock);
  if (!locked.ok()) {
    report.FailOn(locked, "nothing done");
    return report.code();
  }
  LeagueData data;
  if (ReadOrRestartLeagueData(config, &data, report)) {
    const std::vector<RankedDog> own_best = OwnBestDogs();
    const std::vector<FtnAddress> standing_before = StandingBefore(config, data, own_best);
    const std::vector<Applied> applied = ImportInbound(config, &data, report);
    const bool made = MakeOwnPacket(config, key, &data, board, own_best, report);
    SendToLinks(config, &data, applied, standing_before, own_best, made, report);
    RewriteStandings(config, data, board, own_best, report);
  }
  ReleaseLeagueLock(lock);
  return report.code();
}

int RunLeagueKey() {
  SetLogNode("-");
  LeagueKey key;
  bool made = false;
  const common::FileError read = ReadOrMakeLeagueKey(&key, &made);
  if (!read.ok()) {
    if (read.detail.empty()) {
      std::fprintf(stderr, "zarvo --league-key: %s\n", common::FileErrorText(read).c_str());
      return read.code;
    }
    std::fprintf(stderr, "zarvo --league-key: %s\n", read.detail.c_str());
    return common::kExitLeagueSetup;
  }
  if (made) LogEvent("league: " + std::string(kLeagueKeyFileName) + " made");
  std::printf("%s\n", HexText(key.public_key.data(), key.public_key.size()).c_str());
  return 0;
}

void StartLeagueForVisit(const std::string& board_name) {
  if (access(kLeagueConfigFileName, F_OK) != 0) return;
  LeagueConfig config;
  std::string problem;
  if (!ReadLeagueConfig(&config, &problem)) {
    LogEvent("league off for this visit: " + problem);
    return;
  }
  visit_league = config;
  std::vector<std::string> names;
  if (!common::ListDirectory(config.inbound, &names) ||
      std::none_of(names.begin(), names.end(),
                   [](const std::string& name) { return IsPacketFileName(name); })) {
    return;
  }
  // Another node or a --league run at it takes what is there.
  int lock = -1;
  if (!TakeLeagueLock(false, &lock).ok()) return;
  Report report(false);
  LeagueData data;
  const common::FileError read = ReadLeagueData(config.members.size(), &data);
  if (!read.ok()) {
    report.FailOn({read.code, read.path},
                  "nothing imported" + (read.detail.empty() ? "" : " (" + read.detail + ")"));
  } else {
    const std::vector<RankedDog> own_best = OwnBestDogs();
    const std::vector<FtnAddress> standing_before = StandingBefore(config, data, own_best);
    const std::vector<Applied> applied = ImportInbound(config, &data, report);
    if (!applied.empty()) {
      SendToLinks(config, &data, applied, standing_before, own_best, false, report);
      RewriteStandings(config, data, board_name, own_best, report);
    }
  }
  ReleaseLeagueLock(lock);
}

const LeagueConfig* VisitLeague() {
  return visit_league ? &*visit_league : nullptr;
}
