#include "door/log/visit_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/cp437.h"

namespace {

std::string log_node = "?";
void (*failure_report)(std::string_view why) = nullptr;
bool failure_reported = false;

// The first line that cannot be written is said, once: the sysop learns that
// the log he watches is silent.
void ReportFailure(int error) {
  if (failure_reported) return;
  failure_reported = true;
  const std::string why = std::string(kLogFileName) + " cannot be written (" +
                          std::strerror(error) + "); the door goes on without its log.";
  if (failure_report != nullptr) {
    failure_report(why);
  } else {
    const std::string line = "zarvo: " + why + "\n";
    [[maybe_unused]] const ssize_t ignored = write(2, line.data(), line.size());
  }
}

std::string Stamp() {
  platform::Date date;
  platform::TimeOfDay time;
  platform::GetDateAndTime(&date, &time);
  char stamp[48];
  snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{date.year},
           unsigned{date.month}, unsigned{date.day}, unsigned{time.hour}, unsigned{time.minute},
           unsigned{time.second});
  return stamp;
}

// Every byte as its glyph: line ends, escapes and the rest of the control
// bytes included.
void AppendGlyphs(std::string& line, std::string_view text) {
  for (char byte : text) {
    platform::AppendUtf8(line, platform::Cp437ToUnicode(static_cast<uint8_t>(byte)));
  }
}

// The open file's status in *open_file; true when it is the file of that name.
bool SameFile(int fd, const char* path, struct stat* open_file) {
  struct stat named {};
  return fstat(fd, open_file) == 0 && stat(path, &named) == 0 &&
         open_file->st_dev == named.st_dev && open_file->st_ino == named.st_ino;
}

// ZARVO.LOG opened for appending and locked, its status taken under the lock
// in *info; -1 with *error set when it cannot be. Another node may rename the
// file between the open and the lock: then the lock is on the old file, and
// the new one is opened again.
int OpenLocked(struct stat* info, int* error) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = open(kLogFileName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      *error = errno;
      return -1;
    }
    int locked = 0;
    do {
      locked = flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0 && SameFile(fd, kLogFileName, info)) return fd;
    close(fd);
  }
  return -1;
}

// The whole line, or nothing: a line cut short by a full disk is taken back,
// so that the next one does not run on from it. The error; 0 when written.
int AppendWhole(int fd, off_t size, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      const int error = written < 0 ? errno : ENOSPC;
      [[maybe_unused]] const int ignored = ftruncate(fd, size);
      return error;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

// The line appended under the log's lock; the error, 0 when written.
int AppendLine(const std::string& line) {
  struct stat info {};
  int error = 0;
  int fd = OpenLocked(&info, &error);
  if (fd < 0) return error;
  if (info.st_size > 0 && info.st_size + static_cast<off_t>(line.size()) > kLogLimitBytes &&
      rename(kLogFileName, kOldLogFileName) == 0) {
    // Renamed under the lock of the full log: nodes waiting for that lock
    // find the name taken by the new log and open it instead.
    const int full = fd;
    fd = OpenLocked(&info, &error);
    close(full);
    if (fd < 0) return error;
  }
  error = AppendWhole(fd, info.st_size, line);
  close(fd);
  return error;
}

}  // namespace

void ReportLogFailureWith(void (*report)(std::string_view why)) {
  failure_report = report;
}

void SetLogNode(std::string_view node) {
  log_node = node.empty() ? "?" : std::string(node);
}

void LogEvent(std::string_view text) {
  std::string line = Stamp() + " node ";
  AppendGlyphs(line, log_node);
  line += "  ";
  AppendGlyphs(line, text);
  line += '\n';
  // Said with no lock of the log held: the report itself logs a line.
  const int error = AppendLine(line);
  if (error != 0) ReportFailure(error);
}
