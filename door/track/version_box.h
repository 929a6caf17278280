// Rows 15 to 23 under the track: the box whose row 16 is the message line,
// and the logo with the version.
#pragma once

void DrawVersionBox();
