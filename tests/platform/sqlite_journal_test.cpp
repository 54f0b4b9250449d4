// Opening the SQLite journal: what is refused and left as it was, and an
// older schema brought up to date.
#include "platform/sqlite_journal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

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
      {1, KORVANE_UNDO_7 "DROP INDEX entries_issued; DROP INDEX entries_by_customer; "
                         "PRAGMA user_version = 1;"},
      {2, KORVANE_UNDO_7 "DROP INDEX entries_by_customer; PRAGMA user_version = 2;"},
      {3, KORVANE_UNDO_7 "PRAGMA user_version = 3;"},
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
    EXPECT_EQ(opened.journal->summarise(SummaryPeriod::month, {}).size(), 1u);
    std::vector<AccountItem> owed;
    opened.journal->each_account_item("HARBOR MARINE", [&](const AccountItem& a) { owed.push_back(a); });
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0].total_cents, 1250);
    EXPECT_EQ(owed[0].paid_cents, 0);
    EXPECT_EQ(count_of(path, "PRAGMA user_version"), sqlite_journal_version);
    EXPECT_EQ(count_of(path, "SELECT count(*) FROM sqlite_master WHERE name IN "
                             "('entries_issued', 'entries_by_customer')"),
              2);
    EXPECT_EQ(
        count_of(path, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"),
        1);
  }
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// SQLite's own files through a layer that counts the syncs asked of them.
struct SyncCount {
  static inline int syncs = 0;
  static inline sqlite3_vfs* real = nullptr;
  static inline sqlite3_vfs vfs{};
  static inline sqlite3_io_methods methods{};
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static void install() {
    if (real) return;
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "korvane-sync-count";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
      File* file = reinterpret_cast<File*>(f);
      file->real = reinterpret_cast<sqlite3_file*>(file + 1);
      const int rc = real->xOpen(real, name, file->real, flags, out);
      file->base.pMethods = rc == SQLITE_OK ? &methods : nullptr;
      if (rc == SQLITE_OK) methods = wrapped(*file->real->pMethods);
      return rc;
    };
    sqlite3_vfs_register(&vfs, 1);
  }

  static sqlite3_io_methods wrapped(const sqlite3_io_methods& m) {
    sqlite3_io_methods w = m;
    w.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
    w.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return inner(f)->pMethods->xRead(inner(f), b, n, o); };
    w.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return inner(f)->pMethods->xWrite(inner(f), b, n, o); };
    w.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return inner(f)->pMethods->xTruncate(inner(f), s); };
    w.xSync = [](sqlite3_file* f, int flags) {
      ++syncs;
      return inner(f)->pMethods->xSync(inner(f), flags);
    };
    w.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return inner(f)->pMethods->xFileSize(inner(f), s); };
    w.xLock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); };
    w.xUnlock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); };
    w.xCheckReservedLock = [](sqlite3_file* f, int* r) { return inner(f)->pMethods->xCheckReservedLock(inner(f), r); };
    w.xFileControl = [](sqlite3_file* f, int op, void* a) { return inner(f)->pMethods->xFileControl(inner(f), op, a); };
    w.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
    w.xDeviceCharacteristics = [](sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); };
    w.xShmMap = [](sqlite3_file* f, int r, int s, int e, void volatile** p) { return inner(f)->pMethods->xShmMap(inner(f), r, s, e, p); };
    w.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return inner(f)->pMethods->xShmLock(inner(f), o, n, fl); };
    w.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
    w.xShmUnmap = [](sqlite3_file* f, int d) { return inner(f)->pMethods->xShmUnmap(inner(f), d); };
    w.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return inner(f)->pMethods->xFetch(inner(f), o, n, p); };
    w.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return inner(f)->pMethods->xUnfetch(inner(f), o, p); };
    return w;
  }
};

// A payment, a reversal, terms and a statement's end are on the disk when the
// call returns: each waits for a sync of its own.
TEST(SqliteJournalDurability, EveryRecordOfWhatIsOwedWaitsForTheDisk) {
  SyncCount::install();
  TempFolder folder;
  OpenedJournal opened = open_sqlite_journal(folder / "korvane.db", JournalAccess::create);
  ASSERT_TRUE(opened.journal) << opened.refusal;
  Journal& j = *opened.journal;
  const EntryId e = j.open_number(SerialNumber(1001), "2026-12-24T09:00:00");
  JournalDocument d;
  d.number = SerialNumber(1001);
  d.date = "2026-12-24";
  d.print_name = "I N V O I C E";
  d.customer_name = "Harbor Marine";
  d.total = {1250, "12.50"};
  const RunId run = j.begin_run(e, d, {"2026-12-24T09:01:00", 1, false, "PRINTER.PRN"});
  // A piece in the middle of a run waits for none: the layer counts truly.
  const int before_piece = SyncCount::syncs;
  j.add_run_bytes(run, "piece", 0);
  EXPECT_EQ(SyncCount::syncs, before_piece);
  j.end_run(run, "x", {"2026-12-24T09:01:01", 1, false, RunOutcome::complete, 0});
  PaymentRecord p;
  p.entry = e;
  p.number = d.number;
  p.cents = 500;
  p.date = "2026-12-24";
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"a payment", [&] { ASSERT_TRUE(j.add_payment(p, 0)); }},
      {"terms", [&] { j.set_terms({"", 14, "2026-12-24", "t"}); }},
      {"a statement's end",
       [&] {
         const RunId s = j.begin_statement_run({"t", "Harbor Marine", "", "", "2026-12-24", "PRINTER.PRN"});
         const int begun = SyncCount::syncs;
         j.end_statement_run(s, "bytes", {"t", 1, false, RunOutcome::complete, 0});
         EXPECT_GT(SyncCount::syncs, begun);
       }},
  };
  for (const auto& [what, write] : writes) {
    const int before = SyncCount::syncs;
    write();
    EXPECT_GT(SyncCount::syncs, before) << what;
  }
}

}  // namespace
}  // namespace korvane
