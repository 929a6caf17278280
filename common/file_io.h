// Whole-file and record operations on the door's files. Every operation
// returns its FileError (file_error.h) on the file it was given: ok when it
// worked, otherwise the PC run-time number of the failure (2 not found, 5
// access denied, 33 lock violation, 100 read error, 101 write error).
// Nothing here stops the program.
//
// Only regular files are read or written: a FIFO, a device or a directory in
// a file's place is access denied, and is never waited on. Files are read up
// to a bound that fits them.
//
// Files whose names begin with ".zarvo-" are the door's own. A temporary file
// of a file being replaced is held under an flock() lock for as long as it
// exists, so one that nobody holds was left by a killed program. A lock file
// (".zarvo-lock-") is held by a program for as long as it runs.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_error.h"

namespace common {

int CodeForErrno(int error, bool writing);

// What is read of a text file (drop files, settings, the date file).
constexpr size_t kTextFileLimit = 8192;
// Record numbers and counts of the door's files are 16-bit: a file holds at
// most this many records, and is read up to them.
constexpr size_t kMaxRecords = 65535;
constexpr size_t RecordFileLimit(size_t record_size) {
  return record_size * kMaxRecords;
}
// More than any file of the door's can hold.
constexpr size_t kAnyFileLimit = 8 << 20;

inline constexpr char kTemporaryPrefix[] = ".zarvo-";
inline constexpr char kLockFilePrefix[] = ".zarvo-lock-";

// The file's first `limit` bytes at most.
FileError ReadWholeFile(const std::string& path, std::string* bytes, size_t limit = kAnyFileLimit);
// Reads a file of `record_size`-byte records from the first to the last
// whole one (kMaxRecords at most), a bounded piece at a time, under a shared
// lock that keeps appends out: `each` gets a piece of whole records, the
// first of them record number `first`, and returns false to stop. *count,
// when given, is the number of whole records read.
using RecordPiece = std::function<bool(long first, std::string_view records)>;
FileError ReadRecords(const std::string& path, size_t record_size, const RecordPiece& each,
                      long* count = nullptr);
// Replaces the file through a new file renamed over it, so that a failure
// leaves the old contents; an existing file's permissions are kept, and its
// owner and group where this program may give them.
FileError ReplaceFile(const std::string& path, std::string_view bytes);
// The same in two steps, for a writer that orders its replacements under a
// lock of its own: PrepareReplacement writes the new file beside `path` and
// to the disk, CommitReplacement renames it into place, DropReplacement
// removes it. Each prepared file is committed or dropped once; until then it
// stays locked, so no clean-up takes it. Its descriptor is `fd`.
struct Replacement {
  std::string temporary;
  int fd = -1;
};
FileError PrepareReplacement(const std::string& path, std::string_view bytes,
                             Replacement* replacement);
FileError CommitReplacement(const std::string& path, Replacement* replacement);
void DropReplacement(Replacement* replacement);
// Creates the file holding `bytes` when no file of that name exists, in one
// step: a reader or another node sees either no file or the whole of it, and
// of two nodes creating it at once one wins and the other keeps its file.
// *created, when given, tells whether this call made the file.
FileError CreateFileIfAbsent(const std::string& path, std::string_view bytes,
                             bool* created = nullptr);
// The same for a file just found missing: no first look for it.
FileError CreateNewFile(const std::string& path, std::string_view bytes, bool* created = nullptr);
// The same for a secret: the file is readable and writable by its owner only
// (mode 0600) from the start.
FileError CreatePrivateFile(const std::string& path, std::string_view bytes,
                            bool* created = nullptr);
// Removes the door's temporary files in `directory` that no running program
// holds. Lock files are left alone: a lock taken for a moment here would look
// like a visit to a program starting at that moment.
void RemoveStaleTemporaryFiles(const std::string& directory);
// Creates and locks a lock file for as long as this program runs or until
// ReleaseLockFile, which removes it; the lock dies with the program, and a
// file left by a killed program is taken over by the next. kLockViolation
// when another program holds it. The descriptor is left in *fd.
FileError HoldLockFile(const std::string& path, int* fd);
void ReleaseLockFile(const std::string& path, int fd);
// Changes a file another program owns the way its own tools do: in place,
// following a symbolic link, keeping inode, owner and mode, then fsync. The
// file must exist and be a regular file.
FileError WriteInPlace(const std::string& path, size_t offset, std::string_view bytes);
// The same for the whole file: the new bytes from the start, the file cut to
// their length.
FileError RewriteInPlace(const std::string& path, std::string_view bytes);
// Appends one line ended by CR LF, creating the file when it is missing; a
// CR or LF in the line becomes a blank.
FileError AppendLine(const std::string& path, std::string_view line);
// Appends one record at the end of the last whole record (a torn partial
// record at the end is overwritten), under a lock shared with the other nodes.
// The record number written is left in *slot; -1 when the file already holds
// `max_records` whole records, and nothing is written.
FileError AppendRecord(const std::string& path, std::string_view record, long* slot,
                       size_t max_records = kMaxRecords);
FileError WriteRecordAt(const std::string& path, long slot, std::string_view record);
// Writes a record of the writer's own under the exclusive lock that
// AppendRecord takes: at *slot while the record there is his (`is_own`),
// else where ChangeRecords has moved it (the first record that is his), else
// at the end. *slot is where it went; -1 when it was not there and the file
// is full, and nothing is written.
FileError WriteOwnRecord(const std::string& path, std::string_view record, long* slot,
                         const std::function<bool(std::string_view record)>& is_own);
// Changes a file of `record_size`-byte records under the same exclusive lock:
// `change` gets its whole records and returns kFileOk to have the bytes it
// leaves there replace the file (through a new file renamed over it, so that
// a failure leaves the old one), or any other code, which is the error's, to
// leave it as it is. Every reader and writer of the records above waits for
// the lock and then finds the new file.
using RecordChange = std::function<int(std::string* records)>;
FileError ChangeRecords(const std::string& path, size_t record_size, const RecordChange& change);
// Removes a file; a missing file is no error.
FileError RemoveFile(const std::string& path);

// The error of a failed system call on `path`, errno `error`, with the
// system's words for it ("No space left on device") as its detail.
FileError SystemFileError(int error, const std::string& path);
// Whether the two files hold the same bytes; false when either cannot be read.
bool SameBytes(const std::string& a, const std::string& b);
// A copy of the file `from`, of any size, made new at `to`: written whole and
// to the disk, or nothing of it is left. A failure is a SystemFileError on
// `to`.
FileError CopyNewFile(const std::string& from, const std::string& to);
// Moves the file `from` to `to`, where no file is: by a rename, or onto
// another file system by CopyNewFile and then the removal of `from`, the copy
// standing only once the removal has (*copied then tells so). A failure is a
// SystemFileError on the file it failed on.
FileError MoveFile(const std::string& from, const std::string& to, bool* copied);

// Text lines ended by CR LF or LF alone; the last line may lack its end.
std::vector<std::string> SplitLines(std::string_view bytes);

// `directory` ended by one slash, for a file name to follow: a directory of
// the sysop's that already ends with one gets no second.
std::string DirectoryPrefix(const std::string& directory);
// The path of `name` in `directory` (empty: the current one); when no file of
// exactly that name exists, a file whose name differs only in case.
std::string FindFileAnyCase(const std::string& directory, const std::string& name);
// The names of the entries of `directory` (empty: the current one) at one
// reading; false when it cannot be read.
bool ListDirectory(const std::string& directory, std::vector<std::string>* names);
// `name` among `names` as FindFileAnyCase finds it among a directory's files:
// the name itself when it is there, else the first in byte order of the
// names that differ from it only in case, else the name itself.
std::string NameAnyCase(const std::vector<std::string>& names, const std::string& name);

}  // namespace common
