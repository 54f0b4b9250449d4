#include "support/memory_disk.h"

#include <utility>

#include "console/errors.h"

namespace korvane::testing {

namespace {

class MemoryOutputFile : public OutputFile {
 public:
  MemoryOutputFile(MemoryDisk& disk, std::string name) : disk_(disk), name_(std::move(name)) {
    ++disk_.open_outputs;
  }
  ~MemoryOutputFile() override {
    if (!committed_) --disk_.open_outputs;
  }

  void write(std::string_view bytes) override { content_.append(bytes); }

  void commit() override {
    if (committed_) return;
    disk_.files[name_] = content_;
    committed_ = true;
    --disk_.open_outputs;
  }

 private:
  MemoryDisk& disk_;
  std::string name_;
  std::string content_;
  bool committed_ = false;
};

}  // namespace

std::string MemoryDisk::read_file(std::string_view name) {
  if (name.empty()) throw RunError{err::bad_file_name, "empty name"};
  auto it = files.find(std::string(name));
  if (it == files.end()) throw RunError{err::file_not_found, std::string(name)};
  return it->second;
}

std::unique_ptr<OutputFile> MemoryDisk::create_file(std::string_view name) {
  if (name.empty()) throw RunError{err::bad_file_name, "empty name"};
  return std::make_unique<MemoryOutputFile>(*this, std::string(name));
}

}  // namespace korvane::testing
