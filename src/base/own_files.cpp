#include "base/own_files.h"

#include <array>

#include "base/file_name.h"

namespace korvane {

namespace {

char folded(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

bool same_but_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (folded(a[i]) != folded(b[i])) return false;
  return true;
}

bool is_own_file(std::string_view name) {
  static constexpr std::array<std::string_view, 10> names = {
      own_file::setup,       own_file::serial,      own_file::lock,        own_file::identity,
      own_file::log,         own_file::old_log,     own_file::journal,
      own_file::journal_wal, own_file::journal_shm, own_file::journal_rollback};
  const std::string_view own = last_part(name);
  for (std::string_view n : names)
    if (same_but_case(own, n)) return true;
  return false;
}

}  // namespace korvane
