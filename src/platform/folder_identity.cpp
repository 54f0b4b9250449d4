#include "platform/folder_identity.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/own_files.h"
#include "platform/path_text.h"
#include "platform/write_all.h"

namespace korvane {

namespace {

constexpr std::size_t id_length = 32;

bool is_id(const std::string& text) {
  if (text.size() != id_length) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string new_id() {
  unsigned char bytes[id_length / 2];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
    else if (errno != EINTR) return "";
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string id;
  for (const unsigned char b : bytes) {
    id += hex[b >> 4];
    id += hex[b & 15];
  }
  return id;
}

// The id the file holds: its first line.
FolderIdentity read_identity(int fd, const std::string& file) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return {"", file + " is not a file the program made"};
  char text[id_length + 2] = {};
  std::size_t got = 0;
  while (got < sizeof text) {
    const ssize_t n = ::read(fd, text + got, sizeof text - got);
    if (n > 0) got += static_cast<std::size_t>(n);
    else if (n == 0 || errno != EINTR) break;
  }
  std::string id(text, got);
  if (!id.empty() && id.back() == '\n') id.pop_back();
  if (!is_id(id)) return {"", file + " is damaged (remove it: the folder is then given a new one)"};
  return {id, ""};
}

}  // namespace

FolderIdentity folder_identity(const std::string& folder, bool make) {
  const std::string file = join_path(folder, std::string(own_file::identity));
  for (int tries = 0; tries < 2; ++tries) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      FolderIdentity found = read_identity(fd, file);
      ::close(fd);
      return found;
    }
    if (errno == ELOOP) return {"", file + " is a link; the program keeps its own files itself"};
    if (errno != ENOENT) return {"", file + " cannot be read (" + std::strerror(errno) + ")"};
    if (!make) return {};
    const std::string id = new_id();
    if (id.empty()) return {"", "no random numbers for " + file};
    // Exclusive: a link or a file another program just made is never written.
    const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (made < 0) {
      if (errno == EEXIST) continue;  // made meanwhile, or a link: read as it is
      return {};  // a folder the program may not write in
    }
    const std::string line = id + "\n";
    const bool written = write_all(made, line.data(), line.size()) == 0 && ::fsync(made) == 0;
    ::close(made);
    if (!written) {
      ::unlink(file.c_str());
      return {"", file + " cannot be written (" + std::strerror(errno) + ")"};
    }
    // The name lasting with the file: a till that loses it after a power cut
    // would take a new identity and leave its number held under the old one.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
    return {id, ""};
  }
  return {"", file + " cannot be read"};
}

}  // namespace korvane
