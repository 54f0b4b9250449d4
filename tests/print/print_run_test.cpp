// The print run through the whole program: copies from the defaults or asked,
// the stop key, the labels step, the printer errors reaching the operator,
// the serial number left alone, Form Feed, Labels and Insert.
#include "print/print_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/keys.h"
#include "print_session.h"
#include "support/paper_lines.h"

namespace korvane {
namespace {

using testing::paper_lines;
using testing::prepare_print;
using testing::PrintSettings;
using testing::Session;

// The copies question's bar; the prompt area's clearing shows a longer one.
const std::string copies_bar = std::string(30, '\xDB') + " ";

bool at_main_menu(const Session& s) {
  return s.text(1, 38, 4) == "MENU" && s.text(3, 4, 15) == " New Sheet     ";
}

// The "COPY" parts of the copies printed, in order.
std::vector<std::string> copy_lines(const std::string& bytes) {
  // Picks the header lines, which begin with NUMBER, and cuts their first 15 characters ("NUMBER
  // 1001" and four spaces). The blank after the copy count stays, which is why the expected texts
  // end in one. substr throws on a line shorter than 15 characters.
  std::vector<std::string> found;
  for (const std::string& l : paper_lines(bytes)) {
    if (l.starts_with("NUMBER")) found.push_back(l.substr(15));
  }
  return found;
}

bool has_label_page(const std::string& bytes) {
  return bytes.find("# 10 WINDOW ENVELOPE INSERT") != std::string::npos;
}

TEST(PrintRun, CopiesFromTheDefaultsWithoutAQuestion) {
  Session s;
  // The question is left out only when the sheet took the defaults, the last argument "Y", and the
  // defaults say not to ask. Either one alone is not enough, as a later test shows.
  prepare_print(s, {.default_copies = "2", .ask_copies = "N", .ask_labels = "N"}, "Y");
  s.type("P").wait(1);
  s.run();
  EXPECT_EQ(copy_lines(s.printer_bytes()),
            (std::vector<std::string>{"COPY 1 of 2 ", "COPY 2 of 2 "}));
  // Two pages of 66 lines. A labels page would have added 66 more.
  EXPECT_EQ(paper_lines(s.printer_bytes()).size(), 132u);
  EXPECT_FALSE(s.was_shown(16, 1, copies_bar));
  EXPECT_FALSE(s.was_shown(16, 1, "Enter No. of Copies: "));
  EXPECT_TRUE(s.was_shown(16, 1, "Press any key to stop printing"));
  // Both copies belong to one run with one title, so a spooler sees a single job.
  EXPECT_EQ(s.printer().runs(), 1);
  EXPECT_FALSE(s.printer().cancelled(0));
  ASSERT_EQ(s.printer().titles().size(), 1u);
  EXPECT_EQ(s.printer().titles()[0].document, "INVOICE");
  EXPECT_EQ(s.printer().titles()[0].number, "1001");
  EXPECT_EQ(s.printer().titles()[0].customer, "Jane Doe");
  EXPECT_TRUE(at_main_menu(s));
}

// A default of 0 is taken as it stands and the copy loop prints nothing, but the labels step still
// follows: the 66 lines are the labels page alone. A 0 typed at the question is refused instead.
TEST(PrintRun, DefaultCopiesBelow1PrintNoCopyAndGoOnToTheLabels) {
  Session s;
  prepare_print(
      s, {.default_copies = "0", .ask_copies = "N", .ask_labels = "N", .auto_labels = "Y"}, "Y");
  s.type("P").wait(1);
  s.run();
  EXPECT_EQ(copy_lines(s.printer_bytes()), std::vector<std::string>{});
  EXPECT_TRUE(has_label_page(s.printer_bytes()));
  EXPECT_EQ(paper_lines(s.printer_bytes()).size(), 66u);
  EXPECT_TRUE(at_main_menu(s));
}

TEST(PrintRun, CopiesAreAskedUnlessTheSheetTookTheDefaults) {
  struct Case {
    const char* what;
    std::string use_defaults;
    std::string ask_copies;
  };
  // The question must come in three cases: defaults refused, defaults not answered, and defaults
  // accepted that themselves say to ask.
  for (const Case& c :
       {Case{"defaults not taken", "N", "N"}, Case{"defaults never answered", "", "N"},
        Case{"defaults say ask", "Y", "Y"}}) {
    SCOPED_TRACE(c.what);
    Session s;
    prepare_print(s, {.default_copies = "5", .ask_copies = c.ask_copies}, c.use_defaults);
    // The answer 1 differs from the default of 5, so the single copy shows that the typed number
    // counts. The N is for the labels question.
    s.type("P").wait(1).type("1\r").wait(5).type("N").wait(1);
    s.run();
    EXPECT_TRUE(s.was_shown(16, 1, copies_bar));
    EXPECT_TRUE(s.was_shown(16, 1, "Enter No. of Copies: "));
    EXPECT_EQ(copy_lines(s.printer_bytes()), std::vector<std::string>{"COPY 1 of 1 "});
  }
}

TEST(PrintRun, ZeroALetterOrNothingIsRefusedAndAskedAgain) {
  Session s;
  prepare_print(s);
  // Four entries are refused before 3 is taken: 0, x, an empty one and -2. They account for the
  // four beeps.
  s.type("P0\rx\r\r-2\r3\r").wait(5).type("N").wait(1);
  s.run();
  EXPECT_EQ(s.beeps(), 4);
  EXPECT_EQ(copy_lines(s.printer_bytes()),
            (std::vector<std::string>{"COPY 1 of 3 ", "COPY 2 of 3 ", "COPY 3 of 3 "}));
  EXPECT_TRUE(at_main_menu(s));
}

TEST(PrintRun, AFractionalNumberOfCopiesPrintsTheWholeOnes) {
  Session s;
  prepare_print(s);
  s.type("P2.5\r").wait(5).type("N").wait(1);
  s.run();
  // Copies are counted from 1 while they do not pass 2.5, so 1 and 2 are printed and 3 is not. The
  // header shows the number as typed, without rounding.
  EXPECT_EQ(copy_lines(s.printer_bytes()),
            (std::vector<std::string>{"COPY 1 of 2.5 ", "COPY 2 of 2.5 "}));
}

TEST(PrintRun, EscAtTheCopiesQuestionPrintsNothing) {
  Session s;
  prepare_print(s);
  // Esc comes after a digit, so a half-typed answer must be dropped too. No run is opened at all,
  // which differs from a run that is opened and then cancelled.
  s.type("P2").press(key::esc).wait(1);
  s.run();
  EXPECT_EQ(s.printer_bytes(), "");
  EXPECT_EQ(s.printer().runs(), 0);
  EXPECT_TRUE(at_main_menu(s));
}

TEST(PrintRun, AKeyDuringTheItemLinesStopsTheRunAndIsNotAMenuCommand) {
  Session s;
  prepare_print(s);
  // Q typed ahead is waiting when the first item line has gone out.
  s.type("P3\rQ").wait(1);
  s.run();
  // The Q is used up by the stop check. If it were left in the queue, the main menu would take it
  // as a command as soon as the run was over.
  EXPECT_FALSE(s.ended());
  EXPECT_TRUE(at_main_menu(s));
  const auto lines = paper_lines(s.printer_bytes());
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().starts_with(" 1 "));
  EXPECT_EQ(copy_lines(s.printer_bytes()), std::vector<std::string>{"COPY 1 of 3 "});
  EXPECT_FALSE(s.was_shown(17, 1, "Print cut-and-paste labels"));
  EXPECT_EQ(s.printer().runs(), 1);
  // A stopped run is cancelled, so a spooler's or a PDF's job is dropped.
  EXPECT_TRUE(s.printer().cancelled(0));
}

TEST(PrintRun, LabelsByTheDefaults) {
  struct Case {
    std::string auto_labels;
    bool printed;
  };
  // The default must be a capital "Y" here: a small "y" prints no labels, unlike at the labels
  // question, where both are taken.
  for (const Case& c : {Case{"Y", true}, Case{"N", false}, Case{"y", false}}) {
    SCOPED_TRACE(c.auto_labels);
    Session s;
    prepare_print(s, {.ask_copies = "N", .ask_labels = "N", .auto_labels = c.auto_labels}, "Y");
    s.type("P").wait(1);
    s.run();
    EXPECT_EQ(has_label_page(s.printer_bytes()), c.printed);
    // One copy is 66 lines, and the labels page makes it 132.
    EXPECT_EQ(paper_lines(s.printer_bytes()).size(), c.printed ? 132u : 66u);
    // This message belongs to labels asked for at the question; labels printed by the defaults do
    // without it.
    EXPECT_FALSE(s.was_shown(12, 36, "Printing..."));
    EXPECT_FALSE(s.was_shown(17, 1, "Print cut-and-paste labels"));
    EXPECT_EQ(s.printer().runs(), 1);  // copies and labels: one run
    EXPECT_TRUE(at_main_menu(s));
  }
}

TEST(PrintRun, TheLabelsQuestionAndThePaperPrompt) {
  const std::string question = "Print cut-and-paste labels and envelope insert? (Y/N) ";
  const std::string paper = "Please ready paper in printer and press any key to continue";
  struct Case {
    const char* what;
    // Pressed in turn once the number of copies is in: first for the labels question, then, after
    // a yes, for the paper prompt.
    std::vector<Key> keys;
    bool printed;
    int beeps;
  };
  // Esc has two meanings. At the question it is just another wrong key, so x and Esc make the 2
  // beeps of the third case; at the paper prompt it gives the labels up without a beep. There q
  // counts as any other key.
  const Case cases[] = {
      {"Y, then any key", {Key('y'), Key(' ')}, true, 0},
      {"N", {Key('n')}, false, 0},
      {"another key beeps and asks again", {Key('x'), key::esc, Key('Y'), Key('q')}, true, 2},
      {"Esc at the paper prompt leaves the labels out", {Key('Y'), key::esc}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    prepare_print(s);
    s.type("P1\r").wait(1);
    for (const Key k : c.keys) s.press(k).wait(1);
    s.run();
    EXPECT_TRUE(s.was_shown(17, 1, question));
    // The paper prompt follows a yes, and the one case without a yes is the one whose last key is
    // n.
    EXPECT_EQ(s.was_shown(17, 1, paper), c.keys.back() != Key('n'));
    EXPECT_EQ(s.was_shown(12, 36, "Printing..."), c.printed);
    EXPECT_EQ(has_label_page(s.printer_bytes()), c.printed);
    EXPECT_EQ(s.beeps(), c.beeps);
    // The run stays open during the questions, so the labels join the copies' job. Giving them up
    // does not open another.
    EXPECT_EQ(s.printer().runs(), 1);
    EXPECT_TRUE(at_main_menu(s));
  }
}

TEST(PrintRun, TheLabelsQuestionShowsYAndNInTheAccentColours) {
  Session s;
  prepare_print(s);
  s.type("P1\r").wait(1);  // the script ends at the question
  s.run();
  // The question is 54 characters long with its closing blank, which puts "(Y/N)" in columns 49 to
  // 53 and the two letters in 50 and 52.
  EXPECT_EQ(s.text(17, 1, 54), "Print cut-and-paste labels and envelope insert? (Y/N) ");
  // Scheme 3: normal 15 on 0, accent 14 on 0.
  EXPECT_EQ(s.cell(17, 50).fg(), 14);
  EXPECT_EQ(s.cell(17, 52).fg(), 14);
  EXPECT_EQ(s.cell(17, 49).fg(), 15);
  EXPECT_EQ(s.cell(17, 51).fg(), 15);
  EXPECT_EQ(s.cell(17, 53).fg(), 15);
}

TEST(PrintRun, PrinterErrorsReachTheOperatorAndTheMainMenu) {
  struct Case {
    PrinterStatus status;
    const char* report;
    bool at_run_end;
  };
  const Case cases[] = {
      {PrinterStatus::out_of_paper, "Error No. 27 has occured. [ENTER] for menu: ", false},
      {PrinterStatus::io_error, "Error No. 57 has occured. [ENTER] for menu: ", false},
      {PrinterStatus::time_out, "Error No. 24 has occured. [ENTER] for menu: ", false},
      // A spooler's job or a last flush that fails: reported by the run it
      // belongs to, after its labels question.
      {PrinterStatus::io_error, "Error No. 57 has occured. [ENTER] for menu: ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    Session s;
    prepare_print(s);
    // The two failures differ in what has gone out: one at the run's end comes after both copies,
    // one at byte 500 leaves the first copy unfinished.
    if (c.at_run_end)
      s.printer().fail_next_run_end(c.status);
    else
      s.printer().fail_at(500, c.status);  // in the first copy
    // One script serves both kinds of failure. The N answers the labels question where the run
    // gets that far, and the last Enter answers the error report.
    s.type("P2\r").wait(5).type("N").wait(1).type("\r").wait(1);
    s.run();
    EXPECT_TRUE(s.was_shown(25, 1, c.report));
    EXPECT_EQ(s.was_shown(17, 1, "Print cut-and-paste labels"), c.at_run_end);
    // Copy 1's NUMBER line is already out when the early failure strikes, hence 1 and not 0.
    EXPECT_EQ(copy_lines(s.printer_bytes()).size(), c.at_run_end ? 2u : 1u);
    EXPECT_EQ(s.printer().runs(), 1);
    // A run that failed half-way is cancelled: no spooler or PDF gets half a job.
    EXPECT_EQ(s.printer().cancelled(0), !c.at_run_end);
    EXPECT_TRUE(at_main_menu(s));
    // A failed run must not use up or change the invoice's number.
    EXPECT_EQ(s.program().state.serial_number.value(), 1001);
  }
}

TEST(PrintRun, TheRunAfterAFailedOneStartsCleanly) {
  Session s;
  prepare_print(s);
  s.printer().fail_next_run_end(PrinterStatus::io_error);
  // The Enter after the first N closes the error report; without it the second P would not reach
  // the menu.
  s.type("P1\r").wait(5).type("N").wait(1).type("\r").wait(1).type("P1\r").wait(5).type("N").wait(
      1);
  s.run();
  EXPECT_EQ(s.printer().runs(), 2);
  // Runs count from 0, so this is the second. Exactly one page of 66 lines means that nothing of
  // the failed run was carried over into it.
  EXPECT_EQ(paper_lines(s.printer().run_bytes(1)).size(), 66u);
  EXPECT_EQ(copy_lines(s.printer().run_bytes(1)), std::vector<std::string>{"COPY 1 of 1 "});
  EXPECT_TRUE(at_main_menu(s));
}

TEST(PrintRun, ACodeOutOfRangeIsError5ThroughTheErrorHandler) {
  Session s;
  // The letterhead has to be on, since its codes are sent with the company texts. 300 is above
  // 255, the largest code a byte can hold.
  prepare_print(s, {.letterhead_wanted = "Y", .expanded_on_code = "300"});
  s.type("P1\r").wait(1);
  s.run();
  EXPECT_TRUE(s.was_shown(25, 1, "Error No. 5 has occured. [ENTER] for menu: "));
  // The code fails when it is about to be sent, by which time the run is open; so there is one
  // run, and it is cancelled. The count is asserted first because the next line asks about run 0.
  ASSERT_EQ(s.printer().runs(), 1);
  EXPECT_TRUE(s.printer().cancelled(0));
}

TEST(PrintRun, ReprintsCarryTheSameSerialNumber) {
  Session s;
  prepare_print(s);
  s.type("P1\r").wait(5).type("N").wait(1).type("P1\r").wait(5).type("N").wait(1);
  s.run();
  std::vector<std::string> numbers;
  for (const std::string& l : paper_lines(s.printer_bytes()))
    if (l.starts_with("NUMBER")) numbers.push_back(l.substr(0, 12));
  EXPECT_EQ(numbers, (std::vector<std::string>{"NUMBER 1001 ", "NUMBER 1001 "}));
  EXPECT_EQ(s.program().state.serial_number.value(), 1001);
  // The number is unchanged on disk as well as in memory, so a reprint does not use up a new one.
  EXPECT_EQ(s.read_file("INVN"), "1001\r\n");
}

TEST(PrintRun, FormFeedIsOnePageOfItsOwnAndTheBarStays) {
  Session s;
  prepare_print(s);
  s.press(key::down).type("F").wait(1);
  s.run();
  // 65 line feeds and the closing CR LF make 66 lines, one whole page.
  EXPECT_EQ(s.printer_bytes(), std::string(65, '\n') + "\r\n");
  EXPECT_EQ(s.printer().runs(), 1);
  ASSERT_EQ(s.printer().titles().size(), 1u);
  EXPECT_EQ(s.printer().titles()[0].document, "");
  // Scheme 3's bar is 14 on 1: still on " Print Sheet   ".
  EXPECT_EQ(s.cell(4, 4).bg(), 1);
  // Row 3 is the menu's first item; the bar must not have gone back there after the command.
  EXPECT_EQ(s.cell(3, 4).bg(), 0);
}

TEST(PrintRun, LabelsAndInsertPrintsThePageAtOnceOrBeepsOnAnEmptySheet) {
  {
    Session s;
    prepare_print(s);
    s.type("L").wait(1);
    s.run();
    // L opens a run of its own with its own title, and asks neither the labels question nor for
    // paper.
    EXPECT_TRUE(has_label_page(s.printer_bytes()));
    EXPECT_EQ(paper_lines(s.printer_bytes()).size(), 66u);
    EXPECT_EQ(s.printer().runs(), 1);
    ASSERT_EQ(s.printer().titles().size(), 1u);
    EXPECT_EQ(s.printer().titles()[0].document, "LABELS");
    EXPECT_EQ(s.printer().titles()[0].number, "1001");
    EXPECT_FALSE(s.was_shown(12, 36, "Printing..."));
    EXPECT_EQ(s.beeps(), 0);
  }
  {
    Session s;
    prepare_print(s);
    // With no items on the sheet both L and P are refused, with a beep each, and the program stays
    // at the main menu.
    s.program().sheet.item_count = 0;
    s.type("L").type("P").wait(1);
    s.run();
    EXPECT_EQ(s.printer_bytes(), "");
    EXPECT_EQ(s.beeps(), 2);
    EXPECT_TRUE(at_main_menu(s));
  }
}

}  // namespace
}  // namespace korvane
