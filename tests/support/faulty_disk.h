#pragma once
// A disk port over another (MemoryDisk, or the real PosixDisk over a folder)
// whose writes can be made to fail: when a file is created, at byte n of what
// is written to it, or when it is committed; and whose removals can fail. The failure is the
// RunError the real disk raises for the same system error, so a test sees the number the operator
// would.
//
// A failed output file is never committed: its write() and commit() keep
// throwing, and the file below is dropped uncommitted, so keeping the old file
// intact is left to the disk below, as in the program. Everything else (reads)
// (reads, listings, free space) goes straight to the disk below.
//
// A fault is attached to each file created while it is set that it names;
// faults set later do not reach files already open.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ports.h"

namespace korvane::testing {

enum class DiskError {
  no_space,       // 61, as for ENOSPC
  read_only,      // 70, as for EROFS
  io_error,       // 72, as for EIO
  no_permission,  // 75, as for EACCES
};

// The number the real disk raises for `error`.
int error_number(DiskError error);

struct FaultScope {
  // Only the file of this name (as the program names it, letter case aside);
  // empty: every file.
  std::string file;
  // Used up by the first file it fails; otherwise it stays until cleared.
  bool once = false;
};

class FaultyDisk : public DiskPort {
 public:
  explicit FaultyDisk(DiskPort& inner);
  ~FaultyDisk() override;

  // create_file() fails.
  FaultyDisk& fail_create(DiskError error, FaultScope scope = {});
  // Byte `byte_number` (from 1) of a file fails; the bytes before it are
  // written to the file below.
  FaultyDisk& fail_write_at(std::size_t byte_number, DiskError error, FaultScope scope = {});
  // commit() fails after every write went through.
  FaultyDisk& fail_commit(DiskError error, FaultScope scope = {});
  // remove_file() fails and the file stays.
  FaultyDisk& fail_remove(DiskError error, FaultScope scope = {});
  void clear_faults();

  // How many times a fault fired, so a test knows its fault was reached.
  int failures() const { return failures_; }

  std::string read_file(std::string_view name) override;
  std::unique_ptr<OutputFile> create_file(std::string_view name) override;
  std::vector<DirectoryEntry> list_drive(std::string_view drive) override;
  std::uint64_t free_bytes(std::string_view drive) override;
  void remove_file(std::string_view name) override;
  bool is_kept_file(std::string_view name) override { return inner_.is_kept_file(name); }

  // Shared with the output files it makes, which hold the faults they may meet.
  struct Fault;

 private:
  FaultyDisk& add(std::shared_ptr<Fault> fault);

  DiskPort& inner_;
  std::vector<std::shared_ptr<Fault>> faults_;
  int failures_ = 0;
};

}  // namespace korvane::testing
