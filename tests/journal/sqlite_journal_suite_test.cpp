// The journal's behaviour on a real SQLite file in a fresh folder.
#include <sqlite3.h>

#include "journal/journal_suite.h"
#include "platform/sqlite_journal.h"
#include "support/temp_folder.h"

namespace korvane::testing {
namespace {

// Every journal opened here is on the one file in folder_, so a journal opened later finds what an
// earlier one wrote, and damage() reaches the same rows through a plain SQLite connection of its
// own.
class SqliteBackend : public JournalBackend {
 public:
  std::unique_ptr<Journal> open() override {
    OpenedJournal opened = open_sqlite_journal(folder_ / "korvane.db", JournalAccess::create);
    EXPECT_TRUE(opened.journal) << opened.refusal;
    return std::move(opened.journal);
  }
  void damage(RunId run, Damage how) override {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder_ / "korvane.db").c_str(), &db), SQLITE_OK);
    // Binds the run as ?1 and, when a blob is given, its bytes as ?2. A failed ASSERT in here
    // leaves only the lambda, not damage().
    auto run_sql = [&](const char* sql, const std::string* blob) {
      sqlite3_stmt* s = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
      sqlite3_bind_int64(s, 1, run);
      if (blob) sqlite3_bind_blob(s, 2, blob->data(), static_cast<int>(blob->size()), SQLITE_TRANSIENT);
      EXPECT_EQ(sqlite3_step(s), SQLITE_DONE) << sqlite3_errmsg(db);
      // Exactly one piece must be hit: a statement that matched no row also ends in SQLITE_DONE,
      // and the run would stay whole unnoticed.
      EXPECT_EQ(sqlite3_changes(db), 1);
      sqlite3_finalize(s);
    };
    if (how == Damage::byte_changed) {
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db, "SELECT bytes FROM run_bytes WHERE run = ?1 AND seq = 0", -1, &s,
                         nullptr);
      sqlite3_bind_int64(s, 1, run);
      ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
      // Copied out before the finalize below, which ends the life of the column's memory.
      std::string bytes(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
      sqlite3_finalize(s);
      // Flipping the lowest bit always gives another byte, 65 becoming 64, and keeps the length.
      bytes[0] = static_cast<char>(bytes[0] ^ 1);
      run_sql("UPDATE run_bytes SET bytes = ?2 WHERE run = ?1 AND seq = 0", &bytes);
    } else if (how == Damage::piece_lost) {
      // Pieces count from 0, so the highest seq is the run's last: of 0, 1 and 2, piece 2 goes.
      run_sql("DELETE FROM run_bytes WHERE run = ?1 AND seq ="
              " (SELECT max(seq) FROM run_bytes WHERE run = ?1)", nullptr);
    } else {
      run_sql("UPDATE run_bytes SET bytes = substr(bytes, 2) WHERE run = ?1 AND seq = 0", nullptr);
    }
    sqlite3_close(db);
  }
  std::unique_ptr<Journal> open_command() override {
    OpenedJournal opened = open_sqlite_journal(folder_ / "korvane.db", JournalAccess::write);
    EXPECT_TRUE(opened.journal) << opened.refusal;
    return std::move(opened.journal);
  }

 private:
  TempFolder folder_;
};

INSTANTIATE_TEST_SUITE_P(Sqlite, JournalSuite,
                         ::testing::Values(JournalSuiteParam{
                             "sqlite", [] { return std::make_unique<SqliteBackend>(); }}),
                         [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace korvane::testing
