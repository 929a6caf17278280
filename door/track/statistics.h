// The caller's figures: the game statistics in the pop-up panel, and the
// farewell summary with its credit screen at the end of a visit.
#pragma once

#include <cstdint>

// Nearest whole number, a half going away from zero.
int32_t RoundHalfAway(double value);
// Lifetime wins over lifetime races as a whole percentage; 0 without races.
int32_t SuccessRate(double races, double wins);
// The farewell's four-column field: "+" before a gain, a space before 0.
const char* SignedFieldPadding(int value);

void ShowGameStatistics();
void ShowFarewell();
