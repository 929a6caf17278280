// The sysop's changes to the players of ZARVO.NAM, as ZVCONFIG's players'
// screen makes them. Each is made under the locks the door takes: the
// player's own (caller_lock.h), held while his record changes, so that none
// is made while he is in the door and none of his visits starts meanwhile;
// and ZARVO.NAM's, so that no visit reads, adds or writes a record while the
// file is replaced whole (common::ChangeRecords). A visit in progress then
// finds its caller's record where it has moved (common::WriteOwnRecord), so
// it loses nothing.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/file_error.h"
#include "players/player_record.h"

struct PlayerEntry {
  long slot = 0;      // where it was found; the edits find it again by its owner
  std::string owner;  // the owner's name as it lies in the file
  PlayerRecord record;
};

// The players whose owner's name holds `text`, letters in either case, in
// the file's order, `limit` at most; the placeholder record (record 0) is
// none. *more tells whether others were left out.
common::FileError FindPlayers(const std::string& text, size_t limit,
                              std::vector<PlayerEntry>* found, bool* more);
// A door runs the player's visit now.
bool PlayerInTheDoor(const std::string& owner);

enum class EditOutcome {
  kDone,
  kInTheDoor,  // his visit runs: nothing is changed
  kGone,       // no record of his is there any more
  kRefused,    // the new dog name is none: empty, or the door's mark of no dog
  kFileError,
};
struct EditResult {
  EditResult(EditOutcome made = EditOutcome::kDone, common::FileError failed = {})
      : outcome(made), error(std::move(failed)) {}
  EditOutcome outcome;
  common::FileError error;  // of kFileError
};

// The dog name as the door would keep it: control bytes blanked, the blanks
// around it taken off, cut to 12 characters. Empty when it is no name.
std::string CleanDogName(const std::string& typed);
EditResult RenameDog(const PlayerEntry& player, const std::string& dog_name);
// Lifetime races and wins back to 0; the dog's name and shape stay.
EditResult ResetDog(const PlayerEntry& player);
// His record out of ZARVO.NAM, those after it one place up.
EditResult RemovePlayer(const PlayerEntry& player);
