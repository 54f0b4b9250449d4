// The sales taxes, company texts, default comment and disclaimer dialogs,
// through the setup menu (and, for the company texts, on their own).
#include "setup/text_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "setup_script.h"

namespace korvane {
namespace {

using testing::at_setup_menu;
using testing::SetupChange;
using testing::SetupRecord;
using testing::SetupRun;

// These codes take one screen column each. On the screens below, an answer typed right after the
// pointer in column 1 therefore begins in column 2.
const std::string pointer_right = "\x10";
const std::string pointer_left = "\x11";

// Fills a text out to the full 80-column row, so that a comparison also catches characters left
// standing to its right. The text may have at most 80 characters, because the count is unsigned
// and a longer text would wrap it round to a huge length.
std::string padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

// Rows that must hold exactly these texts; every other row of the screen blank.
using Rows = std::vector<std::pair<int, std::string>>;

// Starts each of the 25 rows from an empty text, so a row missing from the list has to be 80
// blanks. A remnant of the menu the dialog was opened from fails the test just like a wrong prompt
// does. If a row is listed twice, the later entry counts.
void expect_screen(testing::Session& s, const Rows& rows) {
  for (int row = 1; row <= 25; ++row) {
    std::string want;
    for (const auto& [r, text] : rows) {
      if (r == row) want = text;
    }
    EXPECT_EQ(s.row(row), padded(want)) << "row " << row;
  }
}

// One dialog stopped while it waits for input, with the whole screen it should show at that
// moment.
struct ScreenCase {
  // Becomes part of the test's name, so it has to be unique within the suite and made of letters
  // and digits.
  const char* name;
  std::string keys;  // typed after F5
  Rows rows;
  // Row and column count from 1 and give the place of the next character. In DisclaimerLines the
  // pointer is in column 1 and "four" fills columns 2 to 5, so the cursor is expected in column 6.
  int cursor_row, cursor_col;  // where the answer begins
};

class DialogScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(DialogScreens, ShowTheirTextsAndTakeTheAnswerWhereTheyShould) {
  const ScreenCase& c = GetParam();
  SetupRun m([](SetupRecord& s) {
    s.third_tax_rate = 0.01f;
    s.disclaimer_1 = "All sales final.";
    s.disclaimer_3 = "Returns within 30 days.";
  });
  m.s.press(key::f5).type(c.keys);
  m.s.run();
  expect_screen(m.s, c.rows);
  EXPECT_EQ(m.s.screen().cursor_row(), c.cursor_row);
  EXPECT_EQ(m.s.screen().cursor_col(), c.cursor_col);
}

// The blank at the end counts: the prompt is 67 characters long, which puts the answer in column
// 68. The state prompt has one letter more, hence column 69.
const std::string city_prompt =
    "Enter your CITY sales tax in decimal value or [OK] to leave as is: ";
const std::string state_prompt =
    "Enter your STATE sales tax in decimal value or [OK] to leave as is: ";
// The third tax has two questions, one for its name and one for its rate. They differ in their
// first line and share the second, which is 30 characters long including its final blank.
const std::string name_line_1 =
    "Enter NAME for THIRD sales tax (County, Federal, Etc), [ENTER] only if none,";
const std::string name_line_2 = "or enter [OK] to leave as is: ";
const std::string rate_line_1 =
    "Enter THIRD Sales Tax, if any, in decimal value, [ENTER] only if none,";
// The box edge is 55 columns wide: a corner, 53 bars and a corner. Only this top edge is expected
// on the comment screen, with the answer starting on the row below it in column 1.
const std::string box_top_53 = "\xDA" + std::string(53, '\xC4') + "\xBF";

// Each tax question is reached by answering the ones before it with ok. After the 30 characters of
// the shared line, the name question has a pointer in column 31 and a blank, so its answer starts
// in column 33; the rate question has neither and starts in column 31. In the keys of
// DisclaimerLines, "DNone" is D for the menu, N for the choice and then the text "one".
INSTANTIATE_TEST_SUITE_P(
    Screens, DialogScreens,
    ::testing::Values(
        ScreenCase{"CityTax", "A", {{1, city_prompt}, {3, "Currently set to: $   0.070"}}, 1, 68},
        ScreenCase{
            "StateTax", "Aok\r", {{1, state_prompt}, {3, "Currently set to: $   0.050"}}, 1, 69},
        ScreenCase{"ThirdTaxName",
                   "Aok\rok\r",
                   {{1, name_line_1},
                    {2, name_line_2 + pointer_right},
                    {4, "Currently named: " + pointer_right + " COUNTY " + pointer_left}},
                   2,
                   33},
        // The rate question joins the name's screen.
        ScreenCase{"ThirdTaxRate",
                   "Aok\rok\rok\r",
                   {{1, name_line_1},
                    {2, name_line_2 + pointer_right + " ok"},
                    {4, "Currently named: " + pointer_right + " COUNTY " + pointer_left},
                    {9, rate_line_1},
                    {10, name_line_2},
                    {12, "Currently set to: $   0.010"}},
                   10,
                   31},
        ScreenCase{"DefaultComment",
                   "C",
                   {{1, "Enter your default comment line or [ESC] if ok:"},
                    {3, "Currently " + pointer_right + " Thank you for your order " + pointer_left},
                    {5, box_top_53}},
                   6,
                   1},
        // Line 1 alone decides: line 3 is listed with the others.
        ScreenCase{"DisclaimerListed",
                   "D",
                   {{1, "Your current statement at the bottom of form reads:"},
                    {3, "All sales final."},
                    {5, "Returns within 30 days."},
                    {8, "DISCLAIMER STATEMENT"},
                    {9, std::string(60, '-')},
                    {10, "Press [N] to type new disclaimer"},
                    {11, "Press [D] to delete existing disclaimer"},
                    {12, "Press [ESC] if existing disclaimer is ok"}},
                   13,
                   1},
        // The four prompts below the choice, each answer on the row after its prompt.
        ScreenCase{"DisclaimerLines",
                   "DNone\rtwo\rthree\rfour",
                   {{1, "Your current statement at the bottom of form reads:"},
                    {3, "All sales final."},
                    {5, "Returns within 30 days."},
                    {8, "DISCLAIMER STATEMENT"},
                    {9, std::string(60, '-')},
                    {10, "Press [N] to type new disclaimer"},
                    {11, "Press [D] to delete existing disclaimer"},
                    {12, "Press [ESC] if existing disclaimer is ok"},
                    {14, "Enter line 1 of 4 of DISCLAIMER/DISCLOSURE, or [ENTER] only if none:"},
                    {15, pointer_right + "one"},
                    {17, "Enter line 2 of 4 of DISCLAIMER/DISCLOSURE, or [ENTER] only if none:"},
                    {18, pointer_right + "two"},
                    {20, "Enter line 3 of 4 of DISCLAIMER/DISCLOSURE, or [ENTER] only if none:"},
                    {21, pointer_right + "three"},
                    {23, "Enter line 4 of 4 of DISCLAIMER/DISCLOSURE, or [ENTER] only if none:"},
                    {24, pointer_right + "four"}},
                   24,
                   6}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Disclaimer, WithoutAFirstLineNothingIsListedOrOfferedForDeletion) {
  SetupRun m([](SetupRecord& s) { s.disclaimer_2 = "Second line only"; });
  m.s.press(key::f5).type("DN");
  m.s.run();
  expect_screen(m.s, {{1, "DISCLAIMER STATEMENT"},
                      {2, std::string(60, '-')},
                      {3, "Press [N] to type new disclaimer"},
                      {4, "Press [ESC] if no disclaimer needed"},
                      {6, "Enter line 1 of 4 of DISCLAIMER/DISCLOSURE, or [ENTER] only if none:"},
                      {7, pointer_right}});
  EXPECT_EQ(m.s.screen().cursor_col(), 2);
  // N empties every line at once.
  EXPECT_EQ(m.s.program().setup.disclaimer_2, "");
}

// ---- Answers and the file afterwards.

struct AnswerCase {
  // A dialog answered to its end, and the difference it should make to the setup file.
  const char* name;
  std::string keys;  // typed after F5
  // Applied to the start record to get the expected file, so it names just the items that differ
  // from the start.
  SetupChange change;
};

class DialogAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(DialogAnswers, AreSavedAndTheSetupMenuFollows) {
  const AnswerCase& c = GetParam();
  SetupRun m([](SetupRecord& s) {
    s.third_tax_rate = 0.01f;
    s.disclaimer_1 = "All sales final.";
    s.disclaimer_2 = "No refunds.";
  });
  m.s.press(key::f5).type(c.keys);
  m.s.run();
  EXPECT_EQ(m.file(), m.file_with(c.change));
  EXPECT_TRUE(m.saved());
  EXPECT_TRUE(at_setup_menu(m.s));
  EXPECT_EQ(m.s.beeps(), 0);
}

// The change that changes nothing, for cases whose expected record equals the start record.
void keep(SetupRecord&) {}

// The tax dialog asks for city rate, state rate, third name and third rate in that order, and
// saves after the fourth. A case about a single tax thus still needs four Enters, with ok for the
// rest. Only the whole word ok, in any case, keeps a value; "okay" is read as a number and gives
// zero, as "none" does.
INSTANTIATE_TEST_SUITE_P(
    Answers, DialogAnswers,
    ::testing::Values(
        AnswerCase{"TaxesAllKeptWithOkInAnyCase", "Aok\rOK\rOk\roK\r", keep},
        AnswerCase{"CityTaxTyped", "A.0725\rok\rok\rok\r",
                   [](SetupRecord& s) { s.city_tax_rate = 0.0725f; }},
        AnswerCase{"CityTaxEnterAloneIsZero", "A\rok\rok\rok\r",
                   [](SetupRecord& s) { s.city_tax_rate = 0; }},
        AnswerCase{"CityTaxWordIsZero", "Anone\rok\rok\rok\r",
                   [](SetupRecord& s) { s.city_tax_rate = 0; }},
        AnswerCase{"OkayIsNoOk", "Aokay\rok\rok\rok\r",
                   [](SetupRecord& s) { s.city_tax_rate = 0; }},
        AnswerCase{"StateTaxTyped", "Aok\r.06\rok\rok\r",
                   [](SetupRecord& s) { s.state_tax_rate = 0.06f; }},
        AnswerCase{"ThirdTaxNameUpperCased", "Aok\rok\rcounty Fed\rok\r",
                   [](SetupRecord& s) { s.third_tax_name = "COUNTY FED"; }},
        AnswerCase{"ThirdTaxNameEnterAloneMeansNone", "Aok\rok\r\rok\r",
                   [](SetupRecord& s) { s.third_tax_name = ""; }},
        AnswerCase{"ThirdTaxRateTyped", "Aok\rok\rok\r.015\r",
                   [](SetupRecord& s) { s.third_tax_rate = 0.015f; }},
        AnswerCase{"ThirdTaxRateEnterAloneIsZero", "Aok\rok\rok\r\r",
                   [](SetupRecord& s) { s.third_tax_rate = 0; }},
        AnswerCase{"CommentTyped", "CNet 30 days\r",
                   [](SetupRecord& s) { s.default_comment = "Net 30 days"; }},
        AnswerCase{"CommentEnterAloneEmpties", "C\r",
                   [](SetupRecord& s) { s.default_comment = ""; }},
        // Here ok is a comment like any other: Esc is how to keep the old one.
        AnswerCase{"CommentOkIsTaken", "Cok\r", [](SetupRecord& s) { s.default_comment = "ok"; }},
        AnswerCase{"DisclaimerTyped", "DnOne\r\rThree\r\r",
                   [](SetupRecord& s) {
                     s.disclaimer_1 = "One";
                     s.disclaimer_2 = "";
                     s.disclaimer_3 = "Three";
                   }},
        AnswerCase{"DisclaimerDeleted", "Dd",
                   [](SetupRecord& s) {
                     s.disclaimer_1 = "";
                     s.disclaimer_2 = "";
                   }},
        AnswerCase{"DisclaimerOf77Characters", "DN" + std::string(77, 'x') + "\r\r\r\r",
                   [](SetupRecord& s) {
                     // The longest line the field accepts: behind the pointer in column 1 it fills
                     // columns 2 to 78.
                     s.disclaimer_1 = std::string(77, 'x');
                     s.disclaimer_2 = "";
                   }}),
    [](const auto& param) { return std::string(param.param.name); });

// Starts from a record with an empty name, which is what Enter alone stores, and stops at the name
// question. The row that would otherwise name the tax must say that it is not used.
TEST(SalesTaxes, ANameLeftEmptyIsShownAsNotUsedTheNextTime) {
  SetupRun m([](SetupRecord& s) { s.third_tax_name = ""; });
  m.s.press(key::f5).type("Aok\rok\r");
  m.s.run();
  EXPECT_EQ(m.s.row(4), padded("Currently not used"));
}

TEST(Disclaimer, The78thCharacterIsRefused) {
  SetupRun m;
  // The key read after the refused one is dropped too: a pause comes first.
  m.s.press(key::f5).type("DN" + std::string(78, 'y')).wait(0.5).type("\r\r\r\r");
  m.s.run();
  // One beep for 78 keys means that the first 77 were all accepted; the file then shows that the
  // line was kept at 77 and not discarded.
  EXPECT_EQ(m.s.beeps(), 1);
  EXPECT_EQ(m.file(), m.file_with([](SetupRecord& s) { s.disclaimer_1 = std::string(77, 'y'); }));
}

// Line 1 alone decides whether a disclaimer is listed, yet D clears all four.
TEST(Disclaimer, DDeletesADisclaimerWhoseFirstLineIsEmpty) {
  SetupRun m([](SetupRecord& s) {
    s.disclaimer_2 = "Hidden two";
    s.disclaimer_4 = "Hidden four";
  });
  // The first D is the menu's key for this dialog and the second is the choice inside it, which
  // works although the screen does not list it here.
  m.s.press(key::f5).type("D").type("D");
  m.s.run();
  EXPECT_TRUE(m.saved());
  EXPECT_EQ(m.file(), m.file_with([](SetupRecord& s) {
    s.disclaimer_2 = "";
    s.disclaimer_4 = "";
  }));
}

TEST(Disclaimer, EscAtTheChoiceKeepsItAndOtherKeysBeep) {
  SetupRun m([](SetupRecord& s) { s.disclaimer_1 = "All sales final."; });
  m.s.press(key::f5).type("D").type("x").press(key::enter).press(key::esc);
  m.s.run();
  // The x and Enter beep once each, and the choice goes on waiting; Esc ends it without a beep.
  EXPECT_EQ(m.s.beeps(), 2);
  EXPECT_TRUE(at_setup_menu(m.s));
  EXPECT_FALSE(m.saved());
  EXPECT_EQ(m.s.program().setup.disclaimer_1, "All sales final.");
}

// The sheet's own comment is the one shown; the answer replaces both.
TEST(DefaultComment, ShowsTheSheetsCommentAndSetsBoth) {
  SetupRun m;
  // The dialog is called directly here, without F5 and the menu, so the record is put in place by
  // hand.
  m.s.program().setup = m.start;
  m.s.program().sheet.comment = "PO 4711";
  m.s.wait(0.5).type("Cash only\r");
  ASSERT_TRUE(m.s.call([](Program& p) { edit_default_comment(p); }));
  // Looks for a text shown at some time during the call, since the dialog has already finished
  // when this is checked.
  EXPECT_TRUE(m.s.was_shown(3, 1, "Currently " + pointer_right + " PO 4711 " + pointer_left));
  EXPECT_EQ(m.s.program().sheet.comment, "Cash only");
  EXPECT_EQ(m.s.program().setup.default_comment, "Cash only");
}

// ---- Esc inside a field: the setup menu, nothing saved, earlier answers of
// the same dialog kept in memory and written by the next completed dialog.

struct EscCase {
  // A dialog broken off in the middle, and what its completed answers should leave behind in
  // memory.
  const char* name;
  // The last answer has no Enter after it, so Esc meets it half typed, or meets a question not yet
  // answered.
  std::string keys;  // typed after F5, then Esc
  SetupChange kept;
};

class EscInAField : public ::testing::TestWithParam<EscCase> {};

// Runs the same keys twice. The first run stops after Esc and checks that memory has the completed
// answers while the file is untouched. The second goes on to complete another dialog, whose save
// writes the whole record and so carries those answers into the file.
TEST_P(EscInAField, LeadsToTheSetupMenuKeepingWhatWasAnswered) {
  const EscCase& c = GetParam();
  const auto start = [](SetupRecord& s) {
    s.disclaimer_1 = "All sales final.";
    s.disclaimer_3 = "Old three";
    s.disclaimer_4 = "Old four";
  };
  {
    SetupRun m(start);
    m.s.press(key::f5).type(c.keys).press(key::esc);
    m.s.run();
    EXPECT_TRUE(at_setup_menu(m.s));
    EXPECT_FALSE(m.saved());
    EXPECT_EQ(m.file(), m.start_file());
    SetupRecord want = m.start;
    c.kept(want);
    // Both records are turned into file text first, so one comparison covers every item that is
    // written to the file.
    EXPECT_EQ(testing::setup_file_of(m.s.program().setup), testing::setup_file_of(want));
  }
  {
    // Line style 1 is the one already set: the save writes only what was kept.
    SetupRun m(start);
    // After Esc the setup menu is waiting again, so F is its key for the line style dialog and 1
    // is the answer there.
    m.s.press(key::f5).type(c.keys).press(key::esc).type("F1");
    m.s.run();
    EXPECT_EQ(m.file(), m.file_with(c.kept));
  }
}

// An answer counts once its Enter is typed. In StateTax, "A.0725\r.01" followed by Esc keeps the
// city rate of 0.0725 and drops the .01. The letterhead answer is a single key and is stored at
// once, as typed, which is why a small y shows up in the record.
INSTANTIATE_TEST_SUITE_P(
    Fields, EscInAField,
    ::testing::Values(
        EscCase{"CityTax", "A.09", keep},
        EscCase{"StateTax", "A.0725\r.01", [](SetupRecord& s) { s.city_tax_rate = 0.0725f; }},
        EscCase{"ThirdTaxName", "A.0725\r.06\rstate",
                [](SetupRecord& s) {
                  s.city_tax_rate = 0.0725f;
                  s.state_tax_rate = 0.06f;
                }},
        EscCase{"ThirdTaxRate", "Aok\rok\rfed\r.5",
                [](SetupRecord& s) { s.third_tax_name = "FED"; }},
        EscCase{"DefaultComment", "CCash only", keep},
        EscCase{"CompanyName", "ByBolt", [](SetupRecord& s) { s.letterhead_wanted = "y"; }},
        EscCase{"CompanyStreet", "ByBolt Bros\r9 Elm",
                [](SetupRecord& s) {
                  s.letterhead_wanted = "y";
                  s.company_name = "Bolt Bros";
                }},
        // The type style question is a single key: Esc there ends B too.
        EscCase{"AfterTheCompanyTexts", "BY\r\rok\rok\r",
                [](SetupRecord& s) {
                  // The two bare Enters empty name and street; the two oks after them leave the
                  // city line and the phone number alone.
                  s.company_name = "";
                  s.company_street = "";
                }},
        EscCase{"DisclaimerLine3", "DNone\rtwo\rthr",
                // N emptied the lines not reached.
                [](SetupRecord& s) {
                  s.disclaimer_1 = "one";
                  s.disclaimer_2 = "two";
                  // Old text stood here and the new one was still being typed when Esc came, so
                  // neither the old nor the new text remains.
                  s.disclaimer_3 = "";
                  s.disclaimer_4 = "";
                }}),
    [](const auto& param) { return std::string(param.param.name); });

// ---- The company texts: setup B after a Y (or y) to the letterhead question,
// followed by the type style question.

TEST(CompanyTexts, EachStepShowsItsValueOrBlankMessageAndItsPrompt) {
  // The entry at index n is the screen after n answers. Name and city line are emptied below while
  // street and phone keep their values, so the four steps cover both the blank message and the
  // current value. The wording of the blank message differs from text to text.
  const std::vector<Rows> steps = {
      {{1, "Company name is blank !"},
       {3, "Enter new company name or enter [OK] to leave as is, or [ENTER] only for none:"},
       {5, pointer_right}},
      {{1, "Current street address is: 12 Main St"},
       {3, "Enter company address or enter [OK] to leave as is, or [ENTER] only for none:"},
       {5, pointer_right}},
      {{1, "CURRENT CITY, STATE & ZIP IS BLANK!!"},
       {3, "Enter City, State and Zip, enter [OK] to leave as is, or [ENTER] only for none:"},
       {5, pointer_right}},
      {{1, "Current phone no. is: 555-0100"},
       {3, "Enter company phone no. or enter [OK] to leave as is, or [ENTER] only for none:"},
       {5, pointer_right}},
  };
  // Every step gets a session of its own, which answers ok to the questions before it. For the
  // city line that is two oks, after which the screen must hold that step alone, with nothing left
  // of the earlier ones.
  for (std::size_t done = 0; done < steps.size(); ++done) {
    SCOPED_TRACE("step " + std::to_string(done + 1));
    SetupRun m([](SetupRecord& s) {
      s.company_name = "";
      s.company_city_state_zip = "";
    });
    // Alternates the case of the answer, so that Y and y are both seen to open the texts.
    m.s.press(key::f5).type(done % 2 ? "By" : "BY");
    for (std::size_t i = 0; i < done; ++i) m.s.type("ok\r");
    m.s.run();
    expect_screen(m.s, steps[done]);
    EXPECT_EQ(m.s.screen().cursor_row(), 5);
    EXPECT_EQ(m.s.screen().cursor_col(), 2);
  }
}

// The fourth company text does not complete the dialog: the type style question comes up with
// nothing saved yet.
TEST(CompanyTexts, TheTypeStyleQuestionFollowsTheFourth) {
  SetupRun m;
  m.s.press(key::f5).type("BY").type("ok\rok\rok\rok\r");
  m.s.run();
  EXPECT_EQ(m.s.row(1), padded("Do you want your company name and address printed in expanded "
                               "and condensed"));
  EXPECT_FALSE(m.saved());
}

struct CompanyCase {
  const char* name;
  // Each of the four answers ends with its own Enter, in the order name, street, city line, phone.
  std::string keys;  // the four answers
  SetupChange change;
};

class CompanyAnswers : public ::testing::TestWithParam<CompanyCase> {};

// Printer choice 1 gives the codes the start setup has: the file changes by
// the company texts alone.
TEST_P(CompanyAnswers, OkKeepsEnterAloneEmptiesAnythingElseAsTyped) {
  const CompanyCase& c = GetParam();
  SetupRun m;
  // Y answers the type style question and 1 the printer choice after it. Both are needed, because
  // the company texts reach the file only when the whole dialog is completed.
  m.s.press(key::f5).type("BY").type(c.keys).type("Y1");
  m.s.run();
  EXPECT_EQ(m.file(), m.file_with(c.change));
  EXPECT_TRUE(at_setup_menu(m.s));
}

// CaseKept mixes typed answers with ok to show that each text is handled by itself. It also shows
// that capitals and small letters stay as typed, unlike the third tax name, which is stored in
// capitals.
INSTANTIATE_TEST_SUITE_P(Answers, CompanyAnswers,
                         ::testing::Values(CompanyCase{"OkInAnyCase", "ok\rOK\rOk\roK\r", keep},
                                           CompanyCase{"EnterAlone", "\r\r\r\r",
                                                       [](SetupRecord& s) {
                                                         s.company_name = "";
                                                         s.company_street = "";
                                                         s.company_city_state_zip = "";
                                                         s.company_phone = "";
                                                       }},
                                           CompanyCase{"CaseKept",
                                                       "McGraw & Sons, Inc.\rok\rok\r(555) 0199\r",
                                                       [](SetupRecord& s) {
                                                         s.company_name = "McGraw & Sons, Inc.";
                                                         s.company_phone = "(555) 0199";
                                                       }}),
                         [](const auto& param) { return std::string(param.param.name); });

// The n ends the dialog at once and is stored as a small letter. The company texts are not asked
// for and stay in the file as they were.
TEST(CompanyTexts, ALetterheadNotWantedIsSavedWithoutTheTexts) {
  SetupRun m;
  m.s.press(key::f5).type("Bn");
  m.s.run();
  EXPECT_TRUE(at_setup_menu(m.s));
  EXPECT_EQ(m.file(), m.file_with([](SetupRecord& s) { s.letterhead_wanted = "n"; }));
}

}  // namespace
}  // namespace korvane
