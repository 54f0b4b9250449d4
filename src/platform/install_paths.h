#pragma once
// Where the files delivered with the program (INVSETUP, INVN) are found. An
// installed program keeps them in share/korvane beside its bin/ folder, so the
// place follows the binary wherever its prefix was put; a binary still in its
// build folder takes them from the source tree's data/.
#include <filesystem>
#include <optional>

namespace korvane {

// The folder for a binary at `binary`: the source tree's data folder when the
// binary sits in `build_folder`, else the share folder at `share_from_bin`
// relative to the binary's own folder. The folder need not exist.
std::filesystem::path delivered_folder_for(const std::filesystem::path& binary,
                                           const std::filesystem::path& build_folder,
                                           const std::filesystem::path& source_data,
                                           const std::filesystem::path& share_from_bin);

// The folder for this running program, found through /proc/self/exe; nothing
// when the program's own location cannot be read.
std::optional<std::filesystem::path> delivered_folder();

}  // namespace korvane
