// The journal's behaviour on a real PostgreSQL server of the test's own.
#include "journal/journal_suite.h"
#include "platform/pg_journal.h"
#include "support/pg_server.h"

namespace korvane::testing {
namespace {

// Gives the shared suite journals on a server that lives as long as this object.
class PgBackend : public JournalBackend {
 public:
  // The server_ member is constructed before this body runs, so the numbering can be set up on it,
  // starting at 1, before open() is called.
  PgBackend() { PgJournal(server_.conninfo(), station).init_server(SerialNumber(1)); }
  std::unique_ptr<Journal> open() override {
    auto journal = std::make_unique<PgJournal>(server_.uri(), station);
    journal->open();
    return journal;
  }

 private:
  static constexpr const char* station = "test:/till";
  PgServer server_;
};

INSTANTIATE_TEST_SUITE_P(Postgresql, JournalSuite,
                         ::testing::Values(JournalSuiteParam{
                             "postgresql",
                             []() -> std::unique_ptr<JournalBackend> {
                               // Without the server's programs there is no backend to give; the
                               // spelled-out return type lets both returns agree.
                               if (!PgServer::binaries()) return nullptr;
                               return std::make_unique<PgBackend>();
                             }}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace korvane::testing
