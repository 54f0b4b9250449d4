#include "platform/pg_journal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "console/errors.h"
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
}

TEST_F(PgCounter, EachStationHoldsItsOwnNumberUntilItEnds) {
  PgJournal a = station("till-1");
  PgJournal b = station("till-2");
  a.init_server(SerialNumber(1001));
  EXPECT_EQ(a.take_number(), SerialNumber(1001));
  EXPECT_EQ(b.take_number(), SerialNumber(1002));
  // Taken again before it ended (a program killed and started again): the same.
  EXPECT_EQ(a.take_number(), SerialNumber(1001));
  a.end_number(SerialNumber(1001), "issued");
  a.end_number(SerialNumber(1001), "void");  // a retry changes nothing
  EXPECT_EQ(a.take_number(), SerialNumber(1003));
  EXPECT_EQ(b.take_number(), SerialNumber(1002));
  EXPECT_EQ(a.last_number(), SerialNumber(1003));
  const auto fate = a.connection().run("SELECT status FROM korvane.entry WHERE number = 1001");
  ASSERT_EQ(fate.size(), 1u);
  EXPECT_EQ(fate[0][0], "issued");
}

TEST_F(PgCounter, InitTwiceLeavesTheCounterAlone) {
  PgJournal a = station("a");
  EXPECT_TRUE(a.init_server(SerialNumber(500)));
  a.take_number();
  EXPECT_FALSE(a.init_server(SerialNumber(1)));
  EXPECT_EQ(a.next_number(), SerialNumber(501));
}

TEST_F(PgCounter, ResetAtOrBelowTheHighestGivenIsRefused) {
  PgJournal a = station("a");
  PgJournal b = station("b");
  a.init_server(SerialNumber(100));
  EXPECT_FALSE(a.last_number());
  // Nothing given yet: any number will do, lower too.
  EXPECT_TRUE(a.set_counter(SerialNumber(50)));
  EXPECT_EQ(a.take_number(), SerialNumber(50));
  EXPECT_EQ(b.take_number(), SerialNumber(51));
  for (double refused : {51.0, 50.0, 7.0, -3.0}) {
    EXPECT_FALSE(a.set_counter(SerialNumber(refused))) << refused;
    EXPECT_EQ(a.next_number(), SerialNumber(52));
  }
  EXPECT_TRUE(a.set_counter(SerialNumber(51.5)));
  EXPECT_TRUE(a.set_counter(SerialNumber(2000)));
  a.end_number(SerialNumber(50), "issued");
  b.end_number(SerialNumber(51), "issued");
  EXPECT_EQ(b.take_number(), SerialNumber(2000));
  EXPECT_EQ(a.take_number(), SerialNumber(2001));
}

TEST_F(PgCounter, NumbersAdvanceAsTheProgramsOwnDo) {
  PgJournal a = station("a");
  a.init_server(SerialNumber(10.5));
  EXPECT_EQ(a.take_number(), SerialNumber(10.5));
  a.end_number(SerialNumber(10.5), "void");
  EXPECT_EQ(a.take_number(), SerialNumber(10.5).next());
  ASSERT_TRUE(a.set_counter(SerialNumber(16777216)));  // where single precision stops counting
  a.end_number(SerialNumber(11.5), "void");
  EXPECT_EQ(a.take_number(), SerialNumber(16777216));
  a.end_number(SerialNumber(16777216), "void");
  EXPECT_EQ(a.take_number(), SerialNumber(16777217));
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
          const SerialNumber n = j.take_number();
          j.end_number(n, s % 3 ? "issued" : "void");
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
  // Every number from the first to the last was ended, none left open.
  PgJournal j = station("check");
  const auto rows = j.connection().run(
      "SELECT count(*), count(DISTINCT number), min(number), max(number), "
      "count(*) FILTER (WHERE status = 'open') FROM korvane.entry");
  EXPECT_EQ(rows[0][0], std::to_string(programs * sheets));
  EXPECT_EQ(rows[0][1], std::to_string(programs * sheets));
  EXPECT_EQ(rows[0][2], "1");
  EXPECT_EQ(rows[0][3], std::to_string(programs * sheets));
  EXPECT_EQ(rows[0][4], "0");
}

}  // namespace
}  // namespace korvane
