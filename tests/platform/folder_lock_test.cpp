/*
 * Checks that one FolderLock at a time holds a folder, and that a second one learns of it from
 * taken_by_another() instead of waiting. The lock lasts as long as its object or its process, so
 * the tests end it both ways, by destroying the object and by killing a child. The last two tests
 * cover a lock file that is read-only and a folder where none can be made.
 */
#include "platform/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>

#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::put_file;
using testing::TempFolder;

TEST(FolderLock, TheFirstHolderKeepsOthersOutUntilItLetsGo) {
  const TempFolder folder("korvane-lock");
  // Held in an optional so that reset() can let the lock go in mid-test, while the folder is still
  // there.
  std::optional<FolderLock> first(std::in_place, folder.path());
  EXPECT_FALSE(first->taken_by_another());
  EXPECT_TRUE(fs::exists(folder / FolderLock::file_name));
  EXPECT_TRUE(FolderLock(folder.path()).taken_by_another());
  // Another folder is another lock.
  const TempFolder other("korvane-lock");
  EXPECT_FALSE(FolderLock(other.path()).taken_by_another());
  first.reset();
  EXPECT_FALSE(FolderLock(folder.path()).taken_by_another());
}

// The system frees the lock of a program that did not end by itself.
TEST(FolderLock, AHolderKilledWithSigkillLeavesTheFolderFree) {
  const TempFolder folder("korvane-lock");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const FolderLock held(folder.path());
    const char byte = held.taken_by_another() ? 'n' : 'y';
    if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
    // The child stays here holding the lock until it is killed, so the destructor of held never
    // runs.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char byte = 0;
  // Waits until the child has tried the lock. With the parent's write end closed, a child that
  // died early gives 0 bytes here, not an endless wait.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(byte, 'y');
  EXPECT_TRUE(FolderLock(folder.path()).taken_by_another());

  ::kill(child, SIGKILL);
  // Reaping the child makes sure it is gone, its files closed, before the lock is tried again.
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(FolderLock(folder.path()).taken_by_another());
}

TEST(FolderLock, ALockFileThatMayOnlyBeReadStillLocks) {
  const TempFolder folder("korvane-lock");
  put_file(folder / FolderLock::file_name, "");
  fs::permissions(folder / FolderLock::file_name, fs::perms::owner_read);
  const FolderLock first(folder.path());
  EXPECT_FALSE(first.taken_by_another());
  EXPECT_TRUE(FolderLock(folder.path()).taken_by_another());
}

// Where the program may not write, neither program can change INVN or
// INVSETUP: it starts, unlocked, as before.
TEST(FolderLock, AFolderThatCannotBeWrittenIsNotLocked) {
  const TempFolder folder("korvane-lock");
  // Root passes over permission bits, so the check needs a user without that right.
  testing::as_unprivileged(folder.path(), [&] {
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const FolderLock first(folder.path());
    EXPECT_FALSE(first.taken_by_another());
    EXPECT_FALSE(FolderLock(folder.path()).taken_by_another());
    EXPECT_FALSE(fs::exists(folder / FolderLock::file_name));
  });
}

}  // namespace
}  // namespace korvane
