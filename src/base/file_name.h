#pragma once
// The operator's file names: an optional drive prefix "A:" to "D:" (none means
// C:), then a name that may hold subfolders, separated by either slash. A name
// never leaves its drive's folder: a leading slash or a ".." part is refused,
// and so is a control character, which no file name holds (a function key
// typed into a field would put a code 0 there).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

struct FileName {
  std::size_t drive = 2;           // 0 for A: to 3 for D:
  std::vector<std::string> parts;  // the subfolders, then the file's own name
};

// Throws RunError: 64 for an empty name, a name ending in a slash or one with
// a control character; 53 for a drive letter other than A to D; 76 for a name
// that would leave its drive's folder.
FileName parse_file_name(std::string_view name);

// The drive of a drive text such as "A:" (either case), 0 to 3; throws
// RunError 53 for anything else.
std::size_t drive_of(std::string_view drive_text);

// Whether a name typed after the drive was chosen may be used: it neither
// leaves the drive's folder nor holds a control character.
bool safe_typed_name(std::string_view typed);

// The file's own name: the last part of a name with subfolders.
std::string_view last_part(std::string_view name);

// "*" or "?": a pattern of many names, not the name of one file.
bool has_wildcard(std::string_view typed);

}  // namespace korvane
