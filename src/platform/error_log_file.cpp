#include "platform/error_log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "base/own_files.h"
#include "platform/path_text.h"
#include "platform/write_all.h"

namespace korvane {

namespace {

std::string local_iso_time() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[40];
  if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) return "?";
  return text;
}

// The log open for appending, or -1: never through a link, never blocking on
// a pipe put in its place, and only a plain file.
int open_log(const std::string& path, std::uint64_t& size) {
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  size = static_cast<std::uint64_t>(st.st_size);
  return fd;
}

}  // namespace

FileErrorLog::FileErrorLog(std::string folder, std::uint64_t cap)
    : path_(join_path(folder, own_file::log)),
      old_path_(join_path(folder, own_file::old_log)),
      cap_(cap) {}

void FileErrorLog::record(const ErrorReport& report) noexcept {
  try {
    const std::string line = error_log_line(local_iso_time(), report);
    std::uint64_t size = 0;
    int fd = open_log(path_, size);
    if (fd < 0) return;
    if (size > 0 && size + line.size() > cap_) {
      ::close(fd);
      if (::rename(path_.c_str(), old_path_.c_str()) != 0) return;
      fd = open_log(path_, size);
      if (fd < 0) return;
    }
    write_all(fd, line.data(), line.size());
    ::close(fd);
  } catch (...) {
    // Out of memory for one line: the report is lost, the error is not.
  }
}

}  // namespace korvane
