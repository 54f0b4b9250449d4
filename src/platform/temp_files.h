#pragma once
// The program's temporary files: a file is written under ".NAME.~XXXXXX"
// beside the NAME it becomes, locked by its writer while it is written, and
// only then renamed or linked to NAME. Start-up removes those a killed program
// left; a locked one is still being written and stays.
#include <string>
#include <string_view>

namespace korvane {

// A fresh temporary name for `leaf`: ".LEAF.~" and six letters or digits.
std::string temp_name(const std::string& leaf);
// Whether `name` is one of the names temp_name gives.
bool is_temp_name(std::string_view name);

// Creates a temporary file for `leaf` in the folder open as `folder_fd`,
// exclusively and locked; its descriptor, with its name in `name`, or -1 with
// errno set.
int create_temp_file(int folder_fd, const std::string& leaf, std::string& name);

// Removes the temporary files a killed program left in `folder` (not in its
// subfolders); one that some running program still holds locked stays.
void remove_temporaries_in(const std::string& folder);

}  // namespace korvane
