// Which drop file a visit is read from, chosen from one listing of the drop
// directory: names, kinds and times in, the file taken and those passed over
// out. Nothing here looks at a file.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "door/state/visit_state.h"

// One entry of the drop directory as it was listed.
struct ListedFile {
  std::string name;
  bool directory = false;  // a directory is no drop file
  timespec written{};      // last written; a link's own time when it leads nowhere
};

struct PassedOver {
  std::string name;
  bool dated_ahead = false;  // dated more than a minute ahead of the clock
  // The EXITINFO.BBS of the pair whose DORINFO1.DEF is the one before.
  bool of_the_pair = false;
};

struct DropChoice {
  DropSource source = DropSource::kRemoteAccess;
  // The file the caller is read from: the pair's DORINFO1.DEF, or the one
  // file of another host; empty when there is none to take.
  std::string file;
  std::string exit_info;  // the pair's EXITINFO.BBS
  int node = -1;          // the n of DORINFOn.DEF
  // No drop file to take: the first one not there.
  std::string missing;
  // In the order of the kinds; a pair's EXITINFO.BBS after its DORINFO1.DEF.
  std::vector<PassedOver> passed_over;
};

// A drop file a host writes is dated ahead of the clock by this much at most.
constexpr int kDatedAheadSeconds = 60;

// A name of a drop file, in any letter case.
bool IsDropFileName(std::string_view name);
// The drop files' own upper-case names, DORINFO2.DEF to DORINFO9.DEF last.
std::vector<std::string> DropFileNames();

// With `named` (a drop file's name): that file and its kind; a DORINFO1.DEF is
// the pair with an EXITINFO.BBS beside it, an EXITINFO.BBS the pair with the
// DORINFO1.DEF beside it. Otherwise, of every file in the listing whose name
// is a drop file's in any letter case (DORINFO1.DEF with EXITINFO.BBS,
// DOOR32.SYS, DOOR.SYS, DORINFO1.DEF to DORINFO9.DEF, the pair by its
// DORINFO1.DEF), the one written last: a file dated more than a minute ahead
// of `now` loses to every one that is not, and of two written at the same
// moment the first in that order wins, a kind's own upper-case name before
// its other spellings in byte order.
DropChoice ChooseDropFile(const std::vector<ListedFile>& listing, std::string_view named,
                          const timespec& now);
