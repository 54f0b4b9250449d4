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
  // Each call makes a separate journal object; using a name again stands for the same station
  // started anew.
  PgJournal station(const std::string& name) { return PgJournal(server_->conninfo(), name); }
  std::unique_ptr<PgServer> server_;
};

// A journal of each older version, as its program left it, is brought up to
// this one's at start-up and by --init-server alike, every row kept. A
// version 3 journal may have been made before the runs' checksum was kept.
TEST_F(PgCounter, AnOlderJournalIsBroughtUpToDateAtStartUpAndByInitServer) {
  struct Case {
    int version;
    bool by_init;
  };
  for (const Case c : {Case{1, false}, Case{2, false}, Case{3, false}, Case{1, true},
                       Case{2, true}, Case{3, true}}) {
    SCOPED_TRACE("version " + std::to_string(c.version) + (c.by_init ? " by init" : " at start"));
    server_ = std::make_unique<PgServer>();
    PgJournal j = station("a");
    ASSERT_TRUE(j.init_server(SerialNumber(1001)));
    // Every version here lacks the checksum, the taxes' places, the books
    // and what is owed.
    j.connection().run("ALTER TABLE korvane.run DROP COLUMN checksum, DROP COLUMN customer_id");
    j.connection().run("ALTER TABLE korvane.entry DROP COLUMN paid_cents");
    j.connection().run("DROP TABLE korvane.payment, korvane.terms, korvane.statement_run,"
                       " korvane.book_document, korvane.book_key, korvane.book_entry");
    j.connection().run(
        "ALTER TABLE korvane.run_tax DROP COLUMN place, DROP COLUMN base_cents,"
        " DROP COLUMN base_text");
    if (c.version < 2)
      j.connection().run(
          "ALTER TABLE korvane.entry DROP COLUMN sheet_print_name, DROP COLUMN sheet_name,"
          " DROP COLUMN sheet_address, DROP COLUMN sheet_city");
    j.connection().run("UPDATE korvane.meta SET version = $1::integer",
                       {std::to_string(c.version)});
    PgJournal again = station("a");
    if (c.by_init) {
      EXPECT_FALSE(again.init_server(SerialNumber(5000)));
    }
    again.open();
    EXPECT_EQ(again.connection().run("SELECT version FROM korvane.meta")[0][0], "6");
    EXPECT_EQ(again.next_number(), SerialNumber(1001));
    const SheetCustomer sheet{"INVOICE", "Bolt, Nut & Co", "", "Ogdenville"};
    again.end_number(again.open_number(SerialNumber(1001), "2026-12-24T10:00:00"),
                     NumberEnd::cleared, "2026-12-24T10:01:00", sheet);
    const auto entries = again.entries_of(SerialNumber(1001));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].status, EntryStatus::voided);
    EXPECT_EQ(entries[0].sheet, sheet);
    // What is owed is kept from then on.
    again.set_terms({"", 14, "2026-12-01", "2026-12-01T08:00:00"});
    EXPECT_EQ(again.terms_settings().size(), 1u);
  }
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

TEST_F(PgCounter, ServerWithoutJournalIsRefusedAtStartUpAndANewerOneEverywhere) {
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
  j.connection().run("UPDATE korvane.meta SET version = 7");
  for (const bool by_init : {false, true}) {
    try {
      if (by_init) {
        j.init_server(SerialNumber(1001));
      } else {
        j.open();
      }
      FAIL() << "a journal of a newer version was taken";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number, err::journal_server);
      EXPECT_NE(e.detail.find("a journal of a newer Korvane (version 7"), std::string::npos)
          << e.detail;
    }
  }
  EXPECT_EQ(j.connection().run("SELECT version FROM korvane.meta")[0][0], "7");
}

// Two tills made from one image are one station: the same machine name, the
// same folder path, the same folder identity. The server lets the second in
// only once the first has gone; a folder of its own identity is another station.
TEST_F(PgCounter, ASecondProgramOfOneIdentityIsRefusedWhileTheFirstIsConnected) {
  const std::string id = "00112233445566778899aabbccddeeff";
  const std::string clone = "till:/srv/shop#" + id;
  auto first = std::make_unique<PgJournal>(server_->conninfo(), clone, id);
  ASSERT_TRUE(first->init_server(SerialNumber(1001)));
  first->open();
  EXPECT_EQ(first->take_next_number(), SerialNumber(1001));
  PgJournal second(server_->conninfo(), clone, id);
  try {
    second.open();
    FAIL() << "a second program of one identity was let in";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number, err::journal_server);
    EXPECT_NE(e.detail.find("another Korvane with the identity of this working folder is "
                            "connected"),
              std::string::npos)
        << e.detail;
    EXPECT_EQ(e.detail.find('\n'), std::string::npos) << e.detail;
  }
  const std::string own = "ffeeddccbbaa99887766554433221100";
  PgJournal other(server_->conninfo(), "till:/srv/shop#" + own, own);
  other.open();
  EXPECT_EQ(other.take_next_number(), SerialNumber(1002));
  // The first gone (however it ended), the one it was is let in, its number kept.
  first.reset();
  PgJournal again(server_->conninfo(), clone, id);
  again.open();
  EXPECT_EQ(again.take_next_number(), SerialNumber(1001));
  // A restart of the server cuts every connection: the lock is taken again.
  server_->restart();
  EXPECT_EQ(again.take_next_number(), SerialNumber(1001));
  EXPECT_THROW(PgJournal(server_->conninfo(), clone, id).open(), RunError);
}

// A program whose folder gets its identity only now keeps what it held under
// the station it had without one: its number, and a run it left open.
TEST_F(PgCounter, AFolderGivenItsIdentityKeepsTheNumberItHeldBefore) {
  PgJournal before(server_->conninfo(), "till:/srv/shop");
  ASSERT_TRUE(before.init_server(SerialNumber(1001)));
  before.open();
  const SerialNumber held = before.take_next_number();
  JournalDocument d;
  d.number = held;
  before.begin_run(before.open_number(held, "2026-12-24T10:00:00"), d,
                   {"2026-12-24T10:00:01", 1, false, "PRINTER.PRN"});
  PgJournal other(server_->conninfo(), "till:/srv/other");
  other.open();
  EXPECT_EQ(other.take_next_number(), SerialNumber(1002));
  const std::string id = "00112233445566778899aabbccddeeff";
  PgJournal after(server_->conninfo(), "till:/srv/shop#" + id, id);
  after.open();
  EXPECT_EQ(after.close_interrupted_runs("2026-12-24T10:05:00"), 1);
  EXPECT_EQ(after.take_next_number(), held);
}

// The entry of the number the station holds, ended as a sheet's end does.
void finish(PgJournal& j, SerialNumber n) {
  // No run is recorded, so the entry ends as voided. Ending it also releases the number, and the
  // station's next take draws a new one.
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
  // 1002 is held by the other station, so the counter goes on to 1003; that station still gets
  // 1002 below.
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
  // The second call returns false and its 1 is ignored: 500 was taken, so 501 is still next.
  EXPECT_FALSE(a.init_server(SerialNumber(1)));
  EXPECT_EQ(a.next_number(), SerialNumber(501));
}

bool refused(PgJournal& j, SerialNumber n) {
  try {
    j.set_counter(n, "2026-12-24T09:30:00", {});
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
  // A reset gives its program the number typed.
  EXPECT_EQ(a.set_counter(SerialNumber(50), "2026-12-24T09:00:00", {}), SerialNumber(50));
  EXPECT_EQ(a.take_next_number(), SerialNumber(50));
  EXPECT_EQ(b.take_next_number(), SerialNumber(51));
  for (double low : {51.0, 50.0, 7.0, -3.0}) {
    EXPECT_TRUE(refused(a, SerialNumber(low))) << low;
    EXPECT_EQ(a.next_number(), SerialNumber(52));
  }
  // Each ends the number its program held.
  EXPECT_EQ(a.set_counter(SerialNumber(51.5), "2026-12-24T09:01:00", {}), SerialNumber(51.5));
  EXPECT_EQ(a.set_counter(SerialNumber(2000), "2026-12-24T09:02:00", {}), SerialNumber(2000));
  finish(b, SerialNumber(51));
  EXPECT_EQ(b.take_next_number(), SerialNumber(2001));
  EXPECT_EQ(a.take_next_number(), SerialNumber(2000));
  // Each reset is recorded from the highest number given, so every number
  // the counter jumped is accounted for.
  std::vector<std::pair<double, double>> resets;
  a.each_in_order([&](const JournalEntry& e) {
    if (e.status == EntryStatus::skipped) resets.emplace_back(e.number.value(), e.reset_to.value());
  });
  EXPECT_EQ(resets,
            (std::vector<std::pair<double, double>>{{99, 50}, {51, 51.5}, {51.5, 2000}}));
  EXPECT_EQ(check_journal(a), std::vector<std::string>{});
}

TEST_F(PgCounter, NumbersAdvanceAsTheProgramsOwnDo) {
  PgJournal a = station("a");
  a.init_server(SerialNumber(10.5));
  EXPECT_EQ(a.take_next_number(), SerialNumber(10.5));
  finish(a, SerialNumber(10.5));
  EXPECT_EQ(a.take_next_number(), SerialNumber(10.5).next());
  // Where single precision stops counting.
  EXPECT_EQ(a.set_counter(SerialNumber(16777216), "2026-12-24T09:00:00", {}),
            SerialNumber(16777216));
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
  // The temporary journal is gone at the end of this line, before the forks, so no child inherits
  // its connection.
  station("init").init_server(SerialNumber(1));
  constexpr int programs = 8;
  constexpr int sheets = 200;
  const testing::TempFolder out("korvane-numbers");
  std::vector<pid_t> children;
  for (int i = 0; i < programs; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Made after the fork, so each process has a connection and a station name of its own.
      PgJournal j(server_->conninfo(), "till-" + std::to_string(i));
      FILE* f = std::fopen((out.path() / std::to_string(i)).c_str(), "w");
      int failures = 0;
      // The count goes up after a number has been ended and written down; an error repeats the
      // same sheet. 2000 failures with 20 ms between them allow about 40 seconds for the server to
      // return.
      for (int s = 0; s < sheets && failures < 2000;) {
        try {
          const SerialNumber n = j.take_next_number();
          const EntryId e = j.open_number(n, "2026-12-24T10:00:00");
          // Sheets 0, 3, 6 and so on get no print run, so numbers that were printed and numbers
          // that were not are mixed on the counter.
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
      // Needed because _exit does not flush open files. _exit in turn keeps the child from going
      // on into the parent's checks and from destroying the fixture it shares with it.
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
  // 8 programs with 200 sheets make 1600 different numbers; a number given out twice would leave
  // the map smaller and its own count above 1.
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
  // 1600 numbers starting from 1 leave 1601 as the next, so the restart used up none.
  EXPECT_EQ(j.next_number(), SerialNumber(programs * sheets + 1));
}

}  // namespace
}  // namespace korvane
