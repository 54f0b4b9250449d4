/*
 * Keeps files as strings in a map and gives out output files that gather their bytes apart from
 * it. Only commit() puts the gathered content in `files`, so until then a reader gets the old
 * content, or the error for a missing file. `open_outputs` rises when an output file is made and
 * falls once, at its commit or else at its destruction.
 */
#include "support/memory_disk.h"

#include <algorithm>
#include <set>
#include <utility>

#include "base/errors.h"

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
    // A second commit must not lower `open_outputs` again.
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

std::vector<DirectoryEntry> MemoryDisk::list_drive(std::string_view drive) {
  // '?' matches no drive letter, so an empty `drive` lists nothing from lettered drives.
  const char letter = drive.empty() ? '?' : drive[0];
  // A folder on the drive: the names that begin with it and a slash.
  const std::string folder = drive.size() > 2 ? std::string(drive.substr(2)) + "/" : "";
  std::set<std::string> seen;
  std::vector<DirectoryEntry> entries;
  for (const auto& [name, bytes] : files) {
    std::string_view rest = name;
    char on = 'C';
    if (rest.size() >= 2 && rest[1] == ':') {
      on = rest[0];
      rest.remove_prefix(2);
    }
    // Clearing bit 0x20 makes 'c' (0x63) equal to 'C' (0x43); the folder part is compared with its
    // letter case.
    if ((on & ~0x20) != (letter & ~0x20) || !rest.starts_with(folder)) continue;
    rest.remove_prefix(folder.size());
    if (rest.empty() || rest.front() == '.') continue;
    const std::size_t slash = rest.find_first_of("/\\");
    const std::string shown(rest.substr(0, slash));
    // C:SUB/A and C:SUB/B both shorten to SUB, which is listed once.
    if (seen.insert(shown).second) entries.push_back({shown, slash != std::string_view::npos});
  }
  // The map is ordered by full name: B comes before C:A there, yet A must be listed first.
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

void MemoryDisk::remove_file(std::string_view name) {
  if (files.erase(std::string(name)) == 0) throw RunError{err::file_not_found, std::string(name)};
}

}  // namespace korvane::testing
