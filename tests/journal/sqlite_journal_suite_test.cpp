// The journal's behaviour on a real SQLite file in a fresh folder.
#include "journal/journal_suite.h"
#include "platform/sqlite_journal.h"
#include "support/temp_folder.h"

namespace korvane::testing {
namespace {

class SqliteBackend : public JournalBackend {
 public:
  std::unique_ptr<Journal> open() override {
    OpenedJournal opened = open_sqlite_journal(folder_ / "korvane.db", JournalAccess::create);
    EXPECT_TRUE(opened.journal) << opened.refusal;
    return std::move(opened.journal);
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
