#include "door/visit/drop_choice.h"

#include <strings.h>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

constexpr char kDorInfo1Name[] = "DORINFO1.DEF";
constexpr char kExitInfoName[] = "EXITINFO.BBS";
constexpr char kDoor32Name[] = "DOOR32.SYS";
constexpr char kDoorSysName[] = "DOOR.SYS";
constexpr int kLastDorInfoNode = 9;

std::string DorInfoName(int node) {
  return "DORINFO" + std::to_string(node) + ".DEF";
}

bool SameNameAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

struct DropKind {
  DropSource source;
  int node;
};

// The kind of a drop file by its name; EXITINFO.BBS stands for the pair.
std::optional<DropKind> KindOfName(std::string_view name) {
  if (SameNameAnyCase(name, kExitInfoName)) return DropKind{DropSource::kRemoteAccess, -1};
  if (SameNameAnyCase(name, kDoor32Name)) return DropKind{DropSource::kDoor32, -1};
  if (SameNameAnyCase(name, kDoorSysName)) return DropKind{DropSource::kDoorSys, -1};
  for (int node = 1; node <= kLastDorInfoNode; ++node) {
    if (SameNameAnyCase(name, DorInfoName(node))) return DropKind{DropSource::kDorInfo, node};
  }
  return std::nullopt;
}

// The files of the listing spelt `name` in any letter case: `name` itself
// first, then the others in byte order.
std::vector<const ListedFile*> Spellings(const std::vector<ListedFile>& listing,
                                         std::string_view name) {
  std::vector<const ListedFile*> found;
  for (const ListedFile& file : listing) {
    if (!file.directory && SameNameAnyCase(file.name, name)) found.push_back(&file);
  }
  std::sort(found.begin(), found.end(), [name](const ListedFile* a, const ListedFile* b) {
    if ((a->name == name) != (b->name == name)) return a->name == name;
    return a->name < b->name;
  });
  return found;
}

bool Later(const timespec& a, const timespec& b) {
  return std::tie(a.tv_sec, a.tv_nsec) > std::tie(b.tv_sec, b.tv_nsec);
}

struct Candidate {
  DropSource source;
  const ListedFile* file;  // the one whose time counts
  int node;
  bool ahead;  // dated more than a minute ahead of the clock
};

Candidate MakeCandidate(DropSource source, const ListedFile* file, int node, const timespec& now) {
  const timespec limit{now.tv_sec + kDatedAheadSeconds, now.tv_nsec};
  return {source, file, node, Later(file->written, limit)};
}

// Whether `a` wins over `b`, which comes before it in the order of the kinds.
bool Beats(const Candidate& a, const Candidate& b) {
  if (a.ahead != b.ahead) return !a.ahead;
  return Later(a.file->written, b.file->written);
}

// The index of the winner; the first of those that nobody after it beats.
size_t Best(const std::vector<Candidate>& candidates) {
  size_t best = 0;
  for (size_t index = 1; index < candidates.size(); ++index) {
    if (Beats(candidates[index], candidates[best])) best = index;
  }
  return best;
}

DropChoice ChooseNamedFile(const std::vector<ListedFile>& listing, std::string_view named) {
  DropChoice choice;
  const std::optional<DropKind> kind = KindOfName(named);
  const std::vector<const ListedFile*> exact = Spellings(listing, named);
  if (!kind || exact.empty() || exact.front()->name != named) {
    choice.missing = std::string(named);
    return choice;
  }
  const std::vector<const ListedFile*> dor_info = Spellings(listing, kDorInfo1Name);
  const std::vector<const ListedFile*> exit_info = Spellings(listing, kExitInfoName);
  if (kind->source == DropSource::kRemoteAccess) {
    choice.exit_info = std::string(named);
    if (dor_info.empty()) {
      choice.missing = kDorInfo1Name;
    } else {
      choice.file = dor_info.front()->name;
    }
    return choice;
  }
  choice.file = std::string(named);
  if (kind->source == DropSource::kDorInfo && kind->node == 1 && !exit_info.empty()) {
    choice.exit_info = exit_info.front()->name;
    return choice;
  }
  choice.source = kind->source;
  choice.node = kind->node;
  return choice;
}

DropChoice ChooseNewestFile(const std::vector<ListedFile>& listing, const timespec& now) {
  DropChoice choice;
  // The pair's EXITINFO.BBS: of its spellings, the one written last.
  std::vector<Candidate> exit_infos;
  for (const ListedFile* file : Spellings(listing, kExitInfoName)) {
    exit_infos.push_back(MakeCandidate(DropSource::kRemoteAccess, file, -1, now));
  }
  const Candidate* exit_info = exit_infos.empty() ? nullptr : &exit_infos[Best(exit_infos)];

  std::vector<Candidate> found;
  const std::vector<const ListedFile*> dor_info1 = Spellings(listing, kDorInfo1Name);
  const bool pair = exit_info != nullptr && !dor_info1.empty();
  if (pair) {
    for (const ListedFile* file : dor_info1) {
      found.push_back(MakeCandidate(DropSource::kRemoteAccess, file, -1, now));
    }
  }
  for (const ListedFile* file : Spellings(listing, kDoor32Name)) {
    found.push_back(MakeCandidate(DropSource::kDoor32, file, -1, now));
  }
  for (const ListedFile* file : Spellings(listing, kDoorSysName)) {
    found.push_back(MakeCandidate(DropSource::kDoorSys, file, -1, now));
  }
  for (int node = pair ? 2 : 1; node <= kLastDorInfoNode; ++node) {
    for (const ListedFile* file : Spellings(listing, DorInfoName(node))) {
      found.push_back(MakeCandidate(DropSource::kDorInfo, file, node, now));
    }
  }
  if (found.empty()) {
    choice.missing = kDorInfo1Name;
    for (const Candidate& candidate : exit_infos) {
      choice.passed_over.push_back({candidate.file->name, candidate.ahead});
    }
    return choice;
  }

  const size_t best = Best(found);
  const Candidate& taken = found[best];
  choice.source = taken.source;
  choice.file = taken.file->name;
  choice.node = taken.node;
  if (taken.source == DropSource::kRemoteAccess) choice.exit_info = exit_info->file->name;
  bool exit_info_told = taken.source == DropSource::kRemoteAccess;
  for (size_t index = 0; index < found.size(); ++index) {
    if (index == best) continue;
    const Candidate& other = found[index];
    choice.passed_over.push_back({other.file->name, other.ahead});
    if (other.source == DropSource::kRemoteAccess && !exit_info_told) {
      choice.passed_over.push_back({exit_info->file->name, exit_info->ahead, true});
      exit_info_told = true;
    }
  }
  for (const Candidate& candidate : exit_infos) {
    if (&candidate == exit_info && exit_info_told) continue;
    choice.passed_over.push_back({candidate.file->name, candidate.ahead});
  }
  return choice;
}

}  // namespace

bool IsDropFileName(std::string_view name) {
  return KindOfName(name).has_value();
}

std::vector<std::string> DropFileNames() {
  std::vector<std::string> names = {kDorInfo1Name, kExitInfoName, kDoor32Name, kDoorSysName};
  for (int node = 2; node <= kLastDorInfoNode; ++node) names.push_back(DorInfoName(node));
  return names;
}

DropChoice ChooseDropFile(const std::vector<ListedFile>& listing, std::string_view named,
                          const timespec& now) {
  return named.empty() ? ChooseNewestFile(listing, now) : ChooseNamedFile(listing, named);
}
