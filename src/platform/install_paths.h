#pragma once
// Where the files delivered with the program (INVSETUP, INVN) and its second
// program (korvane-preview) are found. An installed program keeps the files in
// share/korvane beside its bin/ folder, so the place follows the binary
// wherever its prefix was put; a binary still in its build folder takes them
// from the source tree's data/. The second program always sits beside the
// running binary: in bin/ once installed, in the build folder before.
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

// The folder for a binary at `binary`: the source tree's data folder when the
// binary sits in `build_folder`, else the share folder at `share_from_bin`
// relative to the binary's own folder. The folder need not exist.
std::string delivered_folder_for(const std::string& binary, const std::string& build_folder,
                                 const std::string& source_data, const std::string& share_from_bin);

// The running program's own binary, read from /proc/self/exe; nothing when it
// cannot be read.
std::optional<std::string> own_binary();

// The folder for this running program; nothing when the program's own
// location cannot be read.
std::optional<std::string> delivered_folder();

// The program `name` in the running binary's own folder, whether it is there
// or not; nothing when that folder cannot be known. No search path is used,
// so nothing else can be run in its place.
std::optional<std::string> program_beside_me(std::string_view name);

}  // namespace korvane
