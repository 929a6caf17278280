#include "door/sysop/who_is_playing.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "door/files/player_files.h"
#include "door/state/records.h"
#include "platform/cp437.h"
#include "players/visit_locks.h"

namespace {

// Each caller's dog, from the first record he owns; none for a caller the
// door has not yet given one.
std::map<std::string, std::string> DogsOf(const std::vector<VisitPresence>& visits) {
  std::map<std::string, std::string> dogs;
  size_t wanted = 0;
  for (const VisitPresence& visit : visits) {
    if (dogs.emplace(visit.caller_name, "").second) ++wanted;
  }
  size_t found = 0;
  common::ReadRecords(kPlayerFileName, kPlayerRecordSize, [&](long, std::string_view records) {
    for (size_t at = 0; at < records.size() && found < wanted; at += kPlayerRecordSize) {
      const std::string_view record = records.substr(at, kPlayerRecordSize);
      const auto dog = dogs.find(std::string(OwnerNameOf(record)));
      if (dog != dogs.end() && dog->second.empty()) {
        dog->second = DecodePlayerRecord(record).dog_name;
        ++found;
      }
    }
    return found < wanted;
  });
  return dogs;
}

// `text` of the PC character set as its glyphs, padded to `width` of them.
std::string Column(const std::string& text, size_t width) {
  std::string shown = platform::Cp437ToUtf8(text);
  if (text.size() < width) shown.append(width - text.size(), ' ');
  return shown + "  ";
}

std::string Since(const VisitPresence& visit) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", visit.start_date.year % 10000u,
                visit.start_date.month % 100u, visit.start_date.day % 100u,
                visit.start_time.hour % 100u, visit.start_time.minute % 100u);
  return text;
}

}  // namespace

int ShowWhoIsPlaying() {
  std::vector<VisitPresence> visits = VisitsInProgress();
  if (visits.empty()) return 0;
  std::sort(visits.begin(), visits.end(), [](const VisitPresence& a, const VisitPresence& b) {
    if (a.node.size() != b.node.size()) return a.node.size() < b.node.size();
    return a.node != b.node ? a.node < b.node : a.caller_name < b.caller_name;
  });
  const std::map<std::string, std::string> dogs = DogsOf(visits);
  std::string shown = Column("Node", 4) + Column("Caller", kNameWidth) +
                      Column("Dog", kDogNameWidth) + Column("Where", 13) + "Since\n";
  for (const VisitPresence& visit : visits) {
    const bool starting = visit.caller_name.empty();
    const std::string& dog = dogs.at(visit.caller_name);
    shown += Column(starting ? "?" : visit.node, 4) +
             Column(starting ? "(a visit starting)" : visit.caller_name, kNameWidth) +
             Column(dog.empty() ? "-" : dog, kDogNameWidth) +
             Column(starting ? "" : VisitPlaceName(visit.place), 13) +
             (starting ? "" : Since(visit)) + "\n";
  }
  std::fputs(shown.c_str(), stdout);
  return 0;
}
