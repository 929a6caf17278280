// Preloaded into the door by the test host when it asks the door to stop at
// its waits: every poll() with a time-out first tells the host (one byte on
// the marker descriptor) and then waits for its go-ahead (one byte on the
// resume descriptor). The door writes out its line output before it waits,
// so the host reads the screen exactly as the door left it at each wait.
// The descriptors come as "marker,resume" in ZARVO_WAIT_PROBE.
//
// With ZARVO_WAIT_CLOCK=N the door's monotonic clock is the probe's own: it
// stands still while the door works or is stopped, and moves only in the
// door's waits, each of which passes N times as fast. However long the host
// takes over a screen, the door paces its race the same way in every run.
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

int marker_fd = -1;
int resume_fd = -1;
bool configured = false;
bool inside = false;  // a wrapped call that another preload passes on to the other

int clock_rate = 0;         // 0: the monotonic clock as it is
int64_t clock_now_ns = -1;  // the door's monotonic time, from the real one at the first look

using ClockGettime = int (*)(clockid_t, struct timespec*);
ClockGettime RealClockGettime() {
  static const ClockGettime real =
      reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  return real;
}

int64_t RealMonotonicNs() {
  timespec now{};
  RealClockGettime()(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

void Configure() {
  if (configured) return;
  configured = true;
  const char* value = getenv("ZARVO_WAIT_PROBE");
  if (value == nullptr || sscanf(value, "%d,%d", &marker_fd, &resume_fd) != 2) marker_fd = -1;
  const char* rate = getenv("ZARVO_WAIT_CLOCK");
  if (rate != nullptr) clock_rate = std::max(0, atoi(rate));
  if (clock_rate > 0) clock_now_ns = RealMonotonicNs();
}

void StopHere() {
  Configure();
  if (marker_fd < 0) return;
  const int saved_errno = errno;
  const char mark = 'w';
  while (write(marker_fd, &mark, 1) < 0 && errno == EINTR) {
  }
  char go = 0;
  while (read(resume_fd, &go, 1) < 0 && errno == EINTR) {
  }
  errno = saved_errno;
}

// A wait of `timeout_ns` (-1: no time-out) on the probe's clock: `wait`
// gets the real time-out to wait, and the clock moves on by the time waited.
template <typename Wait>
int WaitOnClock(int64_t timeout_ns, Wait wait) {
  if (clock_rate == 0) return wait(timeout_ns);
  const int64_t real_timeout = timeout_ns < 0 ? -1 : (timeout_ns + clock_rate - 1) / clock_rate;
  const int64_t start = RealMonotonicNs();
  const int result = wait(real_timeout);
  const int64_t waited = (RealMonotonicNs() - start) * clock_rate;
  // A wait that timed out lasted its whole time-out.
  clock_now_ns += result == 0 && timeout_ns >= 0
                      ? timeout_ns
                      : (timeout_ns < 0 ? waited : std::min(waited, timeout_ns));
  return result;
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, struct timespec* now) {
  Configure();
  if (clock_rate == 0 || clock != CLOCK_MONOTONIC) return RealClockGettime()(clock, now);
  now->tv_sec = static_cast<time_t>(clock_now_ns / 1000000000);
  now->tv_nsec = static_cast<long>(clock_now_ns % 1000000000);
  return 0;
}

extern "C" int poll(struct pollfd* fds, nfds_t count, int timeout) {
  using Poll = int (*)(struct pollfd*, nfds_t, int);
  static const Poll real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
  if (inside) return real(fds, count, timeout);
  if (timeout != 0) StopHere();
  inside = true;
  const int64_t timeout_ns = timeout < 0 ? -1 : int64_t{timeout} * 1000000;
  const int result = WaitOnClock(timeout_ns, [&](int64_t real_ns) {
    // Whole milliseconds, rounded up: a wait never ends early.
    return real(fds, count, real_ns < 0 ? -1 : static_cast<int>((real_ns + 999999) / 1000000));
  });
  inside = false;
  return result;
}

extern "C" int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout,
                     const sigset_t* mask) {
  using Ppoll = int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
  static const Ppoll real = reinterpret_cast<Ppoll>(dlsym(RTLD_NEXT, "ppoll"));
  if (inside) return real(fds, count, timeout, mask);
  if (timeout == nullptr || timeout->tv_sec != 0 || timeout->tv_nsec != 0) StopHere();
  inside = true;
  const int64_t timeout_ns =
      timeout == nullptr ? -1 : int64_t{timeout->tv_sec} * 1000000000 + timeout->tv_nsec;
  const int result = WaitOnClock(timeout_ns, [&](int64_t real_ns) {
    if (real_ns < 0) return real(fds, count, nullptr, mask);
    const timespec real_timeout = {static_cast<time_t>(real_ns / 1000000000),
                                   static_cast<long>(real_ns % 1000000000)};
    return real(fds, count, &real_timeout, mask);
  });
  inside = false;
  return result;
}
