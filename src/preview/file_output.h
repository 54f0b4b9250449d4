#pragma once
// Writing a finished preview file to an open descriptor.
#include <string_view>

namespace korvane {

// Writes all of `bytes` to `fd` and syncs it; false with errno set on failure.
bool write_and_sync(int fd, std::string_view bytes);

}  // namespace korvane
