/*
 * Starts from the path of the running binary, which own_binary reads, and builds its neighbours'
 * paths from it; when that path cannot be read, nothing is passed on.
 */
#include "platform/install_paths.h"

#include <unistd.h>

#include "platform/path_text.h"

namespace korvane {

std::string delivered_folder_for(const std::string& binary, const std::string& build_folder,
                                 const std::string& source_data,
                                 const std::string& share_from_bin) {
  const std::string bin = parent_folder(binary);
  // A bare name has an empty parent, which stat would refuse, so "." stands in for it.
  if (!build_folder.empty() && same_file(bin.empty() ? "." : bin, build_folder)) return source_data;
  return normal_path(join_path(bin, share_from_bin));
}

std::optional<std::string> own_binary() {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", target.data(), target.size());
    if (n <= 0) return std::nullopt;
    // readlink cuts silently and adds no terminator, so a full buffer may be a cut path: 255 bytes
    // of 256 are accepted, 256 are read again with 512.
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      return target;
    }
    target.resize(target.size() * 2);  // possibly cut short: try with more room
  }
}

std::optional<std::string> delivered_folder() {
  const std::optional<std::string> self = own_binary();
  if (!self) return std::nullopt;
  return delivered_folder_for(*self, KORVANE_BUILD_FOLDER, KORVANE_SOURCE_DATA,
                              KORVANE_SHARE_FROM_BIN);
}

std::optional<std::string> program_beside_me(std::string_view name) {
  const std::optional<std::string> self = own_binary();
  if (!self) return std::nullopt;
  return join_path(parent_folder(*self), name);
}

}  // namespace korvane
