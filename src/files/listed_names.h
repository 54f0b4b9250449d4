#pragma once
// Names as a drive's listing shows them, and the file a typed name stands for
// among them. On a disk that tells letter case apart, a document named in
// lower case by another program, or a name the listing had to cut, can still
// be typed back.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/ports.h"

namespace korvane {

// The listing's form of a name: the part before its last point in at most 8
// columns and the extension in at most 3, a part too long cut so that its
// last shown character is a "~"; a control character shows as "?". A name
// whose only point leads it has no extension.
inline constexpr std::size_t listed_name_columns = 8;
inline constexpr std::size_t listed_extension_columns = 3;
struct ListedName {
  std::string name;
  std::optional<std::string> extension;
};
ListedName listed_name(std::string_view name);

enum class Match { none, one, several };

struct FoundName {
  Match match = Match::none;
  std::string name;  // the entry's own name, for Match::one
};

// The entry `typed` stands for, trying in turn: the name exactly; the name in
// another letter case; the name as listed (cut with "~"), in the same case,
// then in another. The first of these that any entry meets decides: one entry
// is the file, several make the name ambiguous.
FoundName find_listed(const std::vector<DirectoryEntry>& entries, std::string_view typed);

}  // namespace korvane
