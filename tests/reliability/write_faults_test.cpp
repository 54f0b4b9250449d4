// A failure at every point of every save the program makes: when the file is
// created, at each byte of what is written, and when it is put in place; for
// each kind of failure the disk reports. The operator sees the error report,
// the old file stays byte for byte as it was, no temporary file is left, and
// the next save works.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/keys.h"
#include "sheet/sheet_script.h"
#include "support/document_fixture.h"
#include "support/session.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::DiskError;
using testing::FaultScope;
using testing::Session;

// A save the operator makes, and the file it replaces.
struct Save {
  const char* what;
  char drive;
  const char* file;  // as the program names it: on C:, or with its drive
  std::function<void(Session&)> keys;
};

// An older document where F9 will save the sheet: one item, serial 990.
void put_old_document(Session& s) {
  s.write_file("A:JOB1.INV", testing::one_item_document("Jane Doe"));
}

const std::vector<Save>& saves() {
  static const std::vector<Save> all = {
      {"colour scheme", 'C', "INVSETUP", [](Session& s) { s.press(key::f4).type("1"); }},
      {"default comment", 'C', "INVSETUP",
       [](Session& s) { s.press(key::f5).type("C").type("Call again\r"); }},
      {"serial number", 'C', "INVN", [](Session& s) { s.type("R500\r"); }},
      {"document", 'A', "A:JOB1.INV", [](Session& s) { s.press(key::f9).type("Ajob1.inv\r"); }},
  };
  return all;
}

// A session whose drives hold what the saves replace.
struct Prepared : Session {
  Prepared() { put_old_document(*this); }
};

const DiskError kinds[] = {DiskError::no_space, DiskError::read_only, DiskError::no_permission,
                           DiskError::io_error};

// Where a fault strikes: 0 when the file is created, n at byte n, and past
// the last byte when the written file is put in place.
void set_fault(Session& s, const Save& save, DiskError kind, std::size_t at, std::size_t size) {
  const FaultScope scope{.file = save.file, .once = true};
  if (at == 0)
    s.disk().fail_create(kind, scope);
  else if (at <= size)
    s.disk().fail_write_at(at, kind, scope);
  else
    s.disk().fail_commit(kind, scope);
}

// Everything in the folder, hidden files included.
// The error log aside: every failure reported adds to it.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename() != "korvane.log") names.insert(entry.path().filename().string());
  return names;
}

std::string report(DiskError kind) {
  return "Error No. " + std::to_string(testing::error_number(kind)) +
         " has occured. [ENTER] for menu: ? ";
}

// What the save writes when nothing fails, and what the folder held before.
struct Baseline {
  std::string old_bytes;
  std::string new_bytes;
  std::set<std::string> names;
};

Baseline baseline(const Save& save) {
  Prepared s;
  Baseline b{s.read_file(save.file), "", names_in(s.drive(save.drive))};
  save.keys(s);
  s.run();
  b.new_bytes = s.read_file(save.file);
  return b;
}

// One session for each save and kind: a fault at every point, each used up by
// the save it fails, so the operator's first try fails when the file is
// created, the next at its first byte, and so on to the last try, which fails
// when the file is put in place. No try succeeds, so a try that harmed the old
// file or left a temporary one would still show at the end.
TEST(WriteFaults, EveryPointOfEverySaveLeavesTheOldFileAndNoTrace) {
  for (const Save& save : saves()) {
    SCOPED_TRACE(save.what);
    const Baseline b = baseline(save);
    ASSERT_NE(b.new_bytes, b.old_bytes) << "the save must change the file to show a fault";
    const std::size_t size = b.new_bytes.size();
    for (DiskError kind : kinds) {
      SCOPED_TRACE("error " + std::to_string(testing::error_number(kind)));
      Prepared s;
      for (std::size_t at = 0; at <= size + 1; ++at) {
        set_fault(s, save, kind, at, size);
        save.keys(s);
        s.wait(1).type("\r");  // the operator reads the report, then the menu comes back
      }
      s.run();
      EXPECT_EQ(s.disk().failures(), static_cast<int>(size + 2));
      EXPECT_TRUE(s.was_shown(25, 1, report(kind)));
      EXPECT_TRUE(testing::at_main_menu(s));
      EXPECT_EQ(s.read_file(save.file), b.old_bytes);
      EXPECT_EQ(names_in(s.drive(save.drive)), b.names);
    }
  }
}

TEST(WriteFaults, AfterTheReportTheSameSaveWorks) {
  for (const Save& save : saves()) {
    for (DiskError kind : kinds) {
      SCOPED_TRACE(std::string(save.what) + ", error " +
                   std::to_string(testing::error_number(kind)));
      const Baseline b = baseline(save);
      Prepared s;
      set_fault(s, save, kind, 3, b.new_bytes.size());
      save.keys(s);
      s.wait(1).type("\r");  // the operator reads the report first
      save.keys(s);
      s.run();
      EXPECT_TRUE(s.was_shown(25, 1, report(kind)));
      EXPECT_EQ(s.read_file(save.file), b.new_bytes);
      EXPECT_EQ(names_in(s.drive(save.drive)), b.names);
    }
  }
}

}  // namespace
}  // namespace korvane
