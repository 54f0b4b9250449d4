/*
 * Checks how the program finds its companions from the place of its own binary: the delivered
 * files by a relative path, or the source tree when run from the build folder, and a second
 * program in the same folder.
 */
#include "platform/install_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::TempFolder;

TEST(InstallPaths, DeliveredFilesFollowTheBinaryOrComeFromTheSourceTreeInTheBuildFolder) {
  const TempFolder temp("korvane-paths");
  const fs::path build = temp / "build";
  const fs::path prefix = temp / "opt" / "korvane";
  fs::create_directories(build);
  fs::create_directories(prefix / "bin");
  // A second spelling of the build folder, which only matches if links are resolved before
  // comparing.
  fs::create_directory_symlink(build, temp / "build-link");
  // Neither this folder nor the binaries in the table are created, so the answer must come without
  // them existing.
  const fs::path source_data = temp / "src" / "data";

  struct Case {
    fs::path binary;
    fs::path share_from_bin;
    fs::path expected;
  };
  // The relative path starts at the binary's folder, and its ".." steps are gone from the result:
  // from /usr/bin, ../share/korvane gives /usr/share/korvane.
  const Case cases[] = {
      // installed: share/korvane beside bin/, wherever the prefix is
      {prefix / "bin" / "korvane", "../share/korvane", prefix / "share" / "korvane"},
      {"/usr/bin/korvane", "../share/korvane", "/usr/share/korvane"},
      {prefix / "bin" / "korvane", "../../share/korvane", temp / "opt" / "share" / "korvane"},
      // still in the build folder, however its path is spelled
      {build / "korvane", "../share/korvane", source_data},
      {temp / "build-link" / "korvane", "../share/korvane", source_data},
      {build / "." / "korvane", "../share/korvane", source_data},
      // a folder below the build folder is not the build folder
      {build / "tests" / "korvane", "../share/korvane", build / "share" / "korvane"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.binary.string());
    EXPECT_EQ(delivered_folder_for(c.binary.string(), build.string(), source_data.string(),
                                   c.share_from_bin.string()),
              c.expected.string());
  }
}

TEST(InstallPaths, TheSecondProgramIsLookedForBesideTheRunningBinaryOnly) {
  // The system's own link to the running test binary serves as the independent answer.
  const fs::path self = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(own_binary(), self.string());
  EXPECT_EQ(program_beside_me("korvane-preview"),
            (self.parent_path() / "korvane-preview").string());
}

}  // namespace
}  // namespace korvane
