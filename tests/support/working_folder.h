#pragma once
// A working folder for a test that starts the built program: a fresh
// temporary folder holding the delivered INVSETUP and INVN (data/), as an
// operator's folder does after --init.
#include <filesystem>
#include <string_view>

#include "support/temp_folder.h"

namespace korvane::testing {

class WorkingFolder : public TempFolder {
 public:
  explicit WorkingFolder(std::string_view prefix);
};

// One delivered file (INVSETUP or INVN) copied into `folder`.
void copy_delivered_file(const std::filesystem::path& folder, std::string_view name);

}  // namespace korvane::testing
