#include "base/file_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "support/error_of.h"

namespace korvane {
namespace {

using testing::error_of;

TEST(FileName, DriveAndParts) {
  struct Case {
    std::string name;
    std::size_t drive;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"INVN", 2, {"INVN"}},
      {"A:JOB1.INV", 0, {"JOB1.INV"}},
      {"d:JOB1.INV", 3, {"JOB1.INV"}},
      {"B:SUB/DEEP\\X.DAT", 1, {"SUB", "DEEP", "X.DAT"}},
      {"C:./SUB//X", 2, {"SUB", "X"}},
      {"C:A:X", 2, {"A:X"}},  // a colon further on is part of the name
      {"...", 2, {"..."}},    // only ".." itself leads up
      {"C:X..Y", 2, {"X..Y"}},
  };
  for (const Case& c : cases) {
    const FileName got = parse_file_name(c.name);
    EXPECT_EQ(got.drive, c.drive) << c.name;
    EXPECT_EQ(got.parts, c.parts) << c.name;
  }
}

// The names the disk refuses, and whether a dialog refuses them first as typed
// after the drive text.
TEST(FileName, NamesThatCannotBeUsed) {
  struct Case {
    std::string name;
    int error;
    bool typed_safe;  // the part after "A:", as a dialog sees it
  };
  const Case cases[] = {
      {"", err::bad_file_name, true},
      {"A:", err::bad_file_name, true},
      {"A:SUB/", err::bad_file_name, true},
      {"A:./", err::bad_file_name, true},
      {"E:X", err::file_not_found, true},
      {"A:../X", err::path_not_found, false},
      {"A:..", err::path_not_found, false},
      {"A:SUB/../X", err::path_not_found, false},
      {"A:SUB\\..\\..\\X", err::path_not_found, false},
      {"A:/etc/passwd", err::path_not_found, false},
      {"A:\\X", err::path_not_found, false},
      {std::string("A:X\0;", 5), err::bad_file_name, false},
      {"A:X\tY", err::bad_file_name, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_of([&] { parse_file_name(c.name); }), c.error) << c.name;
    if (c.name.size() >= 2) {
      EXPECT_EQ(safe_typed_name(std::string_view(c.name).substr(2)), c.typed_safe) << c.name;
    }
  }
}

TEST(FileName, DriveTexts) {
  EXPECT_EQ(drive_of("A:"), 0u);
  EXPECT_EQ(drive_of("d:"), 3u);
  for (const char* bad : {"", "A", "E:", "A:X", "1:"})
    EXPECT_EQ(error_of([&] { drive_of(bad); }), err::file_not_found) << bad;
}

}  // namespace
}  // namespace korvane
