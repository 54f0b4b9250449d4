#include "platform/init_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/write_all.h"

namespace korvane {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t hint_width = 80;

// The delivered files, by name; none when the folder lacks the setup file,
// without which the program cannot start.
std::vector<std::string> delivered_names(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  if (!fs::is_regular_file(folder / "INVSETUP", ec)) return names;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec)) {
    if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// "/work/shop" for "/work/shop/", "/work/shop/." and "shop" alike.
fs::path shown_folder(const fs::path& folder) {
  std::error_code ec;
  fs::path p = fs::absolute(folder, ec);
  if (ec) p = folder;
  p = p.lexically_normal();
  if (p.filename().empty() && p.has_relative_path()) p = p.parent_path();
  return p;
}

std::string system_words(int errnum) {
  return std::strerror(errnum);
}

enum class Placed { copied, kept };

// Puts `bytes` at `target` unless that name is taken (by anything, even a
// dangling link). Gives the failure in words, or nothing.
std::optional<std::string> place(const fs::path& target, const std::string& bytes, Placed& placed) {
  struct stat st {};
  placed = Placed::kept;
  if (::lstat(target.c_str(), &st) == 0) return std::nullopt;

  std::string temp = (target.parent_path() / ("." + target.filename().string() + ".~XXXXXX"));
  const int fd = ::mkstemp(temp.data());
  if (fd < 0)
    return "cannot write in " + target.parent_path().string() + ": " + system_words(errno);
  const auto failed = [&](int errnum) {
    ::unlink(temp.c_str());
    return "cannot write " + target.string() + ": " + system_words(errnum);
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

int init_folder(const fs::path& folder, const std::optional<fs::path>& delivered, std::ostream& out,
                std::ostream& err) {
  if (!delivered) {
    err << "korvane: cannot find the delivered files: the program's own location is unknown\n";
    return 1;
  }
  const std::vector<std::string> names = delivered_names(*delivered);
  if (names.empty()) {
    err << "korvane: cannot find the delivered files: no INVSETUP in " << delivered->string()
        << "\n";
    return 1;
  }

  const fs::path where = shown_folder(folder);
  std::error_code ec;
  const bool made = fs::create_directories(where, ec);
  if (ec || !fs::is_directory(where, ec)) {
    err << "korvane: cannot make the folder " << where.string() << ": "
        << (ec ? ec.message() : system_words(ENOTDIR)) << "\n";
    return 1;
  }
  if (made) out << "made the folder " << where.string() << "\n";

  for (const std::string& name : names) {
    const fs::path source = *delivered / name;
    const fs::path target = where / name;
    errno = 0;
    std::ifstream in(source, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    if (!in || in.bad()) {
      err << "korvane: cannot read the delivered file " << source.string() << ": "
          << system_words(errno != 0 ? errno : EIO) << "\n";
      return 1;
    }
    Placed placed = Placed::kept;
    if (const auto failure = place(target, bytes.str(), placed)) {
      err << "korvane: " << *failure << "\n";
      return 1;
    }
    if (placed == Placed::copied)
      out << "copied " << source.string() << " to " << target.string() << "\n";
    else
      out << "kept " << target.string() << ", which is already there\n";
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
