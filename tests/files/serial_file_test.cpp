/*
 * Checks how a serial number is turned into the bytes of INVN and back, and what a failed read or
 * write leaves behind. The tests call write_serial and read_serial through a fault-injecting disk
 * laid over an in-memory one, then look at the stored bytes directly or plant them there
 * beforehand.
 */
#include "files/serial_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "support/error_of.h"
#include "support/faulty_disk.h"
#include "support/memory_disk.h"

namespace korvane {
namespace {

using testing::error_of;
using testing::FaultyDisk;
using testing::MemoryDisk;

class SerialFileTest : public ::testing::Test {
 protected:
  MemoryDisk disk;
  // Built from disk, so it must stay declared after it.
  FaultyDisk faults{disk};
};

SerialNumber serial(std::string_view text) {
  return SerialNumber::from_text(text);
}

// The bytes of INVN for a number, and the number read back from them.
TEST_F(SerialFileTest, WritesTheNumberAndALineEndAndReadsItBack) {
  // 12.34 comes out as its nearest single-precision value, while 16777217, which single precision
  // cannot hold, must keep its last digit.
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"500", "500\r\n"},
      {"1001", "1001\r\n"},
      {"12.34", "12.34000015258789\r\n"},
      {"1001.5", "1001.5\r\n"},
      {"-3", "-3\r\n"},
      {"-.25", "-.25\r\n"},
      {"0", "0\r\n"},
      {"16777217", "16777217\r\n"},
      {"9999999999", "9999999999\r\n"},
  };
  for (const auto& [typed, bytes] : cases) {
    write_serial(faults, serial(typed));
    EXPECT_EQ(disk.files["INVN"], bytes) << typed;
    EXPECT_EQ(read_serial(faults), serial(typed)) << bytes;
  }
}

TEST_F(SerialFileTest, ReadsTheDeliveredAndHandWrittenForms) {
  // Binary mode keeps the line end as stored, so the comparison sees both of its bytes.
  std::ifstream in(KORVANE_DATA_DIR "/INVN", std::ios::binary);
  std::ostringstream delivered;
  delivered << in.rdbuf();
  EXPECT_EQ(delivered.str(), "1001\r\n");
  for (const char* bytes : {"1001\r\n", "1001", " 1001 \r\n", "1001\n", "1001\r\n\x1a"}) {
    disk.files["INVN"] = bytes;
    EXPECT_EQ(read_serial(faults).value(), 1001) << bytes;
  }
}

TEST_F(SerialFileTest, MissingOrEmptyFileFailsAndLeavesNothingOpen) {
  EXPECT_EQ(error_of([&] { read_serial(faults); }), err::file_not_found);
  disk.files["INVN"] = "";
  EXPECT_EQ(error_of([&] { read_serial(faults); }), err::input_past_end);
  // A write and a read must still work after the two failed reads.
  write_serial(faults, serial("7"));
  EXPECT_EQ(read_serial(faults).value(), 7);
}

TEST_F(SerialFileTest, AFailedWriteKeepsTheOldNumber) {
  disk.files["INVN"] = "1001\r\n";
  faults.fail_write_at(3, testing::DiskError::no_space);
  EXPECT_EQ(error_of([&] { write_serial(faults, serial("1002")); }), err::disk_full);
  EXPECT_EQ(disk.files["INVN"], "1001\r\n");
  // Without this the injected fault could also hit the retry.
  faults.clear_faults();
  write_serial(faults, serial("1002"));
  EXPECT_EQ(read_serial(faults).value(), 1002);
}

}  // namespace
}  // namespace korvane
