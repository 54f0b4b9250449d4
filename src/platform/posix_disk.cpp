#include "platform/posix_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/file_name.h"
#include "base/own_files.h"
#include "platform/os_errors.h"
#include "platform/path_text.h"
#include "platform/temp_files.h"
#include "platform/write_all.h"

namespace korvane {

namespace {

// Sole owner of a descriptor, with -1 for none. A move leaves -1 behind, so each descriptor is
// closed by one owner.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep -1.
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Closes and reports the result, for the close that must not fail silently.
  int close_checked() {
    // The member is cleared even when close fails: Linux has released the number by then, and
    // closing it again could hit a descriptor opened since.
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_ = -1;
};

}  // namespace

ReplaceCalls& replace_calls() {
  static ReplaceCalls calls{::fsync, ::renameat};
  return calls;
}

namespace {

// Where a name lives: its folder, opened, and the file's own name in it.
struct Location {
  Fd folder;
  std::string leaf;
};

// A threshold, not a maximum: 65,535 buffered bytes stay in memory, one more sends all 65,536, and
// a single larger write goes out whole.
constexpr std::size_t write_chunk = 64 * 1024;

class PosixOutputFile : public OutputFile {
 public:
  // Takes over both descriptors. `temp` and `leaf` are names inside `folder`; `shown` is the name
  // used in error messages.
  PosixOutputFile(Fd folder, Fd fd, std::string temp, std::string leaf, std::string shown)
      : folder_(std::move(folder)),
        fd_(std::move(fd)),
        temp_(std::move(temp)),
        leaf_(std::move(leaf)),
        shown_(std::move(shown)) {}

  ~PosixOutputFile() override {
    // Members are destroyed after this body, so folder_ is still open for the unlink. Its result
    // is ignored because a destructor must not throw.
    fd_.reset();
    if (!committed_) ::unlinkat(folder_.get(), temp_.c_str(), 0);
  }

  void write(std::string_view bytes) override {
    buffer_.append(bytes);
    if (buffer_.size() >= write_chunk) flush();
  }

  void commit() override {
    if (committed_) return;
    flush();
    // The bytes are on the disk before the name points at them: a power
    // cut leaves the old file or the whole new one, never an empty one.
    if (replace_calls().fsync(fd_.get()) != 0) throw os_error(errno, "fsync", shown_);
    if (fd_.close_checked() != 0) throw os_error(errno, "close", shown_);
    if (replace_calls().renameat(folder_.get(), temp_.c_str(), folder_.get(), leaf_.c_str()) != 0)
      throw os_error(errno, "rename", shown_);
    committed_ = true;
    // The new file is already in place; a folder that cannot be synced
    // (some file systems refuse) does not make the write a failure.
    replace_calls().fsync(folder_.get());
  }

 private:
  void flush() {
    // write_all() hands back an error number, 0 for success, so `e` is reported and not errno.
    if (const int e = write_all(fd_.get(), buffer_.data(), buffer_.size()))
      throw os_error(e, "write", shown_);
    buffer_.clear();
  }

  Fd folder_;
  Fd fd_;
  std::string temp_;
  std::string leaf_;
  std::string shown_;
  std::string buffer_;
  bool committed_ = false;
};

}  // namespace

void PosixDisk::set_drive(char letter, std::string folder) {
  const char upper =
      (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
  // The range test comes before the letter is used as an index: 'b' becomes 'B' and then slot 1,
  // while 'E' throws. A second call for the same letter replaces the folder.
  if (upper < 'A' || upper > 'D')
    throw RunError{err::illegal_function_call, std::string("no drive ") + letter + ":"};
  drives_[static_cast<std::size_t>(upper - 'A')] = std::move(folder);
}

namespace {

using Drives = std::array<std::optional<std::string>, 4>;

// The folder of a drive, opened; 71 when it has none or it is gone.
Fd open_drive(const Drives& drives, std::size_t drive, std::string_view name) {
  std::string root;
  if (drives[drive]) {
    root = *drives[drive];
  } else if (drive == 2) {
    root = ".";
  } else {
    throw RunError{err::disk_not_ready, std::string(name) + ": drive has no folder"};
  }
  Fd folder{::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.get() < 0) {
    // errno is saved at once, since building the message strings may change it.
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR)
      throw RunError{err::disk_not_ready, os_error(e, "open drive", root).detail};
    throw os_error(e, "open drive", root);
  }
  return folder;
}

// The folder the first `depth` parts of a parsed name lead to. No link is
// followed, so nothing can lead out of the drive's folder.
Fd open_folder(const Drives& drives, const FileName& parsed, std::size_t depth,
               std::string_view name) {
  Fd folder = open_drive(drives, parsed.drive, name);
  for (std::size_t i = 0; i < depth; ++i) {
    // One part is opened at a time because O_NOFOLLOW guards only the last part of a path: opening
    // "A/B" in one call would follow a link at A.
    Fd next{::openat(folder.get(), parsed.parts[i].c_str(),
                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (next.get() < 0) {
      const int e = errno;
      // A link refused by these flags can show up as ENOTDIR or ELOOP, so both count as a path
      // that is not there.
      if (e == ENOENT || e == ENOTDIR || e == ELOOP)
        throw RunError{err::path_not_found, os_error(e, "open folder", name).detail};
      throw os_error(e, "open folder", name);
    }
    // The assignment closes the parent folder, so a deep path never holds more than two
    // descriptors.
    folder = std::move(next);
  }
  return folder;
}

Location locate_name(const Drives& drives, std::string_view name) {
  FileName parsed = parse_file_name(name);
  // A name of three parts opens the first two as folders and leaves the third as the leaf, which
  // is not looked at here and need not exist. There must be at least one part, since size() - 1 is
  // unsigned and back() needs an element.
  Fd folder = open_folder(drives, parsed, parsed.parts.size() - 1, name);
  return Location{std::move(folder), std::move(parsed.parts.back())};
}

}  // namespace

std::string PosixDisk::read_file(std::string_view name) {
  Location loc = locate_name(drives_, name);
  // Non-blocking so that a FIFO cannot hang the open; regular files ignore it.
  Fd fd{
      ::openat(loc.folder.get(), loc.leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (fd.get() < 0) {
    const int e = errno;
    // A link as the file itself is an access error, unlike a link among the folders, which
    // open_folder() reports as a path not found.
    if (e == ELOOP) throw RunError{err::access_error, os_error(e, "open", name).detail};
    throw os_error(e, "open", name);
  }
  struct stat st {};
  // The type is taken from the open descriptor, not from the name, so what is checked is also what
  // is read.
  if (::fstat(fd.get(), &st) != 0) throw os_error(errno, "fstat", name);
  if (!S_ISREG(st.st_mode)) throw RunError{err::access_error, std::string(name) + ": not a file"};
  std::string data;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      throw os_error(errno, "read", name);
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

// The target is only examined here, and the checks come before the temporary file is made, so a
// refused name leaves nothing behind. ENOENT is the ordinary case of a new file and leaves
// old_mode empty.
std::unique_ptr<OutputFile> PosixDisk::create_file(std::string_view name) {
  Location loc = locate_name(drives_, name);
  std::optional<mode_t> old_mode;
  struct stat st {};
  if (::fstatat(loc.folder.get(), loc.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) throw RunError{err::access_error, std::string(name) + ": a folder"};
    if (S_ISLNK(st.st_mode)) throw RunError{err::access_error, std::string(name) + ": a link"};
    if (S_ISREG(st.st_mode)) {
      // A read-only file stays protected although it is replaced, not written.
      if (::faccessat(loc.folder.get(), loc.leaf.c_str(), W_OK, AT_EACCESS) != 0)
        throw os_error(errno, "access", name);
      // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100644
      // becomes 0644.
      old_mode = st.st_mode & 07777;
    }
  } else if (errno != ENOENT) {
    throw os_error(errno, "stat", name);
  }

  std::string temp;
  Fd fd{create_temp_file(loc.folder.get(), loc.leaf, temp)};
  if (fd.get() < 0) throw os_error(errno, "create", name);
  // The replacement keeps the old file's permissions.
  if (old_mode) ::fchmod(fd.get(), *old_mode);
  return std::make_unique<PosixOutputFile>(std::move(loc.folder), std::move(fd), std::move(temp),
                                           std::move(loc.leaf), std::string(name));
}

void PosixDisk::remove_leftover_temporaries() {
  for (std::size_t drive = 0; drive < drives_.size(); ++drive) {
    if (drives_[drive])
      remove_temporaries_in(*drives_[drive]);
    else if (drive == 2)
      remove_temporaries_in(".");
  }
}

std::vector<DirectoryEntry> PosixDisk::list_drive(std::string_view drive) {
  Fd folder;
  // Text of exactly two characters is handled as a bare drive. Anything else is parsed as a name
  // whose parts are all folders, hence the full parts.size() as depth where locate_name() uses one
  // less.
  if (drive.size() == 2) {
    folder = open_drive(drives_, drive_of(drive), drive);
  } else {
    const FileName parsed = parse_file_name(drive);
    folder = open_folder(drives_, parsed, parsed.parts.size(), drive);
  }
  // The descriptor is released only after this succeeds; on failure `folder` still owns and closes
  // it.
  DIR* dir = ::fdopendir(folder.get());
  if (dir == nullptr) throw os_error(errno, "list", drive);
  // The stream owns the descriptor from here on.
  const int fd = folder.release();
  std::vector<DirectoryEntry> entries;
  int failure = 0;
  for (;;) {
    // readdir() returns null both at the end and on an error; only an errno cleared beforehand
    // tells them apart.
    errno = 0;
    const dirent* e = ::readdir(dir);
    if (e == nullptr) {
      // Kept until after closedir(), which must run before the throw and may itself change errno.
      failure = errno;
      break;
    }
    const std::string name = e->d_name;
    // Hidden names, our own temporary files among them, and "." and "..".
    if (name.empty() || name.front() == '.') continue;
    unsigned char type = e->d_type;
    // Some file systems do not give the type in the entry, so it is asked for separately. An entry
    // that has vanished by then is skipped.
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
    }
    // Links, devices and the like are no files of ours: the disk opens none of them.
    if (type == DT_REG || type == DT_DIR) entries.push_back({name, type == DT_DIR});
  }
  ::closedir(dir);
  if (failure != 0) throw os_error(failure, "list", drive);
  // The order is by byte value, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

std::uint64_t PosixDisk::free_bytes(std::string_view drive) {
  const Fd folder = open_drive(drives_, drive_of(drive), drive);
  struct statvfs st {};
  if (::fstatvfs(folder.get(), &st) != 0) throw os_error(errno, "statvfs", drive);
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1,000 blocks of 4,096
  // bytes give 4,096,000. The cast widens before multiplying, so a large disk cannot overflow a
  // narrower type.
  return static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
}

// A kept file is known by its folder's device and inode plus its leaf name, not by its own inode:
// it may not exist yet, and commit() puts a new inode under an old name.
void PosixDisk::keep_file(const std::string& path) {
  const std::string folder = parent_folder(path);
  struct stat st {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return;
  const std::size_t slash = path.rfind('/');
  // "out/LOG.TXT" is stored as "LOG.TXT"; a path without a slash is stored whole.
  kept_.push_back({st.st_dev, st.st_ino, path.substr(slash == std::string::npos ? 0 : slash + 1)});
}

bool PosixDisk::is_kept_file(std::string_view name) {
  if (kept_.empty()) return false;
  try {
    const Location loc = locate_name(drives_, name);
    struct stat st {};
    if (::fstat(loc.folder.get(), &st) != 0) return false;
    return std::any_of(kept_.begin(), kept_.end(), [&](const KeptFile& k) {
      // Both numbers are compared because inode numbers are unique only within one file system.
      return k.device == st.st_dev && k.folder == st.st_ino && same_but_case(k.leaf, loc.leaf);
    });
  } catch (const RunError&) {
    // A name that cannot be resolved is answered with false instead of an error.
    return false;
  }
}

void PosixDisk::remove_file(std::string_view name) {
  const Location loc = locate_name(drives_, name);
  struct stat st {};
  if (::fstatat(loc.folder.get(), loc.leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    throw os_error(errno, "stat", name);
  if (!S_ISREG(st.st_mode)) throw RunError{err::access_error, std::string(name) + ": not a file"};
  // A read-only file is protected, as it is against being replaced.
  if (::faccessat(loc.folder.get(), loc.leaf.c_str(), W_OK, AT_EACCESS) != 0)
    throw os_error(errno, "access", name);
  // Unlinking asks for write permission on the folder, not on the file, so without the check above
  // a read-only file would be removed.
  if (::unlinkat(loc.folder.get(), loc.leaf.c_str(), 0) != 0) throw os_error(errno, "remove", name);
}

}  // namespace korvane
