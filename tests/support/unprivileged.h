#pragma once
// Root may write anywhere, and CI runs the tests as root: what a test says of
// a folder or a file the program may not write, it says as a user who may
// not. As root, `body` runs in a child that has become the user nobody, with
// `folder` (one whose parent lets anyone in, such as a TempFolder) and
// everything in it handed to nobody first; as any other user,
// here. The body's failures are the test's, and so is a child that cannot
// become nobody.
#include <filesystem>
#include <functional>

namespace korvane::testing {

void as_unprivileged(const std::filesystem::path& folder, const std::function<void()>& body);

}  // namespace korvane::testing
