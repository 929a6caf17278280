// Where things stand on the door's screen, 80 columns by 24 rows, the same
// on the caller's terminal and on the sysop's console (whose row 25 is the
// status line), in rows and columns counted from 1.
#pragma once

// Rows 1 to 14: the track or the room, and the screens drawn over them.
constexpr int kUpperRows = 14;

// The message line: row 16, columns 3 to 78.
constexpr int kMessageRow = 16;
constexpr int kMessageColumn = 3;
constexpr int kMessageWidth = 76;

// The menu area: rows 18 to 23 from column 33, 44 columns wide. The command
// lists start on row 19, the first column of commands at column 33; the
// option prompt stands on row 23 from column 35.
constexpr int kMenuTopRow = 18;
constexpr int kMenuBottomRow = 23;
constexpr int kMenuColumn = 33;
constexpr int kMenuWidth = 44;
constexpr int kCommandRow = 19;
constexpr int kPromptRow = 23;
constexpr int kPromptColumn = 35;

// The five-dog track: lane n on row 2 + 2n. A dog starts at column 8,
// finishes at column 75 (where the finish mark stands) and runs on to
// column 77 at most.
constexpr int LaneRow(int lane) {
  return 2 + 2 * lane;
}
constexpr int kTrackStartColumn = 8;
constexpr int kTrackFinishColumn = 75;
constexpr int kTrackCapColumn = 77;

// The two-node race of the multi-node room: node 1's dog on row 6, node 2's
// on row 8, from column 8 to the finish at column 75; a dog runs on to
// column 76 at most, one short of the track's.
constexpr int kRoomNodeOneRow = 6;
constexpr int kRoomNodeTwoRow = 8;
constexpr int kRoomStartColumn = 8;
constexpr int kRoomFinishColumn = 75;
constexpr int kRoomCapColumn = 76;
