#include "door/league/league_screen.h"

#include <ctime>
#include <string>

#include "door/league/exchange.h"
#include "door/league/league_data.h"
#include "door/league/league_standings.h"
#include "door/log/visit_log.h"
#include "door/screen/glyphs.h"
#include "door/state/visit_state.h"
#include "door/terminal/input.h"
#include "door/terminal/output.h"
#include "door/track/track_screen.h"
#include "door/track/version_box.h"

namespace {

// Rows 1 to 23 for the standings, row 24 for the prompt.
constexpr int kKeyPromptRow = 24;
constexpr int kKeyPromptColumn = 26;

}  // namespace

void ShowLeagueStandings() {
  const LeagueConfig* config = VisitLeague();
  if (config == nullptr) return;
  LeagueData data;
  const common::FileError read = ReadLeagueData(config->members.size(), &data);
  if (!read.ok()) {
    LogEvent("league: the other boards' dogs left out: " + std::string(kLeagueDataFileName) +
             (read.detail.empty() ? " " + common::FileErrorName(read.code) : ": " + read.detail));
    data = LeagueData();
  }
  const std::vector<BulletinLine> lines =
      LeagueStandings(*config, data, visit.bbs_name, OwnBestDogs(),
                      static_cast<int64_t>(time(nullptr)), glyph::kHorizontal);
  ClearScreen();
  for (size_t row = 0; row < lines.size(); ++row) {
    MoveCursor(static_cast<int>(row) + 1, 1);
    for (const BulletinRun& run : lines[row]) SendColoured(run.colour, run.text);
  }
  MoveCursor(kKeyPromptRow, kKeyPromptColumn);
  HitAnyKey();
  ClearScreen();
  DrawVersionBox();
  DrawTrackScreen();
}
