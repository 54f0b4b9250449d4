#pragma once
// One program per working folder. Two programs in one folder would both
// advance and write INVN, giving two documents the same serial number, and
// each could replace the other's INVSETUP. The first program started holds an
// advisory lock (flock) on the file ".korvane.lock" in the folder; the system
// releases it when the program ends, however it ends, so a program killed
// with SIGKILL leaves nothing that keeps the next one out.
#include <string>
#include <string_view>

#include "base/own_files.h"

namespace korvane {

class FolderLock {
 public:
  // Takes the lock of `folder`. A folder the program may not write in, or
  // whose file system has no locks, is not locked: it starts as before.
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Another program holds the folder: this one must not start.
  bool taken_by_another() const { return taken_by_another_; }

  static constexpr std::string_view file_name = own_file::lock;

 private:
  int fd_ = -1;
  bool taken_by_another_ = false;
};

}  // namespace korvane
