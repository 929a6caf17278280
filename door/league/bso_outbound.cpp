#include "door/league/bso_outbound.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/decimal.h"
#include "common/file_io.h"
#include "door/league/score_packet.h"

namespace {

constexpr int64_t kStaleBusySeconds = 3600;
// The busy flag this program holds, for the signal handlers.
char held_flag[4096];

std::string Hex(unsigned value, int digits) {
  char text[16];
  snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

// The directory and its parent made when missing: the mailer makes them the
// same way.
common::FileError MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return {};
  return {common::CodeForErrno(errno, true), path};
}

// Appends the whole of `bytes`, or nothing: a line cut short is taken back.
common::FileError AppendWhole(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return {common::CodeForErrno(errno, true), path};
  struct stat before {};
  int code = fstat(fd, &before) == 0 ? common::kFileOk : common::CodeForErrno(errno, true);
  while (code == common::kFileOk && !bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      code = written < 0 ? common::CodeForErrno(errno, true) : common::kDiskWriteError;
      [[maybe_unused]] const int ignored = ftruncate(fd, before.st_size);
      break;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  if (code == common::kFileOk && fsync(fd) != 0) code = common::CodeForErrno(errno, true);
  close(fd);
  return {code, path};
}

// Our packet files in `own_directory` other than `kept`: a run that was
// stopped between writing one and attaching it leaves it there.
void RemoveOtherPackets(const std::string& own_directory, const std::string& kept) {
  std::vector<std::string> names;
  if (!common::ListDirectory(own_directory, &names)) return;
  for (const std::string& name : names) {
    const std::string path = own_directory + name;
    if (path != kept && IsPacketFileName(name)) common::RemoveFile(path);
  }
}

// A flag whose process is gone, left for more than an hour: a killed
// program's.
bool StaleBusyFlag(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (static_cast<int64_t>(time(nullptr)) - static_cast<int64_t>(info.st_mtime) <=
      kStaleBusySeconds) {
    return false;
  }
  std::string text;
  if (common::ReadWholeFile(path, &text, 64).ok()) {
    uint64_t pid = 0;
    size_t digits = 0;
    common::LeadingDecimal(std::string_view(text).substr(0, 10), UINT64_MAX,
                           common::Beyond::kRefused, &pid, &digits);
    if (pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) return false;
  }
  return true;
}

// The node's busy flag made ours: 0, or the errno of its open.
int TakeBusyFlag(const std::string& path) {
  int busy = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (busy < 0 && errno == EEXIST && StaleBusyFlag(path)) {
    unlink(path.c_str());
    busy = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  }
  if (busy < 0) return errno;
  if (path.size() < sizeof held_flag) {
    memcpy(held_flag, path.c_str(), path.size() + 1);
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  [[maybe_unused]] const ssize_t ignored = write(busy, pid.data(), pid.size());
  close(busy);
  return 0;
}

void ReleaseBusyFlag(const std::string& path) {
  unlink(path.c_str());
  held_flag[0] = '\0';
}

void OnEndingSignal(int signal_number) {
  if (held_flag[0] != '\0') unlink(held_flag);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void RemoveBusyFlagsAtSignals() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    sigaddset(&action.sa_mask, signal_number);
  }
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
    sigaction(signal_number, &action, nullptr);
  }
}

NodeOutbound OutboundOf(const std::string& outbound, uint16_t own_zone, const FtnAddress& node) {
  NodeOutbound paths;
  paths.outbound = outbound;
  paths.zone_directory = outbound;
  if (node.zone != own_zone) paths.zone_directory += "." + Hex(node.zone, 3);
  paths.directory = paths.zone_directory;
  std::string name = Hex(node.net, 4) + Hex(node.node, 4);
  if (node.point != 0) {
    paths.directory += "/" + name + ".pnt";
    name = Hex(node.point, 8);
  }
  paths.flow_file = paths.directory + "/" + name + ".flo";
  paths.busy_flag = paths.directory + "/" + name + ".bsy";
  return paths;
}

FlowChange PlanAttachment(std::string_view flow_bytes, const std::string& own_directory,
                          const std::string& path, const std::vector<std::string>& relayed) {
  FlowChange change;
  const bool crlf = flow_bytes.find("\r\n") != std::string_view::npos;
  std::vector<std::string_view> named;
  size_t at = 0;
  while (at < flow_bytes.size()) {
    size_t end = flow_bytes.find('\n', at);
    const size_t next = end == std::string_view::npos ? flow_bytes.size() : end + 1;
    if (end == std::string_view::npos) end = flow_bytes.size();
    std::string_view line = flow_bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) named.push_back(line.substr(1));
    if (!line.empty() && line[0] == '^' && !path.empty()) {
      const std::string_view file = line.substr(1);
      if (file.size() > own_directory.size() &&
          file.substr(0, own_directory.size()) == own_directory &&
          file.find('/', own_directory.size()) == std::string_view::npos) {
        change.marks.push_back(at);
        change.replaced.emplace_back(file);
      }
    }
    at = next;
  }
  const char* line_end = crlf ? "\r\n" : "\n";
  if (!path.empty()) change.appended += "^" + path + line_end;
  std::sort(named.begin(), named.end());
  for (const std::string& file : relayed) {
    if (!std::binary_search(named.begin(), named.end(), std::string_view(file))) {
      change.appended += "^" + file + line_end;
    }
  }
  if (!change.appended.empty() && !flow_bytes.empty() && flow_bytes.back() != '\n') {
    change.appended = line_end + change.appended;
  }
  return change;
}

Attached AttachToNode(const NodeOutbound& node, const std::string& own_directory,
                      const std::string& path, const std::vector<std::string>& relayed,
                      common::FileError* error) {
  *error = {};
  // The outbound of another zone, or a point's directory, is made here when
  // missing; the outbound itself must be there.
  struct stat outbound {};
  if (stat(node.outbound.c_str(), &outbound) != 0 || !S_ISDIR(outbound.st_mode)) {
    *error = {common::kPathNotFound, node.outbound};
    return Attached::kFailed;
  }
  for (const std::string* directory : {&node.zone_directory, &node.directory}) {
    if (*directory == node.outbound) continue;
    *error = MakeDirectory(*directory);
    if (!error->ok()) return Attached::kFailed;
  }
  const int busy = TakeBusyFlag(node.busy_flag);
  if (busy != 0) {
    if (busy == EEXIST) return Attached::kBusy;
    *error = {common::CodeForErrno(busy, true), node.busy_flag};
    return Attached::kFailed;
  }

  std::string flow;
  *error = common::ReadWholeFile(node.flow_file, &flow);
  if (error->code == common::kFileNotFound) {
    flow.clear();
    *error = {};
  }
  FlowChange change;
  if (error->ok()) {
    change = PlanAttachment(flow, own_directory, path, relayed);
    for (const size_t mark : change.marks) {
      *error = common::WriteInPlace(node.flow_file, mark, "~");
      if (!error->ok()) break;
    }
  }
  if (error->ok() && !change.appended.empty()) {
    *error = AppendWhole(node.flow_file, change.appended);
  }
  if (error->ok() && !path.empty()) RemoveOtherPackets(own_directory, path);
  ReleaseBusyFlag(node.busy_flag);
  return error->ok() ? Attached::kDone : Attached::kFailed;
}
