/*
 * Finds players in ZARVO.NAM and changes one record at a time for the sysop. FindPlayers hands out
 * entries that may be stale by the time one is edited, so the edits pass their change as a
 * function to EditPlayer, which takes the player's lock, then the file's, and looks the record up
 * again by owner before the function runs. RenameDog and ResetDog replace the record's bytes in
 * place; RemovePlayer takes them out.
 */
#include "players/player_edits.h"

#include <algorithm>
#include <functional>

#include "common/file_io.h"
#include "players/names.h"
#include "players/visit_locks.h"

namespace {

// ChangeRecords' answer when the record is not there: nothing is written.
constexpr int kNoSuchRecord = -1;

char Lower(char letter) {
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter + 32) : letter;
}

// An empty `text` matches at the start of a name that is not empty itself, so it finds the players
// with a name.
bool HoldsText(std::string_view name, const std::string& text) {
  const auto same = [](char a, char b) { return Lower(a) == Lower(b); };
  return std::search(name.begin(), name.end(), text.begin(), text.end(), same) != name.end();
}

// The player's record found again under ZARVO.NAM's lock: at the slot where
// it was, or where it has moved to. kNoSuchRecord when it is gone.
long FindAgain(const std::string& records, const PlayerEntry& player) {
  const size_t count = records.size() / kPlayerRecordSize;
  const auto owner_at = [&](size_t slot) {
    return OwnerNameOf(std::string_view(records).substr(slot * kPlayerRecordSize));
  };
  // Slot 0, the placeholder, is passed by here and in the scan. After a removal in front of it, a
  // record from slot 7 is found by the scan at slot 6.
  if (player.slot > 0 && static_cast<size_t>(player.slot) < count &&
      owner_at(static_cast<size_t>(player.slot)) == player.owner) {
    return player.slot;
  }
  for (size_t slot = 1; slot < count; ++slot) {
    if (owner_at(slot) == player.owner) return static_cast<long>(slot);
  }
  return kNoSuchRecord;
}

using RecordEdit = std::function<void(std::string* records, size_t offset)>;

// Holds the player's lock, then changes his record under ZARVO.NAM's.
EditResult EditPlayer(const PlayerEntry& player, const RecordEdit& edit) {
  const std::string lock = CallerLockName(player.owner);
  int lock_fd = -1;
  const common::FileError held = common::HoldLockFile(lock, &lock_fd);
  if (held.code == common::kLockViolation) return {EditOutcome::kInTheDoor};
  if (!held.ok()) return {EditOutcome::kFileError, held};
  const common::FileError changed =
      common::ChangeRecords(kPlayerFileName, kPlayerRecordSize, [&](std::string* records) {
        const long slot = FindAgain(*records, player);
        // The code goes back through ChangeRecords into `changed`, where it is told apart from a
        // file error below.
        if (slot == kNoSuchRecord) return kNoSuchRecord;
        edit(records, static_cast<size_t>(slot) * kPlayerRecordSize);
        return static_cast<int>(common::kFileOk);
      });
  // Released on success and failure alike, before the outcome is sorted out, so that no return
  // below leaves the player locked.
  common::ReleaseLockFile(lock, lock_fd);
  if (changed.code == kNoSuchRecord) return {EditOutcome::kGone};
  if (!changed.ok()) return {EditOutcome::kFileError, changed};
  return {};
}

}  // namespace

common::FileError FindPlayers(const std::string& text, size_t limit,
                              std::vector<PlayerEntry>* found, bool* more) {
  found->clear();
  *more = false;
  return common::ReadRecords(
      kPlayerFileName, kPlayerRecordSize, [&](long first, std::string_view records) {
        for (size_t at = 0; at < records.size(); at += kPlayerRecordSize) {
          // `first` is the slot of the block's first record: with 10, the record at byte 130 is
          // slot 10 + 130 / 65 = 12.
          const long slot = first + static_cast<long>(at / kPlayerRecordSize);
          const std::string_view record = records.substr(at, kPlayerRecordSize);
          if (slot == 0 || !HoldsText(OwnerNameOf(record), text)) continue;
          // Checked on the match after the last one that fits: with a limit of 20, the 21st sets
          // *more, while exactly 20 matches leave it false.
          if (found->size() == limit) {
            *more = true;
            return false;
          }
          found->push_back({slot, std::string(OwnerNameOf(record)), DecodePlayerRecord(record)});
        }
        return true;
      });
}

bool PlayerInTheDoor(const std::string& owner) {
  return CallerInTheDoor(owner);
}

std::string CleanDogName(const std::string& typed) {
  const std::string name = CleanName(typed, kDogNameWidth);
  return name == kNoDogYet ? "" : name;
}

EditResult RenameDog(const PlayerEntry& player, const std::string& dog_name) {
  const std::string name = CleanDogName(dog_name);
  if (name.empty()) return {EditOutcome::kRefused};
  return EditPlayer(player, [&](std::string* records, size_t offset) {
    std::string record = records->substr(offset, kPlayerRecordSize);
    WriteDogNameOf(record, name);
    records->replace(offset, kPlayerRecordSize, record);
  });
}

EditResult ResetDog(const PlayerEntry& player) {
  return EditPlayer(player, [](std::string* records, size_t offset) {
    std::string record = records->substr(offset, kPlayerRecordSize);
    WriteLifetimeCountsOf(record, 0.0, 0.0);
    records->replace(offset, kPlayerRecordSize, record);
  });
}

EditResult RemovePlayer(const PlayerEntry& player) {
  return EditPlayer(player, [](std::string* records, size_t offset) {
    records->erase(offset, kPlayerRecordSize);
  });
}
