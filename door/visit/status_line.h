// Row 25 of the sysop's screen: program, caller and line, drawn once.
#pragma once

void DrawStatusLine();
