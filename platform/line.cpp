#include "platform/line.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

#include "platform/clock.h"
#include "platform/hangup.h"
#include "platform/screen_shadow.h"
#include "platform/telnet.h"
#include "platform/utf8.h"

namespace platform {

namespace {

constexpr size_t kTransmitSize = 4096;
constexpr size_t kReceiveSize = 1024;
// A line that takes no byte for this long is treated as hung up.
constexpr int64_t kStalledLineMs = 120000;
// While the kernel holds output of a TCP line, what it holds is looked at
// this often.
constexpr int64_t kQueueLookMs = 5000;
constexpr int64_t kNoLook = INT64_MAX;

struct Line {
  int in_fd = 0;
  int out_fd = 1;
  bool open = false;
  bool lost = false;
  bool is_tty = false;
  bool out_is_socket = false;
  bool out_is_tcp = false;
  bool same_file = false;  // both descriptors are one socket, tty or pipe
  // On a TCP line the kernel's own buffers take megabytes that the caller
  // never reads: bytes they still hold (sent or not, but not acknowledged)
  // count as not taken. At the last look it held `queued` bytes of the
  // door's output, counting those written since; the caller last took a byte
  // at `taken_ms` or later.
  bool watches_queue = false;
  int queued = 0;
  int64_t looked_ms = 0;
  int64_t taken_ms = 0;
  bool has_modem_lines = false;
  // The line was looked at (ProbeHangUp) after the door's last output: a
  // flush of that output needs no look of its own.
  bool looked_since_output = false;
  termios saved_tty{};
  char transmit[kTransmitSize];
  size_t transmit_used = 0;
  std::deque<uint8_t> received;
  bool telnet = false;
  bool utf8 = false;
  TelnetState telnet_state;
  Utf8Output utf8_output;
  Utf8Input utf8_input;
  // The door's bytes pass through the shadow of the caller's screen, which
  // sends what they change; off, they go out as they are.
  bool shadowed = false;
  ScreenShadow shadow;
  std::string shadow_out;
  // How output is written without blocking (see WriteSome).
  bool writer_chosen = false;
  bool writes_to_socket = false;
  int private_out_fd = -1;
};

Line line;
LineTerminal chosen_terminal;

enum class LineKind { kUnusable, kSocket, kOther };

// `info` is filled in for the descriptor.
LineKind KindOf(int fd, struct stat& info) {
  if (fstat(fd, &info) != 0) return LineKind::kUnusable;
  if (S_ISSOCK(info.st_mode)) return LineKind::kSocket;
  return S_ISFIFO(info.st_mode) || isatty(fd) != 0 ? LineKind::kOther : LineKind::kUnusable;
}

// A socket is always open for reading and writing.
bool OpenFor(int fd, LineKind kind, int wanted) {
  if (kind == LineKind::kSocket) return true;
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  const int mode = flags & O_ACCMODE;
  return mode == O_RDWR || mode == wanted;
}

bool IsHangUpError(int error) {
  return error == EPIPE || error == ECONNRESET || error == EIO || error == ENOTCONN ||
         error == EBADF;
}

// Writes never wait, and the descriptor shared with the BBS keeps its flags:
// a socket is told not to wait on each send; any other line is written
// through a descriptor of its own, opened non-blocking. Where that cannot be
// opened, the shared one is non-blocking for the moment of the write only.
ssize_t WriteSome(const char* bytes, size_t length) {
  if (!line.writer_chosen) {
    line.writer_chosen = true;
    line.writes_to_socket = line.out_is_socket;
    if (!line.writes_to_socket) {
      const std::string self = "/proc/self/fd/" + std::to_string(line.out_fd);
      line.private_out_fd = open(self.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
  }
  if (line.writes_to_socket) {
    return send(line.out_fd, bytes, length, MSG_DONTWAIT | MSG_NOSIGNAL);
  }
  if (line.private_out_fd >= 0) return write(line.private_out_fd, bytes, length);
  const int flags = fcntl(line.out_fd, F_GETFL);
  fcntl(line.out_fd, F_SETFL, flags | O_NONBLOCK);
  const ssize_t written = write(line.out_fd, bytes, length);
  const int error = errno;
  fcntl(line.out_fd, F_SETFL, flags);
  errno = error;
  return written;
}

// Bytes the kernel took for the caller's TCP line.
void NoteQueued(size_t bytes) {
  if (!line.watches_queue) return;
  if (line.queued == 0) line.taken_ms = line.looked_ms = MonotonicMs();
  line.queued += static_cast<int>(std::min<size_t>(bytes, INT32_MAX - line.queued));
}

// What the kernel still holds of the door's output on a TCP line. A queue
// that shrank since the last look was taken from that look on; one that
// did not for two minutes is a caller who stopped reading.
void LookAtQueue() {
  int queued = 0;
  if (ioctl(line.out_fd, SIOCOUTQ, &queued) != 0) {
    line.watches_queue = false;  // the writes' own measure holds
    return;
  }
  const int64_t now = MonotonicMs();
  if (queued <= 0) {
    line.taken_ms = now;
  } else if (queued < line.queued) {
    line.taken_ms = std::max(line.taken_ms, line.looked_ms);
  }
  line.queued = std::max(queued, 0);
  line.looked_ms = now;
  if (line.queued > 0 && now - line.taken_ms >= kStalledLineMs) line.lost = true;
}

// Waits in poll() until the line has room, hangs up, the BBS signals a
// hang-up or `until_ms` passes.
void WaitForRoom(int64_t until_ms) {
  sigset_t hangups;
  sigset_t previous;
  sigemptyset(&hangups);
  sigaddset(&hangups, SIGHUP);
  sigaddset(&hangups, SIGTERM);
  // The signals are let in only inside ppoll(), so none is missed.
  sigprocmask(SIG_BLOCK, &hangups, &previous);
  const int64_t left = until_ms - MonotonicMs();
  if (HangupSignalled()) {
    line.lost = true;
  } else if (left > 0) {
    pollfd fds[2] = {{line.out_fd, POLLOUT, 0}, {line.in_fd, 0, 0}};
    const nfds_t count = line.in_fd == line.out_fd ? 1 : 2;
    const timespec timeout = {static_cast<time_t>(left / 1000),
                              static_cast<long>(left % 1000) * 1000000};
    if (ppoll(fds, count, &timeout, &previous) > 0) {
      const short hung_up = POLLERR | POLLHUP | POLLNVAL;
      if ((fds[0].revents & hung_up) != 0 || (count > 1 && (fds[1].revents & hung_up) != 0)) {
        line.lost = true;
      }
    }
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// A caller who stops reading holds the door here for two minutes at most,
// from the last byte he took: on a TCP line the last byte out of the kernel's
// queue, on any other the last byte the kernel took.
void WriteOut() {
  size_t done = 0;
  int64_t taken_ms = MonotonicMs();
  while (done < line.transmit_used && !line.lost) {
    const ssize_t written = WriteSome(line.transmit + done, line.transmit_used - done);
    if (written > 0) {
      done += static_cast<size_t>(written);
      taken_ms = MonotonicMs();
      NoteQueued(static_cast<size_t>(written));
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (line.watches_queue) LookAtQueue();
      const int64_t stalled_ms = (line.watches_queue ? line.taken_ms : taken_ms) + kStalledLineMs;
      if (line.lost || MonotonicMs() >= stalled_ms) {
        line.lost = true;
        break;
      }
      WaitForRoom(line.watches_queue ? std::min(stalled_ms, MonotonicMs() + kQueueLookMs)
                                     : stalled_ms);
    } else {
      line.lost = true;  // EPIPE, ECONNRESET, EIO: the caller is gone
    }
  }
  line.transmit_used = 0;
}

void ProbeHangUp();

// Into the transmit buffer; a full buffer is written out first.
void Queue(uint8_t byte) {
  if (line.transmit_used == kTransmitSize) {
    ProbeHangUp();
    WriteOut();
  }
  line.transmit[line.transmit_used++] = static_cast<char>(byte);
}

bool IsTcpSocket(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
  return address.ss_family == AF_INET || address.ss_family == AF_INET6;
}

// Telnet answers go out at once, whatever the door is doing.
void SendReplies(const std::string& replies) {
  if (replies.empty()) return;
  for (char byte : replies) Queue(static_cast<uint8_t>(byte));
  WriteOut();
}

void StartTerminal() {
  const bool in_is_tcp = line.same_file ? line.out_is_tcp : IsTcpSocket(line.in_fd);
  line.telnet = chosen_terminal.telnet == LineTelnet::kOn ||
                (chosen_terminal.telnet == LineTelnet::kOnTcp && in_is_tcp);
  line.utf8 = chosen_terminal.utf8;
  if (!line.telnet) return;
  std::string request;
  TelnetStart(line.telnet_state, request);
  SendReplies(request);
}

// What the caller's terminal sent, as the door's keys.
void Receive(const uint8_t* bytes, size_t length) {
  std::string_view input(reinterpret_cast<const char*>(bytes), length);
  std::string data;
  std::string keys;
  if (line.telnet) {
    std::string replies;
    TelnetReceive(line.telnet_state, input, data, replies);
    SendReplies(replies);
    input = data;
  }
  if (line.utf8) {
    Utf8Receive(line.utf8_input, input, keys);
    input = keys;
  }
  line.received.insert(line.received.end(), input.begin(), input.end());
}

void ProbeHangUp() {
  if (line.lost || !line.open) return;
  if (HangupSignalled()) {
    line.lost = true;
    return;
  }
  if (line.has_modem_lines) {
    int status = 0;
    if (ioctl(line.in_fd, TIOCMGET, &status) == 0 && (status & TIOCM_CD) == 0) line.lost = true;
    return;
  }
  pollfd fds[2] = {{line.in_fd, static_cast<short>(LineHasRoomForInput() ? POLLIN : 0), 0},
                   {line.out_fd, 0, 0}};
  const int ready = poll(fds, 2, 0);
  line.looked_since_output = ready >= 0;
  if (ready <= 0) return;
  if (fds[0].revents != 0) LineTakeInput(fds[0].revents);
  if ((fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) line.lost = true;
}

// One byte of what the caller's screen is to get, in the line's encoding:
// UTF-8 glyphs, telnet's doubled 255.
void Transmit(uint8_t byte) {
  if (!line.telnet && !line.utf8) {
    Queue(byte);
    return;
  }
  std::string glyph;
  if (line.utf8) {
    Utf8Send(line.utf8_output, byte, glyph);
  } else {
    glyph += static_cast<char>(byte);
  }
  std::string escaped;
  if (line.telnet) {
    for (char out : glyph) TelnetEscape(static_cast<uint8_t>(out), escaped);
  }
  for (char out : line.telnet ? escaped : glyph) Queue(static_cast<uint8_t>(out));
}

void TransmitShadowOutput() {
  for (char byte : line.shadow_out) Transmit(static_cast<uint8_t>(byte));
  line.shadow_out.clear();
}

}  // namespace

bool LineInit(int in_fd, int out_fd) {
  struct stat in_info {};
  struct stat out_info {};
  const LineKind in_kind = KindOf(in_fd, in_info);
  const LineKind out_kind = out_fd == in_fd ? in_kind : KindOf(out_fd, out_info);
  if (in_kind == LineKind::kUnusable || out_kind == LineKind::kUnusable ||
      !OpenFor(in_fd, in_kind, O_RDONLY) || !OpenFor(out_fd, out_kind, O_WRONLY)) {
    return false;
  }
  line = Line{};
  line.in_fd = in_fd;
  line.out_fd = out_fd;
  line.out_is_socket = out_kind == LineKind::kSocket;
  line.out_is_tcp = line.out_is_socket && IsTcpSocket(out_fd);
  // Standard input and output are often one socket, twice.
  line.same_file =
      in_fd == out_fd || (in_kind == LineKind::kSocket && line.out_is_socket &&
                          in_info.st_dev == out_info.st_dev && in_info.st_ino == out_info.st_ino);
  line.watches_queue = line.out_is_tcp;
  line.is_tty = in_kind != LineKind::kSocket && isatty(in_fd) != 0;
  if (line.is_tty && tcgetattr(in_fd, &line.saved_tty) == 0) {
    termios raw = line.saved_tty;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(in_fd, TCSANOW, &raw);
    int status = 0;
    line.has_modem_lines = ioctl(in_fd, TIOCMGET, &status) == 0 && (raw.c_cflag & CLOCAL) == 0;
  } else {
    line.is_tty = false;
  }
  line.open = true;
  StartTerminal();
  return true;
}

void LineSetRate(uint8_t setting) {
  (void)setting;
  if (!line.is_tty) return;
  termios settings{};
  if (tcgetattr(line.in_fd, &settings) != 0) return;
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
  settings.c_cflag |= CS8;
  tcsetattr(line.in_fd, TCSANOW, &settings);
}

void LineSetTerminal(const LineTerminal& terminal) {
  chosen_terminal = terminal;
}

void LineSendByte(uint8_t byte) {
  if (!line.open || line.lost) return;
  line.looked_since_output = false;
  if (!line.shadowed) {
    Transmit(byte);
    return;
  }
  ShadowFeed(line.shadow, byte, line.shadow_out);
  TransmitShadowOutput();
}

void LineSend(std::string_view bytes) {
  for (char byte : bytes) LineSendByte(static_cast<uint8_t>(byte));
}

void LineShadowScreen(bool on) {
  line.shadowed = on;
  ShadowReset(line.shadow);
  line.shadow_out.clear();
}

bool LineDataReady() {
  if (line.received.empty()) ProbeHangUp();
  return !line.received.empty();
}

bool LineInputTaken() {
  return !line.received.empty();
}

uint8_t LineReceive() {
  if (line.received.empty()) return 0;
  const uint8_t byte = line.received.front();
  line.received.pop_front();
  return byte;
}

bool LineCarrier() {
  ProbeHangUp();
  return line.open && !line.lost;
}

void LineFlush() {
  if (line.open && line.shadowed && !line.lost) {
    ShadowFlush(line.shadow, line.shadow_out);
    TransmitShadowOutput();
  }
  // The carrier is probed before anything is written, unless it was since
  // the door's last output: output after a hang-up is never sent.
  if (line.open && line.transmit_used > 0) {
    if (!line.looked_since_output) ProbeHangUp();
    WriteOut();
  }
  if (line.open && line.is_tty && !line.lost) tcdrain(line.out_fd);
}

void LinePurgeInput() {
  if (line.is_tty) tcflush(line.in_fd, TCIFLUSH);
  // Read off, without waiting, whatever a socket, pipe or pty still holds.
  while (line.open && !line.lost) {
    line.received.clear();
    pollfd in{line.in_fd, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0 || (in.revents & POLLIN) == 0) break;
    LineTakeInput(in.revents);
  }
  line.received.clear();
}

void LinePurgeOutput() {
  line.transmit_used = 0;
  if (line.shadowed) LineShadowScreen(true);
  if (line.is_tty) tcflush(line.out_fd, TCOFLUSH);
}

void LineDeinit() {
  if (!line.open) return;
  if (line.is_tty) tcsetattr(line.in_fd, TCSANOW, &line.saved_tty);
  if (line.private_out_fd >= 0) close(line.private_out_fd);
  line.private_out_fd = -1;
  line.open = false;
}

bool LineIsOpen() {
  return line.open;
}
bool LineLost() {
  return line.lost;
}
int LineInputFd() {
  return line.in_fd;
}
int64_t LineWatchOutput(int64_t until_ms) {
  if (!line.open || line.lost || !line.watches_queue || line.queued == 0) return kNoLook;
  // A look that falls due before the wait ends is taken now, not woken for.
  if (std::min(line.looked_ms + kQueueLookMs, line.taken_ms + kStalledLineMs) <= until_ms) {
    LookAtQueue();
  }
  if (line.lost || line.queued == 0) return kNoLook;
  return std::min(line.looked_ms + kQueueLookMs, line.taken_ms + kStalledLineMs);
}

bool LineHasRoomForInput() {
  return line.received.size() < kReceiveSize;
}

void LineTakeInput(short revents) {
  if ((revents & POLLIN) != 0 && LineHasRoomForInput()) {
    uint8_t chunk[kReceiveSize];
    const ssize_t got = read(line.in_fd, chunk, kReceiveSize - line.received.size());
    if (got > 0) {
      Receive(chunk, static_cast<size_t>(got));
      return;
    }
    if (got == 0 || (got < 0 && IsHangUpError(errno))) line.lost = true;
    return;
  }
  if ((revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) line.lost = true;
}

}  // namespace platform
