// The one text of a file error, in both its orders.
#include "common/file_error.h"

#include <gtest/gtest.h>

namespace {

// One error with its text in both orders. The error's members are code, path, line and detail; the
// last two may be left out.
struct TextCase {
  common::FileError error;
  const char* text;
  const char* file_first;
};

TEST(FileError, OneTextForEveryError) {
  // A line number appears only when it is given, a detail takes the place of the code's usual
  // words, and a code without words of its own, such as 77, reads "file error".
  const TextCase cases[] = {
      {{common::kAccessDenied, "ZARVO.NAM"},
       "file error 5 (file access denied) on ZARVO.NAM",
       "ZARVO.NAM: file error 5 (file access denied)"},
      {{common::kInvalidNumber, "ZARVO.CFG", 2},
       "file error 106 (invalid numeric format) on ZARVO.CFG line 2",
       "ZARVO.CFG line 2: file error 106 (invalid numeric format)"},
      {{common::kDiskReadError, "/bbs/DOOR32.SYS", 6, "no caller name"},
       "file error 100 (no caller name) on /bbs/DOOR32.SYS line 6",
       "/bbs/DOOR32.SYS line 6: file error 100 (no caller name)"},
      {{common::kFileNotFound, ""},
       "file error 2 (file not found)",
       ": file error 2 (file not found)"},
      {{77, "X"}, "file error 77 (file error) on X", "X: file error 77 (file error)"},
  };
  for (const TextCase& test : cases) {
    EXPECT_FALSE(test.error.ok()) << test.text;
    EXPECT_EQ(common::FileErrorText(test.error), test.text);
    EXPECT_EQ(common::FileFirstErrorText(test.error), test.file_first);
  }
  // A default error means success.
  EXPECT_TRUE(common::FileError().ok());
  // The bare name leaves out the words in brackets.
  EXPECT_EQ(common::FileErrorName(common::kDiskWriteError), "file error 101");
}

}  // namespace
