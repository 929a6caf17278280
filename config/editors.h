// One editor per setting of ZARVO.CFG, opened from its menu row (1 to 8).
#pragma once

#include "common/zarvo_cfg.h"

void RunEditor(int row, common::ConfigTexts& settings);
