/*
 * Checks path handling in two halves. The first works on text alone, so its paths need not exist;
 * the second asks the file system about a folder, a link to it, a plain file and a name that is
 * not there.
 */
#include "platform/path_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::put_file;
using testing::TempFolder;

TEST(PathText, JoinParentAndNormalFormWorkOnTheTextAlone) {
  struct Case {
    std::string path, parent, normal;
  };
  // A closing slash goes before the last part is cut, so "/a/b/c/" has the parent "/a/b". The
  // parent keeps its dots ("/a/./b/.."), while the normal form resolves them. A ".." above the
  // root vanishes, but "../../x/.." keeps its leading ones.
  const Case cases[] = {
      {"/a/b/c", "/a/b", "/a/b/c"},
      {"/a/b/c/", "/a/b", "/a/b/c"},
      {"/c", "/", "/c"},
      {"/", "/", "/"},
      {"c", "", "c"},
      {"", "", "."},
      {"a//b", "a", "a/b"},
      {"/a/./b/../c/", "/a/./b/..", "/a/c"},
      {"/usr/bin/../share/korvane", "/usr/bin/../share", "/usr/share/korvane"},
      {"/../x", "/..", "/x"},
      {"../../x/..", "../../x", "../.."},
      {"a/..", "a", "."},
      {"shop/.", "shop", "shop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(parent_folder(c.path), c.parent);
    EXPECT_EQ(normal_path(c.path), c.normal);
  }
  EXPECT_EQ(join_path("a", "b"), "a/b");
  EXPECT_EQ(join_path("a/", "b"), "a/b");
  EXPECT_EQ(join_path("/", "b"), "/b");
  // An empty folder adds no slash, which would turn the name into one at the root.
  EXPECT_EQ(join_path("", "PRINTER.PRN"), "PRINTER.PRN");
}

TEST(PathText, AbsolutePathsStartFromTheCurrentFolder) {
  const std::string here = fs::current_path().string();
  EXPECT_EQ(current_folder(), here);
  EXPECT_EQ(absolute_path("shop"), here + "/shop");
  EXPECT_EQ(absolute_path("shop/"), here + "/shop/");
  EXPECT_EQ(absolute_path("/srv/shop"), "/srv/shop");
}

TEST(PathText, SameFileAndFolderFollowLinks) {
  const TempFolder temp("korvane-path");
  fs::create_directory(temp / "build");
  fs::create_directory_symlink(temp / "build", temp / "link");
  put_file(temp / "file", "x");
  EXPECT_TRUE(same_file((temp / "link").string(), (temp / "build" / ".").string()));
  EXPECT_FALSE(same_file((temp / "file").string(), (temp / "build").string()));
  // A missing file is not even the same as itself, whereas real_path below hands its text back
  // unchanged.
  EXPECT_FALSE(same_file((temp / "gone").string(), (temp / "gone").string()));
  EXPECT_EQ(real_path((temp / "link" / ".").string()), fs::canonical(temp / "build").string());
  EXPECT_EQ(real_path((temp / "gone").string()), (temp / "gone").string());
  EXPECT_TRUE(is_folder((temp / "link").string()));
  EXPECT_FALSE(is_folder((temp / "file").string()));
  EXPECT_FALSE(is_folder((temp / "gone").string()));
}

}  // namespace
}  // namespace korvane
