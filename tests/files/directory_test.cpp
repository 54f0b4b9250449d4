// The drive question, a drive's listing and the Dir command (F1) through the
// scripted session, on the session's drive folders.
#include "files/directory.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "sheet/sheet_script.h"
#include "support/session.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::DiskError;
using testing::row_of;
using testing::Session;
using testing::SessionOptions;

namespace fs = std::filesystem;

// At 79 characters the rule stops one short of the screen's 80 columns, so the tests read rule
// rows with a width of 79 and other full rows with 80.
const std::string rule(79, '\xc4');  // the line style of the test setup, code 196
const std::string blank_row(80, ' ');

// Compares exactly as many columns as the report has, so what follows it on row 25 does not
// matter. For 53 that is 10 + 2 + 13 = 25 characters.
bool error_shown(const Session& s, int number) {
  const std::string report = "Error No. " + std::to_string(number) + " has occured.";
  return s.text(25, 1, static_cast<int>(report.size())) == report;
}

// The prompt is 28 characters long, from column 27. The tests use it both for a question that was
// never left and for a command that has started again.
bool at_drive_question(const Session& s) {
  return s.text(12, 27, 28) == "Press (A, B, C, D) for Drive";
}

// An entry is 18 columns: 8 for the name, 4 for the dot and extension, 6 for the folder mark or
// spaces. A name over 8 keeps 7 characters and a tilde, an extension over 3 keeps 2 and a tilde.
// The last dot divides them: archive.tar.gz has the name archive.tar, shown as archive~, and the
// extension gz. Case is kept, and a tab becomes a question mark so that it cannot shift the
// columns.
TEST(Listing, EntryColumns) {
  struct Case {
    const char* name;
    bool folder;
    const char* shown;
  };
  const Case cases[] = {
      {"OLD.INV", false, "OLD     .INV      "},
      {"JOB1", false, "JOB1              "},
      {"SUB", true, "SUB         <DIR> "},
      {"ARCHIVE.D", true, "ARCHIVE .D  <DIR> "},
      {"12345678.123", false, "12345678.123      "},
      {"123456789.INV", false, "1234567~.INV      "},
      {"NOTES.TEXT", false, "NOTES   .TE~      "},
      {"averyveryverylongname.text", false, "averyve~.te~      "},
      {"ALONGFILENAME", false, "ALONGFI~          "},
      {"archive.tar.gz", false, "archive~.gz       "},
      {"TAB\tNAME", false, "TAB?NAME          "},
  };
  for (const Case& c : cases) {
    const std::string shown = listing_entry({c.name, c.folder});
    EXPECT_EQ(shown, c.shown) << c.name;
    // The listing places entries at columns 1, 19, 37 and 55, which holds only while each one
    // fills exactly 18.
    EXPECT_EQ(shown.size(), 18u) << c.name;
  }
}

// Drive A: holds five visible entries and two hidden ones.
TEST(Listing, FourEntriesALineBetweenTwoRulesThenTheFreeSpace) {
  Session s;
  testing::prepare(s);
  for (const char* name :
       {"ALPHA.INV", "BETA.INV", "GAMMA.DAT", "LONGERNAME.TXT", ".hidden", ".JOB.INV.~A1B2C3"})
    s.write_file(std::string("A:") + name, "x");
  fs::create_directory(s.drive('A') / "OLDJOBS");
  // The keys are only queued here and played by run, so the drive's files have to be in place
  // before run, not before the key.
  s.press(key::f1).type("A");
  s.run();

  EXPECT_EQ(s.text(1, 1, 79), rule);
  EXPECT_EQ(s.cell(1, 1).fg(), testing::frame_fg);
  EXPECT_EQ(s.cell(1, 79).fg(), testing::frame_fg);
  EXPECT_EQ(s.row(2), blank_row);
  EXPECT_EQ(
      s.row(3),
      row_of(
          {{1, "ALPHA   .INV"}, {19, "BETA    .INV"}, {37, "GAMMA   .DAT"}, {55, "LONGERN~.TXT"}}));
  // The fifth visible entry wraps to a second line. Neither name that begins with a dot takes a
  // place.
  EXPECT_EQ(s.row(4), row_of({{1, "OLDJOBS     <DIR>"}}));
  EXPECT_EQ(s.cell(3, 1).fg(), testing::normal_fg);

  struct statvfs st {};
  ASSERT_EQ(::statvfs(s.drive('A').c_str(), &st), 0);
  const std::string free_row = s.row(5);
  ASSERT_EQ(free_row.substr(0, 1), " ");
  // The number starts after one leading space and ends at the next space. With 12 digits, end is
  // 13, and the remaining 67 columns are the 11 of the label and 56 spaces.
  const std::size_t end = free_row.find(' ', 1);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(free_row.substr(end), " Bytes free" + std::string(80 - end - 11, ' '));
  const double shown = std::stod(free_row.substr(1, end - 1));
  // The space open to ordinary users, in bytes. The tolerance below is one percent of the whole
  // file system, not of what is free, so a nearly full disk does not make it tighter.
  const double available = static_cast<double>(st.f_bavail) * static_cast<double>(st.f_frsize);
  // Other tests write beside this one meanwhile.
  EXPECT_NEAR(shown, available, 0.01 * static_cast<double>(st.f_blocks) * st.f_frsize);

  EXPECT_EQ(s.text(6, 1, 79), rule);
  EXPECT_EQ(s.cell(6, 1).fg(), testing::frame_fg);
  EXPECT_EQ(s.row(7), row_of({{1, "Delete any files ? (Y/N)"}}));
  EXPECT_EQ(s.screen().cursor_row(), 8);
  EXPECT_EQ(s.screen().cursor_col(), 1);
}

// Hidden files do not count, so a drive holding only those gives the same error 53 as an empty
// one. F9 appears here only with the drive that is not ready, because saving to an empty drive is
// allowed.
TEST(Listing, AnEmptyFolderAndADriveNotReadyAreErrors) {
  struct Case {
    const char* name;
    Key command;
    const char* drive;
    int error;
  };
  const Case cases[] = {
      {"EmptyForDir", key::f1, "B", 53},     {"OnlyHiddenForLoad", key::f8, "A", 53},
      {"EmptyForLoad", key::f8, "B", 53},    {"NotReadyForDir", key::f1, "D", 71},
      {"NotReadyForSave", key::f9, "D", 71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(SessionOptions{.not_ready_drives = "D"});
    testing::prepare(s);
    s.write_file("A:.hidden", "x");
    s.press(c.command).type(c.drive);
    s.run();
    EXPECT_TRUE(error_shown(s, c.error)) << s.row(25);
  }
}

// Saving can make a new drive's first document: the listing is just the
// free space between the rules, then the name question.
TEST(Listing, AnEmptyDriveCanTakeItsFirstDocument) {
  // This session stops at the name question to check the screen. With no entry lines, everything
  // after the blank row moves up: free space on row 3, rule on row 4, question on row 5.
  Session asked;
  testing::prepare(asked);
  asked.write_file("B:.hidden", "x");
  asked.press(key::f9).type("B").wait(1);
  asked.run();
  EXPECT_EQ(asked.text(1, 1, 79), rule);
  EXPECT_EQ(asked.row(2), blank_row);
  const std::string free_row = asked.row(3);
  EXPECT_EQ(free_row.substr(0, 1), " ");
  EXPECT_NE(free_row.find(" Bytes free"), std::string::npos) << free_row;
  EXPECT_EQ(asked.text(4, 1, 79), rule);
  EXPECT_EQ(asked.text(5, 1, 51), "Enter filename (8 char.Max + 3 char.Max extension):");
  EXPECT_EQ(asked.beeps(), 0);

  // A second session goes through with the save, on a B: without even a hidden file. The name
  // typed in lower case is stored in upper case.
  Session s;
  testing::prepare(s);
  s.program().sheet.customer_name = "Jane Doe";
  s.press(key::f9).type("B").type("first.inv\r").wait(1);
  s.run();
  EXPECT_TRUE(testing::at_main_menu(s));
  EXPECT_FALSE(s.was_shown(25, 1, "Error No."));
  EXPECT_TRUE(s.read_file("B:FIRST.INV").starts_with("\"L\",\"Jane Doe\","));
}

TEST(Listing, OtherKeysAtTheDriveQuestionBeepAndEscLeaves) {
  Session s;
  testing::prepare(s);
  // Three refused keys, E, 1 and F2, make three beeps: a function key counts once, however many
  // bytes its code has.
  s.press(key::f1).type("E1").press(key::f2);
  s.run();
  EXPECT_TRUE(at_drive_question(s));
  EXPECT_EQ(s.beeps(), 3);

  Session esc;
  testing::prepare(esc);
  esc.press(key::f1).press(key::esc);
  esc.run();
  EXPECT_TRUE(testing::at_main_menu(esc));
  EXPECT_EQ(esc.beeps(), 0);
}

// ---- Deletion

TEST(Delete, OneFileGoesWithoutAMessage) {
  Session s;
  testing::prepare(s);
  s.write_file("A:OLD.INV", "x");
  s.write_file("A:KEEP.INV", "x");
  // A small y is taken as yes; the table of guarded names below answers with a capital one.
  s.press(key::f1).type("A").type("y").type("OLD.INV\r").wait(1);
  s.run();
  EXPECT_FALSE(s.has_file("A:OLD.INV"));
  EXPECT_TRUE(s.has_file("A:KEEP.INV"));
  EXPECT_TRUE(testing::at_main_menu(s));
  EXPECT_EQ(s.beeps(), 0);
  EXPECT_FALSE(s.was_shown(25, 1, "Error No."));
}

// Names that are refused beep, and the command starts again at the drive
// question. The extensions compare exactly, so other spellings are deleted,
// unless the name stands for a file that has one. On C:, beside the
// program's own files (all of them: own_files_test).
TEST(Delete, GuardedAndUnsafeNames) {
  struct Case {
    std::string typed;
    std::string file;  // what the name would delete: on C:, or "x" beside the drives' folders
    bool deleted;
  };
  // For example, x.exe is refused because it reaches X.EXE, whose extension is guarded, while
  // main.exe has only a lower-case file of its own and is deleted. INVN.OLD goes too: INVN is
  // guarded as a whole name, not as a beginning.
  const Case cases[] = {
      {"MAIN.EXE", "MAIN.EXE", false},
      {"SETUP.BAT", "SETUP.BAT", false},
      {"X.COM", "X.COM", false},
      {"PROG.BAS", "PROG.BAS", false},
      {"INVSETUP", "INVSETUP", false},
      {"invsetup", "invsetup", false},
      {"Invsetup", "Invsetup", false},
      {"INVN", "INVN", false},
      {"invn", "invn", false},
      {"Invn", "Invn", false},
      {"./INVN", "INVN", false},
      {"SUB/PROG.BAS", "SUB/PROG.BAS", false},
      {"*.INV", "OLD.INV", false},
      {"OLD.IN?", "OLD.INV", false},
      {"", "OLD.INV", false},
      {"OLD.INV" + key::f1.code(), "OLD.INV", false},
      {"../x", "x", false},
      {"SUB/../../x", "x", false},
      {"..\\x", "x", false},
      {"/x", "x", false},
      {"x.exe", "X.EXE", false},
      {"main.exe", "main.exe", true},
      {"InvSetup", "INVSETUP", false},
      {"INVN.OLD", "INVN.OLD", true},
      {"SUB/OLD.INV", "SUB/OLD.INV", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Session s;
    testing::prepare(s);
    // C: is the session's own folder, so a name that climbs out of it would reach x in the parent
    // folder. The file is put there to prove that it survives.
    const fs::path target = c.file == "x" ? s.folder().parent_path() / "x" : s.folder() / c.file;
    // INVSETUP and INVN may already be there with contents the program reads, and must not be
    // replaced by an x.
    if (!fs::exists(target)) testing::put_file(target, "x");
    s.press(key::f1).type("C").type("Y").type(c.typed).type("\r").wait(1);
    s.run();

    EXPECT_EQ(s.beeps(), c.deleted ? 0 : 1);
    EXPECT_EQ(fs::exists(target), !c.deleted);
    // A refusal goes back to the drive question, not to the name question as it does when saving.
    EXPECT_EQ(c.deleted ? testing::at_main_menu(s) : at_drive_question(s), true);
    EXPECT_TRUE(s.has_file("INVSETUP"));
    EXPECT_TRUE(s.has_file("INVN"));
  }
}

// Any answer but yes leaves for the main menu. N and Esc do so silently, while an unexpected key
// beeps once and leaves as well, unlike at the drive question, which stays.
TEST(Delete, AnswersToTheDeleteQuestion) {
  struct Case {
    Key key;
    int beeps;
  };
  const Case cases[] = {{Key('N'), 0}, {Key('n'), 0}, {key::esc, 0}, {Key('X'), 1}, {key::f1, 1}};
  for (const Case& c : cases) {
    Session s;
    testing::prepare(s);
    s.write_file("A:OLD.INV", "x");
    s.press(key::f1).type("A").press(c.key).wait(1);
    s.run();
    EXPECT_TRUE(testing::at_main_menu(s));
    EXPECT_EQ(s.beeps(), c.beeps);
    EXPECT_TRUE(s.has_file("A:OLD.INV"));
  }
}

TEST(Delete, FailuresAreReported) {
  struct Case {
    const char* name;
    const char* typed;
    int error;
  };
  const Case cases[] = {
      {"Missing", "NONE.INV", 53},
      {"Folder", "SUB", 75},
      {"WriteProtected", "OLD.INV", 70},
      {"NoSuchSubfolder", "NOSUB/OLD.INV", 76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Session s;
    testing::prepare(s);
    s.write_file("A:OLD.INV", "x");
    fs::create_directory(s.drive('A') / "SUB");
    // The fault is chosen by the expected error number, so another case expecting 70 would get it
    // too. The other three fail by themselves, on what the folder holds.
    if (c.error == 70) s.disk().fail_remove(DiskError::read_only);
    s.press(key::f1).type("A").type("Y").type(c.typed).type("\r");
    s.run();
    EXPECT_TRUE(error_shown(s, c.error)) << s.row(25);
    // Checked in every case, since a failed deletion must not take a neighbouring file or the
    // folder SUB with it.
    EXPECT_TRUE(s.has_file("A:OLD.INV"));
    EXPECT_TRUE(fs::is_directory(s.drive('A') / "SUB"));
  }
}

}  // namespace
}  // namespace korvane
