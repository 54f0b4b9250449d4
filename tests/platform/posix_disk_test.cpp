/*
 * Runs PosixDisk against real folders in a temporary tree and checks both what it returns and what
 * is left on the file system. Drives A and C map to subfolders of that tree, while a third folder
 * stays off the drives as the target for names that try to climb or link out. Saves follow
 * create_file, write and commit, and the tests look at the folder between those steps to see the
 * old contents, the temporary file and the result. Failures are compared as numbers taken with
 * error_of. The last test covers the mapping from errno values to those numbers without a disk.
 */
#include "platform/posix_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "base/errors.h"
#include "platform/os_errors.h"
#include "support/error_of.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::error_of;
using testing::file_bytes;
using testing::put_file;
using testing::TempFolder;

// Each test gets a new instance, so folders, drive settings and files do not carry over from one
// test to the next.
class PosixDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder "outside" is not given to a drive, so reaching it through a disk name means the
    // name escaped its drive.
    for (const char* d : {"a", "c", "outside"}) fs::create_directory(root / d);
    // One letter is given in upper case and the other in lower case on purpose: later names such
    // as "a:JONES.DAT" and "C:INVN" must find both.
    disk.set_drive('A', root / "a");
    disk.set_drive('c', root / "c");
  }

  // Names in a folder, to see temporary files.
  static std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    // The iterator gives entries in no fixed order and leaves out "." and "..", so callers compare
    // the count, or the whole list when a single name is expected.
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    return names;
  }

  TempFolder temp{"korvane-disk"};
  // Initialised from temp, so temp has to stay declared above it; members are built in declaration
  // order and destroyed in reverse.
  const fs::path root = temp.path();
  PosixDisk disk;
};

TEST_F(PosixDiskTest, ReadsEveryByteOfAFile) {
  // The length is explicit because of the NUL inside: built from the bare literal, the string
  // would end after 7 bytes and lose the NUL, 0x1a and 0xcd. CR LF and 0x1a must come back as they
  // are, with no text translation and no stop at an end-of-file mark.
  const std::string bytes("\"a\",1\r\n\0\x1a\xcd", 10);
  put_file(root / "c" / "INVN", bytes);
  EXPECT_EQ(disk.read_file("INVN"), bytes);
  EXPECT_EQ(disk.read_file("C:INVN"), bytes);
}

TEST_F(PosixDiskTest, DrivePrefixesAndSubfolders) {
  // The same name on both drives with different contents shows which folder answered; a name
  // without a prefix must go to C.
  put_file(root / "a" / "JONES.DAT", "on A");
  put_file(root / "a" / "SUB" / "DEEP" / "X.DAT", "deep");
  put_file(root / "c" / "JONES.DAT", "on C");
  EXPECT_EQ(disk.read_file("A:JONES.DAT"), "on A");
  EXPECT_EQ(disk.read_file("a:JONES.DAT"), "on A");
  EXPECT_EQ(disk.read_file("JONES.DAT"), "on C");
  EXPECT_EQ(disk.read_file("A:SUB/DEEP/X.DAT"), "deep");
  // Backslashes part folders just as slashes do, and the next name shows that "." and empty parts
  // are skipped.
  EXPECT_EQ(disk.read_file("A:SUB\\DEEP\\X.DAT"), "deep");
  EXPECT_EQ(disk.read_file("A:SUB/./DEEP//X.DAT"), "deep");
}

TEST_F(PosixDiskTest, WorkingFolderIsCUntilSet) {
  put_file(root / "outside" / "HERE", "working folder");
  // The current folder belongs to the whole process, so it is put back before the results are
  // checked and before the temporary tree goes away.
  const fs::path before = fs::current_path();
  fs::current_path(root / "outside");
  // A separate disk is needed here: the fixture's own already has C set, which would hide the
  // default.
  PosixDisk fresh;
  const std::string got = fresh.read_file("HERE");
  const std::string got_c = fresh.read_file("C:HERE");
  fs::current_path(before);
  EXPECT_EQ(got, "working folder");
  EXPECT_EQ(got_c, "working folder");
}

TEST_F(PosixDiskTest, NamesThatFail) {
  // The targets of the escaping names really exist, so path_not_found for them comes from the rule
  // on names and not from a file that happens to be missing.
  put_file(root / "outside" / "SECRET", "x");
  put_file(root / "c" / "SUB" / "F", "x");
  put_file(root / "c" / "F", "x");
  fs::create_symlink(root / "outside", root / "c" / "LINKDIR");
  fs::create_symlink(root / "outside" / "SECRET", root / "c" / "LINKFILE");
  fs::create_directory(root / "c" / "FOLDER");

  struct Case {
    const char* name;
    int error;
  };
  // The place of the failure picks the number. A missing last part is file_not_found, while a
  // missing or unusable folder before it is path_not_found. A link follows the same split: LINKDIR
  // in the middle is path_not_found, LINKFILE at the end is access_error. B and D are valid
  // letters with no folder set, hence disk_not_ready; E is no drive at all.
  const Case cases[] = {
      {"", err::bad_file_name},
      {"A:", err::bad_file_name},
      {"SUB/", err::bad_file_name},
      {"MISSING", err::file_not_found},
      {"SUB/MISSING", err::file_not_found},
      {"NOSUB/F", err::path_not_found},
      {"F/X", err::path_not_found},  // a file used as a folder
      {"B:X", err::disk_not_ready},
      {"D:X", err::disk_not_ready},
      {"E:X", err::file_not_found},  // no such drive
      {"../outside/SECRET", err::path_not_found},
      {"SUB/../../outside/SECRET", err::path_not_found},
      {"..\\outside\\SECRET", err::path_not_found},
      {"A:../c/SUB/F", err::path_not_found},
      {"/etc/passwd", err::path_not_found},
      {"\\etc\\passwd", err::path_not_found},
      {"LINKDIR/SECRET", err::path_not_found},
      {"LINKFILE", err::access_error},
      {"FOLDER", err::access_error},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { disk.read_file(c.name); }), c.error) << "reading " << c.name;
    // A name that cannot be read because of where it points cannot be written either.
    if (c.error != err::file_not_found || std::string(c.name).find(':') != std::string::npos) {
      // Plain missing names are left out, since creating "MISSING" is a legal save. "E:X" has the
      // same error number but contains a colon, so it is still tried and must fail for writing
      // too.
      EXPECT_EQ(error_of([&] { disk.create_file(c.name); }), c.error) << "writing " << c.name;
    }
  }
  // The refused writes through links and ".." must not have touched the file they point at.
  EXPECT_EQ(file_bytes(root / "outside" / "SECRET"), "x");
}

TEST_F(PosixDiskTest, ReplacesAFileOnlyOnCommit) {
  put_file(root / "c" / "INVSETUP", "old");
  auto out = disk.create_file("INVSETUP");
  out->write("new ");
  out->write("contents");
  // Both writes have been made, yet a reader still sees the old contents; the switch happens in
  // commit alone.
  EXPECT_EQ(file_bytes(root / "c" / "INVSETUP"), "old");
  EXPECT_EQ(names_in(root / "c").size(), 2u) << "the temporary file sits beside the target";
  out->commit();
  EXPECT_EQ(file_bytes(root / "c" / "INVSETUP"), "new contents");
  // Destroying the writer after a commit must leave the committed file in place, unlike the
  // uncommitted case, where destruction discards the new contents.
  out.reset();
  EXPECT_EQ(names_in(root / "c"), std::vector<std::string>{"INVSETUP"});
}

// What a replacement asked of the disk, in order: "fsync NAME" (the file or
// folder the descriptor stands for) and "rename FROM TO". A SIGKILL keeps the
// page cache, so only the order of the calls shows a missing sync.
std::vector<std::string> replace_log;

std::string named(int fd) {
  std::error_code ec;
  // On Linux each entry in /proc/self/fd is a link to the open file's path, which turns a bare
  // descriptor back into a name. If the link cannot be read, the path is empty and the log shows
  // "fsync " with no name, so the comparison fails instead of throwing.
  const fs::path p = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  const std::string leaf = p.filename().string();
  // A temporary is ".NAME.~XXXXXX"; the log names it by its kind.
  return leaf.find(".~") != std::string::npos ? "temporary" : leaf;
}

// Logs first and then makes the real call, so the replacement still takes place and its result can
// be checked as well.
int recorded_fsync(int fd) {
  replace_log.push_back("fsync " + named(fd));
  return ::fsync(fd);
}

int recorded_renameat(int from_folder, const char* from, int to_folder, const char* to) {
  // The source is shortened to "temporary" because its suffix varies between runs; the target is
  // logged as given, so a rename to a wrong name shows up.
  replace_log.push_back(std::string("rename ") +
                        (std::string(from).find(".~") != std::string::npos ? "temporary" : from) +
                        " " + to);
  return ::renameat(from_folder, from, to_folder, to);
}

TEST_F(PosixDiskTest, AReplacementSyncsTheNewFileBeforeTheRenameAndTheFolderAfter) {
  // A copy of the current calls, taken before they are overwritten, so that they can be restored
  // below.
  const ReplaceCalls real = replace_calls();
  replace_calls() = {recorded_fsync, recorded_renameat};
  // The log is shared by the whole test program, so entries from an earlier replacement must go
  // before this one is recorded.
  replace_log.clear();
  put_file(root / "c" / "INVN", "1001\r\n");
  auto out = disk.create_file("INVN");
  out->write("1002\r\n");
  out->commit();
  // Restored before the checks, so later tests use the real calls whatever the outcome here.
  replace_calls() = real;
  // Syncing the contents first means the name cannot point at unwritten data after a power cut;
  // syncing the folder last makes the rename itself durable. Drive C's folder shows as "c", its
  // last path part.
  EXPECT_EQ(replace_log,
            (std::vector<std::string>{"fsync temporary", "rename temporary INVN", "fsync c"}));
  EXPECT_EQ(file_bytes(root / "c" / "INVN"), "1002\r\n");
}

TEST_F(PosixDiskTest, AnUncommittedFileLeavesTheOldOneAndNoTrace) {
  put_file(root / "c" / "INVSETUP", "old");
  {
    // The writer's scope ends without commit, so its destructor has to remove the temporary file.
    auto out = disk.create_file("INVSETUP");
    out->write(std::string(200000, 'x'));  // past the buffer, so bytes did reach the disk
  }
  EXPECT_EQ(file_bytes(root / "c" / "INVSETUP"), "old");
  EXPECT_EQ(names_in(root / "c"), std::vector<std::string>{"INVSETUP"});
}

TEST_F(PosixDiskTest, CreatesNewFilesInSubfoldersAndKeepsPermissions) {
  fs::create_directory(root / "a" / "DOCS");
  auto out = disk.create_file("A:DOCS\\JONES.DAT");
  out->write("data");
  out->commit();
  EXPECT_EQ(file_bytes(root / "a" / "DOCS" / "JONES.DAT"), "data");

  put_file(root / "c" / "KEEP", "old");
  // Mode 0640 on the old file must survive, although the replacement is a newly made file that
  // takes over the name.
  fs::permissions(root / "c" / "KEEP",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  auto again = disk.create_file("KEEP");
  // Committing without a write is a valid save and leaves an empty file, not the old contents.
  again->commit();
  EXPECT_EQ(fs::status(root / "c" / "KEEP").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(file_bytes(root / "c" / "KEEP"), "");
}

TEST_F(PosixDiskTest, ADriveWhoseFolderIsGoneIsNotReady) {
  // Setting a drive to a missing folder is accepted; the error comes when the drive is used.
  disk.set_drive('B', root / "gone");
  EXPECT_EQ(error_of([&] { disk.read_file("B:X"); }), err::disk_not_ready);
}

TEST_F(PosixDiskTest, OnlyDrivesAToDCanBeSet) {
  EXPECT_EQ(error_of([&] { disk.set_drive('E', root); }), err::illegal_function_call);
}

TEST_F(PosixDiskTest, ReadOnlyFolderAndFileRefuseWrites) {
  put_file(root / "a" / "LOCKED", "old");
  // Permission bits do not hold back the superuser, so these checks would fail if run directly as
  // root.
  testing::as_unprivileged(root, [&] {
    // A rename needs write permission on the folder, not on the file it replaces, so the disk must
    // itself refuse a target that is read-only.
    fs::permissions(root / "a" / "LOCKED", fs::perms::owner_read);
    EXPECT_EQ(error_of([&] { disk.create_file("A:LOCKED"); }), err::access_error);
    EXPECT_EQ(file_bytes(root / "a" / "LOCKED"), "old");

    // The folder can still be read and searched, but no temporary file can be made in it.
    fs::permissions(root / "c", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(error_of([&] { disk.create_file("NEW"); }), err::access_error);
    // Without search permission the disk cannot tell whether X exists, so the answer is
    // access_error and not file_not_found.
    fs::permissions(root / "c", fs::perms::none);
    EXPECT_EQ(error_of([&] { disk.read_file("X"); }), err::access_error);
  });
}

// What a program killed during a save leaves behind goes at start-up; every
// other name stays, and so does a temporary file a running save is writing.
TEST_F(PosixDiskTest, LeftoverTemporariesAreRemoved) {
  fs::create_directory(root / "b");
  disk.set_drive('B', root / "b" / "missing");  // a drive that cannot be read is passed over
  // A leftover is a dot, a name of at least one character, ".~" and exactly six capitals or
  // digits. The name may hold dots itself, as in ".JONES.DAT.~ZZZZZ9".
  const std::vector<std::string> leftovers = {".INVN.~AB12CD", ".INVSETUP.~000000",
                                              ".JONES.DAT.~ZZZZZ9", ".X.~Q7Q7Q7"};
  // Apart from the plain INVN, each name breaks the pattern in one way: five or seven characters
  // in the suffix, small letters, an empty name, no leading dot, no dot before the tilde, text
  // after the suffix, or a dash for the tilde.
  const std::vector<std::string> kept = {
      "INVN",         ".INVN.~AB12C", ".INVN.~AB12CDE",    ".INVN.~ab12cd", "..~AB12CD",
      "INVN.~AB12CD", ".INVN~AB12CD", ".INVN.~AB12CD.BAK", ".INVN.-AB12CD",
  };
  for (const char* drive : {"a", "c"}) {
    for (const auto& name : leftovers) put_file(root / drive / name, "half");
    for (const auto& name : kept) put_file(root / drive / name, "keep");
    // The next three have matching names but must stay: one lies below the drive's top folder, one
    // is a folder and one is a link.
    put_file(root / drive / "SUB" / ".INVN.~AB12CD", "in a subfolder");
    fs::create_directory(root / drive / ".DIR.~AB12CD");
    fs::create_symlink(root / "outside" / "TARGET", root / drive / ".LINK.~AB12CD");
  }
  put_file(root / "outside" / "TARGET", "target");
  // A save in progress, as another program sharing the drive would have it.
  const auto writing = disk.create_file("A:OPEN.DAT");
  writing->write("busy");
  // Taken while the save is open, so the list holds its temporary name, which the test cannot know
  // in advance.
  const std::vector<std::string> before = names_in(root / "a");

  disk.remove_leftover_temporaries();

  for (const char* drive : {"a", "c"}) {
    SCOPED_TRACE(drive);
    for (const auto& name : leftovers) EXPECT_FALSE(fs::exists(root / drive / name)) << name;
    for (const auto& name : kept) EXPECT_EQ(file_bytes(root / drive / name), "keep") << name;
    EXPECT_TRUE(fs::exists(root / drive / "SUB" / ".INVN.~AB12CD"));
    EXPECT_TRUE(fs::is_directory(root / drive / ".DIR.~AB12CD"));
    EXPECT_TRUE(fs::is_symlink(root / drive / ".LINK.~AB12CD"));
  }
  EXPECT_EQ(file_bytes(root / "outside" / "TARGET"), "target");
  const auto open_temp = std::find_if(before.begin(), before.end(), [](const std::string& n) {
    return n.starts_with(".OPEN.DAT.~");
  });
  // Stops the test here if the name was not found, because the next line dereferences the
  // iterator.
  ASSERT_NE(open_temp, before.end());
  EXPECT_TRUE(fs::exists(root / "a" / *open_temp));
  // The commit can succeed only if the cleanup left the open temporary in place to be renamed.
  writing->commit();
  EXPECT_EQ(file_bytes(root / "a" / "OPEN.DAT"), "busy");
}

TEST_F(PosixDiskTest, ListsFilesAndFoldersByNameWithoutHiddenOnes) {
  put_file(root / "a" / "ZED.INV", "z");
  put_file(root / "a" / "ALPHA", "a");
  put_file(root / "a" / ".hidden", "h");
  put_file(root / "a" / "SUB" / "INSIDE.INV", "i");
  put_file(root / "outside" / "SECRET", "x");
  // The link and the pipe are neither regular files nor folders, and the listing must leave both
  // out.
  fs::create_symlink(root / "outside" / "SECRET", root / "a" / "LINK");
  ::mkfifo((root / "a" / "FIFO").c_str(), 0600);
  // A write in progress leaves its hidden temporary file beside the target.
  auto out = disk.create_file("A:ZED.INV");
  out->write("new");

  const std::vector<DirectoryEntry> got = disk.list_drive("A:");
  std::vector<std::string> shown;
  for (const DirectoryEntry& e : got) shown.push_back(e.name + (e.is_directory ? "/" : ""));
  // Files and folders are sorted together by name; the slash is added by the test to mark folders.
  EXPECT_EQ(shown, (std::vector<std::string>{"ALPHA", "SUB/", "ZED.INV"}));
  // Seven entries are ZED.INV, ALPHA, .hidden, SUB, LINK, FIFO and the temporary, of which the
  // listing shows three.
  EXPECT_EQ(names_in(root / "a").size(), 7u) << "the temporary file is there, unlisted";
  EXPECT_EQ(disk.list_drive("a:").size(), 3u);
}

// A folder on a drive lists as the drive does; a link to a folder is no way
// out of the drive, and a name that is no folder is no path.
TEST_F(PosixDiskTest, ListsAFolderOnADrive) {
  put_file(root / "a" / "SUB" / "DEEP" / "X.INV", "x");
  put_file(root / "a" / "SUB" / "ONE.INV", "1");
  put_file(root / "a" / "SUB" / ".hidden", "h");
  put_file(root / "outside" / "SECRET", "x");
  fs::create_directory_symlink(root / "outside", root / "a" / "OUT");
  std::vector<std::string> shown;
  for (const DirectoryEntry& e : disk.list_drive("A:SUB"))
    shown.push_back(e.name + (e.is_directory ? "/" : ""));
  EXPECT_EQ(shown, (std::vector<std::string>{"DEEP/", "ONE.INV"}));
  EXPECT_EQ(disk.list_drive("a:SUB\\DEEP").size(), 1u);
  // For these names it is enough that the listing fails; the exact number is checked below for the
  // missing folder and the link. The last name climbs from SUB past the drive to a folder that
  // does exist.
  for (const char* folder : {"A:NONE", "A:SUB/ONE.INV", "A:OUT", "A:SUB/../../outside"})
    EXPECT_NE(error_of([&] { disk.list_drive(folder); }), 0) << folder;
  EXPECT_EQ(error_of([&] { disk.list_drive("A:NONE"); }), err::path_not_found);
  EXPECT_EQ(error_of([&] { disk.list_drive("A:OUT"); }), err::path_not_found);
}

TEST_F(PosixDiskTest, ListingAndFreeSpaceOfADriveThatIsNotReady) {
  disk.set_drive('B', root / "gone");
  // B has a folder set that does not exist and D has none set; both must give the same error.
  for (const char* drive : {"B:", "D:"}) {
    EXPECT_EQ(error_of([&] { disk.list_drive(drive); }), err::disk_not_ready) << drive;
    EXPECT_EQ(error_of([&] { disk.free_bytes(drive); }), err::disk_not_ready) << drive;
  }
  EXPECT_EQ(error_of([&] { disk.list_drive("E:"); }), err::file_not_found);
}

TEST_F(PosixDiskTest, FreeSpaceIsWhatTheFileSystemGives) {
  // The available figure leaves out blocks reserved for the superuser, so it is what an ordinary
  // program could still write.
  const fs::space_info space = fs::space(root / "a");
  const double got = static_cast<double>(disk.free_bytes("A:"));
  // Other tests write to the same file system meanwhile.
  EXPECT_NEAR(got, static_cast<double>(space.available),
              0.01 * static_cast<double>(space.capacity));
  // On a nearly full disk, with less than 1% of capacity available, a result of 0 would pass the
  // comparison above, so it is ruled out separately.
  EXPECT_GT(got, 0);
}

TEST_F(PosixDiskTest, RemovesExactlyOneFile) {
  put_file(root / "a" / "OLD.INV", "old");
  // Shares its whole beginning with the removed name, so matching by prefix would delete it too.
  put_file(root / "a" / "OLD.INV2", "keep");
  put_file(root / "a" / "SUB" / "X.INV", "x");
  disk.remove_file("A:OLD.INV");
  disk.remove_file("A:SUB\\X.INV");
  EXPECT_FALSE(fs::exists(root / "a" / "OLD.INV"));
  EXPECT_FALSE(fs::exists(root / "a" / "SUB" / "X.INV"));
  EXPECT_TRUE(fs::exists(root / "a" / "OLD.INV2"));
  // The folder stays even though its one file has gone.
  EXPECT_TRUE(fs::is_directory(root / "a" / "SUB"));
}

TEST_F(PosixDiskTest, RemovalsThatFail) {
  put_file(root / "outside" / "SECRET", "x");
  fs::create_directory(root / "a" / "FOLDER");
  fs::create_symlink(root / "outside" / "SECRET", root / "a" / "LINK");
  struct Case {
    const char* name;
    int error;
  };
  // A link is refused outright: neither the link nor its target may go, as the checks after the
  // loop confirm.
  const Case cases[] = {
      {"A:MISSING", err::file_not_found},
      {"A:FOLDER", err::access_error},
      {"A:LINK", err::access_error},
      {"A:../outside/SECRET", err::path_not_found},
      {"A:/etc/passwd", err::path_not_found},
      {"B:X", err::disk_not_ready},
      {"A:", err::bad_file_name},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_of([&] { disk.remove_file(c.name); }), c.error) << c.name;
  EXPECT_TRUE(fs::exists(root / "outside" / "SECRET"));
  EXPECT_TRUE(fs::is_directory(root / "a" / "FOLDER"));
  EXPECT_TRUE(fs::is_symlink(root / "a" / "LINK"));
}

TEST_F(PosixDiskTest, AReadOnlyFileIsNotRemoved) {
  put_file(root / "a" / "LOCKED", "old");
  testing::as_unprivileged(root, [&] {
    // POSIX lets a read-only file be unlinked when its folder is writable, so the refusal has to
    // come from the disk looking at the file's own mode.
    fs::permissions(root / "a" / "LOCKED", fs::perms::owner_read);
    EXPECT_EQ(error_of([&] { disk.remove_file("A:LOCKED"); }), err::access_error);
    EXPECT_EQ(file_bytes(root / "a" / "LOCKED"), "old");
  });
}

TEST(OsErrors, SystemErrorsBecomeTheOperatorsNumbers) {
  struct Case {
    int errnum;
    int number;
  };
  // Several causes share one number: ENOSPC, EDQUOT and EFBIG all give 61, since in each case the
  // data did not fit, and EACCES and EPERM both give 75.
  const Case cases[] = {
      // EFBIG: a file-size limit, an ordinary failed write once SIGXFSZ is ignored.
      {ENOENT, 53}, {ENOSPC, 61}, {EDQUOT, 61},       {EFBIG, 61},  {EROFS, 70},
      {EACCES, 75}, {EPERM, 75},  {ENOTDIR, 76},      {EMFILE, 67}, {ENFILE, 67},
      {EIO, 72},    {ENXIO, 71},  {ENAMETOOLONG, 64},
  };
  for (const Case& c : cases) EXPECT_EQ(error_number_for_errno(c.errnum), c.number) << c.errnum;

  const RunError e = os_error(ENOSPC, "write", "A:JONES.DAT");
  EXPECT_EQ(e.number, 61);
  // The detail joins the operation, the name as the caller wrote it and the system's own text;
  // searching for parts leaves the wording around them free.
  EXPECT_NE(e.detail.find("write A:JONES.DAT"), std::string::npos) << e.detail;
  EXPECT_NE(e.detail.find("No space left"), std::string::npos) << e.detail;
}

}  // namespace
}  // namespace korvane
