/*
 * Repeats write() until nothing is left, letting the next write() decide after each wait, since
 * the result of poll() is ignored.
 */
#include "platform/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace korvane {

namespace {

// clock_gettime is async-signal-safe; the C++ clocks are not promised to be.
std::int64_t monotonic_ms() noexcept {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

int write_all(int fd, const void* data, std::size_t size, int eagain_wait_ms) noexcept {
  const char* p = static_cast<const char*>(data);
  std::int64_t give_up = -1;  // set at the first EAGAIN
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n >= 0) {
      p += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    const int e = errno;
    if (e == EINTR) continue;
    if (e != EAGAIN && e != EWOULDBLOCK) return e;
    const std::int64_t now = monotonic_ms();
    // Set once and kept even when later writes make progress, so a limit of 10000 covers all the
    // waits together.
    if (give_up < 0) give_up = now + eagain_wait_ms;
    // Tested before poll() so that its timeout is at least 1; a negative one would wait for ever.
    if (now >= give_up) return EAGAIN;
    pollfd out{fd, POLLOUT, 0};
    ::poll(&out, 1, static_cast<int>(give_up - now));
  }
  return 0;
}

}  // namespace korvane
