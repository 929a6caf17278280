#include "door/league/bso_outbound.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/file_io.h"
#include "door/league/score_packet.h"

namespace {

std::string Hex(unsigned value, int digits) {
  char text[16];
  snprintf(text, sizeof text, "%0*x", digits, value);
  return text;
}

// The directory and its parent made when missing: the mailer makes them the
// same way.
int MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return common::kFileOk;
  return common::CodeForErrno(errno, true);
}

// Appends the whole of `bytes`, or nothing: a line cut short is taken back.
int AppendWhole(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return common::CodeForErrno(errno, true);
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
  return code;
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

}  // namespace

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
                          const std::string& path) {
  FlowChange change;
  const bool crlf = flow_bytes.find("\r\n") != std::string_view::npos;
  size_t at = 0;
  while (at < flow_bytes.size()) {
    size_t end = flow_bytes.find('\n', at);
    const size_t next = end == std::string_view::npos ? flow_bytes.size() : end + 1;
    if (end == std::string_view::npos) end = flow_bytes.size();
    std::string_view line = flow_bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line[0] == '^') {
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
  if (!flow_bytes.empty() && flow_bytes.back() != '\n') change.appended = crlf ? "\r\n" : "\n";
  change.appended += "^" + path + (crlf ? "\r\n" : "\n");
  return change;
}

Attached AttachToNode(const NodeOutbound& node, const std::string& own_directory,
                      const std::string& path, int* code, std::string* failed_file) {
  *code = common::kFileOk;
  // The outbound of another zone, or a point's directory, is made here when
  // missing; the outbound itself must be there.
  struct stat outbound {};
  if (stat(node.outbound.c_str(), &outbound) != 0 || !S_ISDIR(outbound.st_mode)) {
    *code = common::kPathNotFound;
    *failed_file = node.outbound;
    return Attached::kFailed;
  }
  for (const std::string* directory : {&node.zone_directory, &node.directory}) {
    if (*directory == node.outbound) continue;
    *code = MakeDirectory(*directory);
    if (*code != common::kFileOk) {
      *failed_file = *directory;
      return Attached::kFailed;
    }
  }
  const int busy = open(node.busy_flag.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (busy < 0) {
    if (errno == EEXIST) return Attached::kBusy;
    *code = common::CodeForErrno(errno, true);
    *failed_file = node.busy_flag;
    return Attached::kFailed;
  }
  const std::string pid = std::to_string(getpid()) + "\n";
  [[maybe_unused]] const ssize_t ignored = write(busy, pid.data(), pid.size());
  close(busy);

  std::string flow;
  *code = common::ReadWholeFile(node.flow_file, &flow);
  if (*code == common::kFileNotFound) {
    flow.clear();
    *code = common::kFileOk;
  }
  FlowChange change;
  if (*code == common::kFileOk) {
    change = PlanAttachment(flow, own_directory, path);
    for (const size_t mark : change.marks) {
      *code = common::WriteInPlace(node.flow_file, mark, "~");
      if (*code != common::kFileOk) break;
    }
  }
  if (*code == common::kFileOk) *code = AppendWhole(node.flow_file, change.appended);
  if (*code != common::kFileOk) {
    *failed_file = node.flow_file;
  } else {
    RemoveOtherPackets(own_directory, path);
  }
  unlink(node.busy_flag.c_str());
  return *code == common::kFileOk ? Attached::kDone : Attached::kFailed;
}
