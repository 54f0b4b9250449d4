#include "platform/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <vector>

namespace korvane {

namespace {

constexpr std::string_view temp_letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::string_view temp_marker = ".~";
constexpr std::size_t temp_random_length = 6;

}  // namespace

// Six letters or digits that another program, or another Korvane, is unlikely
// to pick at the same moment; a clash is caught by O_EXCL and tried again.
std::string temp_name(const std::string& leaf) {
  static std::uint64_t state = [] {
    std::uint64_t seed = 0;
    if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != sizeof seed) {
      timespec ts{};
      ::clock_gettime(CLOCK_REALTIME, &ts);
      seed = static_cast<std::uint64_t>(ts.tv_nsec) ^ static_cast<std::uint64_t>(ts.tv_sec) << 30 ^
             static_cast<std::uint64_t>(::getpid()) << 16;
    }
    return seed | 1;
  }();
  std::string name = "." + leaf + std::string(temp_marker);
  for (std::size_t i = 0; i < temp_random_length; ++i) {
    // xorshift64*: plenty for names, and no heavy machinery in the binary.
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    name += temp_letters[(state * 0x2545F4914F6CDD1DULL >> 32) % temp_letters.size()];
  }
  return name;
}

bool is_temp_name(std::string_view name) {
  const std::size_t tail = temp_marker.size() + temp_random_length;
  if (name.size() < 2 + tail || name.front() != '.') return false;
  const std::string_view random = name.substr(name.size() - temp_random_length);
  return name.substr(name.size() - tail, temp_marker.size()) == temp_marker &&
         random.find_first_not_of(temp_letters) == std::string_view::npos;
}

int create_temp_file(int folder_fd, const std::string& leaf, std::string& name) {
  for (int attempt = 0;; ++attempt) {
    name = temp_name(leaf);
    const int fd =
        ::openat(folder_fd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST && attempt < 100) continue;
      return -1;
    }
    // Locked while it is written, so that another program's clean-up at
    // start-up leaves it alone; the lock goes with the file or the program.
    ::flock(fd, LOCK_EX | LOCK_NB);
    return fd;
  }
}

void remove_temporaries_in(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  std::vector<std::string> names;
  if (DIR* listing = ::fdopendir(::dup(dir))) {
    while (const dirent* entry = ::readdir(listing)) {
      if (is_temp_name(entry->d_name)) names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
  }
  for (const std::string& name : names) {
    const int file = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) continue;
    struct stat st {};
    if (::fstat(file, &st) == 0 && S_ISREG(st.st_mode) && ::flock(file, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(dir, name.c_str(), 0);
    ::close(file);
  }
  ::close(dir);
}

}  // namespace korvane
