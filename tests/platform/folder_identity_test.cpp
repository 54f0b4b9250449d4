#include "platform/folder_identity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::put_file;
using testing::TempFolder;

// Made once, kept in the folder, and the same at every start after.
TEST(FolderIdentity, IsMadeOnceAndReadAfter) {
  const TempFolder folder("korvane-id");
  EXPECT_EQ(folder_identity(folder.path(), false).id, "");
  const FolderIdentity made = folder_identity(folder.path(), true);
  EXPECT_EQ(made.problem, "");
  ASSERT_EQ(made.id.size(), 32u);
  EXPECT_EQ(made.id.find_first_not_of("0123456789abcdef"), std::string::npos) << made.id;
  EXPECT_EQ(testing::file_bytes(folder / ".korvane.id"), made.id + "\n");
  EXPECT_EQ(folder_identity(folder.path(), true).id, made.id);
  EXPECT_EQ(folder_identity(folder.path(), false).id, made.id);
  // Another folder is another identity.
  const TempFolder other("korvane-id");
  EXPECT_NE(folder_identity(other.path(), true).id, made.id);
}

// Never written or read through a link, never taken when damaged: the
// program says so in one line and leaves the file as it is.
TEST(FolderIdentity, ALinkOrADamagedFileIsRefused) {
  const TempFolder folder("korvane-id");
  const TempFolder elsewhere("korvane-id");
  fs::create_symlink(elsewhere / "target", folder / ".korvane.id");
  const FolderIdentity dangling = folder_identity(folder.path(), true);
  EXPECT_EQ(dangling.id, "");
  EXPECT_NE(dangling.problem.find(".korvane.id is a link"), std::string::npos) << dangling.problem;
  EXPECT_FALSE(fs::exists(elsewhere / "target"));
  put_file(elsewhere / "target", "0123456789abcdef0123456789abcdef\n");
  EXPECT_EQ(folder_identity(folder.path(), true).id, "");
  fs::remove(folder / ".korvane.id");
  for (const char* damaged : {"", "0123", "0123456789ABCDEF0123456789ABCDEF\n",
                              "0123456789abcdef0123456789abcdefff\n"}) {
    SCOPED_TRACE(damaged);
    put_file(folder / ".korvane.id", damaged);
    const FolderIdentity found = folder_identity(folder.path(), true);
    EXPECT_EQ(found.id, "");
    EXPECT_NE(found.problem.find("is damaged"), std::string::npos) << found.problem;
    EXPECT_EQ(testing::file_bytes(folder / ".korvane.id"), damaged);
  }
}

}  // namespace
}  // namespace korvane
