#include "door/league/exchange.h"

#include <fcntl.h>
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
#include "door/league/league_standings.h"
#include "door/league/score_packet.h"
#include "door/log/visit_log.h"
#include "door/track/score_bulletin.h"

namespace {

constexpr char kOutDirectory[] = "ZVLEAGUE.OUT";
constexpr char kBadDirectory[] = "ZVLEAGUE.BAD";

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
  void FileError(int code, const std::string& file, const std::string& what) {
    Fail(code, what + ": file error " + std::to_string(code) + " (" + common::FileCodeText(code) +
                   ") on " + file);
  }
  int code() const { return code_; }

 private:
  bool to_standard_error_;
  int code_ = 0;
};

bool ReadLeagueConfig(LeagueConfig* config, std::string* problem) {
  std::string bytes;
  const int code = common::ReadWholeFile(kLeagueConfigFileName, &bytes, common::kTextFileLimit);
  if (code != common::kFileOk) {
    *problem = std::string(kLeagueConfigFileName) + ": file error " + std::to_string(code) + " (" +
               common::FileCodeText(code) + ")";
    return false;
  }
  return ParseLeagueConfig(bytes, config, problem);
}

std::string Describe(const LeagueConfig& config, const FtnAddress& address) {
  const LeagueMember* member = FindMember(config, address);
  const std::string text = FormatFtnAddress(address);
  return member == nullptr ? text : text + " (" + member->name + ")";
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
bool CheckArrival(const LeagueConfig& config, Arrival* arrival, std::string* reason) {
  struct stat info {};
  if (lstat(arrival->path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    *reason = "not a regular file";
    return false;
  }
  std::string& bytes = arrival->kept.bytes;
  const int code = common::ReadWholeFile(arrival->path, &bytes, kPacketLimit + 1);
  if (code != common::kFileOk) {
    *reason = "file error " + std::to_string(code) + " (" + common::FileCodeText(code) + ")";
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
  if (FindMember(config, packet.sender) == nullptr) {
    *reason = "unknown sender " + FormatFtnAddress(packet.sender) + ", no Member of the league";
    return false;
  }
  return true;
}

// A copy of a file of any size, made new: false when it could not be made
// whole (and then nothing of it is left).
bool CopyNewFile(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  bool copied = out >= 0;
  char chunk[65536];
  while (copied) {
    const ssize_t got = read(in, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      copied = got == 0;
      break;
    }
    for (ssize_t done = 0; copied && done < got;) {
      const ssize_t written = write(out, chunk + done, static_cast<size_t>(got - done));
      if (written < 0 && errno == EINTR) continue;
      copied = written > 0;
      if (copied) done += written;
    }
  }
  if (copied && fsync(out) != 0) copied = false;
  if (out >= 0) close(out);
  close(in);
  if (!copied && out >= 0) unlink(to.c_str());
  return copied;
}

// Into ZVLEAGUE.BAD/ under its own name, or with ".1", ".2" ... after it
// when that is taken. The name it got there; empty when it could not be moved.
std::string MoveToBad(const Refusal& refusal) {
  if (mkdir(kBadDirectory, 0777) != 0 && errno != EEXIST) return "";
  for (int count = 0; count < 1000; ++count) {
    const std::string name =
        refusal.name + (count == 0 ? std::string() : "." + std::to_string(count));
    const std::string target = std::string(kBadDirectory) + "/" + name;
    if (access(target.c_str(), F_OK) == 0) continue;
    if (rename(refusal.path.c_str(), target.c_str()) == 0) return name;
    // On another file system: a copy, then the inbound's file removed.
    if (errno != EXDEV || !CopyNewFile(refusal.path, target)) return "";
    common::RemoveFile(refusal.path);
    return name;
  }
  return "";
}

// True when a packet was applied: `data` then holds it, and ZVLEAGUE.DAT too.
bool ImportInbound(const LeagueConfig& config, LeagueData* data, Report& report) {
  std::vector<std::string> names;
  if (!common::ListDirectory(config.inbound, &names)) {
    report.FileError(common::kPathNotFound, config.inbound, "the Inbound cannot be read");
    return false;
  }
  std::sort(names.begin(), names.end());
  std::vector<Arrival> arrivals;
  std::vector<Refusal> refusals;
  for (const std::string& name : names) {
    if (!IsPacketFileName(name)) continue;
    Arrival arrival{name, config.inbound + "/" + name, {}};
    std::string reason;
    if (CheckArrival(config, &arrival, &reason)) {
      arrivals.push_back(arrival);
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
  bool written = applied.empty();
  if (!applied.empty()) {
    const int code = WriteLeagueData(*data);
    written = code == common::kFileOk;
    if (!written) {
      report.FileError(code, kLeagueDataFileName, "nothing applied");
      *data = before;  // they wait in the inbound for the next run
    }
  }
  if (written) {
    for (const Arrival* arrival : applied) {
      const ScorePacket& packet = arrival->kept.packet;
      common::RemoveFile(arrival->path);
      report.Note("applied " + arrival->name + " from " + Describe(config, packet.sender) +
                  ": sequence " + std::to_string(packet.sequence) + ", " +
                  std::to_string(packet.dogs.size()) +
                  (packet.dogs.size() == 1 ? " dog of " : " dogs of ") + packet.board);
    }
  }
  for (const Refusal& refusal : refusals) {
    const std::string moved = MoveToBad(refusal);
    report.Warn("refused " + refusal.name + ": " + refusal.reason + "; " +
                (moved.empty() ? "it could not be moved out of the Inbound"
                               : "moved to " + std::string(kBadDirectory) + "/" + moved));
  }
  return written && !applied.empty();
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

// A new packet when the ten best have changed since the last; then the last
// one to every member it has not reached yet.
void SendStandings(const LeagueConfig& config, LeagueData* data, const std::string& board,
                   const std::vector<RankedDog>& own_best, Report& report) {
  ScorePacket packet;
  packet.league = config.league;
  packet.sender = config.address;
  packet.board = board;
  packet.made = static_cast<int64_t>(time(nullptr));
  for (size_t place = 0; place < own_best.size() && place < kPacketDogs; ++place) {
    const RankedDog& dog = own_best[place];
    packet.dogs.push_back({dog.races, dog.wins, dog.owner_name, dog.dog_name});
  }
  // The sequence only grows, and never falls behind the clock: a board whose
  // files were lost and restored still sends packets newer than its last.
  uint64_t sequence = data->sent ? data->last_sent.packet.sequence + 1 : 1;
  sequence = std::max<uint64_t>(sequence, static_cast<uint64_t>(std::max<int64_t>(packet.made, 0)));
  packet.sequence = sequence;
  std::string bytes = EncodePacket(packet);
  if (!data->sent || PacketBody(bytes) != PacketBody(data->last_sent.bytes)) {
    data->sent = true;
    data->last_sent = {packet, bytes};
    data->sent_to.clear();
    // Kept before it goes out: no sequence is ever sent twice.
    const int code = WriteLeagueData(*data);
    if (code != common::kFileOk) {
      report.FileError(code, kLeagueDataFileName, "no packet sent");
      return;
    }
  }
  const KeptPacket& sent = data->last_sent;
  const std::string file_name = PacketFileName(config.address, sent.packet.sequence);
  const std::string out = DoorDirectory() + "/" + kOutDirectory;
  bool reached = false;
  for (const LeagueMember& member : config.members) {
    if (AttachedTo(*data, member.address)) continue;
    const std::string directory = out + "/" + MemberDirectoryName(member.address) + "/";
    const std::string path = directory + file_name;
    const std::string about = "sequence " + std::to_string(sent.packet.sequence) + " to " +
                              Describe(config, member.address);
    int code = common::kFileOk;
    for (const std::string& made : {out, directory}) {
      if (mkdir(made.c_str(), 0777) != 0 && errno != EEXIST) {
        code = common::CodeForErrno(errno, true);
        report.FileError(code, made, about + " not sent");
        break;
      }
    }
    if (code != common::kFileOk) continue;
    common::RemoveStaleTemporaryFiles(directory);
    code = common::ReplaceFile(path, sent.bytes);
    if (code != common::kFileOk) {
      report.FileError(code, path, about + " not sent");
      continue;
    }
    const NodeOutbound node = OutboundOf(config.outbound, config.address.zone, member.address);
    std::string failed_file;
    switch (AttachToNode(node, directory, path, &code, &failed_file)) {
      case Attached::kDone:
        data->sent_to.push_back(member.address);
        reached = true;
        report.Note(about + ": " + file_name + " attached in " + node.flow_file);
        break;
      case Attached::kBusy:
        report.Warn(about + " waits for the next run: " + node.busy_flag + " is up");
        break;
      case Attached::kFailed:
        report.FileError(code, failed_file, about + " not sent");
        break;
    }
  }
  if (reached) {
    const int code = WriteLeagueData(*data);
    if (code != common::kFileOk) report.FileError(code, kLeagueDataFileName, "not kept");
  }
}

void RewriteStandings(const LeagueConfig& config, const LeagueData& data, const std::string& board,
                      const std::vector<RankedDog>& own_best, Report& report) {
  int code = common::kFileOk;
  std::string file;
  if (!WriteStandingsFiles(config, data, board, own_best, static_cast<int64_t>(time(nullptr)),
                           &code, &file)) {
    report.FileError(code, file, "standings not written");
  }
}

bool ReadBoardName(std::string* name, std::string* problem) {
  std::string bytes;
  int code = common::ReadWholeFile(common::kConfigFileName, &bytes, common::kTextFileLimit);
  common::DoorSettings settings;
  int bad_line = 0;
  if (code == common::kFileOk) code = common::ParseDoorSettings(bytes, &settings, &bad_line);
  if (code != common::kFileOk) {
    *problem = std::string(common::kConfigFileName) +
               (bad_line > 0 ? " line " + std::to_string(bad_line) : std::string()) +
               ": file error " + std::to_string(code) + " (" + common::FileCodeText(code) + ")";
    return false;
  }
  *name = settings.bbs_name;
  return true;
}

}  // namespace

int RunLeagueExchange() {
  SetLogNode("-");
  Report report(true);
  LeagueConfig config;
  std::string problem;
  std::string board;
  if (access(kLeagueConfigFileName, F_OK) != 0) {
    report.Warn(std::string(kLeagueConfigFileName) + " not found: this board is in no league");
    return common::kExitLeagueSetup;
  }
  if (!ReadLeagueConfig(&config, &problem) || !ReadBoardName(&board, &problem)) {
    report.Warn(problem);
    return common::kExitLeagueSetup;
  }
  common::RemoveStaleTemporaryFiles("");
  int lock = -1;
  int code = TakeLeagueLock(true, &lock);
  if (code != common::kFileOk) {
    report.FileError(code, kLeagueLockFileName, "nothing done");
    return report.code();
  }
  LeagueData data;
  code = ReadLeagueData(&data, &problem);
  if (code != common::kFileOk) {
    report.FileError(code, kLeagueDataFileName,
                     "nothing done" + (problem.empty() ? std::string() : " (" + problem + ")"));
  } else {
    ImportInbound(config, &data, report);
    const std::vector<RankedDog> own_best = OwnBestDogs();
    SendStandings(config, &data, board, own_best, report);
    RewriteStandings(config, data, board, own_best, report);
  }
  ReleaseLeagueLock(lock);
  return report.code();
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
  if (TakeLeagueLock(false, &lock) != common::kFileOk) return;
  Report report(false);
  LeagueData data;
  const int code = ReadLeagueData(&data, &problem);
  if (code != common::kFileOk) {
    report.FileError(code, kLeagueDataFileName,
                     "nothing imported" + (problem.empty() ? std::string() : " (" + problem + ")"));
  } else if (ImportInbound(config, &data, report)) {
    RewriteStandings(config, data, board_name, OwnBestDogs(), report);
  }
  ReleaseLeagueLock(lock);
}

const LeagueConfig* VisitLeague() {
  return visit_league ? &*visit_league : nullptr;
}
