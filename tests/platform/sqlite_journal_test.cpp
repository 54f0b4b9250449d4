// Opening the SQLite journal: what is refused and left as it was, and an
// older schema brought up to date.
#include "platform/sqlite_journal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "journal/books.h"
#include "journal/journal.h"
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
#define KORVANE_UNDO_7                                                                   \
  "DROP INDEX entries_owed; DROP TABLE payments; DROP TABLE terms; DROP TABLE statement_runs;" \
  "ALTER TABLE entries DROP COLUMN paid_cents; ALTER TABLE entries DROP COLUMN customer_id;"
  const struct {
    int version;
    const char* undo;
  } older[] = {
      {1, KORVANE_UNDO_7 "ALTER TABLE taxes DROP COLUMN place; ALTER TABLE taxes DROP COLUMN base_cents; "
          "ALTER TABLE taxes DROP COLUMN base_text; DROP INDEX entries_by_customer; "
          "DROP TABLE book_documents; DROP TABLE book_keys; DROP TABLE book_entries; "
          "DELETE FROM korvane_meta WHERE key = 'books_filled'; PRAGMA user_version = 1;"},
      {2, KORVANE_UNDO_7 "ALTER TABLE taxes DROP COLUMN place; ALTER TABLE taxes DROP COLUMN base_cents; "
          "ALTER TABLE taxes DROP COLUMN base_text; DROP INDEX entries_by_customer; "
          "DROP TABLE book_documents; DROP TABLE book_keys; DROP TABLE book_entries; "
          "DELETE FROM korvane_meta WHERE key = 'books_filled'; PRAGMA user_version = 2;"},
      {4, KORVANE_UNDO_7 "ALTER TABLE taxes DROP COLUMN place; ALTER TABLE taxes DROP COLUMN base_cents; "
          "ALTER TABLE taxes DROP COLUMN base_text; "
          "DROP TABLE book_documents; DROP TABLE book_keys; DROP TABLE book_entries; "
          "DELETE FROM korvane_meta WHERE key = 'books_filled'; PRAGMA user_version = 4;"},
      {5, KORVANE_UNDO_7 "DROP TABLE book_documents; DROP TABLE book_keys; DROP TABLE book_entries; "
          "DELETE FROM korvane_meta WHERE key = 'books_filled'; PRAGMA user_version = 5;"},
      {6, KORVANE_UNDO_7 "PRAGMA user_version = 6;"},
  };
#undef KORVANE_UNDO_7
  for (const auto& o : older) {
    SCOPED_TRACE(o.version);
    TempFolder folder;
    const std::string path = folder / "korvane.db";
    {
      OpenedJournal opened = open_sqlite_journal(path, JournalAccess::create);
      ASSERT_TRUE(opened.journal);
      opened.journal->open_number(SerialNumber(1001), "2026-12-24T09:00:00");
      // An issued document, whose customer the newer version learns.
      const EntryId e = opened.journal->open_number(SerialNumber(1002), "2026-12-24T09:10:00");
      JournalDocument d;
      d.number = SerialNumber(1002);
      d.date = "2026-12-24";
      d.print_name = "I N V O I C E";
      d.customer_name = " Harbor   marine";
      d.total = {1250, "12.50"};
      const RunId run = opened.journal->begin_run(e, d, {"2026-12-24T09:11:00", 1, false, "PRINTER.PRN"});
      opened.journal->end_run(run, "x", {"2026-12-24T09:11:01", 1, false, RunOutcome::complete, 0});
    }
    run_sql(path, o.undo);
    OpenedJournal opened = open_sqlite_journal(path, JournalAccess::read);
    ASSERT_TRUE(opened.journal) << opened.refusal;
    EXPECT_EQ(opened.journal->entries_of(SerialNumber(1001)).size(), 1u);
    int listed = 0;
    opened.journal->list_entries({}, EntryDetail::figures, [&](const JournalEntry&) { ++listed; });
    EXPECT_EQ(listed, 2);
    std::vector<AccountItem> owed;
    opened.journal->each_account_item("HARBOR MARINE", [&](const AccountItem& a) { owed.push_back(a); });
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0].total_cents, 1250);
    EXPECT_EQ(owed[0].paid_cents, 0);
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
  // As version 4 wrote it: raw bytes of the code page, no places, nothing owed.
  run_sql(path,
          "DROP INDEX entries_owed; DROP TABLE payments; DROP TABLE terms; "
          "DROP TABLE statement_runs; ALTER TABLE entries DROP COLUMN paid_cents; "
          "ALTER TABLE entries DROP COLUMN customer_id; "
          "ALTER TABLE taxes DROP COLUMN place; ALTER TABLE taxes DROP COLUMN base_cents; "
          "ALTER TABLE taxes DROP COLUMN base_text; "
          "UPDATE documents SET customer_name = CAST(X'436166824D81' AS TEXT); "
          "UPDATE entries SET customer_name = CAST(X'436166824D81' AS TEXT), "
          "customer_key = CAST(X'636166826D81' AS TEXT) WHERE number = 1001; "
          "UPDATE items SET description = CAST(X'B3426F78' AS TEXT); "
          "DROP TABLE book_documents; DROP TABLE book_keys; DROP TABLE book_entries; "
          "DELETE FROM korvane_meta WHERE key = 'books_filled'; PRAGMA user_version = 4;");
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

// ---- What waits for the disk

// SQLite's own unix file system with every xSync recorded: "sync" and the
// file's kind ("db", "wal"). Registered as the default, so the journal opens
// through it as it would through SQLite's own. A SIGKILL keeps the page
// cache, so only the syncs themselves show what a power cut would keep.
struct RecordedFile {
  sqlite3_file base;
  sqlite3_file* real;
  std::string kind;
};

std::vector<std::string> sync_log;
sqlite3_vfs* unix_vfs = nullptr;

sqlite3_file* real_of(sqlite3_file* f) {
  return reinterpret_cast<RecordedFile*>(f)->real;
}

int rec_close(sqlite3_file* f) {
  RecordedFile* r = reinterpret_cast<RecordedFile*>(f);
  const int rc = r->real->pMethods ? r->real->pMethods->xClose(r->real) : SQLITE_OK;
  r->kind.~basic_string();
  return rc;
}
int rec_read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
  return real_of(f)->pMethods->xRead(real_of(f), b, n, o);
}
int rec_write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  return real_of(f)->pMethods->xWrite(real_of(f), b, n, o);
}
int rec_truncate(sqlite3_file* f, sqlite3_int64 size) {
  return real_of(f)->pMethods->xTruncate(real_of(f), size);
}
int rec_sync(sqlite3_file* f, int flags) {
  sync_log.push_back("sync " + reinterpret_cast<RecordedFile*>(f)->kind);
  return real_of(f)->pMethods->xSync(real_of(f), flags);
}
int rec_file_size(sqlite3_file* f, sqlite3_int64* size) {
  return real_of(f)->pMethods->xFileSize(real_of(f), size);
}
int rec_lock(sqlite3_file* f, int l) {
  return real_of(f)->pMethods->xLock(real_of(f), l);
}
int rec_unlock(sqlite3_file* f, int l) {
  return real_of(f)->pMethods->xUnlock(real_of(f), l);
}
int rec_check_reserved(sqlite3_file* f, int* out) {
  return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
}
int rec_file_control(sqlite3_file* f, int op, void* arg) {
  return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
}
int rec_sector_size(sqlite3_file* f) {
  return real_of(f)->pMethods->xSectorSize(real_of(f));
}
int rec_device(sqlite3_file* f) {
  return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f));
}
int rec_shm_map(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return real_of(f)->pMethods->xShmMap(real_of(f), page, size, extend, out);
}
int rec_shm_lock(sqlite3_file* f, int offset, int n, int flags) {
  return real_of(f)->pMethods->xShmLock(real_of(f), offset, n, flags);
}
void rec_shm_barrier(sqlite3_file* f) {
  real_of(f)->pMethods->xShmBarrier(real_of(f));
}
int rec_shm_unmap(sqlite3_file* f, int remove) {
  return real_of(f)->pMethods->xShmUnmap(real_of(f), remove);
}
int rec_fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
  return real_of(f)->pMethods->xFetch(real_of(f), o, n, out);
}
int rec_unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
  return real_of(f)->pMethods->xUnfetch(real_of(f), o, p);
}

const sqlite3_io_methods recorded_methods = {3,
                                             rec_close,
                                             rec_read,
                                             rec_write,
                                             rec_truncate,
                                             rec_sync,
                                             rec_file_size,
                                             rec_lock,
                                             rec_unlock,
                                             rec_check_reserved,
                                             rec_file_control,
                                             rec_sector_size,
                                             rec_device,
                                             rec_shm_map,
                                             rec_shm_lock,
                                             rec_shm_barrier,
                                             rec_shm_unmap,
                                             rec_fetch,
                                             rec_unfetch};

int rec_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
  RecordedFile* r = reinterpret_cast<RecordedFile*>(f);
  r->real = reinterpret_cast<sqlite3_file*>(r + 1);
  new (&r->kind) std::string((flags & SQLITE_OPEN_WAL)       ? "wal"
                             : (flags & SQLITE_OPEN_MAIN_DB) ? "db"
                                                             : "other");
  const int rc = unix_vfs->xOpen(unix_vfs, name, r->real, flags, out_flags);
  // SQLite closes a file whose open failed only if it has methods.
  r->base.pMethods = rc == SQLITE_OK ? &recorded_methods : nullptr;
  if (rc != SQLITE_OK) r->kind.~basic_string();
  return rc;
}

sqlite3_vfs recorded_vfs;

// While it lives, every journal opened records its syncs.
class RecordedSyncs {
 public:
  RecordedSyncs() {
    unix_vfs = sqlite3_vfs_find(nullptr);
    recorded_vfs = *unix_vfs;
    recorded_vfs.zName = "korvane-recorded";
    recorded_vfs.szOsFile = static_cast<int>(sizeof(RecordedFile)) + unix_vfs->szOsFile;
    recorded_vfs.xOpen = rec_open;
    recorded_vfs.pNext = nullptr;
    sqlite3_vfs_register(&recorded_vfs, 1);
    sync_log.clear();
  }
  ~RecordedSyncs() {
    sqlite3_vfs_unregister(&recorded_vfs);
    sqlite3_vfs_register(unix_vfs, 1);
  }
  RecordedSyncs(const RecordedSyncs&) = delete;
  RecordedSyncs& operator=(const RecordedSyncs&) = delete;

  // The syncs of the log since the last call.
  int wal_syncs() {
    int n = 0;
    for (const std::string& e : sync_log) n += e == "sync wal";
    sync_log.clear();
    return n;
  }
};

JournalDocument small_document(double number) {
  JournalDocument d;
  d.number = SerialNumber(number);
  d.date = "2026-12-24";
  d.print_name = "I N V O I C E";
  d.customer_name = "Acme Tools";
  d.total = {750, "7.50"};
  return d;
}

// Each commit the numbering promise rests on waits for the disk: the run's
// start before its first byte, each copy's count before its last lines, the
// run's end and the number's. A piece of bytes in the middle of a copy does
// not. Lowering the journal's `synchronous` setting, or committing one of
// them without its sync, fails here.
TEST(SqliteJournalSyncs, EveryCommitThePromiseNeedsIsSyncedBeforeItReturns) {
  RecordedSyncs syncs;
  TempFolder folder;
  OpenedJournal opened = open_sqlite_journal(folder / "korvane.db", JournalAccess::create);
  ASSERT_TRUE(opened.journal) << opened.refusal;
  Journal& j = *opened.journal;
  syncs.wal_syncs();
  const EntryId e = j.open_number(SerialNumber(1001), "2026-12-24T09:00:00");
  EXPECT_GE(syncs.wal_syncs(), 1) << "the number's entry";
  const RunId run = j.begin_run(e, small_document(1001), {"2026-12-24T09:01:00", 2, false, "f"});
  EXPECT_GE(syncs.wal_syncs(), 1) << "the run's start, before its first byte";
  j.add_run_bytes(run, std::string(4000, 'a'), 0);
  EXPECT_EQ(syncs.wal_syncs(), 0) << "a piece in the middle of a copy";
  j.add_run_bytes(run, "", 1);
  EXPECT_GE(syncs.wal_syncs(), 1) << "copy 1's count, before its last lines";
  j.add_run_bytes(run, std::string(4000, 'b'), 1);
  EXPECT_EQ(syncs.wal_syncs(), 0) << "a piece of copy 2";
  j.add_run_bytes(run, "", 2);
  EXPECT_GE(syncs.wal_syncs(), 1) << "copy 2's count";
  j.end_run(run, "end", {"2026-12-24T09:01:05", 2, false, RunOutcome::complete, 0});
  EXPECT_GE(syncs.wal_syncs(), 1) << "the run's end";
  j.end_number(e, NumberEnd::quit, "2026-12-24T09:02:00", {});
  EXPECT_GE(syncs.wal_syncs(), 1) << "the number's end";
  j.note_number_written(SerialNumber(1002));
  EXPECT_GE(syncs.wal_syncs(), 1) << "the number INVN was written with";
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
  // As version 5 left it: no books, nothing of what is owed.
  run_sql(path,
          "DROP INDEX entries_owed; DROP TABLE payments; DROP TABLE terms; DROP TABLE statement_runs;"
          "ALTER TABLE entries DROP COLUMN paid_cents; ALTER TABLE entries DROP COLUMN customer_id;"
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
  // Read by another connection once the program's journal is closed.
  opened.journal.reset();
  EXPECT_EQ(count_of(path, "SELECT count(*) FROM book_entries WHERE name = 'M\xc3\xbcller & Fils' "
                           "AND city = '\xc3\x89vry'"),
            1);
  opened = open_sqlite_journal(path, JournalAccess::read);
  ASSERT_TRUE(opened.journal) << opened.refusal;
  const std::vector<BookEntry> found =
      book_suggestions(opened.journal->books(), BookKind::customer, "m\x9a", 8);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], e);
}

// A payment, a reversal, terms and a statement's end are on the disk when the
// call returns: each waits for a sync of its own.
TEST(SqliteJournalSyncs, EveryRecordOfWhatIsOwedIsSyncedBeforeItReturns) {
  RecordedSyncs syncs;
  TempFolder folder;
  OpenedJournal opened = open_sqlite_journal(folder / "korvane.db", JournalAccess::create);
  ASSERT_TRUE(opened.journal) << opened.refusal;
  Journal& j = *opened.journal;
  const EntryId e = j.open_number(SerialNumber(1001), "2026-12-24T09:00:00");
  const RunId run = j.begin_run(e, small_document(1001), {"2026-12-24T09:01:00", 1, false, "f"});
  j.end_run(run, "x", {"2026-12-24T09:01:01", 1, false, RunOutcome::complete, 0});
  j.end_number(e, NumberEnd::quit, "2026-12-24T09:02:00", {});
  syncs.wal_syncs();
  PaymentRecord p;
  p.entry = e;
  p.number = SerialNumber(1001);
  p.cents = 500;
  p.date = "2026-12-24";
  ASSERT_TRUE(j.add_payment(p, 0));
  EXPECT_GE(syncs.wal_syncs(), 1) << "a payment";
  j.set_terms({"", 14, "2026-12-24", "t"});
  EXPECT_GE(syncs.wal_syncs(), 1) << "terms";
  const RunId s = j.begin_statement_run({"t", "Acme Tools", "", "", "2026-12-24", "PRINTER.PRN"});
  EXPECT_GE(syncs.wal_syncs(), 1) << "a statement's start, before its first byte";
  j.end_statement_run(s, "bytes", {"t", 1, false, RunOutcome::complete, 0});
  EXPECT_GE(syncs.wal_syncs(), 1) << "a statement's end";
}

}  // namespace
}  // namespace korvane
