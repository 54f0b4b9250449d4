/*
 * Fills a fresh temporary folder with the two delivered files, copied from the data folder fixed
 * at build time by KORVANE_DATA_DIR.
 */
#include "support/working_folder.h"

namespace korvane::testing {

WorkingFolder::WorkingFolder(std::string_view prefix) : TempFolder(prefix) {
  for (const std::string_view name : {"INVSETUP", "INVN"}) copy_delivered_file(path(), name);
}

void copy_delivered_file(const std::filesystem::path& folder, std::string_view name) {
  // copy_file throws when the target already exists.
  std::filesystem::copy_file(std::filesystem::path(KORVANE_DATA_DIR) / name, folder / name);
}

}  // namespace korvane::testing
