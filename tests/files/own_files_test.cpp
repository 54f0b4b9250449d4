// The program's own files at F9 Save, F8 Load and F1 Delete on drive C:, the
// working folder: every spelling beeps and is asked again (F9, F8) or starts
// the command again (F1), whether the file is there or not, and the file
// stays as it was. Each file that is there holds a document, so a load or a
// delete that got through would show.
#include "base/own_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "sheet/sheet_script.h"
#include "support/document_fixture.h"
#include "support/session.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::Session;

std::string document(const std::string& customer) { return testing::one_item_document(customer); }

struct Guarded {
  std::string typed;
  std::string on_disk;  // the file the name stands for in the working folder
};

const std::vector<Guarded>& guarded_names() {
  static const std::vector<Guarded> names = {
      {"INVSETUP", "INVSETUP"},
      {"invsetup", "INVSETUP"},
      {"Invsetup", "INVSETUP"},
      {"InvSetup", "INVSETUP"},
      {"INVN", "INVN"},
      {"invn", "INVN"},
      {"Invn", "INVN"},
      {"iNVN", "INVN"},
      {"./invn", "INVN"},
      {".korvane.lock", ".korvane.lock"},
      {".KORVANE.LOCK", ".korvane.lock"},
      {".korvane.id", ".korvane.id"},
      {".Korvane.ID", ".korvane.id"},
      {"korvane.log", "korvane.log"},
      {"KORVANE.LOG", "korvane.log"},
      {"korvane.log.1", "korvane.log.1"},
      {"korvane.db", "korvane.db"},
      {"Korvane.DB", "korvane.db"},
      {"korvane.db-wal", "korvane.db-wal"},
      {"korvane.db-shm", "korvane.db-shm"},
      {"korvane.db-journal", "korvane.db-journal"},
  };
  return names;
}

enum class Op { save, load, remove };

const char* op_name(Op op) {
  return op == Op::save ? "F9" : op == Op::load ? "F8" : "F1";
}

std::map<std::string, std::string> folder_files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) files[e.path().filename().string()] = testing::file_bytes(e.path());
  return files;
}

bool at_name_question(const Session& s) {
  return s.screen().cursor_col() == 52 && s.text(s.screen().cursor_row(), 1, 51) ==
                                              "Enter filename (8 char.Max + 3 char.Max extension):";
}

bool at_drive_question(const Session& s) {
  return s.text(12, 27, 28) == "Press (A, B, C, D) for Drive";
}

TEST(OwnFiles, EveryNameIsRefusedAtSaveLoadAndDelete) {
  for (const Guarded& g : guarded_names()) {
    for (Op op : {Op::save, Op::load, Op::remove}) {
      for (bool present : {true, false}) {
        // The setup file must be there for the program to start.
        if (!present && g.on_disk == "INVSETUP") continue;
        SCOPED_TRACE(std::string(op_name(op)) + " \"" + g.typed + "\"" +
                     (present ? " present" : " absent"));
        Session s;
        testing::prepare(s);
        if (g.on_disk != "INVSETUP" && g.on_disk != "INVN")
          s.write_file(g.on_disk, document("OWN"));
        if (!present) fs::remove(s.folder() / g.on_disk);
        s.write_file("OTHER.INV", document("Other"));  // the listing is never empty
        s.program().sheet.customer_name = "Jane Doe";
        const auto before = folder_files(s.folder());
        // Without INVN start-up reports 53 first.
        if (!present && g.on_disk == "INVN") s.type("\r");
        switch (op) {
          case Op::save:
            s.press(key::f9).type("C");
            break;
          case Op::load:
            s.press(key::f8).type("C");
            break;
          case Op::remove:
            s.press(key::f1).type("CY");
            break;
        }
        s.type(g.typed).type("\r").wait(1);
        s.run();

        EXPECT_EQ(s.beeps(), 1);
        EXPECT_NE(s.text(25, 1, 9), "Error No.");
        EXPECT_TRUE(op == Op::remove ? at_drive_question(s) : at_name_question(s));
        EXPECT_EQ(s.program().sheet.customer_name, "Jane Doe");
        auto after = folder_files(s.folder());
        // The 53 of a missing INVN is kept in the log; nothing else may change.
        if (!present && g.on_disk == "INVN") after.erase("korvane.log");
        EXPECT_EQ(after, before);
      }
    }
  }
}

// A journal given under a name of the operator's (--journal), on any drive, is
// kept as the program's own files are: each of its files, in any spelling.
TEST(OwnFiles, AJournalUnderANameOfTheOperatorsIsRefusedAtSaveLoadAndDelete) {
  struct Kept {
    char drive;
    std::string typed;
    std::string on_disk;  // on that drive
  };
  for (const Kept& k :
       {Kept{'C', "books.db", "books.db"}, Kept{'C', "BOOKS.DB", "books.db"},
        Kept{'C', "books.db-wal", "books.db-wal"}, Kept{'A', "LEDGER/J.DB", "LEDGER/J.DB"}}) {
    for (Op op : {Op::save, Op::load, Op::remove}) {
      SCOPED_TRACE(std::string(op_name(op)) + " " + k.drive + ":" + k.typed);
      Session s;
      testing::prepare(s);
      const std::string drive(1, k.drive);
      fs::create_directories(s.drive(k.drive) / "LEDGER");
      for (const char* tail : {"", "-wal", "-shm", "-journal"})
        s.keep_file("C:books.db" + std::string(tail));
      s.keep_file("A:LEDGER/J.DB");
      s.write_file(drive + ":" + k.on_disk, document("KEPT"));
      s.write_file(drive + ":OTHER.INV", document("Other"));
      s.program().sheet.customer_name = "Jane Doe";
      const auto before = folder_files(s.drive(k.drive) / fs::path(k.on_disk).parent_path());
      if (op == Op::save) s.press(key::f9).type(drive);
      if (op == Op::load) s.press(key::f8).type(drive);
      if (op == Op::remove) s.press(key::f1).type(drive + "Y");
      s.type(k.typed).type("\r").wait(1);
      s.run();
      EXPECT_EQ(s.beeps(), 1);
      EXPECT_NE(s.text(25, 1, 9), "Error No.");
      EXPECT_EQ(s.program().sheet.customer_name, "Jane Doe");
      EXPECT_EQ(folder_files(s.drive(k.drive) / fs::path(k.on_disk).parent_path()), before);
    }
  }
  // Other names on those drives are the operator's.
  Session s;
  testing::prepare(s);
  s.keep_file("C:books.db");
  s.program().sheet.customer_name = "Jane Doe";
  s.press(key::f9).type("C").type("BOOKS.INV\r").wait(1);
  s.run();
  EXPECT_EQ(s.beeps(), 0);
  EXPECT_TRUE(s.has_file("BOOKS.INV"));
}

// A name the listing cut stands for the file it was cut from: the guards
// judge that file, so the old log cannot be loaded or deleted as "korvane~.1".
TEST(OwnFiles, ACutNameStandingForOneIsRefusedAtLoadAndDelete) {
  for (const bool load : {true, false}) {
    SCOPED_TRACE(load ? "F8" : "F1");
    Session s;
    testing::prepare(s);
    s.write_file("korvane.log.1", document("OWN"));
    s.program().sheet.customer_name = "Jane Doe";
    s.press(load ? key::f8 : key::f1).type(load ? "C" : "CY").type("korvane~.1\r").wait(1);
    s.run();
    EXPECT_EQ(s.beeps(), 1);
    EXPECT_EQ(s.program().sheet.customer_name, "Jane Doe");
    EXPECT_EQ(s.read_file("korvane.log.1"), document("OWN"));
  }
}

// The names are the program's own in any case; names that only resemble them are not.
TEST(OwnFiles, NamesThatOnlyResembleThemAreNotGuarded) {
  for (const char* name : {"INVN.OLD", "OLD/INVNX", "INVSETUP2", "korvane.logs", "korvane.db.bak",
                           "KORVANE", "korvane.lock"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(is_own_file(name));
  }
  EXPECT_TRUE(is_own_file("SUB/invn"));
  EXPECT_TRUE(is_own_file("SUB\\Korvane.Log.1"));
}

}  // namespace
}  // namespace korvane
