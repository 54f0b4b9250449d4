#include "platform/install_paths.h"

#include <system_error>

namespace korvane {

namespace fs = std::filesystem;

fs::path delivered_folder_for(const fs::path& binary, const fs::path& build_folder,
                              const fs::path& source_data, const fs::path& share_from_bin) {
  const fs::path bin = binary.parent_path();
  std::error_code ec;
  if (!build_folder.empty() && fs::equivalent(bin, build_folder, ec)) return source_data;
  return (bin / share_from_bin).lexically_normal();
}

std::optional<fs::path> delivered_folder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return std::nullopt;
  return delivered_folder_for(self, KORVANE_BUILD_FOLDER, KORVANE_SOURCE_DATA,
                              KORVANE_SHARE_FROM_BIN);
}

}  // namespace korvane
