// The journal's behaviour on a real PostgreSQL server of the test's own.
#include "journal/journal_suite.h"
#include "platform/pg_journal.h"
#include "support/pg_server.h"

namespace korvane::testing {
namespace {

// One server lives as long as the backend, so the journals opened and the damage done to them meet
// in the same tables.
class PgBackend : public JournalBackend {
 public:
  // server_ is built before this body runs, and the journal is set up here once, numbering from 1,
  // ahead of any open().
  PgBackend() { PgJournal(server_.conninfo(), station).init_server(SerialNumber(1)); }
  std::unique_ptr<Journal> open() override {
    auto journal = std::make_unique<PgJournal>(server_.uri(), station);
    journal->open();
    return journal;
  }
  void damage(RunId run, Damage how) override {
    // In PostgreSQL # is exclusive or: a first byte of 65 becomes 64 and the length stays. substr
    // counts from 1, so substr(bytes, 2) drops the first byte.
    const char* sql =
        how == Damage::byte_changed
            ? "UPDATE korvane.run_bytes SET bytes = set_byte(bytes, 0, get_byte(bytes, 0) # 1)"
              " WHERE run = $1::bigint AND piece = 1"
        : how == Damage::piece_lost
            ? "DELETE FROM korvane.run_bytes WHERE run = $1::bigint AND piece ="
              " (SELECT max(piece) FROM korvane.run_bytes WHERE run = $1::bigint)"
            : "UPDATE korvane.run_bytes SET bytes = substr(bytes, 2)"
              " WHERE run = $1::bigint AND piece = 1";
    PgConnection(server_.conninfo()).run(sql, {std::to_string(run)});
  }

 private:
  static constexpr const char* station = "test:/till";
  PgServer server_;
};

INSTANTIATE_TEST_SUITE_P(Postgresql, JournalSuite,
                         ::testing::Values(JournalSuiteParam{
                             "postgresql",
                             []() -> std::unique_ptr<JournalBackend> {
                               // Checked before a PgBackend is made, as its constructor already
                               // needs a server.
                               if (!PgServer::binaries()) return nullptr;
                               return std::make_unique<PgBackend>();
                             }}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace korvane::testing
