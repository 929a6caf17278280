// The configuration program's screen frame and its menu of the eight
// settings and Quit.
#pragma once

#include "common/zarvo_cfg.h"

void DrawFrame();
// Runs until the sysop chooses Quit; the editors change `settings`.
void RunMenu(common::ConfigTexts& settings);
