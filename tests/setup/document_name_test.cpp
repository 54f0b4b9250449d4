// The line style and document name menus, through the setup menu.
#include <gtest/gtest.h>

#include <string>

#include "records/setup_record.h"
#include "setup_script.h"

namespace korvane {
namespace {

using testing::at_setup_menu;
using testing::Session;
using testing::SetupRecord;
using testing::SetupRun;

// Fills a text out to the full 80-column row, so a comparison also shows stray characters to the
// right of it: "Press 1-4" has 9 characters and gets 71 blanks. The text may have at most 80
// characters, because the subtraction is unsigned and would wrap to a huge count.
std::string padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

// ---- Line style

TEST(LineStyle, ShowsTheFourStylesAndItsQuestion) {
  SetupRun m;
  m.s.press(key::f5).type("F");
  m.s.run();
  EXPECT_EQ(m.s.row(1), padded("1) IBM compatible printer. Use single solid horizontal lines"));
  EXPECT_EQ(m.s.row(2), padded("2) IBM compatible printer. Use double solid horizontal lines"));
  EXPECT_EQ(m.s.row(3), padded("3) Non-compatible printer. Use row of equal (=) signs"));
  EXPECT_EQ(m.s.row(4), padded("4) Non-compatible printer. Use row of dashes (-)"));
  EXPECT_EQ(m.s.row(5), padded(""));
  EXPECT_EQ(m.s.row(6), padded("Press 1-4"));
  // The rest of the screen must be blank, which shows that the setup menu was cleared away before
  // the styles were drawn.
  for (int row = 7; row <= 25; ++row) EXPECT_EQ(m.s.row(row), padded("")) << row;
}

// One style key with the character code it stores and the characters that the long and the short
// rule are then made of. The two can differ: style 2 gives a double long rule over a single short
// one.
struct StyleCase {
  std::string key;
  int character;
  char long_char, short_char;
};

class LineStyles : public ::testing::TestWithParam<StyleCase> {};

// The defaults menu shows the long rule under its title.
TEST_P(LineStyles, SetTheCharacterAndTheRulesItGives) {
  const StyleCase& c = GetParam();
  // Starts from 45 because a record left alone holds 196, the very code style 1 stores; from 196
  // that case would pass even if the key did nothing.
  SetupRun m([](SetupRecord& s) { s.line_style_char = 45; });
  // The style key leads straight back to the setup menu, so the H that follows opens the defaults
  // menu without an Esc between them.
  m.s.press(key::f5).type("F" + c.key).type("H");
  m.s.run();
  EXPECT_EQ(m.file(), m.file_with([&](SetupRecord& s) {
    s.line_style_char = static_cast<std::int16_t>(c.character);
  }));
  EXPECT_EQ(long_rule(m.s.program().setup), std::string(79, c.long_char));
  EXPECT_EQ(short_rule(m.s.program().setup), std::string(10, c.short_char));
  // The rule is 79 characters long, so column 80 stays blank; the two checks before this one ask
  // the rule functions, this one what was drawn.
  EXPECT_EQ(m.s.row(2), std::string(79, c.long_char) + " ");
}

INSTANTIATE_TEST_SUITE_P(Keys, LineStyles,
                         ::testing::Values(StyleCase{"1", 196, '\xC4', '\xC4'},
                                           // The short rule stays single-line.
                                           StyleCase{"2", 205, '\xCD', '\xC4'},
                                           StyleCase{"3", 61, '=', '-'},
                                           StyleCase{"4", 45, '-', '-'}),
                         [](const auto& param) { return "Style" + param.param.key; });

TEST(LineStyle, OtherKeysBeepAndRedrawEscChangesNothing) {
  SetupRun m;
  // 5 and 0 lie just outside the range 1 to 4, and F1 is no character at all. Each of the three
  // beeps once and leaves the menu open; Esc then leaves it without a beep, hence the count of 3.
  m.s.press(key::f5).type("F").type("5").type("0").press(key::f1).press(key::esc);
  m.s.run();
  EXPECT_EQ(m.s.beeps(), 3);
  EXPECT_TRUE(at_setup_menu(m.s));
  EXPECT_FALSE(m.saved());
  EXPECT_EQ(m.s.program().setup.line_style_char, 196);
}

// ---- Document name

TEST(DocumentName, ShowsTheCurrentNameAndTheNineteenChoicesOn24Rows) {
  SetupRun m;
  m.s.press(key::f5).type("G");
  m.s.run();
  // One entry for each screen row, blank rows included, so rows[0] is row 1 and the loop can
  // compare all 25. The arrow characters are hex escapes, which take in every hex digit that
  // follows: a name beginning with A to F right after \x10 would become part of the escape.
  const std::string rows[] = {
      "Press letter for name you want printed at top of document:",
      "CURRENTLY SET TO \x10I N V O I C E\x11",
      "",
      "A) INVOICE",
      "B) STATEMENT",
      "C) PURCHASE ORDER",
      "D) RECEIVER SLIP",
      "E) SALES FORM",
      "F) SALES ORDER",
      "G) WORK ORDER",
      "H) SALES & DELIVERY",
      "I) CREDIT MEMO",
      "J) SERVICE INVOICE",
      "K) SERVICE ORDER",
      "L) SERVICE CALL",
      "M) REQUISITION",
      "N) STOCK REQUEST",
      "O) INVENTORY",
      "P) REPAIR ORDER",
      "Q) PACKING SLIP",
      "R) RECEIPT",
      "S) TYPE YOUR OWN NAME",
      "",
      "PRESS [A-S]",
      "",
  };
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(m.s.row(row), padded(rows[row - 1])) << row;
}

// One menu letter with the spaced-out name for paper and the plain name for the screen that it
// must set together.
struct NameCase {
  std::string key;
  const char* print_name;
  std::size_t length;  // of the print name, counted apart from its text
  const char* screen_name;
};

class PresetNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PresetNames, SetBothNamesAndSave) {
  const NameCase& c = GetParam();
  SetupRun m;
  m.s.press(key::f5).type("G" + c.key);
  m.s.run();
  // Checks the table itself before the program: a blank lost from a spaced name would be hard to
  // see. INVOICE has 7 letters and 6 blanks between them, which makes 13; PURCHASE ORDER has 15
  // and 9 with 3 blanks between the words, which makes 27.
  ASSERT_EQ(std::string(c.print_name).size(), c.length);
  // Compares the whole setup file, so a preset that changed some other field besides the two names
  // would fail here too.
  EXPECT_EQ(m.file(), m.file_with([&](SetupRecord& s) {
    s.print_document_name = c.print_name;
    s.screen_document_name = c.screen_name;
  }));
  EXPECT_TRUE(at_setup_menu(m.s));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PresetNames,
    ::testing::Values(NameCase{"A", "I N V O I C E", 13, "INVOICE"},
                      NameCase{"B", "S T A T E M E N T", 17, "STATEMENT"},
                      NameCase{"C", "P U R C H A S E   O R D E R", 27, "PURCHASE ORDER"},
                      NameCase{"D", "R E C E I V E R   S L I P", 25, "RECEIVER SLIP"},
                      NameCase{"E", "S A L E S   F O R M", 19, "SALES FORM"},
                      NameCase{"F", "S A L E S   O R D E R", 21, "SALES ORDER"},
                      NameCase{"G", "W O R K   O R D E R", 19, "WORK ORDER"},
                      NameCase{"H", "S A L E S  &  D E L I V E R Y", 29, "SALES & DELIVERY"},
                      NameCase{"I", "C R E D I T   M E M O", 21, "CREDIT MEMO"},
                      NameCase{"J", "S E R V I C E   I N V O I C E", 29, "SERVICE INVOICE"},
                      NameCase{"K", "S E R V I C E   O R D E R", 25, "SERVICE ORDER"},
                      NameCase{"L", "S E R V I C E   C A L L", 23, "SERVICE CALL"},
                      NameCase{"M", "R E Q U I S I T I O N", 21, "REQUISITION"},
                      NameCase{"N", "S T O C K   R E Q U E S T", 25, "STOCK REQUEST"},
                      NameCase{"O", "I N V E N T O R Y", 17, "INVENTORY"},
                      NameCase{"P", "R E P A I R   O R D E R", 23, "REPAIR ORDER"},
                      NameCase{"Q", "P A C K I N G   S L I P", 23, "PACKING SLIP"},
                      NameCase{"R", "R E C E I P T", 13, "RECEIPT"},
                      // A lower-case letter chooses like its capital.
                      NameCase{"b", "S T A T E M E N T", 17, "STATEMENT"},
                      NameCase{"r", "R E C E I P T", 13, "RECEIPT"}),
    [](const auto& param) {
      // Lower-case letters come after the capitals in ASCII, so 'b' is named "Lowerb" and 'B'
      // "UpperB"; the two cases for one letter stay easy to tell apart in the test list.
      const char k = param.param.key[0];
      return std::string(k >= 'a' ? "Lower" : "Upper") + k;
    });

TEST(DocumentName, StatementShowsOnTheMainScreenAndInTheDefaultsTitle) {
  SetupRun m;
  // Choosing B returns to the setup menu, and H then opens the defaults menu in the same run, so
  // its title must come from the record in memory as just changed.
  m.s.press(key::f5).type("GB").type("H");
  m.s.run();
  EXPECT_EQ(m.s.row(1), padded("SET UP DEFAULTS FOR YOUR STATEMENT PROGRAMS"));

  SetupRun back;
  // Esc here leaves the setup menu itself, since the choice has already closed the name menu; the
  // main screen is then drawn with the new name.
  back.s.press(key::f5).type("GB").press(key::esc);
  back.s.run();
  EXPECT_EQ(back.s.text(1, 3, 23), "STATEMENT Number: 1001 ");
  EXPECT_EQ(back.s.text(22, 3, 30), "BEING USED AS STATEMENT WRITER");
}

TEST(DocumentName, TheChosenNameIsTheNextRunsName) {
  SetupRun m;
  m.s.press(key::f5).type("GO").press(key::esc).type("Q");
  m.s.run();
  // Without a real end of the program the second session would prove nothing about a restart, so
  // the test stops here if Q did not quit.
  ASSERT_TRUE(m.s.ended());
  Session next;
  // Only the setup file is carried over from the first run; the serial number file is written
  // afresh. The name can therefore reach the second session through the saved file alone.
  next.write_file("INVSETUP", m.file());
  next.write_file("INVN", "1001\r\n");
  next.run();
  EXPECT_EQ(next.text(1, 3, 17), "INVENTORY Number:");
  EXPECT_EQ(next.program().setup.print_document_name, "I N V E N T O R Y");
}

TEST(DocumentName, OtherKeysBeepAndRedrawEscChangesNothing) {
  SetupRun m;
  // T is the first letter past the last choice, S. It, the digit and the function key beep once
  // each, and the menu stays open for the Esc that follows.
  m.s.press(key::f5).type("G").type("T").type("1").press(key::f2).press(key::esc);
  m.s.run();
  EXPECT_EQ(m.s.beeps(), 3);
  EXPECT_TRUE(at_setup_menu(m.s));
  EXPECT_FALSE(m.saved());
}

TEST(OwnName, AsksForBothNamesAtTheirRowsAndColumns) {
  SetupRun m;
  // The script stops after the first Enter, so the screen is caught while the second name is being
  // asked for and the first question and its answer still stand above it.
  m.s.press(key::f5).type("Gs").type("Rental\r");
  m.s.run();
  EXPECT_EQ(m.s.row(1),
            padded("Enter your own name for printout of document up to 29 characters:"));
  EXPECT_EQ(m.s.row(3), padded("\x10Rental"));
  EXPECT_EQ(m.s.row(6),
            padded("Enter your own document name for screen display up to 16 characters:"));
  EXPECT_EQ(m.s.row(8), padded("\x10"));
  EXPECT_EQ(m.s.screen().cursor_row(), 8);
  // The arrow takes column 1, so typing starts in column 2.
  EXPECT_EQ(m.s.screen().cursor_col(), 2);
}

// The keys typed for each name, what must be stored for them, and the beeps heard over both
// entries together.
struct OwnCase {
  const char* name;
  std::string print_typed, screen_typed;
  std::string print_name, screen_name;
  int beeps;
};

class OwnNames : public ::testing::TestWithParam<OwnCase> {};

TEST_P(OwnNames, AreStoredAsTypedWithinTheirLengths) {
  const OwnCase& c = GetParam();
  SetupRun m;
  // A pause before each Enter: the key read after a refused one is dropped too.
  m.s.press(key::f5).type("GS").type(c.print_typed).wait(0.5).type("\r");
  m.s.type(c.screen_typed).wait(0.5).type("\r");
  m.s.run();
  EXPECT_EQ(m.file(), m.file_with([&](SetupRecord& s) {
    s.print_document_name = c.print_name;
    s.screen_document_name = c.screen_name;
  }));
  // A character past the limit beeps and is dropped, while those before it are kept. In
  // OneMoreRefused the 30th p and the 17th s are refused, one beep in each entry, so 2 in all.
  EXPECT_EQ(m.s.beeps(), c.beeps);
  EXPECT_TRUE(at_setup_menu(m.s));
}

INSTANTIATE_TEST_SUITE_P(
    Typed, OwnNames,
    ::testing::Values(OwnCase{"LowerCaseKept", "r e n t a l", "Rental", "r e n t a l", "Rental", 0},
                      OwnCase{"EnterAloneGivesEmptyNames", "", "", "", "", 0},
                      OwnCase{"FullLengthsTaken", std::string(29, 'p'), std::string(16, 's'),
                              std::string(29, 'p'), std::string(16, 's'), 0},
                      OwnCase{"OneMoreRefused", std::string(30, 'p'), std::string(17, 's'),
                              std::string(29, 'p'), std::string(16, 's'), 2}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(OwnName, EscInTheScreenNameKeepsThePrintNameUnsavedUntilTheNextSave) {
  SetupRun m;
  // The first Enter puts the print name into the record in memory at once; Esc in the second entry
  // drops the "Hi" typed there but doesn't take the print name back.
  m.s.press(key::f5).type("GS").type("H I R E\r").type("Hi").press(key::esc);
  m.s.run();
  EXPECT_TRUE(at_setup_menu(m.s));
  EXPECT_FALSE(m.saved());
  EXPECT_EQ(m.s.program().setup.print_document_name, "H I R E");
  EXPECT_EQ(m.s.program().setup.screen_document_name, "INVOICE");

  SetupRun later;
  // F1 chooses line style 1, which saves the whole record and with it the print name left waiting
  // in memory. The style is already 196, so the print name is the only difference expected in the
  // file.
  later.s.press(key::f5).type("GS").type("H I R E\r").press(key::esc).type("F1");
  later.s.run();
  EXPECT_EQ(later.file(),
            later.file_with([](SetupRecord& s) { s.print_document_name = "H I R E"; }));
}

}  // namespace
}  // namespace korvane
