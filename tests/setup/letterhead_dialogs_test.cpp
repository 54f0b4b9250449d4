// The letterhead's setup dialogs: their screens, what each answer stores,
// what is saved and what Esc leaves.
#include "setup/letterhead_dialogs.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/control.h"
#include "base/errors.h"
#include "base/keys.h"
#include "print/letterhead.h"
#include "print/print_session.h"
#include "setup/setup_file.h"

namespace korvane {
namespace {

using testing::Session;
// The fixtures of gtest have a Setup of their own.
using SetupRecord = korvane::Setup;

// In code page 437 the bytes 10h and 11h show as solid triangles. The dialogs set them on either
// side of a current value, so the expected rows below are built as right_pointer, value,
// left_pointer.
const std::string right_pointer = "\x10";
const std::string left_pointer = "\x11";

// A dialog run on its own over a session whose setup is the delivered one
// (printer choice 1, top margin on, letterhead "N").
struct DialogRun {
  Session s;
  // Stays false when the script runs out while the dialog still waits for a key, and also when the
  // dialog throws, because the assignment in run() is then never reached.
  bool returned = false;
  // Empty both before a dialog returns and when it returns nullopt, so it means something only
  // once returned is true.
  std::optional<Next> next;

  // The record is read back from the file just written, so memory and disk start out equal and any
  // later difference comes from the dialog or from the test itself.
  DialogRun() {
    s.write_file("INVSETUP", testing::print_setup_text({}));
    s.program().setup = read_setup(s.program().disk);
    s.program().state.in_setup = true;
  }
  // Each key after a pause, so that every screen before it is shown.
  DialogRun& keys(const std::vector<Key>& keys) {
    // The keys are only queued here; run() plays them. The last pause lets the screen that follows
    // the final key be shown too. A test must therefore queue its keys before it calls run().
    for (const Key k : keys) s.wait(0.5).press(k);
    s.wait(1);
    return *this;
  }
  // Exceptions are not caught here: Abandon and RunError reach the test, which then looks at what
  // the dialog had already put into the record.
  void run(const std::function<std::optional<Next>(Program&)>& dialog) {
    returned = s.call([&](Program& p) { next = dialog(p); });
  }
  // The program's own record, not a copy: a test may change it before run() and see afterwards
  // what is in memory, whether or not that was saved.
  SetupRecord& setup() { return s.program().setup; }
  // The setup file was written (perhaps with the same bytes).
  bool saved() const { return s.was_shown(12, 32, "Saving Setup file..."); }
  // The file as saved, read back.
  SetupRecord saved_setup() { return read_setup(s.program().disk); }
};

// Spells out typed text as single keys, Enter included: "27\r" becomes the three keys 2, 7 and
// Enter.
std::vector<Key> chars(const std::string& text) {
  std::vector<Key> keys;
  for (char c : text) keys.emplace_back(c);
  return keys;
}

// The answer is stored in the case it was typed, so y and Y give different texts. Only N ends the
// dialog with a save; after Y nothing is written yet, and the empty next sends the caller on to
// the company texts.
TEST(LetterheadWanted, EachAnswer) {
  struct Case {
    std::vector<Key> keys;
    std::optional<Next> next;
    std::string stored;
    bool saved;
    int beeps;
  };
  const Case cases[] = {
      {{Key('Y')}, std::nullopt, "Y", false, 0},  // the company texts follow
      {{Key('y')}, std::nullopt, "y", false, 0},
      {{Key('N')}, Next::setup_menu, "N", true, 0},
      {{Key('x'), Key('n')}, Next::setup_menu, "n", true, 1},
      {{Key('x'), key::esc}, Next::setup_menu, "N", false, 1},  // the old answer back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    DialogRun d;
    d.keys(c.keys).run(ask_letterhead_wanted);
    // Must stop the case here: the two Y cases expect an empty next, which a dialog that never
    // returned would show as well.
    ASSERT_TRUE(d.returned);
    EXPECT_EQ(d.next, c.next);
    EXPECT_EQ(d.setup().letterhead_wanted, c.stored);
    EXPECT_EQ(d.saved(), c.saved);
    // Without a save the file still holds the delivered "N", which says nothing about an answer
    // such as "Y" that is only in memory.
    if (c.saved) {
      EXPECT_EQ(d.saved_setup().letterhead_wanted, c.stored);
    }
    EXPECT_EQ(d.s.beeps(), c.beeps);
    EXPECT_TRUE(d.s.was_shown(1, 1, "Do you want your company letterhead printed ? (Y/N) "));
  }
}

// The setting is a number, shown as YES for 1 and NO for 0. A key other than Y or N leaves the
// question open: in the second case x is passed over and Y then turns 0 into 1. Esc keeps the old
// value and saves nothing.
TEST(TopMargin, ShowsTheSettingAndStoresTheAnswer) {
  struct Case {
    float before;
    std::vector<Key> keys;
    const char* shown;
    float after;
    bool saved;
  };
  const Case cases[] = {
      {1, {Key('n')}, " YES ", 0, true},
      {0, {Key('x'), Key('Y')}, " NO ", 1, true},
      {1, {key::esc}, " YES ", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    DialogRun d;
    // Changed in memory only; the file keeps the delivered setting until the dialog saves. The row
    // with the current setting must therefore come from the record, not from the disk.
    d.setup().top_margin_feed = c.before;
    d.keys(c.keys).run(ask_top_margin);
    EXPECT_EQ(d.next, Next::setup_menu);
    EXPECT_TRUE(d.s.was_shown(
        1, 1, "Do you want printer to form feed 6 spaces before printing invoice ? (Y/N)"));
    EXPECT_TRUE(d.s.was_shown(2, 1, "CURRENTLY SET TO " + right_pointer + c.shown + left_pointer));
    EXPECT_EQ(d.setup().top_margin_feed, c.after);
    EXPECT_EQ(d.saved(), c.saved);
    if (c.saved) {
      EXPECT_EQ(d.saved_setup().top_margin_feed, c.after);
    }
  }
}

// The single key Y opens the menu and no key answers it, so the dialog is still waiting when the
// script ends and the screen can be read with the menu on it.
TEST(TypeStyle, NoCodesOrThePrinterSelectionMenu) {
  DialogRun d;
  d.keys({Key('Y')}).run(ask_type_style);  // the script ends at the menu
  EXPECT_FALSE(d.returned);
  const std::vector<std::pair<int, std::string>> rows = {
      {1, "Do you want your company name and address printed in expanded and condensed"},
      {2, "characters? (Y/N)  (For dot matrix printers only)"},
      {4, "================ PRINTER SELECTION MENU FOR LETTERHEAD =================="},
      {5, "1) IBM Proprinter and compatibles (Expanded  characters on  COMPANY NAME)"},
      {7, "2) Tandy DMP 120/13O (Tandy mode) (Expanded  characters on  COMPANY NAME)"},
      {9, "3) IBM Proprinter and compatibles (Standard  characters on  COMPANY NAME)"},
      {11, "4) Tandy DMP 120/130 (Tandy mode) (Standard  characters on  COMPANY NAME)"},
      {13, "5) IBM Proprinter and compatibles (Emphasized characters on COMPANY NAME)"},
      {15, "6) OTHER PRINTER (Enter your own codes)"},
      {16, std::string(73, '=')},
      {17, "Press [1-6] or [ESC] for setup menu"},
  };
  // Each text is filled out to the full 80 columns, so a remnant of an earlier screen to the right
  // of it fails the test as well.
  for (const auto& [row, text] : rows) {
    std::string want = text;
    want.resize(80, ' ');
    EXPECT_EQ(d.s.row(row), want) << row;
  }
  for (int row : {3, 6, 8, 10, 12, 14}) EXPECT_EQ(d.s.row(row), std::string(80, ' ')) << row;
}

// The eight code fields as flag and code pairs, comparable at once.
using Codes = std::array<std::pair<std::string, int>, 4>;
// The order is expanded on, expanded off, condensed on, condensed off, the same as that of the
// four questions for own codes; question q is thus found at index q - 1.
Codes codes_of(const SetupRecord& s) {
  return {{{s.expanded_on_esc, s.expanded_on_code},
           {s.expanded_off_esc, s.expanded_off_code},
           {s.condensed_on_esc, s.condensed_on_code},
           {s.condensed_off_esc, s.condensed_off_code}}};
}

// Each path through the type style dialog, with the four pairs it leaves. Choices 1 to 5 are
// ready-made sets and 6 leads to the operator's own codes, so 7 at the menu only beeps and the
// menu waits on. Esc, at the question or at the menu, leaves the delivered pairs and the file
// alone.
TEST(TypeStyle, EachAnswer) {
  struct Case {
    const char* what;
    std::vector<Key> keys;
    bool saved;
    int beeps;
    Codes codes;
  };
  const Codes delivered = {{{"Y", 14}, {"N", 20}, {"Y", 15}, {"N", 18}}};  // choice 1
  // Printing without codes is stored as empty flags with zero codes, which is not the same as "N",
  // the flag of a code sent without ESC.
  const Codes none = {{{"", 0}, {"", 0}, {"", 0}, {"", 0}}};
  const Case cases[] = {
      {"N: no codes", {Key('n')}, true, 0, none},
      {"Esc", {key::esc}, false, 0, delivered},
      {"another key asks again", {Key('x'), Key('N')}, true, 1, none},
      {"choice 2", {Key('y'), Key('2')}, true, 0, {{{"Y", 14}, {"Y", 15}, {"Y", 20}, {"Y", 19}}}},
      {"choice 3", {Key('Y'), Key('3')}, true, 0, {{{"N", 20}, {"N", 20}, {"Y", 15}, {"N", 18}}}},
      {"choice 4 after a key that is none",
       {Key('y'), Key('7'), Key('4')},
       true,
       1,
       {{{"Y", 15}, {"Y", 15}, {"Y", 20}, {"Y", 19}}}},
      {"choice 5", {Key('Y'), Key('5')}, true, 0, {{{"Y", 69}, {"Y", 70}, {"Y", 15}, {"N", 18}}}},
      {"Esc at the menu", {Key('Y'), key::esc}, false, 0, delivered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogRun d;
    d.keys(c.keys).run(ask_type_style);
    ASSERT_TRUE(d.returned);
    EXPECT_EQ(d.next, Next::setup_menu);
    EXPECT_EQ(codes_of(d.setup()), c.codes);
    EXPECT_EQ(d.saved(), c.saved);
    // Compared on disk as well as in memory, so a choice that reached the record but not the file
    // would be noticed.
    if (c.saved) {
      EXPECT_EQ(codes_of(d.saved_setup()), c.codes);
    }
    EXPECT_EQ(d.s.beeps(), c.beeps);
  }
}

// One pass through all four questions, each a flag key followed by a number and Enter. The answers
// mix Y and N in both cases of letter to show that the flags are stored upper-cased here, unlike
// the letterhead answer.
TEST(OwnCodes, FourQuestionsSetTheFlagsAndCodes) {
  DialogRun d;
  std::vector<Key> keys = {Key('Y'), Key('6'), Key('n')};
  for (const auto& k : chars("27\r")) keys.push_back(k);
  keys.push_back(Key('y'));
  for (const auto& k : chars("20\r")) keys.push_back(k);
  keys.push_back(Key('x'));  // not an answer: asked again
  keys.push_back(Key('Y'));
  // A fraction is rounded to the nearest whole code, not cut off: 15.6 is stored as 16.
  for (const auto& k : chars("15.6\r")) keys.push_back(k);
  keys.push_back(Key('N'));
  keys.push_back(Key('\r'));  // no number: 0
  d.keys(keys).run(ask_type_style);
  ASSERT_TRUE(d.returned);
  EXPECT_EQ(d.next, Next::setup_menu);
  EXPECT_TRUE(d.saved());
  // Read from the file, so the checks below cover the write of all four pairs and not just the
  // record in memory.
  const SetupRecord s = d.saved_setup();
  EXPECT_EQ(s.expanded_on_esc, "N");
  EXPECT_EQ(s.expanded_on_code, 27);
  EXPECT_EQ(s.expanded_off_esc, "Y");
  EXPECT_EQ(s.expanded_off_code, 20);
  EXPECT_EQ(s.condensed_on_esc, "Y");
  EXPECT_EQ(s.condensed_on_code, 16);
  EXPECT_EQ(s.condensed_off_esc, "N");
  EXPECT_EQ(s.condensed_off_code, 0);
  // The one beep belongs to x at the third flag; the empty number is accepted silently.
  EXPECT_EQ(d.s.beeps(), 1);
}

// Walks to one question at a time and stops in its number field. The flag and code expected before
// the answer are the delivered ones, which holds because the earlier questions change only their
// own pairs.
TEST(OwnCodes, EachQuestionsScreen) {
  struct Case {
    int question;  // 1 to 4
    std::string first_row;
    std::string label;
    std::string prompt;
    std::string flag;  // before the answer
    int code;
  };
  const Case cases[] = {
      {1, "Does your printer use ESC (27) before starting expanded print (Y/N): ",
       "CURRENT CODE TO START EXPANDED PRINT IS ",
       "Enter the decimal code to start expanded print: ", "Y", 14},
      {2, "Does your printer use ESC (27) before ending expanded print (Y/N): ",
       "CURRENT CODE TO STOP EXPANDED PRINT IS ",
       "Enter the decimal code to stop expanded print: ", "N", 20},
      {3, "Does your printer use ESC (27) before starting condensed print (Y/N): ",
       "CURRENT CODE TO START CONDENSED PRINT IS ",
       "Enter the decimal code to start condensed print: ", "Y", 15},
      {4, "Does your printer use ESC (27) before ending condensed print (Y/N): ", "CURRENTLY ",
       "Enter the decimal code to stop condensed print: ", "N", 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    DialogRun d;
    std::vector<Key> keys = {Key('Y'), Key('6')};
    // Gets past each earlier question with Y and an empty number. For question 3 that is two
    // rounds, so four keys follow the menu's 6.
    for (int q = 1; q < c.question; ++q) {
      keys.push_back(Key('Y'));
      keys.push_back(Key('\r'));
    }
    // The screen before the answer, then after it; the script ends in the field.
    d.keys(keys).s.wait(1).press(Key('n')).wait(1);
    d.run(ask_type_style);
    EXPECT_FALSE(d.returned);
    // Built from the flag as it was before n is pressed, hence the search with was_shown through
    // the screens already displayed and not only the last one.
    const std::string current =
        "CURRENTLY SET TO " + right_pointer + " " + c.flag + " " + left_pointer;
    EXPECT_TRUE(d.s.was_shown(1, 1, c.first_row));
    EXPECT_TRUE(d.s.was_shown(2, 1, current));
    EXPECT_EQ(d.s.text(1, 1, static_cast<int>(c.first_row.size())), c.first_row);
    EXPECT_EQ(d.s.row(3), std::string(80, ' '));
    // Two spaces stand on each side of the number between the pointers, so code 14 is expected as
    // pointer, two spaces, 14, two spaces, pointer.
    const std::string code_row =
        c.label + right_pointer + "  " + std::to_string(c.code) + "  " + left_pointer;
    EXPECT_EQ(d.s.text(4, 1, static_cast<int>(code_row.size())), code_row);
    EXPECT_EQ(d.s.text(5, 1, static_cast<int>(c.prompt.size())), c.prompt);
    // The answer is in its flag.
    EXPECT_EQ(codes_of(d.setup())[static_cast<std::size_t>(c.question - 1)].first, "N");
  }
}

TEST(OwnCodes, EscKeepsTheEarlierAnswersInMemoryUnsaved) {
  // Esc at the second question's flag: its flag back as it was, the first
  // question's new values kept in memory.
  DialogRun d;
  // After the menu's 6, N and 30 answer the first question completely; x is refused at the second
  // flag with a beep, and Esc then ends the dialog there.
  std::vector<Key> keys = {Key('Y'), Key('6'),  Key('N'), Key('3'),
                           Key('0'), Key('\r'), Key('x'), key::esc};
  d.keys(keys).run(ask_type_style);
  ASSERT_TRUE(d.returned);
  EXPECT_EQ(d.next, Next::setup_menu);
  EXPECT_EQ(d.setup().expanded_on_esc, "N");
  EXPECT_EQ(d.setup().expanded_on_code, 30);
  EXPECT_EQ(d.setup().expanded_off_esc, "N");  // as before the question
  EXPECT_FALSE(d.saved());
  EXPECT_EQ(d.s.beeps(), 1);

  // Esc in a code's field leaves the dialogue altogether.
  DialogRun e;
  e.keys({Key('Y'), Key('6'), Key('Y'), Key('9'), key::esc});
  // Esc in a number field throws Abandon, whereas Esc at a one-key question returns
  // Next::setup_menu. Code that calls the dialog has to cope with both ways out.
  EXPECT_THROW(e.run(ask_type_style), Abandon);
  EXPECT_FALSE(e.saved());
}

TEST(OwnCodes, ACodeAnyFieldCanHoldIsTakenAndOneBeyondIsAnOverflow) {
  DialogRun d;
  std::vector<Key> keys = {Key('Y'), Key('6'), Key('Y')};
  // Read as three answers: 300 for the first code, N for the second flag, 70000 for the second
  // code. The codes are 16-bit, so 300 fits and 70000 lies beyond 32767.
  for (const auto& k : chars("300\rN70000\r")) keys.push_back(k);
  d.keys(keys);
  // Caught by hand, not with EXPECT_THROW, because the error number has to be checked as well as
  // the type.
  try {
    d.run(ask_type_style);
    ADD_FAILURE() << "no error";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number, err::overflow);
  }
  // 300 is accepted here; printing it is error 5.
  EXPECT_EQ(d.setup().expanded_on_code, 300);
  // The number that overflowed was not stored: the delivered 20 is still there, while the first
  // code keeps its new value.
  EXPECT_EQ(d.setup().expanded_off_code, 20);
}

// Both limits belong to the range: 31 and 50 pass at once, while 30 and 51 each beep and bring the
// question back until 40 is accepted.
TEST(LetterheadTab, OnlyColumns31To50AreTaken) {
  struct Case {
    std::string typed;
    float stored;
    int beeps;
  };
  for (const Case& c : {Case{"31\r", 31, 0}, Case{"50\r", 50, 0}, Case{"30\r51\r40\r", 40, 2}}) {
    SCOPED_TRACE(c.typed);
    DialogRun d;
    d.keys(chars(c.typed)).run(ask_letterhead_tab);
    ASSERT_TRUE(d.returned);
    EXPECT_EQ(d.next, Next::setup_menu);
    EXPECT_EQ(d.s.beeps(), c.beeps);
    EXPECT_EQ(d.saved_setup().letterhead_tab, c.stored);
    EXPECT_TRUE(d.s.was_shown(1, 1, "Enter TAB for letterhead (31-5O): "));
  }
  // The answer is stored before it is tested: Esc at the repeated question
  // leaves the refused value in memory, unsaved.
  DialogRun d;
  std::vector<Key> keys = chars("60\r");
  keys.push_back(key::esc);
  d.keys(keys);
  EXPECT_THROW(d.run(ask_letterhead_tab), Abandon);
  EXPECT_EQ(d.setup().letterhead_tab, 60);
  EXPECT_FALSE(d.saved());
}

}  // namespace
}  // namespace korvane
