// Start-up of the built program on a pseudo-terminal: one program per working
// folder, and the leftovers of a program killed during a save cleared.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/pty_program.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::file_bytes;
using testing::PtyProgram;
using testing::put_file;
using testing::TempFolder;
using testing::WorkingFolder;

class StartUpOnAPty : public ::testing::Test {
 protected:
  WorkingFolder folder_{"korvane-folder"};
};

TEST_F(StartUpOnAPty, ASecondProgramInTheFolderIsRefusedUntilTheFirstIsKilled) {
  PtyProgram first(folder_.path());
  ASSERT_TRUE(first.wait_for_text(1, 38, "MENU")) << first.log;

  // A temporary file of the first program's save in progress: the refused
  // program must not touch it.
  put_file(folder_ / ".INVN.~SAVING", "1002\r\n");
  PtyProgram second(folder_.path());
  const int status = second.wait_exit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(second.log, "korvane: another Korvane is running in the working folder " +
                            fs::canonical(folder_.path()).string() + "\r\n");
  EXPECT_TRUE(second.modes_restored());
  EXPECT_TRUE(fs::exists(folder_ / ".INVN.~SAVING"));
  // The folder named with --dir from elsewhere is the same folder.
  const TempFolder elsewhere("korvane-elsewhere");
  PtyProgram by_dir(elsewhere.path(), {"--dir", folder_.path().string()});
  const int by_dir_status = by_dir.wait_exit();
  ASSERT_TRUE(WIFEXITED(by_dir_status)) << by_dir_status;
  EXPECT_EQ(WEXITSTATUS(by_dir_status), 1);
  EXPECT_EQ(by_dir.log, second.log);

  // The first goes on as before.
  const int bar_bg = first.vt.at(3, 4).bg;
  first.type("\x1b[B");  // Down: the bar moves to Print Sheet
  EXPECT_TRUE(first.wait_until([&](const testing::VirtualTerminal& vt) {
    return vt.at(4, 4).bg == bar_bg && vt.at(3, 4).bg != bar_bg;
  }));

  ::kill(first.pid(), SIGKILL);
  ASSERT_TRUE(WIFSIGNALED(first.wait_exit()));
  PtyProgram third(folder_.path());
  ASSERT_TRUE(third.wait_for_text(1, 38, "MENU")) << third.log;
  // Its start-up cleared what the killed program left.
  EXPECT_FALSE(fs::exists(folder_ / ".INVN.~SAVING"));
  third.type("q");
  const int third_status = third.wait_exit();
  ASSERT_TRUE(WIFEXITED(third_status)) << third_status;
  EXPECT_EQ(WEXITSTATUS(third_status), 0);
}

TEST_F(StartUpOnAPty, LeftoverTemporariesAreRemovedFromTheFolderAndTheDrives) {
  const TempFolder drive("korvane-drive");
  for (const fs::path& dir : {folder_.path(), drive.path()}) {
    put_file(dir / ".INVN.~AB12CD", "half");
    put_file(dir / ".JONES.DAT.~Z9Z9Z9", "half");
    put_file(dir / "JONES.DAT", "kept");
  }
  PtyProgram p(folder_.path(), {"--drive", "A=" + drive.path().string()});
  ASSERT_TRUE(p.wait_for_text(1, 38, "MENU")) << p.log;
  for (const fs::path& dir : {folder_.path(), drive.path()}) {
    EXPECT_FALSE(fs::exists(dir / ".INVN.~AB12CD")) << dir;
    EXPECT_FALSE(fs::exists(dir / ".JONES.DAT.~Z9Z9Z9")) << dir;
    EXPECT_EQ(file_bytes(dir / "JONES.DAT"), "kept") << dir;
  }
  EXPECT_EQ(file_bytes(folder_ / "INVN"), "1001\r\n");
}

}  // namespace
}  // namespace korvane
