// The pop-up panel over the middle of the track (rows 4 to 12, columns 14
// to 68) and the two fixed screens shown in it.
#pragma once

void OpenPopUpPanel();
void ClosePopUpPanel();
void ShowHelp();
void ShowInformation();
