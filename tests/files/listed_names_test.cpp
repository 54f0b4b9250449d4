// The file a typed name stands for: exact first, then another letter case,
// then the listing's cut form; and the same rules at F8 Load and F1 Delete
// on a drive of the session, where a name several files answer to beeps.
#include "files/listed_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sheet/sheet_script.h"
#include "support/session.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::Session;

std::vector<DirectoryEntry> entries_of(std::initializer_list<const char*> names) {
  std::vector<DirectoryEntry> entries;
  for (const char* n : names) entries.push_back({n, false});
  return entries;
}

TEST(FindListed, ExactThenCaseThenTheCutForm) {
  struct Case {
    std::vector<DirectoryEntry> entries;
    const char* typed;
    Match match;
    const char* name;
  };
  const Case cases[] = {
      {entries_of({"OLD.INV"}), "OLD.INV", Match::one, "OLD.INV"},
      {entries_of({"harbor2.inv"}), "HARBOR2.INV", Match::one, "harbor2.inv"},
      {entries_of({"LOWER.TXT"}), "lower.txt", Match::one, "LOWER.TXT"},
      // An exact match wins over one in another case.
      {entries_of({"JOB.INV", "job.inv"}), "JOB.INV", Match::one, "JOB.INV"},
      {entries_of({"JOB.INV", "job.inv"}), "job.inv", Match::one, "job.inv"},
      {entries_of({"Job.inv", "job.inv"}), "JOB.INV", Match::several, ""},
      {entries_of({"OTHER.INV"}), "OLD.INV", Match::none, ""},
      {entries_of({}), "OLD.INV", Match::none, ""},
      // The listing's cut forms, typed back.
      {entries_of({"THISISALONGNAME.INV"}), "THISISA~.INV", Match::one, "THISISALONGNAME.INV"},
      {entries_of({"thisisalongname"}), "THISISA~", Match::one, "thisisalongname"},
      {entries_of({"NOTES.TEXT"}), "NOTES.TE~", Match::one, "NOTES.TEXT"},
      {entries_of({"archive.tar.gz"}), "ARCHIVE~.GZ", Match::one, "archive.tar.gz"},
      {entries_of({"korvane.db-wal", "korvane.db-shm"}), "korvane.db~", Match::several, ""},
      {entries_of({"THISISALONG1.INV", "THISISALONG2.INV"}), "THISISA~.INV", Match::several, ""},
      // The same case first among the cut forms, and a real "~" name before them.
      {entries_of({"THISISALONG1.INV", "thisisalong2.inv"}), "thisisa~.inv", Match::one,
       "thisisalong2.inv"},
      {entries_of({"THISISA~.INV", "THISISALONG1.INV"}), "THISISA~.INV", Match::one,
       "THISISA~.INV"},
      // A name that fits is no cut form: "~" means what it says.
      {entries_of({"SHORT.INV"}), "SHORT~.INV", Match::none, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const FoundName found = find_listed(c.entries, c.typed);
    EXPECT_EQ(found.match, c.match);
    EXPECT_EQ(found.name, c.name);
  }
}

std::string doc_for(const std::string& customer) {
  return "\"L\",\"" + customer + "\",\"\",\"\",0,0,5\r\n0,\"\",\"\",\"\",\"\",0\r\n";
}

TEST(FindListed, LoadFindsTheOneFileTheNameStandsFor) {
  struct Case {
    std::vector<std::string> files;  // on A:, each a document for its own name
    std::string typed;
    std::string loaded;  // the customer, "" when the name is asked again
  };
  const Case cases[] = {
      {{"harbor2.inv"}, "harbor2.inv", "harbor2.inv"},
      {{"harbor2.inv"}, "Harbor2.Inv", "harbor2.inv"},
      {{"JOB.INV", "job.inv"}, "job.inv", "JOB.INV"},  // typed names are upper case at F8
      {{"Job.inv", "job.inv"}, "job.inv", ""},
      {{"thisisalongname.inv"}, "THISISA~.INV", "thisisalongname.inv"},
      {{"THISISALONG1.INV", "THISISALONG2.INV"}, "thisisa~.inv", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Session s;
    testing::prepare(s);
    for (const std::string& f : c.files) s.write_file("A:" + f, doc_for(f));
    s.program().sheet.customer_name = "Jane Doe";
    s.press(key::f8).type("A").type(c.typed).type("\r").wait(1);
    s.run();
    EXPECT_FALSE(s.was_shown(25, 1, "Error No."));
    if (c.loaded.empty()) {
      EXPECT_EQ(s.beeps(), 1);
      EXPECT_EQ(s.program().sheet.customer_name, "Jane Doe");
      EXPECT_EQ(s.screen().cursor_col(), 52);  // the name asked again
    } else {
      EXPECT_EQ(s.beeps(), 0);
      EXPECT_EQ(s.program().sheet.customer_name, c.loaded);
    }
  }
}

TEST(FindListed, DeleteRemovesTheOneFileTheNameStandsFor) {
  struct Case {
    std::vector<std::string> files;
    std::string typed;
    std::string deleted;  // "" when the command starts again
  };
  const Case cases[] = {
      {{"LOWER.TXT", "KEEP.TXT"}, "lower.txt", "LOWER.TXT"},
      {{"LOWER.TXT", "lower.txt"}, "lower.txt", "lower.txt"},
      {{"LOWER.TXT", "Lower.txt"}, "lower.txt", ""},
      {{"THISISALONGNAME.TXT", "KEEP.TXT"}, "THISISA~.TXT", "THISISALONGNAME.TXT"},
      {{"THISISALONG1.TXT", "THISISALONG2.TXT"}, "THISISA~.TXT", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Session s;
    testing::prepare(s);
    for (const std::string& f : c.files) s.write_file("A:" + f, "x");
    s.press(key::f1).type("AY").type(c.typed).type("\r").wait(1);
    s.run();
    EXPECT_FALSE(s.was_shown(25, 1, "Error No."));
    EXPECT_EQ(s.beeps(), c.deleted.empty() ? 1 : 0);
    for (const std::string& f : c.files)
      EXPECT_EQ(fs::exists(s.drive('A') / f), f != c.deleted) << f;
  }
}

// Each part of a name with subfolders is looked up in its own folder.
TEST(FindListed, SubfoldersAreFoundPartByPart) {
  Session s;
  testing::prepare(s);
  s.write_file("A:jobs/March/harbor2.inv", doc_for("harbor2"));
  s.press(key::f8).type("A").type("jobs/march/harbor2.inv\r").wait(1);
  s.run();
  EXPECT_EQ(s.program().sheet.customer_name, "harbor2");

  Session del;
  testing::prepare(del);
  del.write_file("A:Old/LOWER.TXT", "x");
  del.write_file("A:Old/keep.txt", "x");
  del.press(key::f1).type("AY").type("OLD/lower.txt\r").wait(1);
  del.run();
  EXPECT_FALSE(del.has_file("A:Old/LOWER.TXT"));
  EXPECT_TRUE(del.has_file("A:Old/keep.txt"));

  // Two folders that differ only by case: the name is refused.
  Session two;
  testing::prepare(two);
  two.write_file("A:old/X.TXT", "x");
  two.write_file("A:Old/X.TXT", "x");
  two.press(key::f1).type("AY").type("OLD/X.TXT\r").wait(1);
  two.run();
  EXPECT_EQ(two.beeps(), 1);
  EXPECT_TRUE(two.has_file("A:old/X.TXT"));
  EXPECT_TRUE(two.has_file("A:Old/X.TXT"));
}

// A name no file answers to still goes to the disk, which reports it.
TEST(FindListed, ANameNoFileAnswersToIsStillMissing) {
  Session s;
  testing::prepare(s);
  s.write_file("A:OTHER.INV", "x");
  s.press(key::f1).type("AY").type("none.inv\r");
  s.run();
  EXPECT_EQ(s.text(25, 1, 25), "Error No. 53 has occured.");
}

}  // namespace
}  // namespace korvane
