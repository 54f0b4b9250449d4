#include "base/file_name.h"

#include <optional>

#include "base/errors.h"

namespace korvane {

namespace {

bool is_slash(char c) {
  return c == '/' || c == '\\';
}

bool is_control(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}

std::optional<std::size_t> drive_letter(char c) {
  const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (upper < 'A' || upper > 'D') return std::nullopt;
  return static_cast<std::size_t>(upper - 'A');
}

// What keeps the part of a name after its drive prefix from being used; the
// one rule for the disk and for the dialogs that take a typed name.
enum class Fault { none, control_character, leaves_drive };

Fault fault_of(std::string_view rest) {
  for (char c : rest)
    if (is_control(c)) return Fault::control_character;
  if (!rest.empty() && is_slash(rest.front())) return Fault::leaves_drive;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !is_slash(rest[i])) continue;
    if (rest.substr(start, i - start) == "..") return Fault::leaves_drive;
    start = i + 1;
  }
  return Fault::none;
}

}  // namespace

FileName parse_file_name(std::string_view name) {
  if (name.empty()) throw RunError{err::bad_file_name, "empty file name"};
  FileName parsed;
  std::string_view rest = name;
  if (name.size() >= 2 && name[1] == ':') {
    const auto drive = drive_letter(name[0]);
    if (!drive) throw RunError{err::file_not_found, std::string(name) + ": invalid drive"};
    parsed.drive = *drive;
    rest = name.substr(2);
  }
  switch (fault_of(rest)) {
    case Fault::control_character:
      throw RunError{err::bad_file_name, std::string(name) + ": a control character"};
    case Fault::leaves_drive:
      throw RunError{err::path_not_found, std::string(name) + ": leaves the drive's folder"};
    case Fault::none:
      break;
  }
  if (rest.empty() || is_slash(rest.back()))
    throw RunError{err::bad_file_name, std::string(name) + ": no file name"};
  std::string part;
  for (std::size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !is_slash(rest[i])) {
      part += rest[i];
      continue;
    }
    if (!part.empty() && part != ".") parsed.parts.push_back(part);
    part.clear();
  }
  if (parsed.parts.empty())
    throw RunError{err::bad_file_name, std::string(name) + ": no file name"};
  return parsed;
}

std::size_t drive_of(std::string_view drive_text) {
  if (drive_text.size() == 2 && drive_text[1] == ':') {
    if (const auto drive = drive_letter(drive_text[0])) return *drive;
  }
  throw RunError{err::file_not_found, std::string(drive_text) + ": invalid drive"};
}

bool safe_typed_name(std::string_view typed) {
  return fault_of(typed) == Fault::none;
}

std::string_view last_part(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

bool has_wildcard(std::string_view typed) {
  return typed.find_first_of("*?") != std::string_view::npos;
}

}  // namespace korvane
