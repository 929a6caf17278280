// The race track on rows 1 to 13: lane n is row 2 + 2n; dogs start at
// column 8 and finish at column 75.
#pragma once

#include "door/terminal/output.h"

constexpr int LaneRow(int lane) {
  return 2 + 2 * lane;
}
Colour LaneColour(int lane);

// The frame, the title and the lane labels. Leaves the colour white.
void DrawTrackScreen();
// Empty lanes, the finish marks and five standard dogs at the start.
void ResetLanes();
