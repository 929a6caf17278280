// The caller's line: a serial driver over two descriptors (socket, tty,
// pipe or FIFO), with a transmit buffer and a receive buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// How the caller's terminal is spoken to. Telnet is spoken on a TCP socket
// (IPv4 or IPv6) unless the sysop says otherwise; code page 437 unless he
// asks for UTF-8.
enum class LineTelnet { kOnTcp, kOn, kOff };
struct LineTerminal {
  LineTelnet telnet = LineTelnet::kOnTcp;
  bool utf8 = false;
};
// Taken by the next LineInit.
void LineSetTerminal(const LineTerminal& terminal);

// True when the two descriptors (standard input and output, or one socket or
// terminal named twice) make a usable line. A tty line is
// switched to raw 8-bit mode until LineDeinit. A telnet line is asked for
// character mode at once.
bool LineInit(int in_fd = 0, int out_fd = 1);
// Line settings: 8 data bits, no parity, 1 stop bit on a tty. The connect rate
// belongs to the BBS's port set-up and is left as it is.
void LineSetRate(uint8_t setting);
void LineSendByte(uint8_t byte);
void LineSend(std::string_view bytes);
// On: the door's bytes go through the shadow of the caller's screen, which
// sends at each flush only what brings the screen to the state the bytes
// make. Off: they are sent as they are.
void LineShadowScreen(bool on);
// Bytes received and not yet taken; the line is looked at first when there
// are none.
bool LineDataReady();
// The same without a look of its own: what the last look (LineCarrier,
// LineDataReady, a wait) took in.
bool LineInputTaken();
uint8_t LineReceive();  // only after LineDataReady or LineInputTaken
bool LineCarrier();
void LineFlush();
// Drops every byte already received, those still waiting on the descriptor
// included; telnet commands among them are still answered.
void LinePurgeInput();
void LinePurgeOutput();
void LineDeinit();

// For the wait primitive.
// On a TCP line whose kernel still holds output the caller has not taken:
// looks at it when a look falls due before `until_ms`, marks the line hung
// up when the caller has taken nothing for two minutes, and gives the time of
// the next look (INT64_MAX for none).
int64_t LineWatchOutput(int64_t until_ms);
bool LineIsOpen();
bool LineLost();
int LineInputFd();
bool LineHasRoomForInput();
void LineTakeInput(short revents);

}  // namespace platform
