// The signals that end a visit: the BBS's hang-up (SIGHUP) and its stop
// (SIGTERM). Each also wakes the one wait (wait.h) through a pipe.
#pragma once

namespace platform {

// SIGHUP and SIGTERM mark the line hung up; SIGPIPE is ignored. Every SIGHUP
// that the hang-up of the sysop's own terminal (not the line) brings, from
// the kernel or from the shell that ran the door, only loses the sysop's
// screen.
void InstallHangupSignals();
bool HangupSignalled();
// SIGTERM or SIGHUP when one has marked the line hung up; 0 otherwise.
int HangupSignal();
// The read end of the pipe a signal writes a byte into; -1 before
// InstallHangupSignals. The wait polls it and drains it.
int HangupWakeFd();
void DrainHangupWakes();

}  // namespace platform
