/*
 * Output collects inside the file object and enters the disk's map at commit. A file dropped
 * before that leaves any earlier content of the same name in place. The faults and counters sit in
 * FakeDisk, and its output files reach them through a reference, so the disk must outlive them.
 */
#include "support/fake_disk.h"

#include "console/errors.h"

namespace korvane::testing {

namespace {

class FakeOutputFile : public OutputFile {
 public:
  FakeOutputFile(FakeDisk& disk, std::string name) : disk_(disk), name_(std::move(name)) {
    ++disk_.open_outputs;
  }
  ~FakeOutputFile() override {
    // For a committed file, commit() has already lowered the count.
    if (!committed_) --disk_.open_outputs;
  }

  void write(std::string_view bytes) override {
    if (disk_.capacity && disk_.bytes_written + bytes.size() > *disk_.capacity) {
      // With capacity 10 and 8 bytes written, a write of 5 keeps 2, brings the total to 10 and
      // throws.
      const std::size_t room = *disk_.capacity - disk_.bytes_written;
      content_.append(bytes.substr(0, room));
      disk_.bytes_written += room;
      throw RunError{err::disk_full, "fake disk full"};
    }
    content_.append(bytes);
    disk_.bytes_written += bytes.size();
  }

  void commit() override {
    if (committed_) return;
    // Thrown before the map changes, so the file stays uncommitted and the old content survives.
    if (disk_.commit_error) throw RunError{*disk_.commit_error, "fake commit failure"};
    disk_.files[name_] = content_;
    committed_ = true;
    --disk_.open_outputs;
  }

 private:
  FakeDisk& disk_;
  std::string name_;
  std::string content_;
  bool committed_ = false;
};

}  // namespace

std::string FakeDisk::read_file(std::string_view name) {
  if (name.empty()) throw RunError{err::bad_file_name, "empty name"};
  auto it = files.find(std::string(name));
  if (it == files.end()) throw RunError{err::file_not_found, std::string(name)};
  return it->second;
}

std::unique_ptr<OutputFile> FakeDisk::create_file(std::string_view name) {
  if (name.empty()) throw RunError{err::bad_file_name, "empty name"};
  if (create_error) throw RunError{*create_error, "fake create failure"};
  return std::make_unique<FakeOutputFile>(*this, std::string(name));
}

}  // namespace korvane::testing
