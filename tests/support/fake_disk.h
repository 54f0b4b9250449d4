#pragma once
// A disk in memory with injectable faults, for the error paths of record files.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/ports.h"

namespace korvane::testing {

class FakeDisk : public DiskPort {
 public:
  // What the disk holds, by exact name; only committed files appear here.
  std::map<std::string, std::string> files;

  // Faults.
  std::optional<std::size_t> capacity;  // the disk is full (61) once this many bytes were written
  std::optional<int> commit_error;      // commit() throws this number
  std::optional<int> create_error;      // create_file() throws this number

  std::size_t bytes_written = 0;  // by every output file, committed or not
  int open_outputs = 0;           // output files alive and not yet committed

  std::string read_file(std::string_view name) override;  // 64 empty name, 53 missing
  std::unique_ptr<OutputFile> create_file(std::string_view name) override;
};

}  // namespace korvane::testing
