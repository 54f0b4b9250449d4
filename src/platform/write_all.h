#pragma once
// The one loop that writes a whole buffer to a file descriptor, for the
// terminal, the printer and the disk.
#include <cstddef>

namespace korvane {

// Writes all `size` bytes of `data` to `fd`. A write cut short by a signal
// (EINTR) or taking only part of the buffer is carried on. On a non-blocking
// descriptor that is full (EAGAIN) it waits for room in poll(), but no longer
// than `eagain_wait_ms` in all; 0 fails at once. Gives 0 when everything was
// written, else the errno of the write that failed (EAGAIN once the wait is
// used up). Async-signal-safe, so a signal handler may use it.
int write_all(int fd, const void* data, std::size_t size, int eagain_wait_ms = 0) noexcept;

}  // namespace korvane
