// The title screen that greets every caller once at the start of a visit.
#pragma once

void ShowTitleScreen();
