#include "preview/file_output.h"

#include <unistd.h>

#include <cerrno>

namespace korvane {

bool write_and_sync(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return ::fsync(fd) == 0 || errno == EINVAL;  // EINVAL: a pipe or device that cannot sync
}

}  // namespace korvane
