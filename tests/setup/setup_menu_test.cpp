// The setup menu: its screen, its dispatch, and where Esc leads.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "setup_script.h"

namespace korvane {
namespace {

using testing::at_main_menu;
using testing::at_setup_menu;
using testing::SessionOptions;
using testing::SetupRecord;
using testing::SetupRun;

const std::vector<std::string> menu_rows = {
    "A) Sales Tax",
    "B) Letter Head",
    "C) Default Comment",
    "D) Disclaimer/Disclosure",
    "E) Set top margin",
    "F) Horizontal line style",
    "G) Name of document",
    "H) Default menu",
    "I) Change letterhead type style",
    "J) Set tab for letterhead",
    "--------------------------------",
    "Select [A-J] or [ESC] for Menu",
};

TEST(SetupMenu, F5ShowsTheTwelveLinesOnACleanScreenWithInSetupOn) {
  SetupRun m([](SetupRecord& s) { s.colour_scheme = "2"; });
  m.s.press(key::f5);
  m.s.run();
  for (int row = 1; row <= 25; ++row) {
    const std::string want = row <= 12 ? menu_rows[row - 1] : "";
    EXPECT_EQ(m.s.row(row), want + std::string(80 - want.size(), ' ')) << "row " << row;
  }
  EXPECT_TRUE(m.s.program().state.in_setup);
  // Cleared in the normal pair of scheme 2, whatever pair the main menu left current.
  for (const auto& [row, col] : {std::pair{1, 1}, std::pair{13, 40}, std::pair{25, 80}}) {
    EXPECT_EQ(m.s.cell(row, col).fg(), 15);
    EXPECT_EQ(m.s.cell(row, col).bg(), 1);
  }
}

struct EntryCase {
  const char* name;
  std::string key;
  int row, col;
  const char* first_text;  // what the entry's first screen shows there
};

class SetupEntries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(SetupEntries, EachLetterInEitherCaseOpensItsDialog) {
  const EntryCase& c = GetParam();
  SetupRun m;
  m.s.press(key::f5).type(c.key);
  m.s.run();
  EXPECT_EQ(m.s.text(c.row, c.col, static_cast<int>(std::string(c.first_text).size())),
            c.first_text);
  EXPECT_EQ(m.s.beeps(), 0);
  EXPECT_TRUE(m.s.program().state.in_setup);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SetupEntries,
    ::testing::Values(
        EntryCase{"A", "A", 1, 1, "Enter your CITY sales tax"},
        EntryCase{"a", "a", 1, 1, "Enter your CITY sales tax"},
        EntryCase{"B", "B", 1, 1, "Do you want your company letterhead printed ? (Y/N) "},
        EntryCase{"b", "b", 1, 1, "Do you want your company letterhead printed ? (Y/N) "},
        EntryCase{"C", "C", 1, 1, "Enter your default comment line or [ESC] if ok:"},
        EntryCase{"c", "c", 1, 1, "Enter your default comment line or [ESC] if ok:"},
        EntryCase{"D", "D", 1, 1, "DISCLAIMER STATEMENT"},
        EntryCase{"d", "d", 1, 1, "DISCLAIMER STATEMENT"},
        EntryCase{"E", "E", 1, 1, "Do you want printer to form feed 6 spaces"},
        EntryCase{"e", "e", 1, 1, "Do you want printer to form feed 6 spaces"},
        EntryCase{"F", "F", 6, 1, "Press 1-4"}, EntryCase{"f", "f", 6, 1, "Press 1-4"},
        EntryCase{"G", "G", 24, 1, "PRESS [A-S]"}, EntryCase{"g", "g", 24, 1, "PRESS [A-S]"},
        EntryCase{"H", "H", 1, 1, "SET UP DEFAULTS FOR YOUR INVOICE PROGRAMS"},
        EntryCase{"h", "h", 1, 1, "SET UP DEFAULTS FOR YOUR INVOICE PROGRAMS"},
        // The start setup wants a letterhead.
        EntryCase{"I", "I", 1, 1, "Do you want your company name and address printed"},
        EntryCase{"i", "i", 1, 1, "Do you want your company name and address printed"},
        EntryCase{"J", "J", 1, 1, "Enter TAB for letterhead (31-5O): "},
        EntryCase{"j", "j", 1, 1, "Enter TAB for letterhead (31-5O): "}),
    [](const auto& param) {
      const std::string name = param.param.name;
      return (name[0] >= 'a' ? "Lower" : "Upper") + name;
    });

// The menu stays as it is and waits for another key.
TEST(SetupMenu, AKeyTheMenuDoesNotOfferBeepsAndTheMenuStays) {
  for (const Key k : {Key('K'), Key('1'), Key(' '), key::enter, key::f1, key::f5, key::up}) {
    SetupRun m;
    m.s.press(key::f5).press(k).type("a");
    m.s.run();
    EXPECT_EQ(m.s.beeps(), 1) << k.code();
    // The next key is still the menu's.
    EXPECT_EQ(m.s.text(1, 1, 25), "Enter your CITY sales tax") << k.code();
  }
}

TEST(SetupMenu, IWithoutALetterheadSaysSoForTwoSecondsThenTheMenu) {
  for (const char* wanted : {"N", "n"}) {
    SetupRun m([&](SetupRecord& s) { s.letterhead_wanted = wanted; });
    m.s.press(key::f5).type("i");
    m.s.run();
    EXPECT_TRUE(m.s.was_shown(12, 25, "Please type a letterhead first")) << wanted;
    EXPECT_EQ(m.s.beeps(), 1) << wanted;
    EXPECT_GE(m.s.clock_seconds() - 10 * 3600, 2.0) << wanted;
    EXPECT_TRUE(at_setup_menu(m.s)) << wanted;
    EXPECT_EQ(m.file(), m.start_file()) << wanted;
  }
}

TEST(SetupMenu, IWithALetterheadInEitherCaseOpensTheTypeStyleQuestion) {
  for (const char* wanted : {"Y", "y"}) {
    SetupRun m([&](SetupRecord& s) { s.letterhead_wanted = wanted; });
    m.s.press(key::f5).type("I");
    m.s.run();
    EXPECT_EQ(m.s.text(2, 1, 49), "characters? (Y/N)  (For dot matrix printers only)") << wanted;
    EXPECT_EQ(m.s.beeps(), 0) << wanted;
  }
}

// A letterhead answer that is neither yes nor no: I is a key like any the
// menu does not offer.
TEST(SetupMenu, IWithAnOddLetterheadAnswerBeepsAndTheMenuStays) {
  SetupRun m([](SetupRecord& s) { s.letterhead_wanted = "X"; });
  m.s.press(key::f5).type("I").type("a");
  m.s.run();
  EXPECT_EQ(m.s.beeps(), 1);
  EXPECT_FALSE(m.s.was_shown(12, 25, "Please type a letterhead first"));
  EXPECT_EQ(m.s.text(1, 1, 25), "Enter your CITY sales tax");
}

TEST(SetupMenu, EscAtTheMenuLeadsToTheMainMenuWhereEscInAFieldStaysThere) {
  SetupRun m;
  m.s.press(key::f5).press(key::esc).type("N").type("Jane").press(key::esc);
  m.s.run();
  EXPECT_TRUE(at_main_menu(m.s));
  // Nothing was saved, and the abandoned field was not stored.
  EXPECT_EQ(m.file(), m.start_file());
  EXPECT_EQ(m.s.program().sheet.customer_name, "");
}

TEST(SetupMenu, EscInADialogFieldLeadsBackToTheSetupMenu) {
  SetupRun m;
  m.s.press(key::f5).type("C").type("Net 30").press(key::esc);
  m.s.run();
  EXPECT_TRUE(at_setup_menu(m.s));
  EXPECT_EQ(m.file(), m.start_file());
  EXPECT_FALSE(m.saved());
}

// A save that fails is reported and leads to the main menu; from then on Esc
// in a field leads there too, and the setup record keeps the new value.
TEST(SetupMenu, AFailedSaveEndsInTheMainMenuWithInSetupOff) {
  SetupRun m({}, SessionOptions{.fail_writes_with = 61});
  m.s.press(key::f5).type("C").type("Net 30\r");
  m.s.wait(1).type("\r").type("N").press(key::esc);
  m.s.run();
  EXPECT_TRUE(m.s.was_shown(25, 1, "Error No. 61 has occured. [ENTER] for menu: "));
  EXPECT_TRUE(at_main_menu(m.s));
  EXPECT_EQ(m.s.program().setup.default_comment, "Net 30");
  EXPECT_EQ(m.file(), m.start_file());
}

}  // namespace
}  // namespace korvane
