// The defaults menu, through the setup menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup_script.h"
#include "support/paper_lines.h"

namespace korvane {
namespace {

using testing::at_setup_menu;
using testing::SetupChange;
using testing::SetupRecord;
using testing::SetupRun;

std::string padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

const char* const item_rows[] = {
    "1) Discount",
    "2) Comment",
    "3) City  sales tax",
    "4) State sales tax",
    "5) Third sales tax",
    "6) Shipping & handling",
    "7) Number of copies to be printed",
    "8) Print cut-and-paste labels & insert",
};

TEST(DefaultsMenu, ShowsTitleRuleAndTheEightItems) {
  SetupRun m;
  m.s.press(key::f5).type("H");
  m.s.run();
  EXPECT_EQ(m.s.row(1), padded("SET UP DEFAULTS FOR YOUR INVOICE PROGRAMS"));
  EXPECT_EQ(m.s.row(2), padded(std::string(79, '\xC4')));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m.s.row(3 + i), padded(item_rows[i])) << i + 1;
  EXPECT_EQ(m.s.row(11), padded(""));
  EXPECT_EQ(m.s.row(12), padded("Press [1-8] or [ESC] for setup menu"));
  for (int row = 13; row <= 25; ++row) EXPECT_EQ(m.s.row(row), padded("")) << row;
}

struct ItemCase {
  std::string key;
  const char* question;
};

class ItemQuestions : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemQuestions, StandAtRow15BelowTheMenu) {
  const ItemCase& c = GetParam();
  SetupRun m;
  m.s.press(key::f5).type("H" + c.key);
  m.s.run();
  EXPECT_EQ(m.s.row(15), padded(c.question));
  EXPECT_EQ(m.s.row(12), padded("Press [1-8] or [ESC] for setup menu"));
}

INSTANTIATE_TEST_SUITE_P(
    Items, ItemQuestions,
    ::testing::Values(
        ItemCase{"1", "Do you want to be prompted for a discount ? (Y/N)"},
        ItemCase{"2", "Do you want to be prompted for a comment change ? (Y/N)"},
        ItemCase{"3", "Do you want CITY sales tax added ? (Y/N)"},
        ItemCase{"4", "Do you want STATE sales tax added ? (Y/N)"},
        ItemCase{"5", "Do you want the THIRD sales tax added ? (Y/N)"},
        ItemCase{"6", "Do you want to be prompted for shipping & handling charges ? (Y/N)"},
        ItemCase{"7", "Do you want to be prompted for 'Number of copies printed' ? (Y/N)"},
        ItemCase{"8", "Do you want to be prompted for 'Print cut-and-paste labels' ? (Y/N)"}),
    [](const auto& param) { return "Item" + param.param.key; });

struct AnswerCase {
  const char* name;
  std::string keys;  // typed after F5 H; the menu is then left with Esc
  SetupChange change;
  int beeps = 0;
};

class DefaultAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(DefaultAnswers, AreSavedWhenTheMenuIsLeft) {
  const AnswerCase& c = GetParam();
  SetupRun m([](SetupRecord& s) {
    s.ask_discount = s.ask_comment = s.add_city_tax = s.add_state_tax = s.add_third_tax =
        s.ask_shipping = s.ask_copies = s.ask_labels = "Y";
    s.default_copies = 2;
    s.auto_labels = "N";
  });
  m.s.press(key::f5).type("H").type(c.keys).press(key::esc);
  m.s.run();
  EXPECT_EQ(m.file(), m.file_with(c.change));
  EXPECT_TRUE(m.saved());
  EXPECT_TRUE(at_setup_menu(m.s));
  EXPECT_EQ(m.s.beeps(), c.beeps);
}

void keep(SetupRecord&) {}

INSTANTIATE_TEST_SUITE_P(
    Answers, DefaultAnswers,
    ::testing::Values(
        // Saved even when nothing changed.
        AnswerCase{"NothingChanged", "", keep},
        AnswerCase{"Discount", "1n", [](SetupRecord& s) { s.ask_discount = "N"; }},
        AnswerCase{"Comment", "2N", [](SetupRecord& s) { s.ask_comment = "N"; }},
        AnswerCase{"CityTax", "3N", [](SetupRecord& s) { s.add_city_tax = "N"; }},
        AnswerCase{"StateTax", "4n", [](SetupRecord& s) { s.add_state_tax = "N"; }},
        AnswerCase{"ThirdTax", "5N", [](SetupRecord& s) { s.add_third_tax = "N"; }},
        AnswerCase{"Shipping", "6N", [](SetupRecord& s) { s.ask_shipping = "N"; }},
        AnswerCase{"SeveralInTurn", "1N3n1y", [](SetupRecord& s) { s.add_city_tax = "N"; }},
        AnswerCase{"CopiesAskedNoFollowUp", "7y", keep},
        AnswerCase{"DefaultCopies", "7N3\r",
                   [](SetupRecord& s) {
                     s.ask_copies = "N";
                     s.default_copies = 3;
                   }},
        // Not checked here: a word gives 0, and the print run then prints none.
        AnswerCase{"DefaultCopiesWordIsZero", "7Nthree\r",
                   [](SetupRecord& s) {
                     s.ask_copies = "N";
                     s.default_copies = 0;
                   }},
        AnswerCase{"LabelsAskedNoFollowUp", "8Y", keep},
        AnswerCase{"AutoLabelsYes", "8Ny",
                   [](SetupRecord& s) {
                     s.ask_labels = "N";
                     s.auto_labels = "Y";
                   }},
        AnswerCase{"AutoLabelsNo", "8NN",
                   [](SetupRecord& s) {
                     s.ask_labels = "N";
                     s.auto_labels = "N";
                   }},
        // Any key answers the follow-up: no beep, stored upper-cased.
        AnswerCase{"AutoLabelsAnyKey", "8Nq",
                   [](SetupRecord& s) {
                     s.ask_labels = "N";
                     s.auto_labels = "Q";
                   }},
        AnswerCase{"AutoLabelsEnter", "8N\r",
                   [](SetupRecord& s) {
                     s.ask_labels = "N";
                     s.auto_labels = "\r";
                   }},
        AnswerCase{"AutoLabelsEsc", "8N\x1b",
                   [](SetupRecord& s) {
                     s.ask_labels = "N";
                     s.auto_labels = "\x1b";
                   }},
        // Esc at a question leaves the item as it was; other keys beep.
        AnswerCase{"EscAtTheQuestion", "1\x1b", keep},
        AnswerCase{"OtherKeysBeep", "9x5q\rn", [](SetupRecord& s) { s.add_third_tax = "N"; }, 4}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(DefaultsMenu, FollowUpsStandAtRow17) {
  SetupRun copies;
  copies.s.press(key::f5).type("H7N");
  copies.s.run();
  EXPECT_EQ(copies.s.row(17), padded("Enter number of copies to be printed: "));
  EXPECT_EQ(copies.s.screen().cursor_row(), 17);
  EXPECT_EQ(copies.s.screen().cursor_col(), 39);

  SetupRun labels;
  labels.s.press(key::f5).type("H8N");
  labels.s.run();
  EXPECT_EQ(labels.s.row(17),
            padded("Do you want labels automatically printed for each customer ? (Y/N)"));
}

// Esc in the copies entry: the setup menu, unsaved, with ask_copies already
// N in memory and the old number of copies; the next completed dialog writes it.
TEST(DefaultsMenu, EscInTheCopiesEntryLeavesWithoutSaving) {
  SetupRun m([](SetupRecord& s) { s.default_copies = 2; });
  m.s.press(key::f5).type("H1N7N5").press(key::esc);
  m.s.run();
  EXPECT_TRUE(at_setup_menu(m.s));
  EXPECT_FALSE(m.saved());
  EXPECT_EQ(m.s.program().setup.ask_copies, "N");
  EXPECT_EQ(m.s.program().setup.default_copies, 2);

  SetupRun later([](SetupRecord& s) { s.default_copies = 2; });
  later.s.press(key::f5).type("H1N7N5").press(key::esc).type("F1");
  later.s.run();
  EXPECT_EQ(later.file(), later.file_with([](SetupRecord& s) {
    s.ask_discount = "N";
    s.ask_copies = "N";
  }));
}

// What the menu stores is what the print run follows: a sheet begun with Use
// Defaults Y prints the stored number of copies without asking; the same
// sheet begun with N asks.
TEST(DefaultsMenu, StoredCopiesPrintUnaskedOnASheetThatTookTheDefaults) {
  struct Case {
    const char* use_defaults;
    const char* questions;  // the answers the sheet then needs
    bool asked;
  };
  for (const Case& c : {Case{"Y", "", false}, Case{"N", "NNNNNN", true}}) {
    SCOPED_TRACE(std::string("Use Defaults ") + c.use_defaults);
    SetupRun m([](SetupRecord& s) {
      s.letterhead_wanted = "N";
      s.ask_discount = s.ask_comment = s.ask_shipping = s.ask_labels = "N";
      s.add_city_tax = s.add_state_tax = "Y";
      s.add_third_tax = "N";
      s.ask_copies = "Y";
      s.default_copies = 1;
      s.auto_labels = "N";
    });
    m.s.press(key::f5).type("H7N3\r").press(key::esc).press(key::esc);
    m.s.type("N").type("Cust\r\r\r").type("Bolt\r1\r5\r").type("N");
    m.s.type(c.use_defaults).type(c.questions);
    m.s.type("  ");  // the page pause, then the edit bar back to the main menu
    // A key typed during the printout would stop it, and the script ends at
    // the first read after its last pause: the pauses outlast the printing.
    m.s.type("P").wait(60);
    if (c.asked) m.s.type("3\r").wait(60).type("N").wait(1);
    m.s.run();

    std::vector<std::string> copies;
    for (const std::string& line : testing::paper_lines(m.s.printer_bytes())) {
      if (line.starts_with("NUMBER")) copies.push_back(line.substr(15));
    }
    EXPECT_EQ(copies, (std::vector<std::string>{"COPY 1 of 3 ", "COPY 2 of 3 ", "COPY 3 of 3 "}));
    EXPECT_EQ(m.s.was_shown(16, 1, "Enter No. of Copies: "), c.asked);
  }
}

}  // namespace
}  // namespace korvane
