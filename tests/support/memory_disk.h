#pragma once
// A disk in memory, for unit tests that need no folder. Files are kept by the
// exact name the program gives; an output file reaches `files` only when it is
// committed, as on the real disk. It has no faults of its own: put a
// FaultyDisk (faulty_disk.h) over it. A name without a drive prefix is on C:;
// a name holding a slash lists as a folder of its drive, and "A:SUB" lists
// the names under "A:SUB/".
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ports.h"

namespace korvane::testing {

class MemoryDisk : public DiskPort {
 public:
  // What the disk holds, by exact name.
  std::map<std::string, std::string> files;
  // Output files alive and not committed: a test sees one left behind.
  int open_outputs = 0;
  std::uint64_t free = 1'000'000;  // what free_bytes() gives

  std::string read_file(std::string_view name) override;  // 64 empty name, 53 missing
  std::unique_ptr<OutputFile> create_file(std::string_view name) override;  // 64 empty name
  std::vector<DirectoryEntry> list_drive(std::string_view drive) override;
  std::uint64_t free_bytes(std::string_view) override { return free; }
  void remove_file(std::string_view name) override;  // 53 missing
};

}  // namespace korvane::testing
