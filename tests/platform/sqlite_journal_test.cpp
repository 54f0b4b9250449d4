// Opening the SQLite journal: what is refused and left as it was, and an
// older schema brought up to date.
#include "platform/sqlite_journal.h"

#include "journal/books.h"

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
      {1, "DROP INDEX entries_issued; DROP INDEX entries_by_customer; DROP TABLE book_documents; "
          "DROP TABLE book_keys; DROP TABLE book_entries; DELETE FROM korvane_meta WHERE key = "
          "'books_filled'; PRAGMA user_version = 1;"},
      {2, "DROP INDEX entries_by_customer; DROP TABLE book_documents; DROP TABLE book_keys; "
          "DROP TABLE book_entries; DELETE FROM korvane_meta WHERE key = 'books_filled'; "
          "PRAGMA user_version = 2;"},
      {5, "DROP TABLE book_documents; DROP TABLE book_keys; DROP TABLE book_entries; "
          "DELETE FROM korvane_meta WHERE key = 'books_filled'; PRAGMA user_version = 5;"},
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
    EXPECT_TRUE(opened.journal->summarise(SummaryPeriod::month, {}).empty());
    EXPECT_EQ(count_of(path, "PRAGMA user_version"), sqlite_journal_version);
    EXPECT_EQ(count_of(path, "SELECT count(*) FROM sqlite_master WHERE name IN "
                             "('entries_issued', 'entries_by_customer')"),
              2);
    EXPECT_EQ(
        count_of(path, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"),
        1);
  }
}

TEST(SqliteJournalOpen, AJournalOfAnOlderVersionGetsItsBooksFromTheDocumentsItHolds) {
  TempFolder folder;
  const std::string path = folder / "korvane.db";
  {
    OpenedJournal opened = open_sqlite_journal(path, JournalAccess::create);
    ASSERT_TRUE(opened.journal);
    Journal& j = *opened.journal;
    const char* customers[] = {"Harbor Marine Repair", "Cash Sale", "HARBOR MARINE REPAIR"};
    double number = 1001;
    for (const char* customer : customers) {
      JournalDocument d;
      d.number = SerialNumber(number);
      d.date = "2026-12-24";
      d.customer_name = customer;
      d.customer_address = std::string("Dock ") + std::to_string(static_cast<int>(number));
      d.items = {{"1", true, "Toner", {8995, "89.95"}, false, {8995, "89.95"}}};
      const EntryId e = j.open_number(SerialNumber(number), "2026-12-24T09:00:00");
      const RunId run = j.begin_run(e, d, {"2026-12-24T09:00:00", 1, false, "f"});
      j.end_run(run, "x", {"2026-12-24T09:0" + std::to_string(static_cast<int>(number) - 1000) + ":00",
                           1, false, RunOutcome::complete, 0});
      j.end_number(e, NumberEnd::cleared, "2026-12-24T10:00:00", {});
      number += 1;
    }
  }
  // As version 5 left it: no books.
  run_sql(path,
          "DROP TABLE book_documents; DROP TABLE book_keys; DROP TABLE book_entries; "
          "DELETE FROM korvane_meta WHERE key = 'books_filled'; PRAGMA user_version = 5;");
  OpenedJournal opened = open_sqlite_journal(path, JournalAccess::read);
  ASSERT_TRUE(opened.journal) << opened.refusal;
  Books& books = opened.journal->books();
  const std::vector<BookEntry> found = book_suggestions(books, BookKind::customer, "harb", 8);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "HARBOR MARINE REPAIR");
  EXPECT_EQ(found[0].address, "Dock 1003");
  EXPECT_EQ(found[0].uses, 2);
  EXPECT_EQ(found[0].last_used, "2026-12-24T09:03:00");
  EXPECT_EQ(book_suggestions(books, BookKind::item, "ton", 8).at(0).uses, 3);
  EXPECT_EQ(books.customer_documents("HARBOR MARINE REPAIR", 5).size(), 2u);
  // The texts are stored as UTF-8 and the fill is done once.
  EXPECT_EQ(count_of(path, "SELECT count(*) FROM korvane_meta WHERE key = 'books_filled'"), 1);
  opened.journal.reset();
  EXPECT_EQ(book_suggestions(open_sqlite_journal(path, JournalAccess::read).journal->books(),
                             BookKind::item, "ton", 8)
                .at(0)
                .uses,
            3);
}

TEST(SqliteJournalBooks, TextsAreStoredAsUtf8AndComeBackAsTheSameBytes) {
  TempFolder folder;
  const std::string path = folder / "korvane.db";
  OpenedJournal opened = open_sqlite_journal(path, JournalAccess::create);
  ASSERT_TRUE(opened.journal);
  BookEntry e;
  e.kind = BookKind::customer;
  e.name = "M\x81ller & Fils";  // ü in code page 437
  e.city = "\x90vry";            // É
  e.uses = 1;
  e.last_used = "2027-01-03T10:00:00";
  opened.journal->books().import_book({book_row(e)});
  EXPECT_EQ(count_of(path, "SELECT count(*) FROM book_entries WHERE name = 'M\xc3\xbcller & Fils' "
                           "AND city = '\xc3\x89vry'"),
            1);
  const std::vector<BookEntry> found =
      book_suggestions(opened.journal->books(), BookKind::customer, "m\x9a", 8);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], e);
}

}  // namespace
}  // namespace korvane
