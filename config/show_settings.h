// zvconfig --show: ZARVO.CFG's eight settings on standard output, each with
// its label, its value and what the door accepts there, without the editor.
#pragma once

// The exit code: 0, or the file error code when ZARVO.CFG cannot be read.
int ShowSettings();
