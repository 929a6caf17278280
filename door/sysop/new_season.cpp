#include "door/sysop/new_season.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/exit_codes.h"
#include "common/file_io.h"
#include "common/zarvo_cfg.h"
#include "door/files/player_files.h"
#include "door/log/visit_log.h"
#include "door/state/records.h"
#include "door/state/visit_state.h"
#include "door/track/score_bulletin.h"
#include "platform/cp437.h"
#include "players/visit_locks.h"

namespace {

constexpr int kLastSeason = 99;
// ChangeRecords' answers that leave ZARVO.NAM as it is.
constexpr int kCallersInDoor = -1;
constexpr int kNoSeasonNameLeft = -2;

std::string SeasonFileName(int season) {
  char name[16];
  std::snprintf(name, sizeof name, "ZARVO.S%02d", season);
  return name;
}

void Say(FILE* where, const std::string& text) {
  std::fputs(("zarvo --new-season: " + text + "\n").c_str(), where);
}

// The BBS name the bulletins are headed with.
void ReadBbsName() {
  std::string bytes;
  common::ReadWholeFile(common::kConfigFileName, &bytes, common::kTextFileLimit);
  visit.bbs_name = common::ParseConfigTexts(bytes)[0].substr(0, common::kConfigTextWidth);
}

}  // namespace

int StartNewSeason() {
  SetLogNode("-");
  std::vector<VisitPresence> in_door;
  std::string kept;
  size_t dogs = 0;
  int file_error_code = 0;
  std::string file_at_fault = kPlayerFileName;
  const common::FileError changed =
      common::ChangeRecords(kPlayerFileName, kPlayerRecordSize, [&](std::string* records) {
        // Under ZARVO.NAM's lock: a visit that starts from now on waits for
        // the new season before it reads its caller's record.
        in_door = VisitsInProgress();
        if (!in_door.empty()) return kCallersInDoor;
        int season = 1;
        for (bool created = false; !created; ++season) {
          if (season > kLastSeason) return kNoSeasonNameLeft;
          kept = SeasonFileName(season);
          const common::FileError made = common::CreateNewFile(kept, *records, &created);
          if (!made.ok()) {
            file_at_fault = kept;
            return made.code;
          }
        }
        dogs = records->size() / kPlayerRecordSize;
        for (size_t slot = 1; slot < dogs; ++slot) {
          std::string record = records->substr(slot * kPlayerRecordSize, kPlayerRecordSize);
          WriteLifetimeCountsOf(record, 0.0, 0.0);
          records->replace(slot * kPlayerRecordSize, kPlayerRecordSize, record);
        }
        return static_cast<int>(common::kFileOk);
      });
  const int code = changed.code;
  if (code == kCallersInDoor) {
    const VisitPresence& first = in_door.front();
    const std::string who = first.caller_name.empty() ? std::string("a caller")
                                                      : platform::Cp437ToUtf8(first.caller_name) +
                                                            " (node " + first.node + ")";
    char others[64] = "";
    if (in_door.size() > 1) {
      std::snprintf(others, sizeof others, " and %zu other caller%s are", in_door.size() - 1,
                    in_door.size() > 2 ? "s" : "");
    }
    Say(stderr, who + (in_door.size() > 1 ? others : " is") +
                    " in the door now; the season goes on. Run it again when nobody is "
                    "(zarvo --who tells).");
    return common::kExitCallerInDoor;
  }
  if (code == kNoSeasonNameLeft) {
    file_error_code = common::kAccessDenied;
    file_at_fault = SeasonFileName(kLastSeason);
    Say(stderr, "ZARVO.S01 to " + file_at_fault +
                    " are all there: move the old seasons elsewhere first; nothing changed");
    return file_error_code;
  }
  if (code != common::kFileOk) {
    // The season's copy, made before a failure to replace ZARVO.NAM, goes.
    if (file_at_fault == kPlayerFileName && !kept.empty()) common::RemoveFile(kept);
    Say(stderr, common::FileFirstErrorText({code, file_at_fault}) + "; nothing changed");
    return code;
  }
  const size_t players = dogs > 0 ? dogs - 1 : 0;
  const std::string done = "new season: the races and wins of " + std::to_string(players) +
                           " dogs start afresh; the season that ended is kept as " + kept;
  LogEvent(done);
  ReadBbsName();
  const bool bulletins = RewriteScoreBulletin();
  Say(stdout, done + (bulletins ? ", and ZARVOTOP.ANS and ZARVOTOP.ASC are written anew."
                                : "; the score bulletins could not be written (ZARVO.LOG "
                                  "says why)."));
  return bulletins ? 0 : common::kDiskWriteError;
}
