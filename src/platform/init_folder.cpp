#include "platform/init_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/path_text.h"
#include "platform/write_all.h"

namespace korvane {

namespace {

constexpr std::size_t hint_width = 80;

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The delivered files, by name; none when the folder lacks the setup file,
// without which the program cannot start.
std::vector<std::string> delivered_names(const std::string& folder) {
  std::vector<std::string> names;
  if (!is_regular_file(join_path(folder, "INVSETUP"))) return names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (is_regular_file(join_path(folder, name))) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The whole of a file; false with errno set when it cannot be read.
bool read_whole(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char chunk[16384];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int e = errno;
      ::close(fd);
      errno = e;
      return n == 0;
    }
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
}

// "/work/shop" for "/work/shop/", "/work/shop/." and "shop" alike.
std::string shown_folder(const std::string& folder) {
  return normal_path(absolute_path(folder));
}

std::string system_words(int errnum) {
  return std::strerror(errnum);
}

enum class Placed { copied, kept };

// Puts `bytes` at `target` unless that name is taken (by anything, even a
// dangling link). Gives the failure in words, or nothing.
std::optional<std::string> place(const std::string& folder, const std::string& name,
                                 const std::string& bytes, Placed& placed) {
  const std::string target = join_path(folder, name);
  struct stat st {};
  placed = Placed::kept;
  if (::lstat(target.c_str(), &st) == 0) return std::nullopt;

  std::string temp = join_path(folder, "." + name + ".~XXXXXX");
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return "cannot write in " + folder + ": " + system_words(errno);
  const auto failed = [&](int errnum) {
    ::unlink(temp.c_str());
    return "cannot write " + target + ": " + system_words(errnum);
  };

  // The permissions a file made by the operator's own tools would get.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0) {
    const int e = errno;
    ::close(fd);
    return failed(e);
  }
  if (const int e = write_all(fd, bytes.data(), bytes.size()); e != 0) {
    ::close(fd);
    return failed(e);
  }
  if (::fsync(fd) != 0) {
    const int e = errno;
    ::close(fd);
    return failed(e);
  }
  if (::close(fd) != 0) return failed(errno);

  // Into place only while the name is still free; a file system that cannot
  // rename that way takes a hard link, which refuses a taken name just as well.
  int rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    rc = ::link(temp.c_str(), target.c_str());
    const int e = errno;
    ::unlink(temp.c_str());
    errno = e;
  }
  if (rc != 0) {
    if (errno == EEXIST) {
      ::unlink(temp.c_str());
      return std::nullopt;
    }
    return failed(errno);
  }
  placed = Placed::copied;
  return std::nullopt;
}

void say(std::FILE* to, const std::string& line) {
  std::fputs(line.c_str(), to);
}

// A word the shell takes as it is: quoted when it holds anything but letters,
// digits and the punctuation of ordinary paths.
std::string shell_word(const std::string& word) {
  const auto plain = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("/._-+,:@%").find(c) != std::string_view::npos;
  };
  if (!word.empty() && std::all_of(word.begin(), word.end(), plain)) return word;
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

int init_folder(const std::string& folder, const std::optional<std::string>& delivered,
                std::FILE* out, std::FILE* err) {
  if (!delivered) {
    say(err, "korvane: cannot find the delivered files: the program's own location is unknown\n");
    return 1;
  }
  const std::vector<std::string> names = delivered_names(*delivered);
  if (names.empty()) {
    say(err, "korvane: cannot find the delivered files: no INVSETUP in " + *delivered + "\n");
    return 1;
  }

  const std::string where = shown_folder(folder);
  bool made = false;
  if (const int e = make_folders(where, &made); e != 0) {
    say(err, "korvane: cannot make the folder " + where + ": " + system_words(e) + "\n");
    return 1;
  }
  if (made) say(out, "made the folder " + where + "\n");

  for (const std::string& name : names) {
    const std::string source = join_path(*delivered, name);
    const std::string target = join_path(where, name);
    std::string bytes;
    errno = 0;
    if (!read_whole(source, bytes)) {
      say(err, "korvane: cannot read the delivered file " + source + ": " +
                   system_words(errno != 0 ? errno : EIO) + "\n");
      return 1;
    }
    Placed placed = Placed::kept;
    if (const auto failure = place(where, name, bytes, placed)) {
      say(err, "korvane: " + *failure + "\n");
      return 1;
    }
    if (placed == Placed::copied)
      say(out, "copied " + source + " to " + target + "\n");
    else
      say(out, "kept " + target + ", which is already there\n");
  }
  return 0;
}

std::string init_hint(const std::string& folder, bool replace) {
  std::string command = "korvane --init";
  if (!folder.empty()) command += " " + shell_word(folder);
  const std::array<std::string, 2> lines = {
      (replace ? "To start again from the delivered copy, move it aside and run: "
               : "To copy the delivered files there, run: ") +
          command,
      (replace ? "Move it aside and run: " : "Run: ") + command};
  for (const std::string& line : lines)
    if (line.size() <= hint_width) return line;
  return replace ? "Move it aside, then run korvane --init with the folder named above."
                 : "Run korvane --init with the folder named above.";
}

}  // namespace korvane
