// The league's standings: the twenty best dogs of every board, this board's
// from ZARVO.NAM and the others' from their latest packets, ranked as the
// score bulletin ranks them, each with its board's name and the time that
// board's figures are from. Written as ZARVOLEA.ANS (ANSI, 80 by 24 at
// most) and ZARVOLEA.ASC (plain text) for the BBS to show, and drawn on the
// caller's screen by the main menu's L.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "door/league/league_config.h"
#include "door/league/league_data.h"
#include "door/track/bulletin_drawing.h"
#include "door/track/dog_ranking.h"

inline constexpr size_t kLeagueListed = 20;

// The number in at most `width` characters: as it is, or shortened
// (1234567 in 4: "1.2M"; 2147483647: "2.1G").
std::string ShortNumber(int64_t number, size_t width);
// This board's own best dogs from ZARVO.NAM, as many as the table lists,
// ranked as the score bulletin ranks them; none when it cannot be read.
std::vector<RankedDog> OwnBestDogs();
// The standings as bulletin lines, at most 23, so that a 24-row screen shows
// them whole with the line end after the last: a title, the column heads, a
// rule of `rule` characters and the dogs (or "No dogs yet."), each board
// under the name of its Member line (this one, when the roster has none,
// under `board_name`). `now` is the time of this board's own figures, in
// seconds since 1970; a board whose latest packet is older than Expire days
// is left out.
std::vector<BulletinLine> LeagueStandings(const LeagueConfig& config, const LeagueData& data,
                                          const std::string& board_name,
                                          const std::vector<RankedDog>& own_best, int64_t now,
                                          char rule);
// The boards with a dog among the standings' twenty best, a dog equal to the
// twentieth in wins, rate and races counting as in; this board among them
// when one of `own_best` is.
std::vector<FtnAddress> BoardsInStandings(const LeagueConfig& config, const LeagueData& data,
                                          const std::vector<RankedDog>& own_best, int64_t now);
// Both files, each replaced whole; false with the error when one could not
// be written.
bool WriteStandingsFiles(const LeagueConfig& config, const LeagueData& data,
                         const std::string& board_name, const std::vector<RankedDog>& own_best,
                         int64_t now, common::FileError* error);
