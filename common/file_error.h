// A failed operation on a file, as every reader and writer of the programs
// reports it: the PC run-time number of the failure, the file, the line at
// fault where there is one, and what is wrong where the number's own words
// do not say it. FileErrorText is the one text of it.
#pragma once

#include <string>
#include <utility>

namespace common {

enum FileCode : int {
  kFileOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kLockViolation = 33,
  kDiskReadError = 100,
  kDiskWriteError = 101,
  kInvalidNumber = 106,
};

struct FileError {
  FileError() = default;
  FileError(int error_code, std::string file, int at_line = 0, std::string what = "")
      : code(error_code), path(std::move(file)), line(at_line), detail(std::move(what)) {}
  bool ok() const { return code == kFileOk; }

  int code = kFileOk;
  std::string path;
  int line = 0;        // counted from 1; 0 for the file as a whole
  std::string detail;  // in place of the code's own words
};

// The code's own words: "file access denied".
const char* FileCodeText(int code);
// The error by its number alone: "file error 106".
std::string FileErrorName(int code);
// "file error 106 (invalid numeric format) on ZARVO.CFG line 2": the detail,
// when there is one, in place of the code's words; without a path, no "on".
std::string FileErrorText(const FileError& error);
// The same with the file first, as a tool's message names it:
// "ZARVO.CFG line 2: file error 106 (invalid numeric format)".
std::string FileFirstErrorText(const FileError& error);

}  // namespace common
