#include "common/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace common {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// A temporary file that is locked, and taken by another program's clean-up
// before the lock, gets a few more tries.
constexpr int kTemporaryAttempts = 8;

int WriteAll(int fd, std::string_view bytes, off_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written =
        pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return CodeForErrno(errno, true);
    if (written == 0) return kDiskWriteError;
    done += static_cast<size_t>(written);
  }
  return kFileOk;
}

void TruncateTo(int fd, off_t size) {
  [[maybe_unused]] const int ignored = ftruncate(fd, size);
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens a regular file without blocking: a FIFO in its place is refused, not
// waited on. -1 with the code in *code; the file's status, taken at the open,
// in *info when given.
int OpenRegular(const std::string& path, int flags, int* code, struct stat* info = nullptr) {
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  Descriptor fd(open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666));
  struct stat opened {};
  if (info == nullptr) info = &opened;
  if (fd.get() < 0 || fstat(fd.get(), info) != 0) {
    *code = CodeForErrno(errno, writing);
    return -1;
  }
  if (!S_ISREG(info->st_mode)) {
    *code = kAccessDenied;
    return -1;
  }
  // O_NONBLOCK, which kept a FIFO from holding the open, changes nothing on
  // a regular file, so it stays.
  *code = kFileOk;
  return fd.Release();
}

// Opens the file as OpenRegular does and flock()s it with `operation`, once
// it is the file of that name: one that ChangeRecords replaced by a rename
// while this waited for the lock is opened anew.
int OpenLocked(const std::string& path, int flags, int operation, int* code) {
  for (int attempt = 1;; ++attempt) {
    struct stat held {
    }, named{};
    Descriptor fd(OpenRegular(path, flags, code, &held));
    if (*code != kFileOk) return -1;
    while (flock(fd.get(), operation) != 0 && errno == EINTR) {
    }
    if (attempt == kTemporaryAttempts ||
        (stat(path.c_str(), &named) == 0 && SameFile(held, named))) {
      return fd.Release();
    }
  }
}

// Up to `limit` bytes of an open file from `offset`.
int ReadAt(int fd, off_t offset, size_t limit, std::string* bytes) {
  bytes->clear();
  char chunk[8192];
  while (bytes->size() < limit) {
    const size_t wanted = std::min(sizeof chunk, limit - bytes->size());
    const ssize_t got = pread(fd, chunk, wanted, offset + static_cast<off_t>(bytes->size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return CodeForErrno(errno, false);
    bytes->append(chunk, static_cast<size_t>(got));
    // A regular file reads short only at its end.
    if (static_cast<size_t>(got) < wanted) break;
  }
  return kFileOk;
}

// The permissions of a file made new: those a program's umask leaves of 0666.
constexpr int kNewFileMode = -1;

// Six letters and digits for the name of a temporary file, new at each call:
// the clock, a count and the place of this program's data mixed. The
// exclusive create keeps two programs apart; the name only makes a clash rare.
std::string TemporarySuffix() {
  static uint64_t made = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t value = static_cast<uint64_t>(now.tv_sec) * 1000000000u +
                   static_cast<uint64_t>(now.tv_nsec) + ++made * 0x9E3779B97F4A7C15u +
                   reinterpret_cast<uintptr_t>(&made);
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9u;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBu;
  value ^= value >> 31;
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(6, ' ');
  for (char& letter : suffix) {
    letter = kLetters[value % 62];
    value /= 62;
  }
  return suffix;
}

// A temporary file of its own, created, beside `path`; -1 with errno set.
// With kNewFileMode its permissions are a new file's from the start;
// otherwise it is made private and given `mode` later.
int CreateTemporary(const std::string& path, int mode, std::string* temporary) {
  constexpr int kNameTries = 100;
  for (int tried = 0; tried < kNameTries; ++tried) {
    *temporary = DirectoryOf(path) + "/" + kTemporaryPrefix + TemporarySuffix();
    const int fd = open(temporary->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                        mode == kNewFileMode ? 0666 : 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A new temporary file beside `path` holding `bytes`, written to the disk and
// locked while it is open; with a `mode`, also given `owner`'s user and group
// where this program may (root may, a sysop running as the file's owner
// needs not). -1 with the code in *code.
int WriteTemporary(const std::string& path, std::string_view bytes, int mode,
                   const struct stat* owner, std::string* temporary, int* code) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    Descriptor fd(CreateTemporary(path, mode, temporary));
    if (fd.get() < 0) {
      *code = CodeForErrno(errno, true);
      return -1;
    }
    struct stat info {};
    while (flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    if (fstat(fd.get(), &info) != 0) {
      *code = CodeForErrno(errno, true);
      unlink(temporary->c_str());
      return -1;
    }
    // Another program's clean-up took it before it was locked.
    if (info.st_nlink == 0) continue;
    if (mode != kNewFileMode) {
      if (owner != nullptr && (owner->st_uid != info.st_uid || owner->st_gid != info.st_gid)) {
        [[maybe_unused]] const int ignored = fchown(fd.get(), owner->st_uid, owner->st_gid);
      }
      fchmod(fd.get(), static_cast<mode_t>(mode));
    }
    *code = WriteAll(fd.get(), bytes, 0);
    if (*code == kFileOk && fsync(fd.get()) != 0) *code = CodeForErrno(errno, true);
    if (*code != kFileOk) {
      unlink(temporary->c_str());
      return -1;
    }
    return fd.Release();
  }
  *code = kDiskWriteError;
  return -1;
}

}  // namespace

int CodeForErrno(int error, bool writing) {
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case ENXIO:
    case ENODEV:
      return kAccessDenied;
    default:
      return writing ? kDiskWriteError : kDiskReadError;
  }
}

namespace {

// The operations on the file each is given, as a file code.
namespace codes {

int ReadWholeFile(const std::string& path, std::string* bytes, size_t limit) {
  bytes->clear();
  int code = kFileOk;
  Descriptor fd(OpenRegular(path, O_RDONLY, &code));
  if (code != kFileOk) return code;
  char chunk[8192];
  while (bytes->size() < limit) {
    const size_t wanted = std::min(sizeof chunk, limit - bytes->size());
    const ssize_t got = read(fd.get(), chunk, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return CodeForErrno(errno, false);
    bytes->append(chunk, static_cast<size_t>(got));
    // A regular file reads short only at its end.
    if (static_cast<size_t>(got) < wanted) break;
  }
  return kFileOk;
}

int ReadRecords(const std::string& path, size_t record_size, const RecordPiece& each, long* count) {
  if (count != nullptr) *count = 0;
  int code = kFileOk;
  Descriptor fd(OpenLocked(path, O_RDONLY, LOCK_SH, &code));
  if (code != kFileOk) return code;
  constexpr size_t kPieceBytes = 64 << 10;
  const size_t per_piece = std::max<size_t>(1, kPieceBytes / record_size);
  std::string piece(per_piece * record_size, '\0');
  size_t records = 0;
  while (records < kMaxRecords) {
    const size_t wanted = std::min(per_piece, kMaxRecords - records) * record_size;
    size_t got = 0;
    while (got < wanted) {
      const ssize_t done = pread(fd.get(), piece.data() + got, wanted - got,
                                 static_cast<off_t>(records * record_size + got));
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) return CodeForErrno(errno, false);
      if (done == 0) break;
      got += static_cast<size_t>(done);
    }
    // A torn record at the end is no record.
    const size_t whole = got / record_size;
    if (whole == 0) break;
    const long first = static_cast<long>(records);
    records += whole;
    if (count != nullptr) *count = static_cast<long>(records);
    if (!each(first, std::string_view(piece.data(), whole * record_size))) break;
    if (got < wanted) break;
  }
  return kFileOk;
}

int PrepareReplacement(const std::string& path, std::string_view bytes, Replacement* replacement) {
  struct stat existing {};
  const bool exists = stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  const int mode = exists ? static_cast<int>(existing.st_mode & 07777) : kNewFileMode;
  int code = kFileOk;
  replacement->fd = WriteTemporary(path, bytes, mode, exists ? &existing : nullptr,
                                   &replacement->temporary, &code);
  return code;
}

int CommitReplacement(const std::string& path, Replacement* replacement) {
  int code = kFileOk;
  if (rename(replacement->temporary.c_str(), path.c_str()) != 0) {
    code = CodeForErrno(errno, true);
    unlink(replacement->temporary.c_str());
  }
  // Held until the rename is done, so that no clean-up takes it meanwhile.
  close(replacement->fd);
  replacement->fd = -1;
  return code;
}

int ReplaceFile(const std::string& path, std::string_view bytes) {
  Replacement replacement;
  const int code = codes::PrepareReplacement(path, bytes, &replacement);
  if (code != kFileOk) return code;
  return codes::CommitReplacement(path, &replacement);
}

int CreateFileWithMode(const std::string& path, std::string_view bytes, int mode, bool* created) {
  bool made = false;
  std::string temporary;
  int code = kFileOk;
  Descriptor fd(WriteTemporary(path, bytes, mode, nullptr, &temporary, &code));
  if (code != kFileOk) return code;
  // A hard link never replaces a file: of two nodes, one makes the file.
  if (link(temporary.c_str(), path.c_str()) == 0) {
    made = true;
  } else if (errno != EEXIST) {
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
      // A file system without hard links: an exclusive create.
      Descriptor exclusive(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                mode == kNewFileMode ? 0666 : static_cast<mode_t>(mode)));
      if (exclusive.get() >= 0) {
        made = true;
        code = WriteAll(exclusive.get(), bytes, 0);
        if (code == kFileOk && fsync(exclusive.get()) != 0) code = CodeForErrno(errno, true);
      } else if (errno != EEXIST) {
        code = CodeForErrno(errno, true);
      }
    } else {
      code = CodeForErrno(errno, true);
    }
  }
  unlink(temporary.c_str());
  if (created != nullptr) *created = made && code == kFileOk;
  return code;
}

int CreateNewFile(const std::string& path, std::string_view bytes, bool* created) {
  return CreateFileWithMode(path, bytes, kNewFileMode, created);
}

int CreatePrivateFile(const std::string& path, std::string_view bytes, bool* created) {
  return CreateFileWithMode(path, bytes, 0600, created);
}

int CreateFileIfAbsent(const std::string& path, std::string_view bytes, bool* created) {
  if (created != nullptr) *created = false;
  if (access(path.c_str(), F_OK) == 0) return kFileOk;
  return codes::CreateNewFile(path, bytes, created);
}

int HoldLockFile(const std::string& path, int* fd) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    int code = kFileOk;
    struct stat held {
    }, named{};
    Descriptor lock(OpenRegular(path, O_RDWR | O_CREAT | O_NOFOLLOW, &code, &held));
    if (code != kFileOk) return code;
    if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) return kLockViolation;
      if (errno == EINTR) continue;
      *fd = lock.Release();  // no locks on this file system: nothing to tell
      return kFileOk;
    }
    // The file may have been removed by its last holder or a clean-up since
    // it was opened: the lock counts only on the file that has the name. (An
    // open file keeps its device and inode: the status of the open tells them.)
    if (lstat(path.c_str(), &named) == 0 && SameFile(held, named)) {
      *fd = lock.Release();
      return kFileOk;
    }
  }
  return kLockViolation;
}

// The descriptor of an existing regular file, for writing.
int OpenExistingForWriting(const std::string& path, int* code) {
  return OpenRegular(path, O_WRONLY, code);
}

int WriteInPlace(const std::string& path, size_t offset, std::string_view bytes) {
  int code = kFileOk;
  Descriptor fd(OpenExistingForWriting(path, &code));
  if (code == kFileOk) code = WriteAll(fd.get(), bytes, static_cast<off_t>(offset));
  if (code == kFileOk && fsync(fd.get()) != 0) code = CodeForErrno(errno, true);
  return code;
}

int RewriteInPlace(const std::string& path, std::string_view bytes) {
  int code = kFileOk;
  Descriptor fd(OpenExistingForWriting(path, &code));
  if (code == kFileOk) code = WriteAll(fd.get(), bytes, 0);
  if (code == kFileOk && ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) {
    code = CodeForErrno(errno, true);
  }
  if (code == kFileOk && fsync(fd.get()) != 0) code = CodeForErrno(errno, true);
  return code;
}

int AppendLine(const std::string& path, std::string_view line) {
  int code = kFileOk;
  Descriptor fd(OpenRegular(path, O_WRONLY | O_CREAT, &code));
  if (code != kFileOk) return code;
  // One line: a CR or LF inside it would make it two.
  std::string text(line);
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  text += "\r\n";
  flock(fd.get(), LOCK_EX);
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) return CodeForErrno(errno, true);
  code = WriteAll(fd.get(), text, info.st_size);
  if (code != kFileOk) TruncateTo(fd.get(), info.st_size);
  return code;
}

int AppendRecord(const std::string& path, std::string_view record, long* slot, size_t max_records) {
  int code = kFileOk;
  Descriptor fd(OpenLocked(path, O_RDWR | O_CREAT, LOCK_EX, &code));
  if (code != kFileOk) return code;
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) return CodeForErrno(errno, true);
  const auto size = static_cast<long>(record.size());
  const long records = static_cast<long>(info.st_size) / size;
  if (records >= static_cast<long>(max_records)) {
    if (slot != nullptr) *slot = -1;
    return kFileOk;
  }
  code = WriteAll(fd.get(), record, static_cast<off_t>(records * size));
  if (code != kFileOk) {
    TruncateTo(fd.get(), info.st_size);  // leave no torn record behind
    return code;
  }
  if (slot != nullptr) *slot = records;
  return kFileOk;
}

int WriteOwnRecord(const std::string& path, std::string_view record, long* slot,
                   const std::function<bool(std::string_view)>& is_own) {
  int code = kFileOk;
  Descriptor fd(OpenLocked(path, O_RDWR, LOCK_EX, &code));
  if (code != kFileOk) return code;
  const size_t size = record.size();
  std::string there;
  if (*slot >= 0) {
    code = ReadAt(fd.get(), static_cast<off_t>(*slot) * static_cast<off_t>(size), size, &there);
    if (code != kFileOk) return code;
  }
  if (there.size() != size || !is_own(there)) {
    std::string records;
    code = ReadAt(fd.get(), 0, RecordFileLimit(size), &records);
    if (code != kFileOk) return code;
    const size_t whole = records.size() / size;
    size_t found = 0;
    while (found < whole && !is_own(std::string_view(records).substr(found * size, size))) {
      ++found;
    }
    if (found == kMaxRecords) {
      *slot = -1;
      return kFileOk;
    }
    *slot = static_cast<long>(found);
    if (found == whole) {  // at the end, over a torn record there
      code = WriteAll(fd.get(), record, static_cast<off_t>(found * size));
      if (code != kFileOk) TruncateTo(fd.get(), static_cast<off_t>(records.size()));
      return code;
    }
  }
  return WriteAll(fd.get(), record, static_cast<off_t>(*slot) * static_cast<off_t>(size));
}

int ChangeRecords(const std::string& path, size_t record_size, const RecordChange& change) {
  int code = kFileOk;
  Descriptor fd(OpenLocked(path, O_RDONLY, LOCK_EX, &code));
  if (code != kFileOk) return code;
  std::string records;
  code = ReadAt(fd.get(), 0, RecordFileLimit(record_size), &records);
  if (code != kFileOk) return code;
  records.resize(records.size() / record_size * record_size);
  code = change(&records);
  if (code != kFileOk) return code;
  // Renamed into place under the old file's lock: whoever waits for it then
  // opens the new one.
  return codes::ReplaceFile(path, records);
}

int WriteRecordAt(const std::string& path, long slot, std::string_view record) {
  int code = kFileOk;
  Descriptor fd(OpenRegular(path, O_WRONLY, &code));
  if (code != kFileOk) return code;
  return WriteAll(fd.get(), record, static_cast<off_t>(slot) * static_cast<off_t>(record.size()));
}

int RemoveFile(const std::string& path) {
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return kFileOk;
  return CodeForErrno(errno, true);
}

}  // namespace codes

FileError On(const std::string& path, int code) {
  return {code, path};
}

}  // namespace

FileError ReadWholeFile(const std::string& path, std::string* bytes, size_t limit) {
  return On(path, codes::ReadWholeFile(path, bytes, limit));
}

FileError ReadRecords(const std::string& path, size_t record_size, const RecordPiece& each,
                      long* count) {
  return On(path, codes::ReadRecords(path, record_size, each, count));
}

FileError ReplaceFile(const std::string& path, std::string_view bytes) {
  return On(path, codes::ReplaceFile(path, bytes));
}

FileError PrepareReplacement(const std::string& path, std::string_view bytes,
                             Replacement* replacement) {
  return On(path, codes::PrepareReplacement(path, bytes, replacement));
}

FileError CommitReplacement(const std::string& path, Replacement* replacement) {
  return On(path, codes::CommitReplacement(path, replacement));
}

FileError CreateFileIfAbsent(const std::string& path, std::string_view bytes, bool* created) {
  return On(path, codes::CreateFileIfAbsent(path, bytes, created));
}

FileError CreateNewFile(const std::string& path, std::string_view bytes, bool* created) {
  return On(path, codes::CreateNewFile(path, bytes, created));
}

FileError CreatePrivateFile(const std::string& path, std::string_view bytes, bool* created) {
  return On(path, codes::CreatePrivateFile(path, bytes, created));
}

FileError HoldLockFile(const std::string& path, int* fd) {
  return On(path, codes::HoldLockFile(path, fd));
}

FileError WriteInPlace(const std::string& path, size_t offset, std::string_view bytes) {
  return On(path, codes::WriteInPlace(path, offset, bytes));
}

FileError RewriteInPlace(const std::string& path, std::string_view bytes) {
  return On(path, codes::RewriteInPlace(path, bytes));
}

FileError AppendLine(const std::string& path, std::string_view line) {
  return On(path, codes::AppendLine(path, line));
}

FileError AppendRecord(const std::string& path, std::string_view record, long* slot,
                       size_t max_records) {
  return On(path, codes::AppendRecord(path, record, slot, max_records));
}

FileError WriteRecordAt(const std::string& path, long slot, std::string_view record) {
  return On(path, codes::WriteRecordAt(path, slot, record));
}

FileError WriteOwnRecord(const std::string& path, std::string_view record, long* slot,
                         const std::function<bool(std::string_view record)>& is_own) {
  return On(path, codes::WriteOwnRecord(path, record, slot, is_own));
}

FileError ChangeRecords(const std::string& path, size_t record_size, const RecordChange& change) {
  return On(path, codes::ChangeRecords(path, record_size, change));
}

FileError RemoveFile(const std::string& path) {
  return On(path, codes::RemoveFile(path));
}

FileError SystemFileError(int error, const std::string& path) {
  return {CodeForErrno(error, true), path, 0, std::strerror(error)};
}

bool SameBytes(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0 ||
      first.st_size != second.st_size) {
    return false;
  }
  const Descriptor one(open(a.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  const Descriptor other(open(b.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  bool same = one.get() >= 0 && other.get() >= 0;
  static char chunks[2][65536];
  while (same) {
    const ssize_t got = read(one.get(), chunks[0], sizeof chunks[0]);
    if (got <= 0) {
      same = got == 0;
      break;
    }
    ssize_t matched = 0;
    while (same && matched < got) {
      const ssize_t part =
          read(other.get(), chunks[1] + matched, static_cast<size_t>(got - matched));
      same = part > 0;
      if (same) matched += part;
    }
    same = same && memcmp(chunks[0], chunks[1], static_cast<size_t>(got)) == 0;
  }
  return same;
}

FileError CopyNewFile(const std::string& from, const std::string& to) {
  const Descriptor in(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (in.get() < 0) return SystemFileError(errno, to);
  Descriptor out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  int error = out.get() >= 0 ? 0 : errno;
  char chunk[65536];
  while (error == 0) {
    const ssize_t got = read(in.get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    for (ssize_t done = 0; error == 0 && done < got;) {
      const ssize_t written = write(out.get(), chunk + done, static_cast<size_t>(got - done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        error = written < 0 ? errno : ENOSPC;
      } else {
        done += written;
      }
    }
  }
  if (error == 0 && fsync(out.get()) != 0) error = errno;
  if (error == 0) return {};
  if (out.get() >= 0) unlink(to.c_str());
  return SystemFileError(error, to);
}

FileError MoveFile(const std::string& from, const std::string& to, bool* copied) {
  *copied = false;
  if (rename(from.c_str(), to.c_str()) == 0) return {};
  if (errno != EXDEV) return SystemFileError(errno, from);
  *copied = true;
  const FileError copy = CopyNewFile(from, to);
  if (!copy.ok()) return copy;
  if (unlink(from.c_str()) != 0 && errno != ENOENT) {
    const int removal = errno;
    unlink(to.c_str());
    return SystemFileError(removal, from);
  }
  return {};
}

void DropReplacement(Replacement* replacement) {
  if (replacement->fd < 0) return;
  unlink(replacement->temporary.c_str());
  close(replacement->fd);
  replacement->fd = -1;
}

void RemoveStaleTemporaryFiles(const std::string& directory) {
  const std::string folder = directory.empty() ? "." : directory;
  std::vector<std::string> names;
  if (!ListDirectory(directory, &names)) return;
  const std::string_view prefix = kTemporaryPrefix;
  const std::string_view lock_prefix = kLockFilePrefix;
  for (const std::string& name : names) {
    if (name.substr(0, prefix.size()) != prefix) continue;
    if (name.substr(0, lock_prefix.size()) == lock_prefix) continue;
    const std::string path = folder + "/" + name;
    Descriptor fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat held {
    }, named{};
    if (fd.get() < 0 || fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
    if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // in use
    // Removed only while it is the file that is locked here.
    if (lstat(path.c_str(), &named) == 0 && SameFile(held, named)) unlink(path.c_str());
  }
}

void ReleaseLockFile(const std::string& path, int fd) {
  if (fd < 0) return;
  unlink(path.c_str());
  close(fd);
}

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    start = next;
  }
  return lines;
}

bool ListDirectory(const std::string& directory, std::vector<std::string>* names) {
  names->clear();
  Descriptor fd(open(directory.empty() ? "." : directory.c_str(),
                     O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return false;
  // The entries straight from the kernel into a buffer here: a directory
  // stream would first look at the directory and take a buffer from the heap.
  alignas(dirent64) char entries[8192];
  for (;;) {
    const ssize_t got = getdents64(fd.get(), entries, sizeof entries);
    if (got < 0 && errno == EINTR) continue;
    // A read error ends the listing, as it ends readdir().
    if (got <= 0) return true;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      names->emplace_back(entry->d_name);
      at += entry->d_reclen;
    }
  }
}

std::string NameAnyCase(const std::vector<std::string>& names, const std::string& name) {
  std::string found;
  for (const std::string& entry : names) {
    if (entry == name) return name;
    if (strcasecmp(entry.c_str(), name.c_str()) == 0 && (found.empty() || entry < found)) {
      found = entry;
    }
  }
  return found.empty() ? name : found;
}

std::string DirectoryPrefix(const std::string& directory) {
  return !directory.empty() && directory.back() == '/' ? directory : directory + "/";
}

std::string FindFileAnyCase(const std::string& directory, const std::string& name) {
  const std::string exact = directory + name;
  if (access(exact.c_str(), F_OK) == 0) return exact;
  std::vector<std::string> names;
  if (!ListDirectory(directory, &names)) return exact;
  return directory + NameAnyCase(names, name);
}

}  // namespace common
