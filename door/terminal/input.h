// Keys from the caller's line and the sysop's keyboard, with the two-minute
// inactivity time-out. A key is one byte; terminal escape sequences are not
// translated.
#pragma once

void WaitKey();
void PollKey();
void ReadText();
void ReadDigits();
void HitAnyKey();
void PressAnyKey();
[[noreturn]] void TimeoutExit();
