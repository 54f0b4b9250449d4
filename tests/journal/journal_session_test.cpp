// The journal as the program writes it: the whole program through the
// scripted session, recording into a real SQLite file in the test's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/program_loop.h"
#include "base/keys.h"
#include "journal/journal_check.h"
#include "cli/journal_command.h"
#include "platform/sqlite_journal.h"
#include "support/fakes.h"
#include "support/session.h"
#include "../sheet/sheet_script.h"
#include "left_printed.h"

namespace korvane {
namespace {

using testing::Session;
using testing::SessionOptions;

SessionOptions with_journal() {
  SessionOptions o;
  o.journal = true;
  return o;
}

// Acme Tools, two priced items and a description line, 20% discount, city
// and state tax, shipping 5; then the sheet display's pause and the edit
// bar's space: the main menu.
Session& whole_sheet(Session& s) {
  s.type("N").type("Acme Tools\r12 Main St\rSpringfield, IL 62701\r");
  testing::item(s, "Hammer", "2", "12.50").type("Y");
  testing::item(s, "Gloves", "", "30.25N").type("Y");
  testing::item(s, "Assorted sizes", "0", "0").type("N");
  s.type("N");
  s.type("Y").type("20\r");
  s.type("Y").type("PO 4471\r");
  s.type("Y").type("Y").type("N");
  s.type("Y").type("5\r");
  return s.type("  ");
}

// Print Sheet: `copies` copies, no labels.
Session& print(Session& s, const std::string& copies = "1") {
  return s.type("P").wait(1).type(copies + "\r").wait(5).type("N").wait(1);
}

// The text that follows `label` (a word of its own) on the printed line that holds it.
std::string printed_after(const std::string& bytes, const std::string& label) {
  std::size_t at = bytes.find(label);
  while (at != std::string::npos && at > 0 && bytes[at - 1] != ' ' && bytes[at - 1] != '\n')
    at = bytes.find(label, at + 1);
  if (at == std::string::npos) return "";
  const std::size_t start = bytes.find_first_not_of(' ', at + label.size());
  return bytes.substr(start, bytes.find("\r\n", start) - start);
}

std::vector<JournalEntry> all_entries(Journal& j) {
  std::vector<JournalEntry> out;
  j.list_entries({}, EntryDetail::whole, [&](const JournalEntry& e) { out.push_back(e); });
  return out;
}

// The journal of `from`'s folder copied to `to`'s, as the next start finds it.
void copy_journal(Session& from, Session& to) {
  for (const char* tail : {"", "-wal"}) {
    const std::filesystem::path file = from.journal_path().string() + tail;
    if (std::filesystem::exists(file))
      std::filesystem::copy_file(file, to.journal_path().string() + tail);
  }
}

// Into `to`'s folder, the journal of one where 1001 was printed and the
// program quit: it goes on from 1002.
void journal_of_1001_issued(Session& to) {
  Session first(with_journal());
  testing::prepare(first);
  whole_sheet(first);
  print(first);
  first.type("Q");
  first.run();
  ASSERT_EQ(first.read_file("INVN"), "1002\r\n");
  copy_journal(first, to);
}

TEST(JournalSession, PrintedVoidAndOpenNumbersAndAReprintOfTheSameBytes) {
  Session s(with_journal());
  testing::prepare(s);
  whole_sheet(s);
  print(s);
  s.press(key::f3).type("1");  // cleared: 1002 comes
  s.type("N").type("Bolt & Nut\r\r\r");
  testing::item(s, "Nails", "1", "1").press(key::esc);
  s.press(key::f3).type("1");  // cleared unprinted: 1003 comes
  s.type("Q");
  s.run();
  ASSERT_TRUE(s.ended());
  ASSERT_EQ(s.read_file("INVN"), "1003\r\n");

  Journal& j = *s.journal();
  const auto entries = all_entries(j);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].number, SerialNumber(1001));
  EXPECT_EQ(entries[0].status, EntryStatus::issued);
  EXPECT_EQ(entries[0].how_ended, NumberEnd::cleared);
  EXPECT_EQ(entries[0].copies, 1);
  EXPECT_EQ(entries[1].status, EntryStatus::voided);
  EXPECT_EQ(entries[1].how_ended, NumberEnd::cleared);
  EXPECT_EQ(entries[2].number, SerialNumber(1003));
  EXPECT_EQ(entries[2].status, EntryStatus::open);
  EXPECT_TRUE(check_journal(j).empty());

  // Every amount as it went to paper.
  const std::string& paper = s.printer_bytes();
  ASSERT_TRUE(entries[0].document);
  const JournalDocument& d = *entries[0].document;
  EXPECT_EQ(d.customer_name, "Acme Tools");
  EXPECT_EQ(d.date, "1990-03-05");
  EXPECT_EQ(d.print_name, "I N V O I C E");
  ASSERT_EQ(d.items.size(), 3u);
  EXPECT_EQ(d.items[0].quantity, "2.00");
  EXPECT_EQ(d.items[0].extension.cents, 2500);
  EXPECT_TRUE(d.items[1].non_taxable);
  EXPECT_EQ(d.items[1].extension.cents, 3025);
  EXPECT_EQ(d.items[2].unit_price.text, "");
  EXPECT_EQ(d.total.text, printed_after(paper, "TOTAL"));
  EXPECT_EQ(d.subtotal.text, printed_after(paper, "SUBTOTAL"));
  EXPECT_EQ(d.discount_amount.text, printed_after(paper, "DISCOUNT"));
  EXPECT_EQ(d.net_price.text, printed_after(paper, "NET PRICE"));
  EXPECT_EQ(d.shipping.text, printed_after(paper, "SHIPPING & HANDLING"));
  ASSERT_EQ(d.taxes.size(), 2u);
  EXPECT_EQ(d.taxes[0].amount.text, printed_after(paper, "CITY SALES TAX"));
  EXPECT_EQ(d.taxes[1].amount.text, printed_after(paper, "STATE SALES TAX"));
  EXPECT_EQ(d.total.cents, d.net_price.cents + d.taxes[0].amount.cents +
                               d.taxes[1].amount.cents + d.shipping.cents);

  // The run holds every byte the printer received, and a reprint sends them again.
  const auto runs = j.runs_of(entries[0].id);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].byte_count, static_cast<std::int64_t>(paper.size()));
  testing::FakePrinter again;
  EXPECT_FALSE(reprint(j, SerialNumber(1001), again, "2026-12-25T09:00:00", "PRINTER.PRN"));
  EXPECT_EQ(again.bytes(), paper);
  const auto after = j.runs_of(entries[0].id);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_TRUE(after[1].reprint);
  EXPECT_EQ(after[1].byte_count, runs[0].byte_count);
  EXPECT_TRUE(check_journal(j).empty());
  EXPECT_EQ(reprint(j, SerialNumber(1002), again, "2026-12-25T09:00:00", "PRINTER.PRN"),
            "number 1002 was never printed");
}

TEST(JournalSession, StoppedAndFailedRunsAreRecordedWithTheirError) {
  struct Case {
    const char* name;
    PrinterStatus fault;
    int error;
  };
  for (const Case& c : {Case{"out of paper", PrinterStatus::out_of_paper, 27},
                        Case{"I/O error", PrinterStatus::io_error, 57},
                        Case{"time-out", PrinterStatus::time_out, 24}}) {
    SCOPED_TRACE(c.name);
    Session s(with_journal());
    testing::prepare(s);
    s.printer().fail_at(300, c.fault);
    whole_sheet(s);
    print(s, "2");
    s.run();
    ASSERT_EQ(s.text(25, 1, 9), "Error No.");
    Journal& j = *s.journal();
    const auto entries = all_entries(j);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].status, EntryStatus::open);
    const auto runs = j.runs_of(entries[0].id);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].outcome, RunOutcome::failed);
    EXPECT_EQ(runs[0].printer_error, c.error);
    EXPECT_EQ(runs[0].copies_completed, 0);
    EXPECT_EQ(runs[0].copies_asked, 2);
    EXPECT_EQ(runs[0].byte_count, static_cast<std::int64_t>(s.printer_bytes().size()));
  }

  // A key while the first item lines print stops the run: part of a copy
  // went to paper, so the number ends spoilt, not void.
  Session s(with_journal());
  testing::prepare(s);
  whole_sheet(s);
  s.type("P").wait(1).type("3\r").type("x").wait(5);
  s.press(key::f3).type("1");
  s.run();
  Journal& j = *s.journal();
  const auto entries = all_entries(j);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].status, EntryStatus::spoilt);
  const auto runs = j.runs_of(entries[0].id);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].outcome, RunOutcome::stopped);
  EXPECT_EQ(runs[0].copies_completed, 0);
  EXPECT_TRUE(check_journal(j).empty());
}

// A spooler's job and a PDF reach paper only when their run ends well: a run
// to them that fails keeps no copy, where a printer keeps every whole copy
// it was sent.
TEST(JournalSession, ARunThatDoesNotEndWellCountsNoCopyOfAJobOrAPdf) {
  std::size_t copy_length = 0;
  {
    Session probe(with_journal());
    testing::prepare(probe);
    whole_sheet(probe);
    print(probe);
    probe.run();
    copy_length = probe.printer_bytes().size();
  }
  ASSERT_GT(copy_length, 1000u);
  enum class End { fault_in_first_copys_last_line, fault_in_second_copy, run_end_fails, complete };
  struct Case {
    const char* name;
    bool whole_runs;
    End end;
    double copies;  // as the journal counts them
    EntryStatus status;
  };
  for (const Case& c : {
           // Counted before its last lines: one copy more, never one fewer.
           Case{"a printer, a fault in copy 1's last line", false,
                End::fault_in_first_copys_last_line, 1, EntryStatus::issued},
           Case{"a printer, a fault in copy 2", false, End::fault_in_second_copy, 1,
                EntryStatus::issued},
           Case{"a spooler, a fault in copy 2", true, End::fault_in_second_copy, 0,
                EntryStatus::open},
           Case{"a printer whose last flush fails", false, End::run_end_fails, 2,
                EntryStatus::issued},
           Case{"a spooler whose job fails", true, End::run_end_fails, 0, EntryStatus::open},
           Case{"a spooler, the run complete", true, End::complete, 2, EntryStatus::issued},
       }) {
    SCOPED_TRACE(c.name);
    Session s(with_journal());
    testing::prepare(s);
    if (c.whole_runs) s.printer().hand_on_whole_runs();
    // In the second copy's heading, before its item lines are out.
    if (c.end == End::fault_in_second_copy)
      s.printer().fail_at(copy_length + 100, PrinterStatus::io_error);
    if (c.end == End::fault_in_first_copys_last_line)
      s.printer().fail_at(copy_length - 2, PrinterStatus::io_error);
    if (c.end == End::run_end_fails) s.printer().fail_next_run_end(PrinterStatus::io_error);
    whole_sheet(s);
    print(s, "2");
    s.run();
    EXPECT_EQ(s.text(25, 1, 9) == "Error No.", c.end != End::complete);
    if (c.end == End::fault_in_first_copys_last_line) {
      EXPECT_LT(s.printer_bytes().size(), copy_length) << "copy 1 never whole on paper";
    }
    Journal& j = *s.journal();
    const auto entries = all_entries(j);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].status, c.status);
    const auto runs = j.runs_of(entries[0].id);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].outcome,
              c.end == End::complete ? RunOutcome::complete : RunOutcome::failed);
    EXPECT_EQ(runs[0].copies_completed, c.copies);
    // The rule that brings no printed number back to a new sheet goes by paper too.
    EXPECT_EQ(s.program().state.running_number_printed, c.copies > 0);
    EXPECT_TRUE(check_journal(j).empty());
  }
}

// A number that went to paper never comes back for a new sheet: printed,
// then a document loaded with F8 and left, with Q or F3.
struct LoadedCase {
  const char* name;
  std::string clear_choice;  // F3 and this choice finish the loaded sheet; none: Q
  bool journal;
};

class PrintedNumberNeverShownAgain : public ::testing::TestWithParam<LoadedCase> {};

TEST_P(PrintedNumberNeverShownAgain, AfterALoadedDocumentIsFinished) {
  const LoadedCase& c = GetParam();
  SessionOptions options;
  options.journal = c.journal;
  Session s(options);
  testing::prepare(s);
  s.write_file("A:OLD.INV", [] {
    std::string f = "\"L\",\"Old Customer\",\"\",\"\",1,25,990\r\n";
    f += "\"Old item\",1,5,\"\",1\r\n";
    for (int i = 2; i <= 25; ++i) f += "\"\",0,0,\"\",0\r\n";
    return f + "0,\"\",\"N\",\"N\",\"N\",0\r\n";
  }());
  whole_sheet(s);
  print(s);
  s.press(key::f8).type("A").type("OLD.INV\r").wait(1).type("  ");
  if (c.clear_choice.empty())
    s.type("Q");
  else
    s.press(key::f3).type(c.clear_choice);
  s.run();
  EXPECT_EQ(s.read_file("INVN"), "1002\r\n");
  EXPECT_EQ(s.program().state.serial_number, SerialNumber(1002));
  if (c.journal) {
    Journal& j = *s.journal();
    const auto entries = j.entries_of(SerialNumber(1001));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].status, EntryStatus::issued);
    EXPECT_TRUE(check_journal(j).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Journal, PrintedNumberNeverShownAgain,
    ::testing::Values(LoadedCase{"QuitWithJournal", "", true},
                      LoadedCase{"QuitWithout", "", false},
                      LoadedCase{"ClearEntireWithJournal", "1", true},
                      LoadedCase{"ClearButCustomerWithout", "2", false},
                      LoadedCase{"ClearButCustomerWithJournal", "2", true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(JournalSession, ARunTheJournalCannotTakeIsNotPrinted) {
  for (const int error : {61, 70}) {
    SCOPED_TRACE(error);
    SessionOptions options = with_journal();
    options.journal_runs_fail_with = error;
    Session s(options);
    testing::prepare(s);
    whole_sheet(s);
    s.type("P").wait(1).type("1\r").wait(5);
    s.run();
    EXPECT_EQ(s.row(25).substr(0, 44),
              "Error No. " + std::to_string(error) + " has occured. [ENTER] for menu: ");
    EXPECT_EQ(s.printer_bytes(), "");
    EXPECT_EQ(s.printer().runs(), 0);
    EXPECT_TRUE(s.journal()->runs_of(all_entries(*s.journal())[0].id).empty());
  }
}

TEST(JournalSession, ALoadedDocumentPrintedAgainIsAReprintOfItsOwnNumber) {
  Session s(with_journal());
  testing::prepare(s);
  s.write_file("A:KEEP", "");  // a drive with a file, so that its listing is not empty
  whole_sheet(s);
  print(s);
  s.press(key::f9).type("AJOB.INV\r");
  s.press(key::f3).type("1");
  s.press(key::f8).type("AJOB.INV\r").wait(1).type("  ");
  print(s);
  s.type("Q");
  s.run();
  ASSERT_TRUE(s.ended());
  EXPECT_EQ(s.read_file("INVN"), "1002\r\n");
  Journal& j = *s.journal();
  const auto entries = j.entries_of(SerialNumber(1001));
  ASSERT_EQ(entries.size(), 1u);
  const auto runs = j.runs_of(entries[0].id);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_FALSE(runs[0].reprint);
  EXPECT_TRUE(runs[1].reprint);
  EXPECT_EQ(runs[1].outcome, RunOutcome::complete);
  EXPECT_EQ(entries[0].copies, 2);
  ASSERT_EQ(j.entries_of(SerialNumber(1002)).size(), 1u);
  EXPECT_EQ(j.entries_of(SerialNumber(1002))[0].status, EntryStatus::open);
  EXPECT_TRUE(check_journal(j).empty());
}

TEST(JournalSession, AnEndWrittenBeforeAFailedSaveOfInvnStaysOneEntryForRetriesAndPrints) {
  SessionOptions options = with_journal();
  options.fail_writes_with = 61;
  Session s(options);
  testing::prepare(s);
  whole_sheet(s);
  // Quit fails to save 1002; the sheet, still 1001, is printed; Quit again.
  s.type("Q").type("\r");
  print(s);
  s.type("Q").type("\r");
  s.run();
  EXPECT_FALSE(s.ended());
  EXPECT_EQ(s.read_file("INVN"), "1001\r\n");
  Journal& j = *s.journal();
  const auto entries = all_entries(j);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].number, SerialNumber(1001));
  EXPECT_EQ(entries[0].status, EntryStatus::issued);
  EXPECT_EQ(entries[0].how_ended, NumberEnd::quit);
  EXPECT_EQ(j.runs_of(entries[0].id).size(), 1u);
  ASSERT_TRUE(entries[0].document);
  EXPECT_EQ(entries[0].document->customer_name, "Acme Tools");
  EXPECT_TRUE(check_journal(j).empty());
}

TEST(JournalSession, ResetsForwardAndBackAreAccountedFor) {
  Session s(with_journal());
  testing::prepare(s);
  s.type("R").type("1010\r");
  s.type("R").type("990\r");
  s.type("Q");
  s.run();
  Journal& j = *s.journal();
  EXPECT_EQ(s.read_file("INVN"), "990\r\n");
  std::vector<std::pair<EntryStatus, double>> order;
  j.each_in_order([&](const JournalEntry& e) { order.emplace_back(e.status, e.number.value()); });
  EXPECT_EQ(order, (std::vector<std::pair<EntryStatus, double>>{{EntryStatus::voided, 1001},
                                                                {EntryStatus::skipped, 1001},
                                                                {EntryStatus::voided, 1010},
                                                                {EntryStatus::skipped, 1010},
                                                                {EntryStatus::open, 990}}));
  EXPECT_TRUE(check_journal(j).empty());
}

TEST(JournalSession, AnInvnThatWentBackIsRepairedFromTheJournal) {
  // The same folder's journal, an INVN from an old backup.
  Session second(with_journal());
  testing::prepare(second);
  ASSERT_NO_FATAL_FAILURE(journal_of_1001_issued(second));
  second.write_file("INVN", "1001\r\n");
  second.run();
  EXPECT_EQ(second.read_file("INVN"), "1002\r\n");
  EXPECT_EQ(second.program().state.serial_number, SerialNumber(1002));
  EXPECT_NE(second.text(25, 1, 9), "Error No.");
  EXPECT_TRUE(check_journal(*second.journal()).empty());
  EXPECT_NE(second.read_file("korvane.log")
                .find("during start-up: INVN held 1001, the journal goes on from 1002"),
            std::string::npos)
      << second.read_file("korvane.log");
}

TEST(JournalSession, ANumberPrintedAndLeftOnTheSheetIsEndedAtTheNextStart) {
  // Printed, and the program stopped with the sheet on the screen (killed,
  // or the power cut): INVN still holds the printed number.
  Session first(with_journal());
  testing::prepare(first);
  whole_sheet(first);
  print(first, "2");
  first.run();
  ASSERT_EQ(first.read_file("INVN"), "1001\r\n");

  Session second(with_journal());
  testing::prepare(second);
  copy_journal(first, second);
  second.write_file("INVN", "1001\r\n");
  second.run();
  EXPECT_EQ(second.program().state.serial_number, SerialNumber(1002));
  EXPECT_EQ(second.text(1, 1, 24), "  INVOICE Number: 1002  ");
  EXPECT_EQ(second.read_file("INVN"), "1002\r\n");
  Journal& j = *second.journal();
  testing::expect_ended_as_printed(j.entries_of(SerialNumber(1001)), 2, "Acme Tools");
  EXPECT_EQ(j.last_number_written(), SerialNumber(1002));
  ASSERT_EQ(j.entries_of(SerialNumber(1002)).size(), 1u);
  EXPECT_EQ(j.entries_of(SerialNumber(1002))[0].status, EntryStatus::open);
  EXPECT_TRUE(check_journal(j).empty());
  // Said in the log, and not taken for an INVN that went back.
  const std::string log = second.read_file("korvane.log");
  EXPECT_NE(log.find("during start-up: number 1001 went to paper and was left on a sheet: it is "
                     "ended, INVN is written with 1002"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("INVN held"), std::string::npos) << log;
}

// A run stopped by a key before its first copy was whole, and the program
// stopped with the sheet on the screen: part of a copy may be on paper, so
// the number is spent. The next start ends it spoilt and goes on from the next.
TEST(JournalSession, ANumberWhoseRunBeganWithoutACopyIsEndedSpoiltAtTheNextStart) {
  Session first(with_journal());
  testing::prepare(first);
  whole_sheet(first);
  first.type("P").wait(1).type("3\r").type("x").wait(5);
  first.run();
  ASSERT_EQ(first.read_file("INVN"), "1001\r\n");

  Session second(with_journal());
  testing::prepare(second);
  copy_journal(first, second);
  second.write_file("INVN", "1001\r\n");
  second.run();
  EXPECT_EQ(second.text(1, 1, 24), "  INVOICE Number: 1002  ");
  EXPECT_EQ(second.read_file("INVN"), "1002\r\n");
  Journal& j = *second.journal();
  const auto entries = j.entries_of(SerialNumber(1001));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].status, EntryStatus::spoilt);
  EXPECT_EQ(entries[0].how_ended, NumberEnd::interrupted);
  EXPECT_EQ(entries[0].copies, 0);
  EXPECT_TRUE(check_journal(j).empty());
  const std::string log = second.read_file("korvane.log");
  EXPECT_NE(log.find("number 1001 had a print run begun, no complete copy known, and was left "
                     "on a sheet: it is ended, INVN is written with 1002"),
            std::string::npos)
      << log;
}

// Start-up as the program makes it: the journal file opened by the first wait
// for the operator, `menu_out` telling whether the main menu was out by then.
void run_opening_late(Session& s, std::unique_ptr<Journal>& journal, bool& menu_out) {
  s.call([&](Program& p) {
    p.open_journal = [&]() -> Journal* {
      menu_out = s.was_shown(1, 38, "MENU");
      OpenedJournal opened = open_sqlite_journal(s.journal_path(), JournalAccess::create);
      if (!opened.journal) throw JournalRefused{opened.refusal};
      journal = std::move(opened.journal);
      return journal.get();
    };
    run_program(p);
  });
}

struct LateOpening {
  const char* name;
  const char* invn;    // nullptr: there is none
  bool earlier_sheet;  // the folder's journal has 1001 printed and finished: it goes on from 1002
  bool menu_out_at_open;
  const char* number;  // as the title shows it before the first key is taken
};

void PrintTo(const LateOpening& c, std::ostream* os) { *os << c.name; }

class JournalOpenedLate : public ::testing::TestWithParam<LateOpening> {};

TEST_P(JournalOpenedLate, TheFirstScreenGoesOutFirstAndNoKeyIsTakenBeforeTheJournalsNumber) {
  const LateOpening& c = GetParam();
  Session s;
  testing::prepare(s);
  if (c.earlier_sheet) {
    ASSERT_NO_FATAL_FAILURE(journal_of_1001_issued(s));
  }
  if (c.invn)
    s.write_file("INVN", c.invn);
  else
    std::filesystem::remove(s.folder() / "INVN");
  s.type("Q");
  std::unique_ptr<Journal> journal;
  bool menu_out = false;
  run_opening_late(s, journal, menu_out);
  ASSERT_NE(journal, nullptr);
  EXPECT_EQ(menu_out, c.menu_out_at_open);
  // Q is typed ahead, taken before the screen is brought up to date again;
  // a number the late journal corrects goes out at once all the same.
  if (c.menu_out_at_open) {
    EXPECT_TRUE(s.was_shown(1, 1, std::string("  INVOICE Number: ") + c.number + "  "));
  }
  EXPECT_FALSE(s.was_shown(1, 1, "  INVOICE Number: 0  "));
  EXPECT_FALSE(s.was_shown(25, 1, "Error No."));
  EXPECT_EQ(s.read_file("INVN"), std::string(c.number) + "\r\n");
  EXPECT_TRUE(check_journal(*journal).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Starts, JournalOpenedLate,
    ::testing::Values(LateOpening{"a_new_folder", "1001\r\n", false, true, "1001"},
                      LateOpening{"an_invn_that_went_back", "1001\r\n", true, true, "1002"},
                      LateOpening{"a_lost_invn", nullptr, true, false, "1002"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(JournalSession, AFileThatIsNotAJournalEndsTheProgramOnceTheFirstScreenIsOut) {
  Session s;
  testing::prepare(s);
  s.write_file("korvane.db", "a shopping list\n");
  s.type("N");
  std::unique_ptr<Journal> journal;
  bool menu_out = false;
  try {
    run_opening_late(s, journal, menu_out);
    ADD_FAILURE() << "the program went on without its journal";
  } catch (const JournalRefused& e) {
    EXPECT_NE(e.reason.find("korvane.db is not a Korvane journal"), std::string::npos) << e.reason;
  }
  EXPECT_TRUE(menu_out);
  // No key was taken: New Sheet never came.
  EXPECT_EQ(s.text(1, 38, 4), "MENU");
  EXPECT_EQ(s.read_file("korvane.db"), "a shopping list\n");
  EXPECT_EQ(s.read_file("INVN"), "1001\r\n");
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// One sheet of one item, printed and cleared: the next number comes.
Session& printed_sheet(Session& s, const std::string& customer, const std::string& item,
                       const std::string& price) {
  s.type("N").type(customer);
  testing::item(s, item, "1", price).type("N");
  s.type("N");
  s.type("N").type("N").type("N").type("N").type("N").type("N");
  s.type("  ");
  print(s);
  return s.press(key::f3).type("1");
}

TEST(JournalSession, AKnownCustomerAndItemTakeTwoKeysAndTypedTextStaysAsTyped) {
  Session s(with_journal());
  testing::prepare(s);
  printed_sheet(s, "Harbor Marine Repair\r88 Dock Street\rAstoria, OR 97103\r",
                "Toner cartridge, black, high yield", "89.95");
  printed_sheet(s, "Bolt & Nut\r1 Main St\rOgdenville\r", "Nails", "1");
  printed_sheet(s, "Quay Supply\r5 Elm St\rSpringfield\r", "Flour", "3");
  // "ha": the rest of the best match after the cursor; Right arrow takes it.
  s.type("N").type("ha").wait(1).press(key::right);
  s.type("ton").wait(1).press(key::right).type("1\r").wait(1).type("\r");
  s.run();
  EXPECT_TRUE(s.was_shown(17, 19, "harbor Marine Repair"));
  EXPECT_TRUE(s.was_shown(17, 27, "toner cartridge, black, high yield"));
  EXPECT_TRUE(s.was_shown(19, 13, "89.95"));
  const InvoiceSheet& sheet = s.program().sheet;
  EXPECT_EQ(sheet.customer_name, "Harbor Marine Repair");
  EXPECT_EQ(sheet.customer_address, "88 Dock Street");
  EXPECT_EQ(sheet.customer_city, "Astoria, OR 97103");
  EXPECT_EQ(sheet.items[1].description, "Toner cartridge, black, high yield");
  EXPECT_FLOAT_EQ(sheet.items[1].unit_price, 89.95f);
}

TEST(JournalSession, EnterKeepsWhatWasTypedAndAPastDocumentStartsANewSheet) {
  Session s(with_journal());
  testing::prepare(s);
  printed_sheet(s, "Harbor Marine Repair\r88 Dock Street\rAstoria, OR 97103\r",
                "Toner cartridge, black, high yield", "89.95");
  printed_sheet(s, "Bolt & Nut\r1 Main St\rOgdenville\r", "Nails", "1");
  printed_sheet(s, "Quay Supply\r5 Elm St\rSpringfield\r", "Flour", "3");
  // Down arrow: the customers, each with its last documents; the second row
  // is Harbor Marine Repair's document 1001.
  s.type("N").type("har").press(key::down).press(key::down).type("\r");
  s.run();
  const InvoiceSheet& sheet = s.program().sheet;
  EXPECT_EQ(sheet.customer_name, "Harbor Marine Repair");
  EXPECT_EQ(sheet.item_count, 1);
  EXPECT_EQ(sheet.items[1].description, "Toner cartridge, black, high yield");
  EXPECT_FLOAT_EQ(sheet.items[1].unit_price, 89.95f);
  EXPECT_EQ(s.program().state.serial_number, SerialNumber(1004));
  EXPECT_FALSE(document_loaded(s.program().state));
  EXPECT_EQ(s.row(16).substr(0, 20), "Use Defaults ? (Y/N)");

  Session typed(with_journal());
  testing::prepare(typed);
  printed_sheet(typed, "Harbor Marine Repair\r88 Dock Street\rAstoria, OR 97103\r", "Toner",
                "89.95");
  typed.type("N").type("ha\r");
  typed.run();
  EXPECT_EQ(typed.program().sheet.customer_name, "ha");
}

// A customer taken from the book who owes shows the balance on row 25 at the
// first item's question; one who owes nothing leaves the row as it was.
TEST(JournalSession, ACustomerTakenFromTheBookShowsWhatIsOwed) {
  Session owes(with_journal());
  testing::prepare(owes);
  printed_sheet(owes, "Harbor Marine Repair\r88 Dock Street\rAstoria, OR 97103\r", "Toner",
                "89.95");
  owes.type("N").type("ha").wait(1).press(key::right);
  owes.run();
  EXPECT_EQ(owes.program().sheet.customer_name, "Harbor Marine Repair");
  EXPECT_EQ(owes.row(17).substr(0, 26), "Description Item/Service: ");
  const std::string row = owes.row(25);
  ASSERT_EQ(row.substr(0, 13), "Balance due $") << row;
  // Printed today: not yet due, so no days past due.
  EXPECT_EQ(row.find("days"), std::string::npos) << row;

  Session free(with_journal());
  testing::prepare(free);
  printed_sheet(free, "Harbor Marine Repair\r88 Dock Street\rAstoria, OR 97103\r", "Sample",
                "0");
  free.type("N").type("ha").wait(1).press(key::right);
  free.run();
  EXPECT_EQ(free.program().sheet.customer_name, "Harbor Marine Repair");
  EXPECT_EQ(free.row(25), std::string(80, ' '));
}

TEST(JournalSession, TheEditScreensNameAndDescriptionSuggestFromTheBooksToo) {
  Session s(with_journal());
  testing::prepare(s);
  printed_sheet(s, "Harbor Marine Repair\r88 Dock Street\rAstoria, OR 97103\r",
                "Toner cartridge, black, high yield", "89.95");
  // A sheet for someone else, then line 1 of the edit screen of the other
  // fields, and line 5 of item 1's.
  s.type("N").type("Bolt & Nut\r1 Main St\rOgdenville\r");
  testing::item(s, "Nails", "1", "4").type("N");
  s.type("N");
  s.type("N").type("N").type("N").type("N").type("N").type("N");
  s.type(" ").type("O").type("1\r").type("harb").press(key::right);
  s.type(" ").type("E").type("1\r").type("5\r").type("TON").press(key::right);
  s.type(" ");
  s.run();
  const InvoiceSheet& sheet = s.program().sheet;
  EXPECT_EQ(sheet.customer_name, "Harbor Marine Repair");
  EXPECT_EQ(sheet.customer_address, "88 Dock Street");
  EXPECT_EQ(sheet.customer_city, "Astoria, OR 97103");
  EXPECT_EQ(sheet.items[1].description, "Toner cartridge, black, high yield");
  // The price is the line's own: the edit screen changes one field.
  EXPECT_FLOAT_EQ(sheet.items[1].unit_price, 4.0f);
}

}  // namespace
}  // namespace korvane
