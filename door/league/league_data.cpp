#include "door/league/league_data.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "common/decimal.h"
#include "common/file_io.h"

namespace {

constexpr char kDataMagic[] = "ZARVO-LEAGUE-DATA\t1\r\n";
constexpr size_t kLeastDataLimit = 4 << 20;

}  // namespace

std::string EncodeLeagueData(const LeagueData& data) {
  std::string bytes = kDataMagic;
  if (data.sent) {
    bytes += "SENT\t" + std::to_string(data.last_sent.packet.sequence);
    for (const FtnAddress& member : data.sent_to) bytes += "\t" + FormatFtnAddress(member);
    bytes += "\r\n" + data.last_sent.bytes;
  }
  for (const KeptPacket& kept : data.applied) bytes += kept.bytes;
  return bytes;
}

bool DecodeLeagueData(std::string_view bytes, LeagueData* data, std::string* problem) {
  *data = LeagueData();
  if (bytes.substr(0, sizeof kDataMagic - 1) != kDataMagic) {
    *problem = "not a league data file";
    return false;
  }
  bytes.remove_prefix(sizeof kDataMagic - 1);
  uint64_t sent_sequence = 0;
  if (bytes.substr(0, 5) == "SENT\t") {
    const size_t end = bytes.find("\r\n");
    std::vector<std::string_view> fields;
    for (std::string_view line = bytes.substr(5, end - 5);;) {
      const size_t tab = line.find('\t');
      fields.push_back(line.substr(0, tab));
      if (tab == std::string_view::npos) break;
      line.remove_prefix(tab + 1);
    }
    bool good = end != std::string_view::npos && fields[0].size() < 20 &&
                common::WholeDecimal(fields[0], UINT64_MAX, &sent_sequence);
    for (size_t index = 1; good && index < fields.size(); ++index) {
      FtnAddress member;
      good = ParseFtnAddress(fields[index], &member);
      data->sent_to.push_back(member);
    }
    if (!good) {
      *problem = "a bad SENT line";
      return false;
    }
    bytes.remove_prefix(end + 2);
    data->sent = true;
  }
  bool sent_seen = !data->sent;
  while (!bytes.empty()) {
    KeptPacket kept;
    size_t length = 0;
    std::string fault;
    if (!DecodePacket(bytes, &kept.packet, &length, &fault)) {
      *problem = "a kept packet: " + fault;
      return false;
    }
    kept.bytes = bytes.substr(0, length);
    bytes.remove_prefix(length);
    if (!sent_seen) {
      if (kept.packet.sequence != sent_sequence) {
        *problem = "the SENT line and the packet after it differ";
        return false;
      }
      data->last_sent = kept;
      sent_seen = true;
    } else {
      data->applied.push_back(kept);
    }
  }
  if (!sent_seen) {
    *problem = "no packet after the SENT line";
    return false;
  }
  return true;
}

common::FileError ReadLeagueData(size_t members, LeagueData* data) {
  *data = LeagueData();
  std::string bytes;
  const size_t limit = std::max(kLeastDataLimit, (members + 2) * (kPacketLimit + 256));
  common::FileError error = common::ReadWholeFile(kLeagueDataFileName, &bytes, limit + 1);
  if (error.ok() && bytes.size() > limit) {
    error.code = common::kDiskReadError;
    error.detail = "larger than a league of " + std::to_string(members) + " members keeps";
    return error;
  }
  if (error.code == common::kFileNotFound) return {};
  if (!error.ok()) return error;
  if (!DecodeLeagueData(bytes, data, &error.detail)) error.code = common::kDiskReadError;
  return error;
}

common::FileError WriteLeagueData(const LeagueData& data) {
  return common::ReplaceFile(kLeagueDataFileName, EncodeLeagueData(data));
}

const KeptPacket* AppliedFrom(const LeagueData& data, const FtnAddress& sender) {
  for (const KeptPacket& kept : data.applied) {
    if (kept.packet.sender == sender) return &kept;
  }
  return nullptr;
}

common::FileError TakeLeagueLock(bool wait, int* fd) {
  *fd = open(kLeagueLockFileName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (*fd < 0) return {common::CodeForErrno(errno, true), kLeagueLockFileName};
  int locked = 0;
  do {
    locked = flock(*fd, LOCK_EX | (wait ? 0 : LOCK_NB));
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno;
    close(*fd);
    *fd = -1;
    return {error == EWOULDBLOCK ? common::kLockViolation : common::CodeForErrno(error, true),
            kLeagueLockFileName};
  }
  return {};
}

void ReleaseLeagueLock(int fd) {
  if (fd >= 0) close(fd);
}
