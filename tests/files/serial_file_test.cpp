#include "files/serial_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "console/errors.h"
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
  FaultyDisk faults{disk};
  RecordFiles files{faults};
};

TEST_F(SerialFileTest, WritesTheNumberAndALineEnd) {
  write_serial(files, 500);
  EXPECT_EQ(disk.files["INVN"], "500\r\n");
  write_serial(files, 1001);
  EXPECT_EQ(disk.files["INVN"], "1001\r\n");
}

TEST_F(SerialFileTest, FractionalAndNegativeNumbersReadBackAsStored) {
  for (float n : {1001.5f, -3.0f, -0.25f, 0.0f, 12.34f, 99999.99f}) {
    write_serial(files, n);
    EXPECT_EQ(read_serial(files), n) << disk.files["INVN"];
  }
}

TEST_F(SerialFileTest, ReadsTheDeliveredAndHandWrittenForms) {
  std::ifstream in(KORVANE_DATA_DIR "/INVN", std::ios::binary);
  std::ostringstream delivered;
  delivered << in.rdbuf();
  EXPECT_EQ(delivered.str(), "1001\r\n");
  for (const char* bytes : {"1001\r\n", "1001", " 1001 \r\n", "1001\n", "1001\r\n\x1a"}) {
    disk.files["INVN"] = bytes;
    EXPECT_EQ(read_serial(files), 1001.0f) << bytes;
  }
}

TEST_F(SerialFileTest, MissingOrEmptyFileFailsAndLeavesNothingOpen) {
  EXPECT_EQ(error_of([&] { read_serial(files); }), err::file_not_found);
  disk.files["INVN"] = "";
  EXPECT_EQ(error_of([&] { read_serial(files); }), err::input_past_end);
  write_serial(files, 7);  // file number 1 is free
  EXPECT_EQ(read_serial(files), 7.0f);
}

TEST_F(SerialFileTest, AFailedWriteKeepsTheOldNumber) {
  disk.files["INVN"] = "1001\r\n";
  faults.fail_write_at(3, testing::DiskError::no_space);
  EXPECT_EQ(error_of([&] { write_serial(files, 1002); }), err::disk_full);
  EXPECT_EQ(disk.files["INVN"], "1001\r\n");
  faults.clear_faults();
  write_serial(files, 1002);
  EXPECT_EQ(read_serial(files), 1002.0f);
}

}  // namespace
}  // namespace korvane
