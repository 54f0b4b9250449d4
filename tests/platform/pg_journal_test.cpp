#include "platform/pg_journal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "base/errors.h"
#include "journal/books.h"
#include "journal/journal_check.h"
#include "support/pg_server.h"

namespace korvane {
namespace {

using testing::PgServer;

class PgCounter : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVANE_NEEDS_POSTGRESQL();
    server_ = std::make_unique<PgServer>();
  }
  PgJournal station(const std::string& name) { return PgJournal(server_->conninfo(), name); }
  std::unique_ptr<PgServer> server_;
};

TEST_F(PgCounter, AVersion1JournalGainsTheVoidsSheetAndWhatIsOwedAtStartUp) {
  PgJournal j = station("a");
  ASSERT_TRUE(j.init_server(SerialNumber(1001)));
  j.open();
  j.connection().run(
      "ALTER TABLE korvane.entry DROP COLUMN sheet_print_name, DROP COLUMN sheet_name,"
      " DROP COLUMN sheet_address, DROP COLUMN sheet_city, DROP COLUMN paid_cents");
  j.connection().run("DROP TABLE korvane.payment, korvane.terms, korvane.statement_run");
  j.connection().run("ALTER TABLE korvane.run DROP COLUMN customer_id");
  j.connection().run("UPDATE korvane.meta SET version = 1");
  PgJournal again = station("a");
  again.open();
  EXPECT_EQ(again.connection().run("SELECT version FROM korvane.meta")[0][0], "6");
  // What is owed is kept from then on.
  again.set_terms({"", 14, "2026-12-01", "2026-12-01T08:00:00"});
  EXPECT_EQ(again.terms_settings().size(), 1u);
  const SheetCustomer sheet{"INVOICE", "Bolt, Nut & Co", "", "Ogdenville"};
  again.end_number(again.open_number(SerialNumber(1001), "2026-12-24T10:00:00"),
                   NumberEnd::cleared, "2026-12-24T10:01:00", sheet);
  const auto entries = again.entries_of(SerialNumber(1001));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].status, EntryStatus::voided);
  EXPECT_EQ(entries[0].sheet, sheet);
}

TEST_F(PgCounter, AVersion2JournalGetsItsBooksFromItsDocumentsOnceAtStartUp) {
  PgJournal j = station("a");
  ASSERT_TRUE(j.init_server(SerialNumber(1001)));
  j.open();
  for (const char* customer : {"Harbor Marine Repair", "Cash Sale", "harbor  marine repair"}) {
    JournalDocument d;
    d.number = j.take_next_number();
    d.date = "2026-12-24";
    d.customer_name = customer;
    d.customer_address = "Dock " + std::to_string(static_cast<int>(d.number.value()));
    d.items = {{"1", true, "Toner", {8995, "89.95"}, false, {8995, "89.95"}}};
    const EntryId e = j.open_number(d.number, "2026-12-24T09:00:00");
    const RunId run = j.begin_run(e, d, {"2026-12-24T09:00:00", 1, false, "f"});
    j.end_run(run, "x", {"2026-12-24T09:30:00", 1, false, RunOutcome::complete, 0});
    j.end_number(e, NumberEnd::cleared, "2026-12-24T10:00:00", {});
  }
  j.connection().run("DROP TABLE korvane.book_document, korvane.book_key, korvane.book_entry");
  j.connection().run("UPDATE korvane.meta SET version = 2");
  PgJournal again = station("b");
  again.open();
  EXPECT_EQ(again.connection().run("SELECT version FROM korvane.meta")[0][0], "6");
  const std::vector<BookEntry> found =
      book_suggestions(again.books(), BookKind::customer, "harbor m", 8);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "harbor  marine repair");
  EXPECT_EQ(found[0].address, "Dock 1003");
  EXPECT_EQ(found[0].uses, 2);
  EXPECT_EQ(again.books().customer_documents("HARBOR MARINE REPAIR", 5).size(), 2u);
  EXPECT_EQ(book_suggestions(again.books(), BookKind::item, "TON", 8).at(0).uses, 3);
  // A second program of this version finds it done.
  PgJournal third = station("c");
  third.open();
  EXPECT_EQ(book_suggestions(third.books(), BookKind::item, "ton", 8).at(0).uses, 3);
}

// Version 3 knew neither a tax's place nor its base: the start brings it
// to 4, the places read off the names and the base off the taxable sales
// less the discount's share.
TEST_F(PgCounter, AVersion3JournalsTaxesFindTheirPlacesAndBasesAtStartUp) {
  PgJournal j = station("a");
  ASSERT_TRUE(j.init_server(SerialNumber(1)));
  j.open();
  const EntryId e = j.open_number(j.take_next_number(), "2026-12-24T10:00:00");
  JournalDocument d;
  d.number = SerialNumber(1);
  d.date = "2026-12-24";
  d.discount_percent = "10.00";
  d.taxable_sales = {10000, "100.00"};
  d.taxes = {{"City", "0.05", {450, "4.50"}, TaxPlace::city, {9000, "90.00"}},
             {"Transit", "0.01", {90, ".90"}, TaxPlace::third, {9000, "90.00"}}};
  const RunId run = j.begin_run(e, d, {"2026-12-24T10:00:01", 1, false, "PRINTER.PRN"});
  j.end_run(run, "bytes", {"2026-12-24T10:00:02", 1, false, RunOutcome::complete, 0});
  j.connection().run(
      "ALTER TABLE korvane.run_tax DROP COLUMN place, DROP COLUMN base_cents,"
      " DROP COLUMN base_text");
  j.connection().run("UPDATE korvane.meta SET version = 3");
  PgJournal again = station("a");
  again.open();
  EXPECT_EQ(again.connection().run("SELECT version FROM korvane.meta")[0][0], "6");
  const auto entries = again.entries_of(SerialNumber(1));
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_TRUE(entries[0].document);
  const auto& taxes = entries[0].document->taxes;
  ASSERT_EQ(taxes.size(), 2u);
  EXPECT_EQ(taxes[0].place, TaxPlace::city);
  EXPECT_EQ(taxes[1].place, TaxPlace::third);
  EXPECT_EQ(taxes[0].base.cents, 9000);
  EXPECT_EQ(taxes[1].base.cents, 9000);
}

TEST_F(PgCounter, ServerWithoutJournalIsRefusedAtStartUp) {
  PgJournal j = station("a");
  try {
    j.open();
    FAIL() << "an empty server was taken for a journal";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number, err::journal_server);
    EXPECT_NE(e.detail.find("--init-server"), std::string::npos) << e.detail;
  }
  EXPECT_TRUE(j.init_server(SerialNumber(1001)));
  j.open();
  j.connection().run("UPDATE korvane.meta SET version = 9");
  try {
    j.open();
    FAIL() << "a journal of another version was taken";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number, err::journal_server);
    EXPECT_NE(e.detail.find("another version"), std::string::npos) << e.detail;
  }
}

// The entry of the number the station holds, ended as a sheet's end does.
void finish(PgJournal& j, SerialNumber n) {
  j.end_number(j.open_number(n, "2026-12-24T10:00:00"), NumberEnd::cleared, "2026-12-24T10:01:00", {});
}

TEST_F(PgCounter, EachStationHoldsItsOwnNumberUntilItEnds) {
  PgJournal a = station("till-1");
  PgJournal b = station("till-2");
  a.init_server(SerialNumber(1001));
  EXPECT_EQ(a.take_next_number(), SerialNumber(1001));
  EXPECT_EQ(b.take_next_number(), SerialNumber(1002));
  // Taken again before it ended (a program killed and started again): the same.
  EXPECT_EQ(station("till-1").take_next_number(), SerialNumber(1001));
  finish(a, SerialNumber(1001));
  EXPECT_EQ(a.take_next_number(), SerialNumber(1003));
  EXPECT_EQ(b.take_next_number(), SerialNumber(1002));
  EXPECT_EQ(a.highest_given(), SerialNumber(1003));
  const auto ended = a.entries_of(SerialNumber(1001));
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].status, EntryStatus::voided);
  EXPECT_EQ(ended[0].how_ended, NumberEnd::cleared);
}

TEST_F(PgCounter, InitTwiceLeavesTheCounterAlone) {
  PgJournal a = station("a");
  EXPECT_TRUE(a.init_server(SerialNumber(500)));
  a.take_next_number();
  EXPECT_FALSE(a.init_server(SerialNumber(1)));
  EXPECT_EQ(a.next_number(), SerialNumber(501));
}

bool refused(PgJournal& j, SerialNumber n) {
  try {
    j.set_counter(n);
    return false;
  } catch (const RunError& e) {
    return e.number == err::illegal_function_call;
  }
}

TEST_F(PgCounter, ResetAtOrBelowTheHighestGivenIsRefused) {
  PgJournal a = station("a");
  PgJournal b = station("b");
  a.init_server(SerialNumber(100));
  EXPECT_FALSE(a.highest_given());
  // Nothing given yet: any number will do, lower too.
  a.set_counter(SerialNumber(50));
  EXPECT_EQ(a.take_next_number(), SerialNumber(50));
  EXPECT_EQ(b.take_next_number(), SerialNumber(51));
  for (double low : {51.0, 50.0, 7.0, -3.0}) {
    EXPECT_TRUE(refused(a, SerialNumber(low))) << low;
    EXPECT_EQ(a.next_number(), SerialNumber(52));
  }
  a.set_counter(SerialNumber(51.5));
  a.set_counter(SerialNumber(2000));
  finish(a, SerialNumber(50));
  finish(b, SerialNumber(51));
  EXPECT_EQ(b.take_next_number(), SerialNumber(2000));
  EXPECT_EQ(a.take_next_number(), SerialNumber(2001));
  // Each reset is recorded from the highest number given, so every number
  // the counter jumped is accounted for.
  std::vector<std::pair<double, double>> resets;
  a.each_in_order([&](const JournalEntry& e) {
    if (e.status == EntryStatus::skipped) resets.emplace_back(e.number.value(), e.reset_to.value());
  });
  EXPECT_EQ(resets, (std::vector<std::pair<double, double>>{{99, 50}, {51, 51.5}, {51, 2000}}));
}

TEST_F(PgCounter, NumbersAdvanceAsTheProgramsOwnDo) {
  PgJournal a = station("a");
  a.init_server(SerialNumber(10.5));
  EXPECT_EQ(a.take_next_number(), SerialNumber(10.5));
  finish(a, SerialNumber(10.5));
  EXPECT_EQ(a.take_next_number(), SerialNumber(10.5).next());
  a.set_counter(SerialNumber(16777216));  // where single precision stops counting
  finish(a, SerialNumber(11.5));
  EXPECT_EQ(a.take_next_number(), SerialNumber(16777216));
  finish(a, SerialNumber(16777216));
  EXPECT_EQ(a.take_next_number(), SerialNumber(16777217));
}

TEST_F(PgCounter, TextsComeBackAsTheBytesTheyWere) {
  PgJournal a = station("a");
  a.init_server(SerialNumber(1));
  const EntryId e = a.open_number(a.take_next_number(), "2026-12-24T10:00:00");
  JournalDocument d;
  d.number = SerialNumber(1);
  d.date = "2026-12-24";
  d.customer_name = std::string("M\x81ller \x9c 5 \"x\" \\ {a,b}", 22);
  d.customer_address = std::string("\x01\x7f\xff\0 end", 8);
  d.items = {{"1", true, "\xb3 box \xc4\xc4", {100, "1.00"}, false, {100, "1.00"}}};
  d.taxes = {{"T\x8e" "x", "1", {1, ".01"}, TaxPlace::third, {100, "1.00"}}};
  const RunId run = a.begin_run(e, d, {"2026-12-24T10:00:01", 1, false, "PRINTER.PRN"});
  a.end_run(run, "bytes", {"2026-12-24T10:00:02", 1, false, RunOutcome::complete, 0});
  const auto entries = a.entries_of(SerialNumber(1));
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_TRUE(entries[0].document);
  EXPECT_EQ(*entries[0].document, d);
  JournalFilter f;
  f.customer = "m\x81LLER";
  std::size_t found = 0;
  a.list_entries(f, EntryDetail::figures, [&](const JournalEntry& entry) {
    ++found;
    ASSERT_TRUE(entry.document);
    EXPECT_EQ(entry.document->taxes, d.taxes);
  });
  EXPECT_EQ(found, 1u);
}

// Eight processes take and end numbers on one counter, each retrying what
// failed as an operator would, while the server restarts once.
TEST_F(PgCounter, EightProcessesNeverShareANumber) {
  station("init").init_server(SerialNumber(1));
  constexpr int programs = 8;
  constexpr int sheets = 200;
  const testing::TempFolder out("korvane-numbers");
  std::vector<pid_t> children;
  for (int i = 0; i < programs; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      PgJournal j(server_->conninfo(), "till-" + std::to_string(i));
      FILE* f = std::fopen((out.path() / std::to_string(i)).c_str(), "w");
      int failures = 0;
      for (int s = 0; s < sheets && failures < 2000;) {
        try {
          const SerialNumber n = j.take_next_number();
          const EntryId e = j.open_number(n, "2026-12-24T10:00:00");
          if (s % 3) {
            const RunId run = j.begin_run(e, {}, {"2026-12-24T10:00:00", 1, false, "f"});
            j.end_run(run, "copy", {"2026-12-24T10:00:01", 1, false, RunOutcome::complete, 0});
          }
          j.end_number(e, NumberEnd::cleared, "2026-12-24T10:00:02", {});
          std::fprintf(f, "%.0f\n", n.value());
          ++s;
        } catch (const RunError&) {
          ++failures;
          ::usleep(20000);
        }
      }
      std::fclose(f);
      ::_exit(failures < 2000 ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::usleep(300000);
  server_->restart();
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::map<long, int> seen;
  for (int i = 0; i < programs; ++i) {
    FILE* f = std::fopen((out.path() / std::to_string(i)).c_str(), "r");
    ASSERT_NE(f, nullptr);
    for (long n; std::fscanf(f, "%ld", &n) == 1;) ++seen[n];
    std::fclose(f);
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(programs * sheets));
  for (const auto& [n, times] : seen) EXPECT_EQ(times, 1) << n;
  // Every number from the first to the last accounted for, none left open.
  PgJournal j = station("check");
  EXPECT_EQ(check_journal(j), std::vector<std::string>{});
  std::size_t entries = 0;
  j.each_in_order([&](const JournalEntry& e) {
    ++entries;
    EXPECT_NE(e.status, EntryStatus::open) << e.number.value();
  });
  EXPECT_EQ(entries, static_cast<std::size_t>(programs * sheets));
  EXPECT_EQ(j.next_number(), SerialNumber(programs * sheets + 1));
}

}  // namespace
}  // namespace korvane
