// The session's drives, printer and disk faults, as the program reaches them.
#include "support/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/errors.h"
#include "support/error_of.h"

namespace korvane {
namespace {

using testing::DiskError;
using testing::error_of;
using testing::Session;
using testing::SessionOptions;

// Files written through the session are read back through the program's disk, so both must agree
// on where a name lies. A drive letter counts in either case, and a name without one means C.
TEST(SessionDrives, EachDriveIsAFolderOfItsOwnAndCIsTheWorkingFolder) {
  Session s;
  DiskPort& disk = s.program().disk;
  for (const char* d : {"A", "B", "C", "D"}) {
    s.write_file(std::string(d) + ":F", std::string("on ") + d);
  }
  EXPECT_EQ(disk.read_file("A:F"), "on A");
  EXPECT_EQ(disk.read_file("b:F"), "on B");
  EXPECT_EQ(disk.read_file("F"), "on C");
  EXPECT_EQ(disk.read_file("D:F"), "on D");
  EXPECT_EQ(s.read_file("F"), "on C");
  // The test never writes INVSETUP: the session puts it on C itself, and its absence from A shows
  // that the folders are separate.
  EXPECT_TRUE(s.has_file("C:INVSETUP"));
  EXPECT_FALSE(s.has_file("A:INVSETUP"));

  // Subfolders, both ways.
  s.write_file("D:SUB/OLD", "old");
  EXPECT_EQ(disk.read_file("D:SUB\\OLD"), "old");
  auto out = disk.create_file("D:SUB/NEW");
  out->write("written");
  out->commit();
  EXPECT_EQ(s.read_file("D:SUB/NEW"), "written");
  EXPECT_TRUE(std::filesystem::exists(s.drive('d') / "SUB" / "NEW"));
}

TEST(SessionDrives, ADriveWithoutAFolderIsNotReady) {
  // Letters count in either case here too: "Bd" makes both B and D not ready.
  Session s(SessionOptions{.not_ready_drives = "Bd"});
  DiskPort& disk = s.program().disk;
  for (const char* name : {"B:F", "D:F", "d:SUB/F"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(error_of([&] { disk.read_file(name); }), err::disk_not_ready);
    EXPECT_EQ(error_of([&] { disk.create_file(name); }), err::disk_not_ready);
  }
  EXPECT_THROW(s.drive('B'), std::logic_error);
  s.write_file("A:F", "ready");
  EXPECT_EQ(disk.read_file("A:F"), "ready");
  // C cannot be left without a folder, since names without a drive letter go there; the
  // constructor throws.
  EXPECT_THROW(Session(SessionOptions{.not_ready_drives = "C"}), std::logic_error);
}

// A fault at byte n of INVN on the real disk: the program's error report, the
// old file intact; the fault is used once, so the second Quit saves and ends.
TEST(SessionFaults, AWriteFaultAtByteNReachesTheOperatorOnce) {
  Session s;
  s.write_file("INVN", "1001\r\n");
  // The save fails at its third byte, before any commit, so the old six bytes stay.
  s.disk().fail_write_at(3, DiskError::io_error, {.file = "INVN", .once = true});
  s.program().sheet.customer_name = "Jane";
  s.type("Q");
  // With a single key typed, the run returns while the error prompt is still unanswered, so its
  // text can be read from the screen.
  s.run();
  EXPECT_EQ(s.text(25, 1, 46), "Error No. 72 has occured. [ENTER] for menu: ? ");
  EXPECT_EQ(s.read_file("INVN"), "1001\r\n");
  EXPECT_EQ(s.disk().failures(), 1);

  Session again;
  again.write_file("INVN", "1001\r\n");
  again.disk().fail_write_at(3, DiskError::io_error, {.file = "INVN", .once = true});
  again.program().sheet.customer_name = "Jane";
  // The first Q meets the fault, Enter answers the prompt, and the second Q saves with the fault
  // used up, hence one failure.
  again.type("Q\rQ");
  again.run();
  EXPECT_TRUE(again.ended());
  EXPECT_NE(again.read_file("INVN"), "1001\r\n");
  EXPECT_EQ(again.disk().failures(), 1);
}

}  // namespace
}  // namespace korvane
