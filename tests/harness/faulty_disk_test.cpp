// The fault-injecting disk, over the disk in memory and over the real disk: a
// fault hidden here would let a lost file pass for a safe one.
#include "support/faulty_disk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "base/errors.h"
#include "platform/os_errors.h"
#include "platform/posix_disk.h"
#include "support/error_of.h"
#include "support/memory_disk.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::DiskError;
using testing::error_of;
using testing::FaultyDisk;
using testing::MemoryDisk;

TEST(FaultyDisk, RaisesTheNumbersOfTheRealDisk) {
  EXPECT_EQ(testing::error_number(DiskError::no_space), 61);
  EXPECT_EQ(testing::error_number(DiskError::read_only), 70);
  EXPECT_EQ(testing::error_number(DiskError::io_error), 72);
  EXPECT_EQ(testing::error_number(DiskError::no_permission), 75);
  EXPECT_EQ(testing::error_number(DiskError::io_error), error_number_for_errno(EIO));
}

// Writes `chunks` to a new file F and commits it; the error number of the
// first failure, 0 when all went through.
int write_file(DiskPort& disk, const std::vector<std::string>& chunks) {
  return error_of([&] {
    auto out = disk.create_file("F");
    for (const auto& c : chunks) out->write(c);
    out->commit();
  });
}

class OverMemory : public ::testing::Test {
 protected:
  MemoryDisk memory;
  FaultyDisk disk{memory};
};

TEST_F(OverMemory, ByteNFailsWhateverTheWritesAre) {
  struct Case {
    const char* what;
    std::size_t at;
    std::vector<std::string> chunks;
    bool fails;
  };
  const std::vector<Case> cases = {
      {"n - 1 bytes in one write", 5, {"abcd"}, false},
      {"n bytes in one write", 5, {"abcde"}, true},
      {"n - 1 bytes in pieces", 5, {"ab", "", "cd"}, false},
      {"byte n starts a write", 5, {"abcd", "e"}, true},
      {"byte n inside a later write", 5, {"ab", "cdefg"}, true},
      {"the first byte", 1, {"a"}, true},
      {"nothing written", 1, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    memory.files["F"] = "old";
    disk.clear_faults();
    disk.fail_write_at(c.at, DiskError::no_space);
    EXPECT_EQ(write_file(disk, c.chunks), c.fails ? 61 : 0);
    std::string all;
    for (const auto& chunk : c.chunks) all += chunk;
    EXPECT_EQ(memory.files["F"], c.fails ? "old" : all);
    EXPECT_EQ(memory.open_outputs, 0);
  }
}

TEST_F(OverMemory, AFailedFileIsNeverCommitted) {
  memory.files["F"] = "old";
  disk.fail_write_at(3, DiskError::io_error);
  auto out = disk.create_file("F");
  EXPECT_EQ(error_of([&] { out->write("abcdef"); }), 72);
  // A caller that goes on regardless is refused each time.
  EXPECT_EQ(error_of([&] { out->write("x"); }), 72);
  EXPECT_EQ(error_of([&] { out->commit(); }), 72);
  EXPECT_EQ(memory.files["F"], "old");
  EXPECT_EQ(memory.open_outputs, 1);
  out.reset();
  EXPECT_EQ(memory.open_outputs, 0);
  EXPECT_EQ(disk.failures(), 1);
}

TEST_F(OverMemory, CreateAndCommitFaults) {
  memory.files["F"] = "old";
  disk.fail_create(DiskError::read_only);
  EXPECT_EQ(write_file(disk, {"new"}), 70);
  EXPECT_EQ(memory.open_outputs, 0);
  disk.clear_faults();
  disk.fail_commit(DiskError::no_space);
  EXPECT_EQ(write_file(disk, {"new"}), 61);
  EXPECT_EQ(memory.files["F"], "old");
  EXPECT_EQ(memory.open_outputs, 0);
  EXPECT_EQ(disk.failures(), 2);
}

TEST_F(OverMemory, AFaultForOneFileOnceLeavesTheOthers) {
  disk.fail_create(DiskError::read_only, {.file = "invn", .once = true});
  EXPECT_EQ(error_of([&] { disk.create_file("OTHER")->commit(); }), 0);
  EXPECT_EQ(error_of([&] { disk.create_file("INVN")->commit(); }), 70);
  EXPECT_EQ(error_of([&] { disk.create_file("INVN")->commit(); }), 0);
  EXPECT_EQ(disk.failures(), 1);

  // A lasting fault stays, and a fault at byte n counts in each file.
  disk.fail_write_at(2, DiskError::no_space, {.file = "A"});
  for (int i = 0; i < 2; ++i) {
    auto out = disk.create_file("A");
    EXPECT_EQ(error_of([&] { out->write("xy"); }), 61) << i;
  }
  EXPECT_EQ(disk.failures(), 3);
}

TEST_F(OverMemory, ReadsGoThrough) {
  memory.files["F"] = "bytes";
  disk.fail_create(DiskError::io_error);
  EXPECT_EQ(disk.read_file("F"), "bytes");
  EXPECT_EQ(error_of([&] { disk.read_file("G"); }), err::file_not_found);
}

// Listings and free space pass through; a removal can be made to fail and
// then leaves the file.
TEST_F(OverMemory, ListingsRemovalsAndTheirFaults) {
  memory.files = {
      {"INVN", "1"}, {"C:OLD.INV", "x"}, {"A:JOB.INV", "x"}, {"C:SUB/X", "x"}, {"C:.HIDDEN", "x"}};
  memory.free = 4096;
  std::vector<std::string> shown;
  for (const DirectoryEntry& e : disk.list_drive("C:"))
    shown.push_back(e.name + (e.is_directory ? "/" : ""));
  EXPECT_EQ(shown, (std::vector<std::string>{"INVN", "OLD.INV", "SUB/"}));
  EXPECT_EQ(disk.list_drive("a:").size(), 1u);
  EXPECT_EQ(disk.free_bytes("C:"), 4096u);

  disk.fail_remove(DiskError::read_only, {.file = "C:OLD.INV", .once = true});
  EXPECT_EQ(error_of([&] { disk.remove_file("C:OLD.INV"); }), 70);
  EXPECT_EQ(memory.files.count("C:OLD.INV"), 1u);
  disk.remove_file("C:OLD.INV");
  EXPECT_EQ(memory.files.count("C:OLD.INV"), 0u);
  EXPECT_EQ(error_of([&] { disk.remove_file("C:OLD.INV"); }), err::file_not_found);
}

// Over the real disk the old file must stay as it was and no temporary file
// may be left beside it, for every kind of fault.
TEST(FaultyDiskOverPosixDisk, LeavesTheOldFileAndNoTrace) {
  enum Kind { at_create, at_byte, at_commit };
  for (Kind kind : {at_create, at_byte, at_commit}) {
    SCOPED_TRACE(kind);
    testing::TempFolder folder{"korvane-faulty"};
    PosixDisk posix;
    posix.set_drive('C', folder.path());
    testing::put_file(folder / "F", "old bytes\r\n");
    FaultyDisk disk{posix};
    switch (kind) {
      case at_create:
        disk.fail_create(DiskError::read_only);
        break;
      case at_byte:
        disk.fail_write_at(4, DiskError::no_space);
        break;
      case at_commit:
        disk.fail_commit(DiskError::io_error);
        break;
    }
    // Large enough to pass the real disk's own buffering.
    const std::string big(200 * 1024, 'x');
    const int error = write_file(disk, {"new", big});
    EXPECT_EQ(error, kind == at_create ? 70 : kind == at_byte ? 61 : 72);
    EXPECT_EQ(testing::file_bytes(folder / "F"), "old bytes\r\n");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path()))
      names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"F"});

    disk.clear_faults();
    EXPECT_EQ(write_file(disk, {"new"}), 0);
    EXPECT_EQ(testing::file_bytes(folder / "F"), "new");
  }
}

}  // namespace
}  // namespace korvane
