/*
 * Lets the sysop find a player by part of his name, choose one from a short list and rename his
 * dog, reset its counts or delete him. RunPlayersScreen loops over the search, Choose narrows it
 * to one entry, and EditPlayerCard works on a copy of that entry, which Reread renews from the
 * file after each command. The edits themselves are made by the functions of player_edits.h, and
 * Told puts their outcome into words. The helpers share the console's current window and colours:
 * Status has to leave the work window selected, because the clearing and writing that follow go
 * there. An empty search ends the whole program.
 */
#include "config/players_screen.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "config/console_io.h"
#include "config/menu.h"
#include "players/player_edits.h"

namespace {

// The choice is made with a single key, so the list can go no further than the digit 9.
constexpr size_t kListed = 9;
constexpr uint8_t kEnter = 13;

constexpr std::string_view kStatus =
    "     Players: find one by his name, then change his dog or remove him.    ";
// Status cuts or pads its text to this width, so a new text fully covers the one before it. From
// column 3 it fills the row up to column 76.
static_assert(kStatus.size() == 74);

// A text that begins a sentence on the screen, its first letter a capital.
std::string Sentence(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

void Status(std::string_view text) {
  SelectWindow(Window::kStatus);
  GoTo(3, 23);
  Background(pc::kRed);
  Foreground(pc::kWhite);
  std::string shown(text.substr(0, kStatus.size()));
  shown.resize(kStatus.size(), ' ');
  Write(shown);
  // Back to the work window, rows 4 to 21, so that a ClearWindow after this spares the status row.
  SelectWindow(Window::kWork);
  Background(pc::kBlack);
}

void Line(int colour, std::string_view text) {
  Foreground(colour);
  Write(text);
  LineEnd();
}

// A label in cyan, its value in bright cyan.
void Field(std::string_view label, std::string_view value) {
  Foreground(pc::kCyan);
  Write(label);
  Line(pc::kBrightCyan, value);
}

// The cursor is visible only while a line is being typed. Enter alone gives an empty string, which
// the callers take as a wish to leave things as they are.
std::string Typed(std::string_view prompt) {
  ShowCursor();
  Foreground(pc::kCyan);
  Write(prompt);
  Foreground(pc::kBrightCyan);
  std::string typed = ReadLine();
  LineEnd();
  HideCursor();
  return typed;
}

uint8_t Key(std::string_view prompt) {
  Foreground(pc::kCyan);
  Write(prompt);
  uint8_t key = ReadKey();
  if (key == 0) {
    // The scan code has to be read here, or the next prompt would take it for an answer.
    ReadKey();  // a key without a character: none of the choices
    key = 0;
  }
  Foreground(pc::kBrightCyan);
  // Enter, Esc and the 0 of a special key are returned but not echoed.
  if (key >= ' ') Write(std::string(1, static_cast<char>(key)));
  LineEnd();
  return key;
}

// Any key but y or Y means no, Enter included.
bool Confirmed(const std::string& question) {
  const uint8_t key = Key("     " + question + " (y/N)? ");
  return key == 'y' || key == 'Y';
}

void Wait(int colour, const std::string& message) {
  LineEnd();
  Line(colour, "     " + message);
  Key("     Press any key... ");
}

std::string Count(double count) {
  // The cast drops any fraction and the decimals: std::to_string on the double 12 would give
  // "12.000000".
  return std::to_string(static_cast<long long>(count));
}

// What an edit came to, said to the sysop. True when it was made.
bool Told(const EditResult& result, const PlayerEntry& player, const std::string& done) {
  // `done` is shown for kDone alone, and result.error is read for kFileError alone. Each message
  // waits for a key, since the caller goes on to clear the window.
  switch (result.outcome) {
    case EditOutcome::kDone:
      Wait(pc::kYellow, done);
      return true;
    case EditOutcome::kInTheDoor:
      Wait(pc::kYellow, player.owner + " is in the door now: nothing changes until he leaves.");
      return false;
    case EditOutcome::kGone:
      Wait(pc::kYellow, player.owner + " is no longer in ZARVO.NAM.");
      return false;
    case EditOutcome::kRefused:
      Wait(pc::kYellow, "That is no name for a dog: nothing is changed.");
      return false;
    case EditOutcome::kFileError:
      Wait(pc::kYellow, Sentence(common::FileErrorText(result.error)) + ": nothing is changed.");
      return false;
  }
  return false;
}

// `in_the_door` only changes what the card says. The commands stay open, and an edit refused for
// that reason comes back as kInTheDoor.
void ShowPlayer(const PlayerEntry& player, bool in_the_door) {
  Status(kStatus);
  ClearWindow();
  LineEnd();
  Line(pc::kYellow, "                            " + player.owner);
  LineEnd();
  Field("     Dog:          ", player.record.dog_name + "  " + player.record.dog_shape);
  Field("     Races:        ", Count(player.record.lifetime_races));
  Field("     Wins:         ", Count(player.record.lifetime_wins));
  Field("     Record:       ", std::to_string(player.slot) + " of ZARVO.NAM");
  Field("     In the door:  ",
        in_the_door ? "yes, now: he cannot be changed until he leaves" : "no");
  LineEnd();
  Line(pc::kCyan, "     [N] New name for his dog  [R] Reset races and wins  [D] Delete  [Q] Back");
  LineEnd();
}

// The player found again as the file now holds him; false when he is gone.
bool Reread(PlayerEntry* player) {
  std::vector<PlayerEntry> found;
  bool more = false;
  // The search goes by part of a name, so it may also bring players whose longer names contain
  // this one; the limit of kMaxRecords keeps the list from being cut before the right one. A read
  // error counts as gone too, and closes the card.
  if (!FindPlayers(player->owner, common::kMaxRecords, &found, &more).ok()) return false;
  for (const PlayerEntry& entry : found) {
    // Only the exact name will do: looking for "Ann" may also find "Joanna".
    if (entry.owner == player->owner) {
      *player = entry;
      return true;
    }
  }
  return false;
}

// One player's card and its commands, until Q or his removal.
void EditPlayerCard(PlayerEntry player) {
  for (;;) {
    ShowPlayer(player, PlayerInTheDoor(player.owner));
    const uint8_t key = Key("     Choice: ");
    // A reference into `player`, so it shows the old name in the messages below; Reread replaces
    // the entry only at the end of the round.
    const std::string& dog = player.record.dog_name;
    if (key == 'q' || key == 'Q' || key == kEnter || key == 27) return;
    if (key == 'n' || key == 'N') {
      const std::string typed = Typed("     New name for " + dog + " [12 Chars Max]: ");
      const std::string name = CleanDogName(typed);
      // Enter alone goes back to the card without a word, while a typed name of which CleanDogName
      // leaves nothing is reported as refused.
      if (typed.empty()) continue;
      if (name.empty()) {
        Told({EditOutcome::kRefused}, player, "");
      } else if (Confirmed("Rename " + dog + " to " + name)) {
        Told(RenameDog(player, name), player, dog + " is now " + name + ".");
      }
    } else if (key == 'r' || key == 'R') {
      if (Confirmed("Reset " + dog + "'s " + Count(player.record.lifetime_races) + " races and " +
                    Count(player.record.lifetime_wins) + " wins to 0")) {
        Told(ResetDog(player), player, dog + " starts afresh: 0 races, 0 wins.");
      }
    } else if (key == 'd' || key == 'D') {
      // The removal runs only after a yes, and the card closes only when Told reports it done.
      // Otherwise the entry is read again below and the card stays if he is still there.
      if (Confirmed("Delete " + player.owner + " and his dog " + dog + " from ZARVO.NAM") &&
          Told(RemovePlayer(player), player,
               player.owner + " is deleted; a visit of his starts as a new player's.")) {
        return;
      }
    } else {
      continue;
    }
    // Runs after a declined question as well as after an edit, so the next command starts from the
    // counts, dog and record number the file now holds.
    if (!Reread(&player)) return;
  }
}

// The players whose name holds `text`: one of them chosen, or none.
bool Choose(const std::string& text, PlayerEntry* chosen) {
  // `*chosen` is written only when true is returned.
  std::vector<PlayerEntry> found;
  bool more = false;
  const common::FileError read = FindPlayers(text, kListed, &found, &more);
  ClearWindow();
  LineEnd();
  if (!read.ok()) {
    Wait(pc::kYellow, Sentence(common::FileErrorText(read)) + ".");
    return false;
  }
  if (found.empty()) {
    Wait(pc::kYellow, "No player's name holds \"" + text + "\".");
    return false;
  }
  // A single match is taken without asking, but not when `more` says that others were left out.
  if (found.size() == 1 && !more) {
    *chosen = found.front();
    return true;
  }
  Line(pc::kYellow, "     Players whose name holds \"" + text + "\":");
  LineEnd();
  for (size_t index = 0; index < found.size(); ++index) {
    std::string owner = found[index].owner;
    // Names are padded to one width so that the dogs' names line up in a column.
    owner.resize(kNameWidth + 2, ' ');
    Foreground(pc::kBrightCyan);
    Write("     " + std::to_string(index + 1) + "  ");
    Foreground(pc::kCyan);
    Line(pc::kCyan, owner + found[index].record.dog_name);
  }
  if (more) Line(pc::kCyan, "     ... and more: type more of the name.");
  LineEnd();
  const uint8_t key =
      Key("     Which one [1-" + std::to_string(found.size()) + "], or Enter for none: ");
  // With three players listed, '1' to '3' pass and '4' is refused. Enter and the 0 of a special
  // key lie below '1' and so mean none.
  if (key < '1' || key >= '1' + found.size()) return false;
  *chosen = found[static_cast<size_t>(key - '1')];
  return true;
}

}  // namespace

void RunPlayersScreen() {
  DrawFrame();
  HideCursor();
  for (;;) {
    Status(kStatus);
    ClearWindow();
    LineEnd();
    Line(pc::kYellow, "                            The Players of ZARVO.NAM");
    LineEnd();
    Line(pc::kCyan, "     Type a part of a player's name, in either case, and Enter; a blank");
    Line(pc::kCyan, "     line leaves.");
    LineEnd();
    const std::string text = Typed("     Find: ");
    if (text.empty()) break;
    PlayerEntry player;
    if (Choose(text, &player)) EditPlayerCard(player);
  }
  // Row 25 lies outside the work window, so the whole screen is selected before the cursor goes
  // there.
  SelectWindow(Window::kWholeScreen);
  GoTo(1, 25);
  ShowCursor();
  // This does not return, so main never goes on to read, create or save ZARVO.CFG after the
  // players' screen.
  EndConsole(0, "");
}
