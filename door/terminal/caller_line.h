// The opening of the caller's line: the descriptor DOOR32.SYS names, or
// standard input and output (platform/line.h carries every byte from then
// on), and the serial driver's rate codes.
#pragma once

#include <cstdint>

// The driver's rate code for a connect rate, or -1 when it has none.
int RateCode(uint16_t baud_rate);

// Opens the caller's line; without a usable line the program ends with the
// driver message on the sysop's screen, having saved nothing.
void OpenRemotePort();
