#pragma once
// A file the user names on the command line (an import, a settings file),
// read whole with stdio: the program links no iostreams.
#include <optional>
#include <string>

namespace korvane {

// Every byte of the file, or nothing when it cannot be opened or read.
std::optional<std::string> read_text_file(const std::string& path);

}  // namespace korvane
