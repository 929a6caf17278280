// The three outcome screens of a race, in the menu area: each pays what it
// pays, shows a face and two lines, and waits for a key.
#pragma once

void ShowWin();
void ShowSecond();
void ShowLoss();
