#pragma once
// The disk port over the real file system. Drives A: to D: are folders given
// with set_drive; C: is the working folder until it is set, and a name without
// a drive prefix is on C:. A drive with no folder is not ready (71); a drive
// letter other than A to D is invalid (53).
//
// A name may hold subfolders, separated by either slash, but never leaves its
// drive's folder: "..", a leading slash and symbolic links inside the drive
// are refused (76; a link as the file itself, 75). Writes go to a hidden
// temporary file beside the target (".NAME.~XXXXXX") that commit() flushes,
// syncs and renames over the target; an uncommitted file is removed.
//
// A listing holds the regular files and folders of a drive's folder (or of
// a folder on it), sorted by name; hidden names (a leading point) are left out, and so are links and
// devices, which the disk never opens. Removing takes one regular file that
// may be written: a read-only file, a folder or a link is refused (75).
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ports.h"

namespace korvane {

// The two calls that make a replacement lasting, in the order commit() makes
// them: the temporary synced, renamed over the target, the folder synced.
// Plain POSIX calls; a test puts recorders in their place to see the order.
struct ReplaceCalls {
  int (*fsync)(int fd);
  int (*renameat)(int from_folder, const char* from, int to_folder, const char* to);
};
ReplaceCalls& replace_calls();

class PosixDisk : public DiskPort {
 public:
  // letter 'A' to 'D', either case; anything else throws RunError 5.
  void set_drive(char letter, std::string folder);

  std::string read_file(std::string_view name) override;
  std::unique_ptr<OutputFile> create_file(std::string_view name) override;
  std::vector<DirectoryEntry> list_drive(std::string_view drive) override;
  std::uint64_t free_bytes(std::string_view drive) override;
  void remove_file(std::string_view name) override;

  // The file at `path` (there or not yet) is kept: is_kept_file() says so of
  // every name on a drive that stands for it, in any letter case, as the
  // program's own files are guarded. A folder that is not there keeps none.
  void keep_file(const std::string& path);
  bool is_kept_file(std::string_view name) override;

  // Removes the temporary files (".NAME.~XXXXXX") that a program killed during
  // a save left behind, in the folder of every drive (not in their
  // subfolders). A temporary file that a running program is still writing is
  // locked and stays. Called at start-up; a drive that cannot be read is
  // passed over.
  void remove_leftover_temporaries();

 private:
  std::array<std::optional<std::string>, 4> drives_;
  struct KeptFile {
    dev_t device;
    ino_t folder;
    std::string leaf;
  };
  std::vector<KeptFile> kept_;
};

}  // namespace korvane
