// Opening the SQLite journal: what is refused and left as it was, and an
// older schema brought up to date.
#include "platform/sqlite_journal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "support/temp_folder.h"

namespace korvane {
namespace {

using testing::file_bytes;
using testing::TempFolder;

// SQL run on the file with SQLite itself, as another program would.
void run_sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << message;
  sqlite3_free(message);
  sqlite3_close(db);
}

int count_of(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
  sqlite3_finalize(s);
  sqlite3_close(db);
  return n;
}

TEST(SqliteJournalOpen, AnotherProgramsDatabaseIsRefusedAndLeftAsItWas) {
  TempFolder folder;
  const std::string path = folder / "korvane.db";
  run_sql(path, "CREATE TABLE recipes(name TEXT); INSERT INTO recipes VALUES('bread');");
  const std::string before = file_bytes(path);
  for (const JournalAccess access : {JournalAccess::create, JournalAccess::write, JournalAccess::read}) {
    const OpenedJournal opened = open_sqlite_journal(path, access);
    EXPECT_FALSE(opened.journal);
    EXPECT_EQ(opened.refusal, path + " is not a Korvane journal");
  }
  EXPECT_EQ(file_bytes(path), before);
}

TEST(SqliteJournalOpen, AMissingJournalIsMadeOnlyByTheProgram) {
  TempFolder folder;
  const std::string path = folder / "korvane.db";
  for (const JournalAccess access : {JournalAccess::write, JournalAccess::read}) {
    const OpenedJournal opened = open_sqlite_journal(path, access);
    EXPECT_FALSE(opened.journal);
    EXPECT_EQ(opened.refusal, path + ": there is no journal here");
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(open_sqlite_journal(path, JournalAccess::create).journal);
  EXPECT_EQ(count_of(path, "PRAGMA user_version"), sqlite_journal_version);
  // The file header's read and write versions say WAL.
  const std::string header = file_bytes(path).substr(0, 20);
  EXPECT_EQ(header.substr(0, 16), std::string("SQLite format 3\0", 16));
  EXPECT_EQ(header[18], 2);
  EXPECT_EQ(header[19], 2);
}

TEST(SqliteJournalOpen, AnOlderJournalIsBroughtUpToDateWithWhatItHolds) {
  // Each version as it left the file: the indexes later versions added dropped.
  const struct {
    int version;
    const char* undo;
  } older[] = {
      {1, "ALTER TABLE taxes DROP COLUMN place; ALTER TABLE taxes DROP COLUMN base_cents; "
          "ALTER TABLE taxes DROP COLUMN base_text; DROP INDEX entries_by_customer; "
          "PRAGMA user_version = 1;"},
      {2, "ALTER TABLE taxes DROP COLUMN place; ALTER TABLE taxes DROP COLUMN base_cents; "
          "ALTER TABLE taxes DROP COLUMN base_text; DROP INDEX entries_by_customer; "
          "PRAGMA user_version = 2;"},
      {4, "ALTER TABLE taxes DROP COLUMN place; ALTER TABLE taxes DROP COLUMN base_cents; "
          "ALTER TABLE taxes DROP COLUMN base_text; PRAGMA user_version = 4;"},
  };
  for (const auto& o : older) {
    SCOPED_TRACE(o.version);
    TempFolder folder;
    const std::string path = folder / "korvane.db";
    {
      OpenedJournal opened = open_sqlite_journal(path, JournalAccess::create);
      ASSERT_TRUE(opened.journal);
      opened.journal->open_number(SerialNumber(1001), "2026-12-24T09:00:00");
    }
    run_sql(path, o.undo);
    OpenedJournal opened = open_sqlite_journal(path, JournalAccess::read);
    ASSERT_TRUE(opened.journal) << opened.refusal;
    EXPECT_EQ(opened.journal->entries_of(SerialNumber(1001)).size(), 1u);
    int listed = 0;
    opened.journal->list_entries({}, EntryDetail::figures, [&](const JournalEntry&) { ++listed; });
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(count_of(path, "PRAGMA user_version"), sqlite_journal_version);
    EXPECT_EQ(count_of(path, "SELECT count(*) FROM sqlite_master WHERE name IN "
                             "('entries_issued', 'entries_by_customer')"),
              1);
    EXPECT_EQ(
        count_of(path, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"),
        1);
  }
}


// A journal of version 4 held the code page's bytes; the step to 5 makes
// them UTF-8 and gives each tax its place and its base.
TEST(SqliteJournalOpen, AVersion4JournalsTextsBecomeUtf8AndItsTaxesFindTheirPlaces) {
  TempFolder folder;
  const std::string path = folder / "korvane.db";
  {
    OpenedJournal opened = open_sqlite_journal(path, JournalAccess::create);
    ASSERT_TRUE(opened.journal);
    Journal& j = *opened.journal;
    const EntryId e = j.open_number(SerialNumber(1001), "2026-12-24T09:00:00");
    JournalDocument d;
    d.number = SerialNumber(1001);
    d.date = "2026-12-24";
    d.customer_name = "Cafe";
    d.discount_percent = "10.00";
    d.taxable_sales = {10000, "100.00"};
    d.items = {{"1", true, "Box", {10000, "100.00"}, false, {10000, "100.00"}}};
    d.taxes = {{"City", "0.05", {450, "4.50"}, TaxPlace::city, {9000, "90.00"}},
               {"Transit", "0.01", {90, ".90"}, TaxPlace::third, {9000, "90.00"}}};
    const RunId run = j.begin_run(e, d, {"2026-12-24T09:01:00", 1, false, "PRINTER.PRN"});
    j.end_run(run, "bytes", {"2026-12-24T09:02:00", 1, false, RunOutcome::complete, 0});
  }
  // As version 4 wrote it: raw bytes of the code page, no places.
  run_sql(path,
          "ALTER TABLE taxes DROP COLUMN place; ALTER TABLE taxes DROP COLUMN base_cents; "
          "ALTER TABLE taxes DROP COLUMN base_text; "
          "UPDATE documents SET customer_name = CAST(X'436166824D81' AS TEXT); "
          "UPDATE entries SET customer_name = CAST(X'436166824D81' AS TEXT), "
          "customer_key = CAST(X'636166826D81' AS TEXT) WHERE number = 1001; "
          "UPDATE items SET description = CAST(X'B3426F78' AS TEXT); PRAGMA user_version = 4;");
  OpenedJournal opened = open_sqlite_journal(path, JournalAccess::read);
  ASSERT_TRUE(opened.journal) << opened.refusal;
  EXPECT_EQ(count_of(path, "SELECT count(*) FROM documents WHERE customer_name = 'Caf\u00e9M\u00fc'"), 1);
  EXPECT_EQ(count_of(path, "SELECT count(*) FROM entries WHERE customer_name = 'Caf\u00e9M\u00fc'"), 1);
  EXPECT_EQ(count_of(path, "SELECT count(*) FROM items WHERE description = '\u2502Box'"), 1);
  const std::vector<JournalEntry> entries = opened.journal->entries_of(SerialNumber(1001));
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_TRUE(entries[0].document);
  const JournalDocument& d = *entries[0].document;
  EXPECT_EQ(d.customer_name, "Caf\x82M\x81");
  EXPECT_EQ(d.items.at(0).description, "\xb3" "Box");
  ASSERT_EQ(d.taxes.size(), 2u);
  EXPECT_EQ(d.taxes[0].place, TaxPlace::city);
  EXPECT_EQ(d.taxes[1].place, TaxPlace::third);
  EXPECT_EQ(d.taxes[0].base.cents, 9000);  // 100.00 less 10 %
  JournalFilter f;
  f.customer = "caf\x82m";
  int found = 0;
  opened.journal->list_entries(f, EntryDetail::list, [&](const JournalEntry&) { ++found; });
  EXPECT_EQ(found, 1);
}
}  // namespace
}  // namespace korvane
