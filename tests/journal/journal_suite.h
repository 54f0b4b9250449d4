/*
 * Runs one set of behaviour tests against whatever database a backend factory supplies. The
 * fixture makes a backend in SetUp, opens a connection and drives it through the Journal interface
 * as the program does: open a number, begin a run, add its bytes, end the run, end the number.
 * Many tests then reopen the journal, so that they read what was stored and not what a connection
 * remembers. check_journal serves as the closing test of consistency: an empty result means it
 * found no contradiction. Expected sums rest largely on the figures in document(), so a change
 * there moves the numbers in many tests.
 */
#pragma once
// The journal's behaviour, one suite for every database behind the Journal
// interface. A test file instantiates it with a backend of its own:
//
//   INSTANTIATE_TEST_SUITE_P(Sqlite, JournalSuite,
//                            ::testing::Values(JournalSuiteParam{"sqlite", make_backend}));
//
// Include this header from exactly one test file per test program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "cli/document_export.h"
#include "cli/journal_command.h"
#include "cli/tax_views.h"
#include "journal/books.h"
#include "journal/journal.h"
#include "journal/accounts.h"
#include "journal/journal_check.h"

namespace korvane::testing {

// One test's journal: a fresh, empty database of its own.
class JournalBackend {
 public:
  // Virtual because the fixture destroys the concrete backend through a unique_ptr to this base.
  virtual ~JournalBackend() = default;
  // A new connection to this test's journal, as a program started anew
  // would open it. Every call gives the same journal.
  virtual std::unique_ptr<Journal> open() = 0;
  // What a damaged disk or a hand in the database does to a run's stored
  // pieces, behind the journal's back.
  enum class Damage {
    byte_changed,  // one byte of the first piece changed in place
    piece_lost,    // the last piece gone
    piece_cut,     // the first piece one byte short
  };
  // Only the stored pieces may change; what the run recorded about itself must stay as it was,
  // since the check compares the two. The test that uses this stores 20 bytes as two pieces of 10,
  // so a lost last piece must leave 10 bytes and a cut first piece 19.
  virtual void damage(RunId run, Damage how) = 0;
  // A connection of a command such as `korvane pay`, beside a running program.
  virtual std::unique_ptr<Journal> open_command() { return open(); }
};

// What an instantiation passes in. SetUp calls the factory once for a test, and the check test
// calls it again for its later journals, so each call has to give a backend whose journal is new
// and empty, not one shared with an earlier call.
struct JournalSuiteParam {
  std::string name;
  // Null when the database cannot be had here; the suite then skips.
  std::function<std::unique_ptr<JournalBackend>()> make;
};

// A plain function is preferred to GoogleTest's template of the same name, so an unqualified call
// with this type gives the backend's name. It is inline because it is defined in a header.
inline std::string PrintToString(const JournalSuiteParam& p) { return p.name; }

// The fixture plays the running program. journal() is the program's connection, reopen() a
// restart, and another() the connection of a separate command. A Journal reference taken before
// reopen() dangles after it, so tests either fetch it anew or use the reference that reopen()
// returns.
class JournalSuite : public ::testing::TestWithParam<JournalSuiteParam> {
 protected:
  void SetUp() override {
    backend_ = GetParam().make();
    // GTEST_SKIP returns from SetUp and GoogleTest then leaves the test body out, so journal_ may
    // stay null here without being dereferenced.
    if (!backend_) GTEST_SKIP() << GetParam().name << " is not available here";
    journal_ = backend_->open();
  }

  Journal& journal() { return *journal_; }
  JournalBackend& backend() { return *backend_; }
  // The program ends and another starts on the same journal.
  Journal& reopen() {
    // The old connection is closed before the new one opens. Assigning directly would open the
    // second while the first was still alive, which is not what a restart looks like, and state
    // left in the old connection could hide something that was not stored.
    journal_.reset();
    journal_ = backend_->open();
    return *journal_;
  }

  // A command's connection to the same journal, beside the program's.
  std::unique_ptr<Journal> another() { return backend_->open_command(); }

  // Cents and text are given separately and neither is worked out from the other, so a caller has
  // to keep them in step. Both matter: sums are made from the cents, while whole-document
  // comparisons also look at the text that went to paper.
  static PrintedAmount amount(std::int64_t cents, std::string text) {
    return PrintedAmount{cents, std::move(text)};
  }

  // A document as a print run records it: two items, city and state tax.
  static JournalDocument document(double number, std::string date = "2026-12-24",
                                  std::string customer = "Acme Tools") {
    JournalDocument d;
    d.number = SerialNumber(number);
    d.date = std::move(date);
    d.screen_name = "INVOICE";
    d.print_name = "I N V O I C E";
    d.customer_name = std::move(customer);
    d.customer_address = "12 Main Street";
    d.customer_city = "Springfield, IL 62701";
    // The first item is 10 at 2.49, extended to 24.90, and is taxable. The second has an empty
    // quantity, so its extension is its unit price, 30.25; it is non-taxable and therefore counts
    // in the subtotal but not in the tax base.
    d.items = {
        {"10", true, "Widgets, blue", amount(249, "2.49"), false, amount(2490, "24.90")},
        {"", false, "Assembly, per hour", amount(3025, "30.25"), true, amount(3025, "30.25")},
    };
    // The figures below agree with one another. 24.90 + 30.25 = 55.15; 10 percent of it is 5.515,
    // printed as 5.52, leaving 49.63. The tax base is 24.90 less 10 percent, 22.41. The total is
    // 49.63 + 0.34 + 1.40 + 5.00 = 56.37. Change one and the rest must follow.
    d.discount_percent = "10";
    d.discount_amount = amount(552, "5.52");
    // The comma and the quotation marks have to come back unchanged; the first test compares the
    // stored document with this one as a whole.
    d.comment = "Thank you, \"valued\" customer";
    // 1.5 percent of 22.41 is 0.336, so 34 cents, and 6.25 percent is 1.4006, so 140 cents. The
    // text ".34" has no leading zero, as on paper, while the CSV export is expected to show 0.34.
    d.taxes = {{"City", "1.5", amount(34, ".34"), TaxPlace::city, amount(2241, "22.41")},
               {"State", "6.25", amount(140, "1.40"), TaxPlace::state, amount(2241, "22.41")}};
    d.shipping = amount(500, "5.00");
    d.taxable_sales = amount(2490, "24.90");
    d.non_taxable_sales = amount(3025, "30.25");
    d.subtotal = amount(5515, "55.15");
    d.net_price = amount(4963, "49.63");
    d.total = amount(5637, "56.37");
    return d;
  }

  // A complete run of `copies` copies sending `bytes`, split where the
  // printer decorator would cut it.
  RunId print(EntryId entry, const JournalDocument& d, double copies, const std::string& bytes,
              std::string time = "2026-12-24T10:00:00") {
    // The run record holds the start time, the copies asked for, whether it is a run of labels
    // alone, and the output's name. It is begun before bytes are added, because the later calls
    // need the id it returns.
    const RunId run = journal().begin_run(entry, d, {time, copies, false, "PRINTER.PRN"});
    // Integer division leaves the odd byte to the second half: 20 bytes become 10 and 10, while
    // the one-byte text "x" becomes an empty piece followed by "x". A backend must therefore
    // accept a piece with no bytes.
    const std::size_t half = bytes.size() / 2;
    // The last argument is the number of copies that are whole once this piece is out. Half of the
    // bytes completes none, so it is 0 here.
    journal().add_run_bytes(run, std::string_view(bytes).substr(0, half), 0);
    // The remaining bytes travel with the outcome and the count of completed copies, so the end of
    // the run and its last piece reach the journal in one call.
    journal().end_run(run, std::string_view(bytes).substr(half),
                      {time, copies, false, RunOutcome::complete, 0});
    return run;
  }

  // Joins the pieces in the order the journal hands them over, so a comparison with the sent bytes
  // fails on a wrong order as well as on lost or altered bytes.
  std::string stored_bytes(RunId run) {
    std::string out;
    journal().read_run_bytes(run, [&](std::string_view piece) { out += piece; });
    return out;
  }

  // Collects copies of the entries in the journal's own order, which the callers rely on when they
  // index the result. The default detail is the light one; a test that needs items or tax figures
  // has to ask for more.
  std::vector<JournalEntry> listed(const JournalFilter& filter = {},
                                   EntryDetail detail = EntryDetail::list) {
    std::vector<JournalEntry> out;
    journal().list_entries(filter, detail, [&](const JournalEntry& e) { out.push_back(e); });
    return out;
  }

 protected:
  // Members are destroyed in reverse order of declaration, so the journal's connection closes
  // before the backend that made it goes away. Keep these two in this order.
  std::unique_ptr<JournalBackend> backend_;
  std::unique_ptr<Journal> journal_;
};

TEST_P(JournalSuite, a_printed_number_is_issued_with_what_was_printed_and_its_bytes) {
  const EntryId e = journal().open_number(SerialNumber(1001), "2026-12-24T09:59:00");
  // The literal is broken after \x1b because a hex escape would otherwise take the E as one more
  // digit. It is 17 bytes long, so the run has 3017 bytes and print() cuts it at 1508, among the
  // x's.
  const std::string bytes = std::string("\x1b" "E NUMBER 1001\r\n\x0c", 17) + std::string(3000, 'x');
  const RunId run = print(e, document(1001), 2, bytes);
  // An issued number's customer is its printed document's, not the sheet's.
  journal().end_number(e, NumberEnd::cleared, "2026-12-24T10:05:00",
                       {"Changed", "Someone Else", "", ""});

  const auto entries = reopen().entries_of(SerialNumber(1001));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].status, EntryStatus::issued);
  // The sheet given to end_number is not kept for an issued number: the field comes back equal to
  // an empty SheetCustomer, and the name is found in the document instead.
  EXPECT_EQ(entries[0].sheet, SheetCustomer{});
  ASSERT_EQ(listed().size(), 1u);
  EXPECT_EQ(listed()[0].document->customer_name, "Acme Tools");
  EXPECT_EQ(entries[0].how_ended, NumberEnd::cleared);
  EXPECT_EQ(entries[0].copies, 2);
  EXPECT_EQ(entries[0].date, "2026-12-24");
  ASSERT_TRUE(entries[0].document);
  // entries_of must bring back the whole document, items and comment included, and not just the
  // few fields that a list shows.
  EXPECT_EQ(*entries[0].document, document(1001));

  const auto runs = journal().runs_of(e);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].outcome, RunOutcome::complete);
  EXPECT_FALSE(runs[0].reprint);
  // The count must cover both the piece added on the way and the one that came with end_run.
  EXPECT_EQ(runs[0].byte_count, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(stored_bytes(run), bytes);
  EXPECT_TRUE(check_journal(journal()).empty());
}

// A number of which a print run began may be on paper: without a complete
// copy it ends spoilt, never void, whatever became of the run, with the
// document its run began to print. A void number keeps its sheet. A run of
// the labels alone prints no number.
TEST_P(JournalSuite, a_number_ended_without_a_complete_copy_is_spoilt_once_a_run_began_else_void) {
  struct Case {
    NumberEnd how;
    RunOutcome run;  // none when nothing was printed
    bool printed;
    bool labels_only;
    EntryStatus status;
  };
  // The rows use the numbers 1001 to 1004 in turn: no run at all, a run stopped, a run failed, and
  // a run of labels that completed. The last shows that a complete outcome alone does not issue a
  // number.
  const Case cases[] = {
      {NumberEnd::cleared_keep_customer, RunOutcome::open, false, false, EntryStatus::voided},
      {NumberEnd::quit, RunOutcome::stopped, true, false, EntryStatus::spoilt},
      {NumberEnd::cleared, RunOutcome::failed, true, false, EntryStatus::spoilt},
      {NumberEnd::cleared, RunOutcome::complete, true, true, EntryStatus::voided},
  };
  double number = 1001;
  for (const Case& c : cases) {
    const bool spoilt = c.status == EntryStatus::spoilt;
    // std::to_string of a double gives six decimals, so the name reads "Void Co 1001.000000". The
    // filter text further down is built by the same call and therefore matches. With the number in
    // the name, the filter finds one entry out of those stored by earlier rows.
    const std::string who = (spoilt ? "Spoilt Co " : "Void Co ") + std::to_string(number);
    // Dated a day before the number is opened and ended, so that the test of the entry's date can
    // tell the document's date from the others.
    const JournalDocument printed = document(number, "2026-12-23", who);
    const EntryId e = journal().open_number(SerialNumber(number), "2026-12-24T09:00:00");
    if (c.printed) {
      const RunId run = journal().begin_run(
          e, printed, {"2026-12-24T09:01:00", c.labels_only ? 0.0 : 3.0, c.labels_only, "lp"});
      // The run ends with bytes sent but no complete copy, whatever its outcome. The printer error
      // is 27 for the failed run and 0 for the others, and is read back below.
      journal().end_run(
          run, "half a cop",
          {"2026-12-24T09:01:02", 0, c.labels_only, c.run, c.run == RunOutcome::failed ? 27 : 0});
    }
    // The sheet as it ended says whom a void number was for.
    const SheetCustomer sheet{"I N V O I C E", "Void Co " + std::to_string(number),
                              "1 Side Street", "Shelbyville"};
    journal().end_number(e, c.how, "2026-12-24T09:02:00", sheet);
    const auto entries = reopen().entries_of(SerialNumber(number));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].status, c.status) << number;
    // The run of labels must give false here although runs_of lists it, so having a run is not
    // enough: it has to be one that prints the number.
    EXPECT_EQ(print_run_began(journal(), entries[0]), c.status == EntryStatus::spoilt) << number;
    EXPECT_EQ(entries[0].how_ended, c.how) << number;
    EXPECT_EQ(entries[0].copies, 0) << number;
    if (spoilt) {
      ASSERT_TRUE(entries[0].document) << number;
      EXPECT_EQ(*entries[0].document, printed) << number;
      EXPECT_EQ(entries[0].date, "2026-12-23") << number;
    } else {
      // A void entry carries no document, even where a run of labels was begun with one. Whom it
      // was for is known from the sheet passed to end_number.
      EXPECT_FALSE(entries[0].document) << number;
      EXPECT_EQ(entries[0].sheet, sheet) << number;
    }
    // Whatever detail is asked for, the entry must still show its customer: a spoilt one through
    // the document, with its total, a void one through the sheet. The filter text is in lower
    // case, so matching has to ignore case too.
    for (const EntryDetail documents : {EntryDetail::list, EntryDetail::figures, EntryDetail::whole}) {
      JournalFilter f;
      f.customer = (spoilt ? "spoilt co " : "void co ") + std::to_string(number);
      const auto found = listed(f, documents);
      ASSERT_EQ(found.size(), 1u) << number;
      EXPECT_EQ(found[0].number, SerialNumber(number));
      if (spoilt) {
        ASSERT_TRUE(found[0].document) << number;
        EXPECT_EQ(found[0].document->customer_name, who);
        EXPECT_EQ(found[0].document->total, printed.total);
      } else {
        EXPECT_EQ(found[0].sheet, sheet) << number;
      }
    }
    if (c.printed) {
      const auto runs = journal().runs_of(e);
      ASSERT_EQ(runs.size(), 1u);
      EXPECT_EQ(runs[0].outcome, c.run);
      EXPECT_EQ(runs[0].printer_error, c.run == RunOutcome::failed ? 27 : 0);
    }
    number += 1;
  }
  EXPECT_TRUE(check_journal(journal()).empty());
  // Neither counts in the summary of issued documents.
  const auto days = summarise(journal(), SummaryPeriod::day, {});
  // The row of totals is returned even when no document was issued, which is why one row is
  // expected and not an empty result.
  ASSERT_EQ(days.size(), 1u);  // the totals alone
  EXPECT_EQ(days[0].documents, 0);
  EXPECT_TRUE(tax_return(journal(), SummaryPeriod::day, {}).empty());
}

TEST_P(JournalSuite, an_open_number_is_shown_again_and_ending_it_twice_leaves_one_entry) {
  const EntryId e = journal().open_number(SerialNumber(1001), "2026-12-24T09:00:00");
  // Opening a number that is still open returns the entry it already has, though the time given is
  // a day later. A restart with the same sheet thus adds no second entry.
  EXPECT_EQ(reopen().open_number(SerialNumber(1001), "2026-12-25T09:00:00"), e);
  ASSERT_TRUE(journal().last_in_sequence());
  EXPECT_EQ(journal().last_in_sequence()->status, EntryStatus::open);
  // While the last number is open it is itself the next to use. Once it has ended, further down,
  // the answer moves on to 1002.
  EXPECT_EQ(journal_next_number(journal()), SerialNumber(1001));

  print(e, document(1001), 1, "bytes");
  journal().end_number(e, NumberEnd::quit, "2026-12-25T10:00:00", {});
  // A retry after INVN could not be saved.
  journal().end_number(e, NumberEnd::quit, "2026-12-25T10:00:30", {});
  const auto entries = journal().entries_of(SerialNumber(1001));
  ASSERT_EQ(entries.size(), 1u);
  // The first end stands: the retry 30 seconds later neither moves the time nor adds an entry.
  EXPECT_EQ(entries[0].ended, "2026-12-25T10:00:00");
  EXPECT_EQ(journal_next_number(journal()), SerialNumber(1002));
  // After its end the number is a new entry, which --check reports.
  journal().open_number(SerialNumber(1001), "2026-12-25T11:00:00");
  // Ending is what separates the two entries. Opening 1001 before its end returned the same id,
  // while opening it afterwards makes a second entry, and with no reset between them the check
  // reports it.
  EXPECT_EQ(journal().entries_of(SerialNumber(1001)).size(), 2u);
  EXPECT_EQ(check_journal(journal()),
            std::vector<std::string>{"number 1001 was given out again without a reset"});
}

TEST_P(JournalSuite, a_run_left_open_by_a_killed_program_is_interrupted_at_the_next_start) {
  const EntryId e = journal().open_number(SerialNumber(7), "2026-12-24T09:00:00");
  // Five copies are asked for and the run is not ended, as when the program is killed while
  // printing.
  const RunId run = journal().begin_run(e, document(7), {"2026-12-24T09:00:01", 5, false, "f"});
  journal().add_run_bytes(run, "first piece;", 0);
  journal().add_run_bytes(run, "second piece", 0);
  // Before recovery the open run is itself a problem to the check, and the sole one, so start-up
  // has to close such runs before a check can come out empty.
  ASSERT_EQ(check_journal(journal()).size(), 1u);
  EXPECT_EQ(check_journal(journal())[0], "run " + std::to_string(run) + " of number 7 is still open");

  // The result is the number of runs closed. The second call finds none, so recovery can be
  // repeated without changing the end time stored by the first.
  EXPECT_EQ(reopen().close_interrupted_runs("2026-12-24T09:30:00"), 1);
  EXPECT_EQ(journal().close_interrupted_runs("2026-12-24T09:31:00"), 0);
  const auto runs = journal().runs_of(e);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].outcome, RunOutcome::interrupted);
  EXPECT_EQ(runs[0].ended, "2026-12-24T09:30:00");
  EXPECT_EQ(runs[0].copies_completed, 0);
  // Both pieces survive although end_run was not called, so a piece must be stored when it is
  // added and not held back until the run ends.
  EXPECT_EQ(stored_bytes(run), "first piece;second piece");
  EXPECT_TRUE(check_journal(journal()).empty());
  // Nothing of it went to paper whole: the number is still only open, but
  // spent: its end makes it spoilt.
  auto entries = journal().entries_of(SerialNumber(7));
  EXPECT_EQ(entries[0].status, EntryStatus::open);
  EXPECT_EQ(entries[0].copies, 0);
  // With no complete copy and no end, the entry shows no document yet. Only print_run_began tells
  // that it is no longer an unused number.
  EXPECT_FALSE(entries[0].document);
  EXPECT_TRUE(print_run_began(journal(), entries[0]));
  journal().end_number(e, NumberEnd::interrupted, "2026-12-24T09:31:00", {});
  entries = journal().entries_of(SerialNumber(7));
  EXPECT_EQ(entries[0].status, EntryStatus::spoilt);
  // A spoilt number is spent, so the sequence goes on from 8 and 7 is not offered again.
  EXPECT_EQ(journal_next_number(journal()), SerialNumber(8));
  EXPECT_TRUE(check_journal(journal()).empty());
}

TEST_P(JournalSuite, the_complete_copies_of_a_run_left_open_issue_its_number_at_the_next_start) {
  // Copies 1 and 2 of 5 went out whole, then the program was killed with
  // part of the third sent; the second copy ended where a piece did.
  const EntryId e = journal().open_number(SerialNumber(8), "2026-12-24T09:00:00");
  // The document has a date and a customer of its own, so the assertions below can tell that the
  // entry took them from the run and not from the time of opening.
  JournalDocument printed = document(8, "2026-12-23", "Killed Mid Run Ltd");
  const RunId run = journal().begin_run(e, printed, {"2026-12-24T09:00:01", 5, false, "f"});
  // The last argument counts the copies whole so far, 1, 1, 2 and 2 over the four calls. Recovery
  // has nothing else to go by, since the run was not ended with a count.
  journal().add_run_bytes(run, "copy 1;", 1);
  journal().add_run_bytes(run, "copy 2 begun,", 1);
  // A piece with no bytes still carries a new count. It raises the complete copies from 1 to 2 and
  // adds nothing to the stored text, so a backend must not drop it as empty.
  journal().add_run_bytes(run, "", 2);
  journal().add_run_bytes(run, "copy 3 beg", 2);
  EXPECT_EQ(reopen().close_interrupted_runs("2026-12-24T09:30:00"), 1);

  const auto runs = journal().runs_of(e);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].outcome, RunOutcome::interrupted);
  // Two of the five copies are credited. The started third is in the stored bytes but not in the
  // count.
  EXPECT_EQ(runs[0].copies_completed, 2);
  EXPECT_EQ(runs[0].copies_asked, 5);
  EXPECT_EQ(stored_bytes(run), "copy 1;copy 2 begun,copy 3 beg");
  auto entries = journal().entries_of(SerialNumber(8));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].status, EntryStatus::issued);
  EXPECT_EQ(entries[0].copies, 2);
  EXPECT_EQ(entries[0].date, "2026-12-23");
  // Issued and ended are separate matters: the complete copies make the number issued at recovery,
  // while the time of its end stays empty until end_number is called.
  EXPECT_TRUE(entries[0].ended.empty());
  ASSERT_TRUE(entries[0].document);
  EXPECT_EQ(*entries[0].document, printed);
  JournalFilter issued;
  issued.status = JournalFilter::Status::issued;
  issued.customer = "killed mid run";
  ASSERT_EQ(listed(issued).size(), 1u);
  EXPECT_EQ(listed(issued)[0].document->total, printed.total);
  // The recovered document is in the summary before its number has ended, so the sums follow the
  // issued status and not the end.
  EXPECT_EQ(summarise(journal(), SummaryPeriod::day, {}).at(0).total_cents, printed.total.cents);
  // Counted once: a second start finds nothing open.
  EXPECT_EQ(reopen().close_interrupted_runs("2026-12-24T09:31:00"), 0);
  EXPECT_EQ(journal().entries_of(SerialNumber(8))[0].copies, 2);

  // Ended then, it stays issued; a later run of it is a reprint.
  journal().end_number(e, NumberEnd::interrupted, "2026-12-24T09:31:00",
                       {"I N V O I C E", "Someone Else", "", ""});
  entries = journal().entries_of(SerialNumber(8));
  EXPECT_EQ(entries[0].status, EntryStatus::issued);
  EXPECT_EQ(entries[0].how_ended, NumberEnd::interrupted);
  EXPECT_EQ(entries[0].document->customer_name, "Killed Mid Run Ltd");
  EXPECT_EQ(journal_next_number(journal()), SerialNumber(9));
  // The caller does not say that this is a reprint. The journal decides it from the entry, which
  // the recovered copies have already made issued.
  const RunId again =
      journal().begin_run(e, document(8), {"2026-12-24T09:40:00", 1, false, "f"});
  EXPECT_TRUE(journal().runs_of(e).back().reprint);
  journal().end_run(again, "x", {"2026-12-24T09:40:01", 1, false, RunOutcome::complete, 0});
  EXPECT_TRUE(check_journal(journal()).empty());
}

TEST_P(JournalSuite, a_run_of_an_issued_number_is_a_reprint_and_keeps_the_issued_document) {
  const EntryId e = journal().open_number(SerialNumber(990), "2026-12-01T09:00:00");
  print(e, document(990, "2026-12-01"), 1, "original");
  journal().end_number(e, NumberEnd::cleared, "2026-12-01T09:10:00", {});

  // Loaded again with new tax rates: printed under the same number.
  EXPECT_EQ(journal().entry_for_loaded(SerialNumber(990), "2026-12-24T09:00:00"), e);
  JournalDocument changed = document(990, "2026-12-24");
  // Altered so that the total shows which document the entry kept: 56.37 from the first printing
  // or 99.99 from this one.
  changed.total = amount(9999, "99.99");
  const RunId again = print(e, changed, 1, "reprinted", "2026-12-24T09:01:00");

  const auto runs = journal().runs_of(e);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_FALSE(runs[0].reprint);
  EXPECT_TRUE(runs[1].reprint);
  EXPECT_EQ(stored_bytes(again), "reprinted");
  const auto entries = journal().entries_of(SerialNumber(990));
  ASSERT_EQ(entries.size(), 1u);
  // Copies add up over the runs, 1 + 1, although the document and the date stay those of the
  // first.
  EXPECT_EQ(entries[0].copies, 2);
  EXPECT_EQ(entries[0].document->total, amount(5637, "56.37"));
  EXPECT_EQ(entries[0].date, "2026-12-01");

  // A number the journal never saw is kept out of the sequence.
  const EntryId stray = journal().entry_for_loaded(SerialNumber(12), "2026-12-24T09:05:00");
  EXPECT_NE(stray, e);
  // Number 12 lies far from 990. Because its entry is marked as outside the sequence, the check
  // reports no gap and no number given out again.
  EXPECT_FALSE(journal().entries_of(SerialNumber(12))[0].in_sequence);
  EXPECT_TRUE(check_journal(journal()).empty());
}

TEST_P(JournalSuite, resets_account_for_the_numbers_they_jump_and_keep_both_issues_apart) {
  // Opens and prints but does not end the number, so that each caller can choose how it ends.
  // Inside this test the name hides the function issue(), which does end it.
  auto issue = [&](double n) {
    const EntryId e = journal().open_number(SerialNumber(n), "2026-12-24T09:00:00");
    print(e, document(n), 1, "copy");
    return e;
  };
  journal().end_number(issue(100), NumberEnd::cleared, "2026-12-24T09:01:00", {});
  const EntryId e101 = issue(101);
  // The number being left is ended first and the reset recorded after it. The order expected below
  // has them that way round, each reset following the entry it leaves.
  journal().end_number(e101, NumberEnd::reset, "2026-12-24T09:02:00", {});
  journal().record_reset(SerialNumber(101), SerialNumber(200), "2026-12-24T09:02:00");
  // The reset alone settles the next number: 200 is the answer before an entry for it exists.
  EXPECT_EQ(journal_next_number(journal()), SerialNumber(200));
  const EntryId e200 = journal().open_number(SerialNumber(200), "2026-12-24T09:02:00");
  journal().end_number(e200, NumberEnd::reset, "2026-12-24T09:03:00", {});
  journal().record_reset(SerialNumber(200), SerialNumber(100), "2026-12-24T09:03:00");
  journal().end_number(issue(100), NumberEnd::quit, "2026-12-24T09:04:00", {});
  // Neither the jump from 101 to 200 nor the second issue of 100 is a problem, because a recorded
  // reset stands before each. Compare the test where 1001 comes back without one.
  EXPECT_TRUE(check_journal(journal()).empty());

  const auto both = journal().entries_of(SerialNumber(100));
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].status, EntryStatus::issued);
  EXPECT_EQ(both[1].status, EntryStatus::issued);
  EXPECT_NE(both[0].id, both[1].id);

  std::vector<EntryStatus> order;
  journal().each_in_order([&](const JournalEntry& e) { order.push_back(e.status); });
  // In order these are 100 and 101 issued, the reset to 200, 200 void, the reset to 100, and 100
  // issued again. Of the six, four are numbers, which is the count the list gives.
  EXPECT_EQ(order, (std::vector<EntryStatus>{EntryStatus::issued, EntryStatus::issued,
                                             EntryStatus::skipped, EntryStatus::voided,
                                             EntryStatus::skipped, EntryStatus::issued}));
  // The list shows numbers, not resets.
  EXPECT_EQ(listed().size(), 4u);
}

TEST_P(JournalSuite, a_gap_in_the_numbers_is_reported) {
  for (double n : {1.0, 2.0, 5.0, 7.0}) {
    const EntryId e = journal().open_number(SerialNumber(n), "2026-12-24T09:00:00");
    journal().end_number(e, NumberEnd::cleared_keep_customer, "2026-12-24T09:00:01", {});
  }
  // From 1, 2, 5, 7 the check must name two gaps, a stretch with both its ends and a lone number
  // in the singular. Void numbers count as present.
  EXPECT_EQ(check_journal(journal()),
            (std::vector<std::string>{"numbers 3 to 4 are missing", "number 6 is missing"}));
}

// --check reads every run's stored pieces against what the run recorded as
// it went, by one rule and in the same words on every database.
TEST_P(JournalSuite, the_check_finds_every_stored_byte_changed_lost_or_cut) {
  using Damage = JournalBackend::Damage;
  // R and N stand for the run id and the number, which are put in below, as the id is known only
  // once the run exists.
  const struct {
    Damage how;
    const char* problem;
  } cases[] = {
      {Damage::byte_changed, "run R of number N has stored bytes that differ from those it sent"},
      {Damage::piece_lost, "run R of number N has 10 bytes stored of the 20 it recorded"},
      {Damage::piece_cut, "run R of number N has 19 bytes stored of the 20 it recorded"},
  };
  for (const auto& c : cases) {
    // Each case on a journal of its own.
    journal_.reset();
    // The old connection was dropped just before, so the backend it belongs to can be replaced.
    // Without a new journal the damage done in one case would be reported again in the next.
    backend_ = GetParam().make();
    journal_ = backend_->open();
    const EntryId e = journal().open_number(SerialNumber(1001), "2026-12-24T09:00:00");
    // Twenty bytes, so print() stores two pieces of 10. That is where the 10 and 19 in the
    // expected texts come from. A changed byte leaves the length at 20, so it has to be found from
    // the content.
    const RunId run = print(e, document(1001), 1, "0123456789abcdefghij");
    journal().end_number(e, NumberEnd::cleared, "2026-12-24T09:00:01", {});
    EXPECT_EQ(check_journal(journal()), std::vector<std::string>{});
    backend().damage(run, c.how);
    std::string expected = c.problem;
    // The blanks around the letter are part of the search, so an R or N within a word is not
    // touched, and they are put back with the value.
    expected.replace(expected.find(" R "), 3, " " + std::to_string(run) + " ");
    expected.replace(expected.find(" N "), 3, " 1001 ");
    // Exactly one problem is expected for one piece of damage, read through a new connection so
    // that nothing kept in memory can stand in for the stored bytes.
    EXPECT_EQ(check_journal(reopen()), std::vector<std::string>{expected});
  }
  journal_.reset();
  backend_ = GetParam().make();
  journal_ = backend_->open();
  const EntryId e = journal().open_number(SerialNumber(1001), "2026-12-24T09:00:00");
  const RunId run = journal().begin_run(e, document(1001), {"2026-12-24T09:00:02", 1, false, "x"});
  journal().add_run_bytes(run, "half", 0);
  // An open run is reported as open and nothing more; its half-sent bytes bring no second message.
  EXPECT_EQ(check_journal(journal()),
            std::vector<std::string>{"run " + std::to_string(run) + " of number 1001 is still open"});
}

TEST_P(JournalSuite, the_filters_select_by_date_number_customer_and_status) {
  struct Doc {
    double number;
    const char* date;
    const char* customer;
    bool printed;
  };
  const Doc docs[] = {
      {1, "2026-11-30", "Acme Tools", true},  {2, "2026-12-01", "Bolt & Nut Co", true},
      {3, "2026-12-15", "ACME TOOLS", false}, {4, "2026-12-31", "Cash Sale", true},
      {5, "2027-01-01", "acme tools", true},
  };
  for (const Doc& d : docs) {
    // A number that is not printed has no document to take a date from. Opening and ending it on
    // the row's day lets the date filter place number 3 in December.
    const EntryId e = journal().open_number(SerialNumber(d.number), std::string(d.date) + "T08:00:00");
    if (d.printed) print(e, document(d.number, d.date, d.customer), 1, "x");
    journal().end_number(e, NumberEnd::cleared, std::string(d.date) + "T09:00:00", {});
  }
  // A run stopped before its first copy was whole: spoilt, listed with the
  // document it began to print.
  const EntryId stopped = journal().open_number(SerialNumber(6), "2027-01-02T08:00:00");
  const RunId run = journal().begin_run(stopped, document(6, "2027-01-02", "Stopped Press Ltd"),
                                        {"2027-01-02T08:01:00", 1, false, "f"});
  journal().end_run(run, "part", {"2027-01-02T08:01:01", 0, false, RunOutcome::stopped, 0});
  journal().end_number(stopped, NumberEnd::cleared, "2027-01-02T09:00:00", {});
  // Reduces a listing to its numbers, so the expectations below test the order of the list as well
  // as the choice.
  auto numbers = [&](const JournalFilter& f) {
    std::vector<double> out;
    for (const JournalEntry& e : listed(f)) out.push_back(e.number.value());
    return out;
  };
  JournalFilter december;
  december.from = "2026-12-01";
  december.to = "2026-12-31";
  // Both ends of the range belong to it: number 2 is dated on the first day and number 4 on the
  // last. The void number 3 is found by its own times.
  EXPECT_EQ(numbers(december), (std::vector<double>{2, 3, 4}));
  JournalFilter range;
  range.number_from = SerialNumber(2);
  range.number_to = SerialNumber(4);
  // The number range likewise includes both its ends.
  EXPECT_EQ(numbers(range), (std::vector<double>{2, 3, 4}));
  JournalFilter acme;
  acme.customer = "aCmE";
  // Number 3 was never printed: its entry holds no customer.
  EXPECT_EQ(numbers(acme), (std::vector<double>{1, 5}));
  JournalFilter issued;
  issued.status = JournalFilter::Status::issued;
  EXPECT_EQ(numbers(issued), (std::vector<double>{1, 2, 4, 5}));
  JournalFilter voided;
  voided.status = JournalFilter::Status::voided;
  EXPECT_EQ(numbers(voided), (std::vector<double>{3}));
  JournalFilter spoilt;
  spoilt.status = JournalFilter::Status::spoilt;
  EXPECT_EQ(numbers(spoilt), (std::vector<double>{6}));
  EXPECT_TRUE(check_journal(journal()).empty());
  JournalFilter city;
  // The customer filter also searches the city, and it combines with the date. Number 1 falls to
  // the date; number 3 is void and was ended with an empty sheet, so it has no city to match.
  city.customer = "springfield";
  city.from = "2026-12-01";
  EXPECT_EQ(numbers(city), (std::vector<double>{2, 4, 5, 6}));

  // Without the documents, what a list shows all the same.
  const auto plain = listed(december);
  ASSERT_EQ(plain.size(), 3u);
  ASSERT_TRUE(plain[0].document);
  EXPECT_EQ(plain[0].document->print_name, "I N V O I C E");
  EXPECT_EQ(plain[0].document->customer_name, "Bolt & Nut Co");
  EXPECT_EQ(plain[0].document->customer_city, "Springfield, IL 62701");
  EXPECT_EQ(plain[0].document->total, amount(5637, "56.37"));
  // The void number is still a row of the list but has no document, so code that walks a listing
  // has to test for one before using it.
  EXPECT_FALSE(plain[1].document);

  const auto with_docs = listed(december, EntryDetail::whole);
  ASSERT_EQ(with_docs.size(), 3u);
  ASSERT_TRUE(with_docs[0].document);
  EXPECT_EQ(with_docs[0].document->items.size(), 2u);
  EXPECT_FALSE(with_docs[1].document);
}

// A customer is found in any case for every letter the code page has in
// both cases, wherever it stands, on every database alike (texts in code page
// 437: \x9a Ü, \x81 ü, \x90 É, \x82 é, \x8f Å, \x86 å, \xe4 Σ, \xe5 σ).
TEST_P(JournalSuite, a_customer_is_found_in_any_case_of_every_letter_of_the_code_page) {
  // Stored as code page bytes, so the matching has to fold case by that code page. Folding ASCII
  // letters alone would miss the accented and Greek ones. The numbers 1 to 4 are given out in this
  // order.
  const char* customers[] = {"M\x81ller GmbH", "\x90vry Services", "\x8frhus A/S",
                             "Caf\x82 \xe4igma"};
  double number = 1;
  for (const char* customer : customers) {
    const EntryId e = journal().open_number(SerialNumber(number), "2026-12-24T08:00:00");
    print(e, document(number, "2026-12-24", customer), 1, "x");
    journal().end_number(e, NumberEnd::cleared, "2026-12-24T09:00:00", {});
    number += 1;
  }
  // A void keeps its sheet's customer, and is found by it too.
  const EntryId e = journal().open_number(SerialNumber(number), "2026-12-24T08:00:00");
  // The literal is divided after \x9a because B and E are hex digits and would be read as part of
  // the escape. This void entry is number 5.
  journal().end_number(e, NumberEnd::cleared, "2026-12-24T09:00:00",
                       {"INVOICE", "\x9a" "BER M\x9aLLER", "", ""});
  // The first text finds both 1, a printed document, and 5, a void sheet. The last finds nothing,
  // since a spelling with "ue" is not taken for the accented letter.
  const struct {
    const char* text;
    std::vector<double> numbers;
  } cases[] = {
      {"M\x9aLLER", {1, 5}}, {"m\x81ller", {1, 5}}, {"\x81" "ber", {5}},
      {"\x90vry", {2}},      {"\x82VRY", {2}},      {"\x8frhus", {3}},
      {"\x86RHUS", {3}},     {"caf\x90", {4}},      {"\xe5IGMA", {4}},
      {"mueller", {}},
  };
  for (const auto& c : cases) {
    JournalFilter f;
    f.customer = c.text;
    std::vector<double> found;
    for (const JournalEntry& entry : listed(f)) found.push_back(entry.number.value());
    EXPECT_EQ(found, c.numbers) << c.text;
  }
}

TEST_P(JournalSuite, the_summary_sums_the_printed_cents_of_issued_documents_per_period) {
  const struct {
    double number;
    const char* date;
    bool printed;
  } docs[] = {{1, "2026-11-30", true}, {2, "2026-12-01", true}, {3, "2026-12-02", false},
              {4, "2026-12-31", true}};
  for (const auto& d : docs) {
    // All four numbers are opened on the same day in November, so an entry can reach its December
    // row only through the date on its document.
    const EntryId e = journal().open_number(SerialNumber(d.number), "2026-11-30T08:00:00");
    JournalDocument doc = document(d.number, d.date);
    // The extra tax is not added to the document's total, which stays 56.37. The summary is thus
    // seen to sum the printed figures as they stand and not to work them out again.
    if (d.number == 4)
      doc.taxes.push_back({"Hotel", "2", amount(100, "1.00"), TaxPlace::third, amount(2241, "22.41")});
    // The amount stays at 34 cents although the rate changes, so in the tax return the two city
    // rows differ by their rate text alone.
    if (d.number == 2) doc.taxes[0].rate = "1.75";  // the city's rate changed
    if (d.printed) print(e, doc, 1, "x");
    journal().end_number(e, NumberEnd::cleared, "2026-12-31T18:00:00", {});
  }
  const auto months = summarise(journal(), SummaryPeriod::month, {});
  // Two months that have documents, then the totals. Number 3 was not printed and is counted in
  // neither.
  ASSERT_EQ(months.size(), 3u);
  EXPECT_EQ(months[0].period, "2026-11");
  EXPECT_EQ(months[0].documents, 1);
  EXPECT_EQ(months[1].period, "2026-12");
  EXPECT_EQ(months[1].documents, 2);
  EXPECT_EQ(months[1].taxable_cents, 2 * 2490);
  EXPECT_EQ(months[1].non_taxable_cents, 2 * 3025);
  EXPECT_EQ(months[1].discount_cents, 2 * 552);
  EXPECT_EQ(months[1].shipping_cents, 2 * 500);
  EXPECT_EQ(months[1].total_cents, 2 * 5637);
  EXPECT_EQ(months[1].net_cents, 2 * 4963);
  // Over the two December documents: the city tax twice 34, the hotel tax once 100, the state tax
  // twice 140, together 448.
  EXPECT_EQ(months[1].tax_cents, 68 + 100 + 280);
  EXPECT_EQ(months[2].period, "total");
  EXPECT_EQ(months[2].documents, 3);
  EXPECT_EQ(months[2].total_cents, 3 * 5637);

  JournalFilter from_december;
  from_december.from = "2026-12-01";
  const auto days = summarise(journal(), SummaryPeriod::day, from_december);
  // Days without an issued document get no row: 1 and 31 December, then the totals of what the
  // filter let through.
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0].period, "2026-12-01");
  EXPECT_EQ(days[1].period, "2026-12-31");
  const auto years = summarise(journal(), SummaryPeriod::year, {});
  ASSERT_EQ(years.size(), 2u);
  EXPECT_EQ(years[0].documents, 3);

  // The tax return: each tax at each rate on its own row, with its base.
  struct Row {
    std::string period, name, rate;
    std::int64_t documents, base, tax;
    // The comparison lets whole vectors of rows be checked in one assertion, order included.
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> rows;
  for (const TaxRow& r : tax_return(journal(), SummaryPeriod::month, {}))
    rows.push_back({r.period, r.name, r.rate, r.documents, r.base_cents, r.tax_cents});
  // Within a period the rows follow the place of the tax and not its name, so Hotel comes after
  // State. Equal rates are added together: State in December has two documents, a base of 2 x 2241
  // = 4482 and a tax of 2 x 140 = 280.
  EXPECT_EQ(rows, (std::vector<Row>{{"2026-11", "City", "1.5", 1, 2241, 34},
                                    {"2026-11", "State", "6.25", 1, 2241, 140},
                                    {"2026-12", "City", "1.5", 1, 2241, 34},
                                    {"2026-12", "City", "1.75", 1, 2241, 34},
                                    {"2026-12", "State", "6.25", 2, 4482, 280},
                                    {"2026-12", "Hotel", "2", 1, 2241, 100},
                                    {"total", "City", "1.5", 2, 4482, 68},
                                    {"total", "City", "1.75", 1, 2241, 34},
                                    {"total", "State", "6.25", 3, 6723, 420},
                                    {"total", "Hotel", "2", 1, 2241, 100}}));
}

TEST_P(JournalSuite, the_resets_are_listed_among_the_numbers_when_asked_and_the_figures_come_whole) {
  const EntryId v = journal().open_number(SerialNumber(1), "2026-12-24T08:00:00");
  journal().end_number(v, NumberEnd::quit, "2026-12-24T08:01:00", {"I N V O I C E", "Void Co", "", ""});
  // The reset leaves from 2, the number after the void one, and goes to 10. No entry was opened
  // for 2, so the reset is the only record that mentions it.
  journal().record_reset(SerialNumber(2), SerialNumber(10), "2026-12-24T08:02:00");
  const EntryId e = journal().open_number(SerialNumber(10), "2026-12-24T08:03:00");
  const JournalDocument d = document(10);
  print(e, d, 1, "x");
  JournalFilter all;
  // Resets are left out unless asked for, so a caller that counts rows counts numbers.
  EXPECT_EQ(listed(all).size(), 2u);
  all.with_resets = true;
  const auto every = listed(all);
  ASSERT_EQ(every.size(), 3u);
  EXPECT_EQ(every[0].status, EntryStatus::voided);
  EXPECT_EQ(every[1].status, EntryStatus::skipped);
  // A reset's entry has the number left in number, the target in reset_to, and the time of the
  // reset as its opening time.
  EXPECT_EQ(every[1].number, SerialNumber(2));
  EXPECT_EQ(every[1].reset_to, SerialNumber(10));
  EXPECT_EQ(every[1].opened, "2026-12-24T08:02:00");
  EXPECT_EQ(every[2].status, EntryStatus::issued);
  const struct {
    JournalFilter::Status status;
    std::size_t found;
  } cases[] = {{JournalFilter::Status::reset, 1}, {JournalFilter::Status::voided, 1},
               {JournalFilter::Status::issued, 1}, {JournalFilter::Status::spoilt, 0}};
  for (const auto& c : cases) {
    JournalFilter f;
    f.status = c.status;
    // Asking for the status reset is enough to get one; with_resets is not set in these filters.
    EXPECT_EQ(listed(f).size(), c.found) << static_cast<int>(c.status);
  }
  JournalFilter issued;
  issued.status = JournalFilter::Status::issued;
  // This middle level must bring the taxes and the totals as well as what a list shows, enough for
  // the summaries.
  const auto figures = listed(issued, EntryDetail::figures);
  ASSERT_EQ(figures.size(), 1u);
  ASSERT_TRUE(figures[0].document);
  const JournalDocument& f = *figures[0].document;
  EXPECT_EQ(f.taxes.size(), d.taxes.size());
  for (std::size_t i = 0; i < f.taxes.size(); ++i) {
    EXPECT_EQ(f.taxes[i].place, d.taxes[i].place);
    EXPECT_EQ(f.taxes[i].name, d.taxes[i].name);
    EXPECT_EQ(f.taxes[i].rate, d.taxes[i].rate);
    // Tax amounts and bases are compared by their cents and not by their printed text, so at this
    // level the test leaves the text open.
    EXPECT_EQ(f.taxes[i].amount.cents, d.taxes[i].amount.cents);
    EXPECT_EQ(f.taxes[i].base.cents, d.taxes[i].base.cents);
  }
  EXPECT_EQ(f.screen_name, d.screen_name);
  // Naming std::pair in the first element settles the type of the list; the plain braces after it
  // are converted to the same pair.
  for (const auto& [got, want] : {std::pair{f.subtotal, d.subtotal}, {f.net_price, d.net_price},
                                  {f.discount_amount, d.discount_amount}, {f.shipping, d.shipping},
                                  {f.taxable_sales, d.taxable_sales}, {f.total, d.total}})
    EXPECT_EQ(got.cents, want.cents);
  EXPECT_EQ(f.discount_percent, d.discount_percent);
}

// The views are made above the databases: both give the same bytes.
TEST_P(JournalSuite, the_export_and_the_tax_return_are_the_same_whatever_the_database) {
  const EntryId e = journal().open_number(SerialNumber(1001), "2026-12-24T08:00:00");
  // One name with an accented letter, quotation marks and a comma, to bring character conversion
  // and CSV quoting together.
  print(e, document(1001, "2026-12-24", "Caf\x82 \"M\x81ller\", Ltd"), 1, "x");
  journal().end_number(e, NumberEnd::cleared, "2026-12-24T08:05:00", {});
  const EntryId v = journal().open_number(SerialNumber(1002), "2026-12-24T08:06:00");
  journal().end_number(v, NumberEnd::quit, "2026-12-24T08:07:00", {"I N V O I C E", "Void Co", "", ""});
  // Goes through the command's own parser and runner, writing to memory, so the test sees the very
  // bytes a user would get. The parser returns nothing when the arguments are accepted, and the
  // runner returns 0 on success.
  auto view = [&](const std::vector<std::string>& args) {
    JournalCommand c;
    EXPECT_EQ(parse_journal_command(args, c), std::nullopt);
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    EXPECT_EQ(run_journal_command(journal(), c, false, out, stderr), 0);
    // open_memstream brings text and size up to date at a flush or a close, so the stream is
    // closed before they are read. The buffer then belongs to the caller, who copies and frees it.
    std::fclose(out);
    std::string s(text, size);
    std::free(text);
    return s;
  };
  // The heading row is cut off at its line feed. In the rows, quotation marks inside a field are
  // doubled, the name is in UTF-8, and the four columns of the unused third tax stay empty. The
  // void row takes its names from the sheet and leaves the figures blank.
  EXPECT_EQ(view({"--csv"}).substr(view({"--csv"}).find('\n') + 1),
            "1001,issued,2026-12-24,INVOICE,I N V O I C E,\"Caf\u00e9 \"\"M\u00fcller\"\", Ltd\","
            "12 Main Street,\"Springfield, IL 62701\",55.15,24.90,30.25,10,5.52,49.63,"
            "City,1.5,22.41,0.34,State,6.25,22.41,1.40,,,,,5.00,56.37,0.00,56.37,1,cleared,\r\n"
            "1002,void,2026-12-24,,I N V O I C E,Void Co,,,,,,,,,,,,,,,,,,,,,,,,,0,quit,\r\n");
  EXPECT_EQ(view({"--taxes", "year", "--csv"}),
            "period,place,tax,rate,documents,base,tax_amount\r\n"
            "2026,city,City,1.5,1,22.41,0.34\r\n2026,state,State,6.25,1,22.41,1.40\r\n"
            "total,city,City,1.5,1,22.41,0.34\r\ntotal,state,State,6.25,1,22.41,1.40\r\n");
  // The search text arrives in UTF-8 and in mixed case, yet must find a name stored in the code
  // page, so it has to be converted before the case is folded.
  EXPECT_EQ(view({"--customer", "m\u00fcLLER"}),
            "1001\t2026-12-24\tINVOICE\tCaf\u00e9 \"M\u00fcller\", Ltd\t56.37\tissued\t1\t0.00\t56.37\n");
}

TEST_P(JournalSuite, the_number_last_written_to_the_serial_file_is_kept) {
  // An empty journal has neither a last written number nor a next one; the caller must be ready
  // for no value rather than a zero.
  EXPECT_FALSE(journal().last_number_written());
  EXPECT_FALSE(journal_next_number(journal()));
  journal().note_number_written(SerialNumber(1002));
  journal().note_number_written(SerialNumber(1003));
  // The later note replaces the earlier one, and it has to outlive the connection that wrote it.
  EXPECT_EQ(reopen().last_number_written(), SerialNumber(1003));
  journal().record_repair(SerialNumber(998), SerialNumber(1003), "2026-12-24T09:00:00");
}

TEST_P(JournalSuite, a_journal_that_keeps_the_counter_gives_each_number_once) {
  // Where the journal does not keep the counter, the rest does not apply. The skip returns from
  // the test before take_next_number is called.
  if (!journal().owns_counter()) GTEST_SKIP() << "the serial file keeps the number";
  // Opens and ends a number without printing it. That is enough to release the reservation, so the
  // next call of take_next_number moves on.
  auto finish = [&](SerialNumber n) {
    journal().end_number(journal().open_number(n, "2026-12-24T09:00:00"), NumberEnd::cleared,
                         "2026-12-24T09:01:00", {});
  };
  const SerialNumber a = journal().take_next_number();
  // Reserved to the program until its sheet ends: started again, it has it back.
  EXPECT_EQ(reopen().take_next_number(), a);
  finish(a);
  const SerialNumber b = journal().take_next_number();
  EXPECT_EQ(b, a.next());
  // At this point a has ended and b is still reserved with no entry opened. A reset onto either is
  // refused with error 5, so a number counts as given out from the moment it is taken.
  for (const SerialNumber low : {a, b}) {
    try {
      journal().set_counter(low, "2026-12-24T09:01:30", {});
      ADD_FAILURE() << "a reset onto a number given out was taken";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number, 5);
    }
  }
  finish(b);
  // Ten past b leaves the numbers between them unused. The check at the end must still be empty,
  // so set_counter has to record the jump as well as move the counter.
  const SerialNumber ahead(b.value() + 10);
  EXPECT_EQ(journal().set_counter(ahead, "2026-12-24T09:02:00", {}), ahead);
  // Taken for the program with the reset: it has it back.
  EXPECT_EQ(journal().take_next_number(), ahead);
  EXPECT_TRUE(check_journal(journal()).empty());
}

// --- The books ---

TEST_P(JournalSuite, an_issued_document_fills_the_books_once_and_the_latest_address_wins) {
  JournalDocument first = document(1001, "2026-12-20", "Harbor Marine Repair");
  first.items[0].description = "Toner cartridge, black, high yield";
  first.items[0].unit_price = amount(8995, "89.95");
  const EntryId a = journal().open_number(SerialNumber(1001), "2026-12-20T09:00:00");
  print(a, first, 1, "one", "2026-12-20T09:05:00");
  // A reprint of the same number is no second use.
  print(a, first, 1, "one", "2026-12-20T09:06:00");
  // Other letter case and a double blank, but the same customer by identity, so this document must
  // add to the first entry and not make a second one.
  JournalDocument second = document(1002, "2026-12-21", "HARBOR  marine repair");
  second.customer_address = "90 Pier Road";
  const EntryId b = journal().open_number(SerialNumber(1002), "2026-12-21T09:00:00");
  print(b, second, 1, "two", "2026-12-21T09:05:00");
  const EntryId c = journal().open_number(SerialNumber(1003), "2026-12-21T10:00:00");
  print(c, document(1003, "2026-12-21", "Cash Sale"), 1, "three", "2026-12-21T10:05:00");

  Books& books = reopen().books();
  const std::vector<BookEntry> found = book_suggestions(books, BookKind::customer, "ha", 8);
  ASSERT_EQ(found.size(), 1u);
  // The entry shows the name as the latest document spelled it, double blank included, while
  // matching goes by the folded form.
  EXPECT_EQ(found[0].name, "HARBOR  marine repair");
  EXPECT_EQ(found[0].address, "90 Pier Road");
  // Three runs were printed for this customer but only two documents, and uses counts documents.
  EXPECT_EQ(found[0].uses, 2);
  EXPECT_EQ(found[0].last_used, "2026-12-21T09:05:00");
  // The cash sale was issued like the others but names no customer, so it must not be suggested as
  // one.
  EXPECT_TRUE(book_suggestions(books, BookKind::customer, "cash", 8).empty());

  const std::vector<BookEntry> items = book_suggestions(books, BookKind::item, "ton", 8);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].name, "Toner cartridge, black, high yield");
  EXPECT_EQ(items[0].price, amount(8995, "89.95"));
  EXPECT_EQ(items[0].uses, 1);
  // A word inside, any case, and a long prefix through the range of keys.
  EXPECT_EQ(book_suggestions(books, BookKind::item, "BLACK", 8).size(), 1u);
  EXPECT_EQ(book_suggestions(books, BookKind::item, "toner cartridge, b", 8).size(), 1u);
  EXPECT_TRUE(book_suggestions(books, BookKind::item, "toner x", 8).empty());
  // Assembly was on all three documents.
  EXPECT_EQ(book_suggestions(books, BookKind::item, "assembly", 8).at(0).uses, 3);

  // Here the customer is given by the folded key and not by a spelling from paper. The newest
  // document comes first, and the 3 is an upper limit, so two are returned.
  const std::vector<BookDocument> docs = books.customer_documents("HARBOR MARINE REPAIR", 3);
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[0].number, SerialNumber(1002));
  EXPECT_EQ(docs[0].entry, b);
  EXPECT_EQ(docs[1].number, SerialNumber(1001));
  EXPECT_EQ(docs[0].total, amount(5637, "56.37"));
}

TEST_P(JournalSuite, the_books_rank_by_uses_then_by_the_last_use_and_import_and_forget) {
  // Builds a row for import from the three things the ranking looks at; book_row turns the entry
  // into the form that import_book takes.
  auto entry = [](std::string name, std::int64_t uses, std::string last) {
    BookEntry e;
    e.kind = BookKind::customer;
    e.name = std::move(name);
    e.city = "Astoria, OR 97103";
    e.uses = uses;
    e.last_used = std::move(last);
    return book_row(e);
  };
  Books& books = journal().books();
  books.import_book({entry("Hale & Sons", 1, "2026-12-01T10:00:00"),
                     entry("Harbor Marine Repair", 3, "2026-11-01T10:00:00"),
                     entry("Hazel Bakery", 1, "2026-12-05T10:00:00"),
                     entry("Dock Hands Harbor", 1, "2026-10-05T10:00:00")});
  std::vector<std::string> names;
  for (const BookEntry& e : book_suggestions(books, BookKind::customer, "ha", 8))
    names.push_back(e.name);
  // Harbor Marine Repair leads with 3 uses although two others were used later. The remaining
  // three have one use each and go by the last one: 5 December, 1 December, 5 October. Dock Hands
  // Harbor is matched by words inside its name.
  EXPECT_EQ(names, (std::vector<std::string>{"Harbor Marine Repair", "Hazel Bakery",
                                             "Hale & Sons", "Dock Hands Harbor"}));
  // An import of a known customer adds its uses; the later lines win.
  books.import_book({entry("HALE & SONS", 5, "2026-12-10T10:00:00")});
  // One use plus the imported five makes six, which passes the three of Harbor Marine Repair, so
  // with a limit of 1 this entry is the one returned, in its new spelling.
  EXPECT_EQ(book_suggestions(reopen().books(), BookKind::customer, "ha", 1).at(0).name,
            "HALE & SONS");
  // The result tells whether there was something to forget, so the second call gives false and
  // does not fail.
  EXPECT_TRUE(journal().books().forget_book_entry(BookKind::customer, "HALE & SONS"));
  EXPECT_FALSE(journal().books().forget_book_entry(BookKind::customer, "HALE & SONS"));
  EXPECT_EQ(book_suggestions(journal().books(), BookKind::customer, "hal", 8).size(), 0u);
  EXPECT_EQ(book_suggestions(journal().books(), BookKind::customer, "ha", 8).size(), 3u);
}

// An issued document: printed once and its number ended.
inline EntryId issue(Journal& j, const JournalDocument& d) {
  // The times are made from the document's date, so tests that order by date get entries, runs and
  // documents that agree.
  const EntryId e = j.open_number(d.number, d.date + "T09:00:00");
  const RunId run = j.begin_run(e, d, {d.date + "T09:01:00", 1, false, "PRINTER.PRN"});
  j.end_run(run, "page", {d.date + "T09:01:30", 1, false, RunOutcome::complete, 0});
  // Ending the number keeps the sequence in order for the next one, and the empty sheet does no
  // harm because an issued number is known by its document.
  j.end_number(e, NumberEnd::cleared, d.date + "T09:02:00", {});
  return e;
}

TEST_P(JournalSuite, payments_and_credits_are_kept_and_move_the_documents_paid_amounts) {
  const EntryId invoice = issue(journal(), document(1001, "2026-12-01", "Harbor Marine"));
  JournalDocument m = document(1002, "2026-12-02", "HARBOR  marine");
  // The printed heading is what sets this document apart from an invoice; each_account_item has to
  // hand it back with the same spacing.
  m.print_name = "C R E D I T   M E M O";
  const EntryId memo = issue(journal(), m);
  PaymentRecord p;
  p.entry = invoice;
  p.number = SerialNumber(1001);
  p.customer = "HARBOR MARINE";
  p.cents = 1000;
  p.date = "2026-12-10";
  p.method = "check \"caf\x82\"";
  p.reference = "No. 12";
  p.time = "2026-12-10T11:00:00";
  // The second argument is the id of the last payment the caller had seen, 0 for none. The payment
  // is stored only if no other has come since, and the new id is returned; otherwise the result is
  // empty and the caller must read again before deciding.
  const auto first = journal().add_payment(p, 0);
  ASSERT_TRUE(first);
  // Decided on what was read before the first: not stored.
  PaymentRecord late = p;
  late.cents = 5;
  EXPECT_FALSE(journal().add_payment(late, 0));
  PaymentRecord c = p;
  c.kind = PaymentKind::credit;
  // A credit is a single record that names two entries: the invoice it pays and the memo it draws
  // on. It must therefore move both paid amounts, in opposite directions.
  c.credit_entry = memo;
  c.credit_number = SerialNumber(1002);
  c.cents = 500;
  c.date = "2026-12-12";
  c.method = "credit memo";
  c.reference.clear();
  const auto second = journal().add_payment(c, *first);
  ASSERT_TRUE(second);
  PaymentRecord r = p;
  r.kind = PaymentKind::reversal;
  // A reversal is a record of its own with the amount negated and the id of the payment it takes
  // back. The first payment stays as it was stored.
  r.cents = -1000;
  r.reverses = *first;
  r.reason = "returned";
  r.date = "2026-12-20";
  ASSERT_TRUE(journal().add_payment(r, *second));

  Journal& j = reopen();
  const std::vector<PaymentRecord> of_invoice = j.payments_of(invoice);
  ASSERT_EQ(of_invoice.size(), 3u);
  EXPECT_EQ(of_invoice[0].id, *first);
  EXPECT_FALSE(of_invoice[0].station.empty());
  // The id and the station are filled in by the journal, so they are copied into the expected
  // record before the two are compared as a whole.
  p.id = *first;
  p.station = of_invoice[0].station;
  EXPECT_EQ(of_invoice[0], p);
  EXPECT_EQ(of_invoice[1].credit_entry, memo);
  EXPECT_EQ(of_invoice[1].credit_number, SerialNumber(1002));
  EXPECT_EQ(of_invoice[2].reverses, *first);
  EXPECT_EQ(of_invoice[2].reason, "returned");
  // The credit is found from the memo's side as well, though it was stored against the invoice.
  ASSERT_EQ(j.payments_of(memo).size(), 1u);
  EXPECT_EQ(j.payment(*second)->kind, PaymentKind::credit);
  EXPECT_FALSE(j.payment(*second + 100));

  // The documents' paid amounts: 1000 + 500 - 1000 on the invoice, -500 on the memo.
  std::vector<AccountItem> items;
  j.each_account_item("HARBOR MARINE", [&](const AccountItem& a) { items.push_back(a); });
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].entry, invoice);
  EXPECT_EQ(items[0].paid_cents, 500);
  EXPECT_EQ(items[0].total_cents, 5637);
  EXPECT_EQ(items[0].customer_name, "Harbor Marine");
  EXPECT_EQ(items[1].print_name, "C R E D I T   M E M O");
  EXPECT_EQ(items[1].paid_cents, -500);
  EXPECT_EQ(j.entries_of(SerialNumber(1001))[0].paid_cents, 500);
  // The list must carry the paid amount too; the second row is the memo, from which 5.00 was
  // drawn.
  EXPECT_EQ(listed()[1].paid_cents, -500);

  std::vector<std::int64_t> after;
  // The date is a lower bound: the payment of 10 December is left out, the credit and the reversal
  // remain. An empty date, as below, sets no bound.
  j.each_payment("2026-12-11", [&](const PaymentRecord& q) { after.push_back(q.id); });
  EXPECT_EQ(after.size(), 2u);
  std::size_t all = 0;
  j.each_payment("", [&](const PaymentRecord&) { ++all; });
  EXPECT_EQ(all, 3u);
  std::size_t harbor = 0;
  j.payments_of_customer("HARBOR MARINE", [&](const PaymentRecord&) { ++harbor; });
  EXPECT_EQ(harbor, 3u);
  j.payments_of_customer("BAY TOOLS", [&](const PaymentRecord&) { ADD_FAILURE(); });
  EXPECT_TRUE(check_journal(j).empty());
}

TEST_P(JournalSuite, account_items_are_the_issued_documents_by_customer_date_and_number) {
  issue(journal(), document(1001, "2026-12-03", "Bay Tools"));
  issue(journal(), document(1002, "2026-12-01", "Harbor Marine"));
  issue(journal(), document(1003, "2026-12-02", "bay  tools"));
  const EntryId open = journal().open_number(SerialNumber(1004), "2026-12-04T09:00:00");
  // Ended without a print run, so it is void. Its sheet names Bay Tools, yet it must not become an
  // account item, and nor must 1005, which is still open.
  journal().end_number(open, NumberEnd::cleared, "2026-12-04T09:01:00", {"I N V O I C E", "Bay Tools", "", ""});
  journal().open_number(SerialNumber(1005), "2026-12-05T09:00:00");
  std::vector<double> all;
  journal().each_account_item(std::nullopt, [&](const AccountItem& a) { all.push_back(a.number.value()); });
  // Customers are ordered by their folded name, which puts both spellings of Bay Tools together.
  // Within one customer the date comes before the number, so 1003 of 2 December precedes 1001 of 3
  // December.
  EXPECT_EQ(all, (std::vector<double>{1003, 1001, 1002}));
  std::vector<double> bay;
  journal().each_account_item("BAY TOOLS", [&](const AccountItem& a) { bay.push_back(a.number.value()); });
  EXPECT_EQ(bay, (std::vector<double>{1003, 1001}));
  // The customer is matched by the whole key here, unlike the list's filter, which finds a part of
  // a name.
  journal().each_account_item("BAY", [&](const AccountItem&) { ADD_FAILURE() << "a part of a name"; });
}

TEST_P(JournalSuite, terms_and_statement_runs_are_kept_with_their_bytes) {
  // One setting has an empty customer and one names a customer. They must be kept side by side and
  // come back with the empty one first, although the other takes effect from an earlier date.
  journal().set_terms({"", 14, "2026-12-01", "2026-12-01T08:00:00"});
  journal().set_terms({"BAY TOOLS", 60, "2026-11-01", "2026-12-01T08:01:00"});
  const std::vector<TermsSetting> terms = reopen().terms_settings();
  ASSERT_EQ(terms.size(), 2u);
  EXPECT_EQ(terms[0], (TermsSetting{"", 14, "2026-12-01", "2026-12-01T08:00:00"}));
  EXPECT_EQ(terms[1].customer, "BAY TOOLS");
  EXPECT_EQ(terms[1].days, 60);

  // The length is given because the text contains a zero byte, at which a plain conversion from
  // the literal would stop. Stored bytes must come back past that zero, 5023 in all.
  const std::string bytes = std::string("\x1b\x0e" "S T A T E M E N T\0\xcd\r\n", 23) + std::string(5000, 'y');
  const RunId run = journal().begin_statement_run(
      {"2026-12-31T10:00:00", "Bay Tools", "2026-12-01", "2026-12-31", "2026-12-31", "PRINTER.PRN"});
  ASSERT_EQ(journal().statement_runs().size(), 1u);
  // The run is visible as open from the moment it is begun, before its bytes are known.
  EXPECT_EQ(journal().statement_runs()[0].outcome, RunOutcome::open);
  // Unlike an invoice's run, a statement's bytes are handed over in one go together with the
  // outcome.
  journal().end_statement_run(run, bytes, {"2026-12-31T10:00:01", 1, false, RunOutcome::complete, 0});
  const std::optional<StatementRun> r = reopen().statement_run(run);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->customer, "Bay Tools");
  EXPECT_EQ(r->period_from, "2026-12-01");
  EXPECT_EQ(r->as_of, "2026-12-31");
  EXPECT_EQ(r->outcome, RunOutcome::complete);
  EXPECT_EQ(r->byte_count, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(journal().statement_bytes(run), bytes);
  EXPECT_FALSE(journal().statement_run(run + 1));
  // A statement takes no number.
  EXPECT_FALSE(journal().last_in_sequence());
}

TEST_P(JournalSuite, counters_paying_one_document_at_once_never_pay_it_beyond_its_total) {
  issue(journal(), document(1001, "2026-12-01", "Harbor Marine"));  // 56.37
  // Six counters, each a command in a process of its own as `korvane pay`
  // is, pay 20.00 at the same moment: two are taken, the third would pay
  // beyond the total.
  constexpr int counters = 6;
  // The starting gate. The children block reading from this pipe, and nothing is ever written to
  // it: closing its write end is the signal.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  // Pairs a child's process id with the end of the pipe on which it reports.
  std::vector<std::pair<pid_t, int>> children;
  for (int i = 0; i < counters; ++i) {
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    // The child inherits the fixture's open connection but must not use it, as two processes would
    // then share one connection. It opens its own through another() instead.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      ::close(said[0]);
      // GoogleTest's results in a child would be lost to the parent, so the child reports a line
      // of text and leaves the judging to the parent. An error is reported as text too.
      std::string outcome;
      try {
        std::unique_ptr<Journal> counter = another();
        char c;
        // Every counter opened and waiting; the parent's close lets all go.
        while (::read(go[0], &c, 1) > 0) {
        }
        PaymentRequest r;
        r.number = SerialNumber(1001);
        r.cents = 2000;
        r.date = "2026-12-05";
        const PaymentOutcome o = record_payment(*counter, r, "2026-12-05T10:00:00");
        outcome = o.id ? "taken" : o.refusal;
      } catch (const RunError& e) {
        outcome = "error " + std::to_string(e.number) + ": " + e.detail;
      }
      // The child leaves through _exit, which runs no destructors of the fixture it inherited, so
      // the parent's connection is not closed from here. The exit status tells whether the report
      // was written in full.
      const ssize_t n = ::write(said[1], outcome.data(), outcome.size());
      ::_exit(n == static_cast<ssize_t>(outcome.size()) ? 0 : 1);
    }
    ::close(said[1]);
    // The parent has by now closed its copy of the writing end, so later children do not inherit
    // it and the reader gets end of file when this child is done.
    children.emplace_back(pid, said[0]);
  }
  ::close(go[0]);
  ::close(go[1]);
  int taken = 0;
  for (const auto& [pid, from] : children) {
    std::string outcome;
    char buf[256];
    // Reads until end of file, since a report may arrive in parts, and only then waits for the
    // child.
    for (ssize_t n; (n = ::read(from, buf, sizeof buf)) > 0;) outcome.append(buf, static_cast<std::size_t>(n));
    ::close(from);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (outcome == "taken")
      ++taken;
    else
      EXPECT_EQ(outcome, "the balance of number 1001 is $16.37, less than $20.00");
  }
  EXPECT_EQ(taken, 2);
  // The stored sum has to agree with the reports: two payments of 2000 cents, read through a new
  // connection.
  EXPECT_EQ(reopen().entries_of(SerialNumber(1001))[0].paid_cents, 4000);
  EXPECT_TRUE(check_journal(journal()).empty());
}

}  // namespace korvane::testing
