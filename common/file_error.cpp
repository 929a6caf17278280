/*
 * Builds the messages for a FileError from two shared pieces, the place and the number with its
 * words; the two full texts differ in which piece comes first.
 */
#include "common/file_error.h"

namespace common {

namespace {

constexpr char kFileErrorWords[] = "file error";

}  // namespace

const char* FileCodeText(int code) {
  switch (code) {
    case kFileNotFound:
      return "file not found";
    case kPathNotFound:
      return "path not found";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      return "file access denied";
    case kLockViolation:
      return "lock violation";
    case kDiskReadError:
      return "read past the end of the file";
    case kDiskWriteError:
      return "disk write error";
    case kInvalidNumber:
      return "invalid numeric format";
    default:
      // Codes not listed above, kFileOk among them, end here: 7 without a detail reads "file error
      // 7 (file error)".
      return kFileErrorWords;
  }
}

std::string FileErrorName(int code) {
  return std::string(kFileErrorWords) + " " + std::to_string(code);
}

namespace {

std::string Place(const FileError& error) {
  // Empty only when there is neither a path nor a line, which is how FileErrorText knows to leave
  // out "on".
  return error.line > 0 ? error.path + " line " + std::to_string(error.line) : error.path;
}

std::string NumberAndWords(const FileError& error) {
  return FileErrorName(error.code) + " (" +
         (error.detail.empty() ? FileCodeText(error.code) : error.detail) + ")";
}

}  // namespace

std::string FileErrorText(const FileError& error) {
  const std::string place = Place(error);
  return NumberAndWords(error) + (place.empty() ? "" : " on " + place);
}

// Expects a path, since the colon is written whatever the place holds.
std::string FileFirstErrorText(const FileError& error) {
  return Place(error) + ": " + NumberAndWords(error);
}

}  // namespace common
