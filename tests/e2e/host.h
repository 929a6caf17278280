// The test host plays the BBS: it writes the drop files (bbs_files.h),
// starts the real zarvo on a line and reads what the caller and the sysop see
// (host_process.h), and walks the caller through the game's screens
// (game_scripts.h).
#pragma once

#include <concepts>
#include <ostream>
#include <string>

#include "tests/e2e/game_scripts.h"
#include "tests/support/bbs_files.h"
#include "tests/support/host_process.h"

namespace host {

// A row of a table of cases, printed and named by its label.
struct Labelled {
  const char* label;
};
template <typename Case>
requires std::derived_from<Case, Labelled>
void PrintTo(const Case& test, std::ostream* out) {
  *out << test.label;
}
struct CaseName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.label;
  }
};

}  // namespace host
