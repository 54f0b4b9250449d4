// Several counters on one numbering: eight programs, each a process of its
// own running the real program loop through the scripted session, on one
// journal server of the test's own. Each till works sheet after sheet, printed
// or cleared unprinted at random, until the journal shows 200 of its sheets
// finished; a sheet interrupted by the server going away is worked again, as
// an operator would after the error. Killed tills are started again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/keys.h"
#include "journal/journal_check.h"
#include "platform/pg_connection.h"
#include "platform/pg_journal.h"
#include "print/journal_record.h"
#include "support/pg_server.h"
#include "support/session.h"
#include "../sheet/sheet_script.h"
#include "left_printed.h"

namespace korvane {
namespace {

using testing::PgServer;
using testing::Session;
using testing::SessionOptions;

constexpr int tills = 8;
constexpr int sheets_each = 200;

std::string station(int till) {
  return "test:/till-" + std::to_string(till);
}

// A program at `till` on the test's server.
SessionOptions at_till(const std::string& conninfo, int till) {
  SessionOptions o;
  o.journal_server = conninfo;
  o.station = station(till);
  return o;
}

// The sheets of `till` whose number has ended.
int finished(PgJournal& j, int till) {
  const auto rows = j.connection().run(
      "SELECT count(*) FROM korvane.entry WHERE station = $1 AND kind = 'number' AND ended <> ''",
      {station(till)});
  return std::stoi(rows.at(0)[0].value_or("0"));
}

// One sheet at the till: start-up (which takes the till's number back, or a
// new one), a customer and an item, one copy printed or none, and Clear entire
// invoice, which ends the number and takes the next. False when an error
// showed on row 25 (the server was away): the keys after it went astray.
bool one_sheet(const std::string& conninfo, int till, bool printed) {
  Session s(at_till(conninfo, till));
  testing::prepare(s);
  s.type("N").type("Till " + std::to_string(till) + "\r\r\r");
  testing::item(s, "Item", "1", "2").press(key::esc);
  if (printed) s.type("P").wait(1).type("1\r").wait(5).type("N").wait(1);
  s.press(key::f3).type("1");
  s.run();
  return s.journal() != nullptr && !s.was_shown(25, 1, "Error No.") && s.fatal_error() == 0;
}

// A till's life: sheets until the journal shows `sheets_each` of them finished.
[[noreturn]] void work_till(const std::string& conninfo, int till, unsigned seed) {
  std::mt19937 random(seed);
  PgJournal j(conninfo, "test:/counting");
  for (int tries = 0; tries < 4 * sheets_each; ++tries) {
    try {
      if (finished(j, till) >= sheets_each) ::_exit(0);
    } catch (const RunError&) {
      ::usleep(50000);  // the server is restarting
      continue;
    }
    if (!one_sheet(conninfo, till, random() % 2 == 0)) ::usleep(50000);
  }
  ::_exit(1);
}

pid_t start_till(const std::string& conninfo, int till, unsigned seed) {
  const pid_t pid = ::fork();
  if (pid == 0) work_till(conninfo, till, seed);
  return pid;
}

class Counters : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVANE_NEEDS_POSTGRESQL();
    server_ = std::make_unique<PgServer>();
    PgJournal(server_->conninfo(), "test:/init").init_server(SerialNumber(1001));
  }

  // Waits for every till, starting again each that was killed; true when
  // each ended by itself with its sheets done.
  bool wait_for(std::map<pid_t, int>& running) {
    bool all_done = true;
    while (!running.empty()) {
      // Only the tills: the server is a child of this process too.
      for (auto it = running.begin(); it != running.end();) {
        int status = 0;
        if (::waitpid(it->first, &status, WNOHANG) != it->first) {
          ++it;
          continue;
        }
        const int till = it->second;
        it = running.erase(it);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
          running[start_till(server_->conninfo(), till, 7000 + till)] = till;
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
          all_done = false;
        }
      }
      ::usleep(20000);
    }
    return all_done;
  }

  // Every number from the first to the last given once and accounted for,
  // each till's sheets finished; `exact`: no sheet was worked again.
  void expect_one_numbering(bool exact) {
    PgJournal j(server_->conninfo(), "test:/check");
    EXPECT_EQ(check_journal(j), std::vector<std::string>{});
    std::map<double, int> times;
    std::size_t ended = 0, held = 0;
    j.each_in_order([&](const JournalEntry& e) {
      if (e.status == EntryStatus::skipped) return;
      ++times[e.number.value()];
      (e.ended.empty() ? held : ended) += 1;
    });
    for (const auto& [number, count] : times) EXPECT_EQ(count, 1) << "number " << number;
    // Each till holds the number its last clear took.
    EXPECT_EQ(held, static_cast<std::size_t>(tills));
    for (int till = 0; till < tills; ++till) EXPECT_GE(finished(j, till), sheets_each) << till;
    if (exact) {
      EXPECT_EQ(ended, static_cast<std::size_t>(tills * sheets_each));
    }
    EXPECT_EQ(times.begin()->first, 1001);
    EXPECT_EQ(times.rbegin()->first, 1001 + static_cast<double>(times.size()) - 1);
  }

  // Eight tills at work; two killed at random moments, the server stopped
  // as `how` says and started again once between.
  void kill_tills_and_stop_the_server(PgServer::Stop how) {
    std::map<pid_t, int> running;
    for (int till = 0; till < tills; ++till)
      running[start_till(server_->conninfo(), till, 100 + till)] = till;
    std::mt19937 random(42);
    std::vector<pid_t> victims;
    for (const auto& [pid, till] : running)
      if (till == 2 || till == 5) victims.push_back(pid);
    ::usleep(200000 + random() % 300000);
    ::kill(victims[0], SIGKILL);
    ::usleep(100000 + random() % 300000);
    server_->restart(how);
    ::usleep(100000 + random() % 300000);
    ::kill(victims[1], SIGKILL);
    ASSERT_TRUE(wait_for(running));
    // A sheet worked again after an error may have ended a number more.
    expect_one_numbering(false);
  }

  std::unique_ptr<PgServer> server_;
};

TEST_F(Counters, EightTillsFinishSixteenHundredSheetsWithNoNumberTwice) {
  std::map<pid_t, int> running;
  for (int till = 0; till < tills; ++till) running[start_till(server_->conninfo(), till, till)] = till;
  ASSERT_TRUE(wait_for(running));
  expect_one_numbering(true);
}

TEST_F(Counters, TillsKilledAndTheServerRestartedLoseNoNumberAndGiveNoneTwice) {
  kill_tills_and_stop_the_server(PgServer::Stop::fast);
}

// The same on a server that syncs every commit as a real one does, stopped
// as a crash stops it: whatever a take or an end was told is on its disk.
TEST_F(Counters, TillsKilledAndADurableServerStoppedAsByACrashLoseNoNumberAndGiveNoneTwice) {
  server_ = std::make_unique<PgServer>(true);
  PgJournal(server_->conninfo(), "test:/init").init_server(SerialNumber(1001));
  kill_tills_and_stop_the_server(PgServer::Stop::immediate);
}

// The number the main menu shows.
std::string number_shown(Session& s) {
  const std::string row = s.row(1);
  const std::size_t at = row.find("Number:");
  return at == std::string::npos ? "" : row.substr(at + 8, row.find(' ', at + 8) - at - 8);
}

TEST_F(Counters, AResetAtOrBelowTheHighestNumberIsRefusedAndOneAboveIsEveryTillsNext) {
  auto session = [&](int till) {
    return std::make_unique<Session>(at_till(server_->conninfo(), till));
  };
  {
    auto b = session(1);
    testing::prepare(*b);
    b->run();
    EXPECT_EQ(number_shown(*b), "1001");
  }
  auto a = session(0);
  testing::prepare(*a);
  // 1002 is a's own, 1001 b's: both refused, with a beep, and asked again.
  a->type("R").type("1002\r").type("1001\r").type("1500\r");
  a->run();
  EXPECT_EQ(a->beeps(), 2);
  EXPECT_EQ(number_shown(*a), "1500");
  // b's sheet ends: its next number comes after the reset too.
  auto b = session(1);
  testing::prepare(*b);
  b->type("N").type("Cust\r\r\r");
  testing::item(*b, "Item", "1", "2").press(key::esc);
  b->press(key::f3).type("1");
  b->run();
  EXPECT_EQ(number_shown(*b), "1501");
  PgJournal j(server_->conninfo(), "test:/check");
  EXPECT_EQ(check_journal(j), std::vector<std::string>{});
  // INVN is neither read nor written.
  EXPECT_EQ(a->read_file("INVN"), "1001\r\n");
}

// A till stopped (killed, the power cut) with a printed number on its sheet
// takes the counter's next at its start: the printed one is ended, never
// shown for a new sheet.
TEST_F(Counters, ATillStoppedWithAPrintedNumberTakesTheNextAtItsStart) {
  const SessionOptions o = at_till(server_->conninfo(), 4);
  {
    Session s(o);
    testing::prepare(s);
    s.type("N").type("Till 4\r\r\r");
    testing::item(s, "Item", "1", "2").press(key::esc);
    s.type("P").wait(1).type("2\r").wait(5).type("N").wait(1);
    s.run();
    EXPECT_EQ(number_shown(s), "1001");
  }
  Session s(o);
  testing::prepare(s);
  s.run();
  EXPECT_EQ(number_shown(s), "1002");
  testing::expect_ended_as_printed(s.journal()->entries_of(SerialNumber(1001)), 2, "Till 4");
  PgJournal j(server_->conninfo(), "test:/check");
  EXPECT_EQ(check_journal(j), std::vector<std::string>{});
}

// The same with a run stopped by a key before its first copy was whole: the
// number is spent all the same, spoilt, and the counter gives the next.
TEST_F(Counters, ATillStoppedAfterARunBeganWithoutACopyTakesTheNextAtItsStart) {
  const SessionOptions o = at_till(server_->conninfo(), 5);
  {
    Session s(o);
    testing::prepare(s);
    s.type("N").type("Till 5\r\r\r");
    testing::item(s, "Item", "1", "2").press(key::esc);
    s.type("P").wait(1).type("2\r").type("x").wait(5);
    s.run();
    EXPECT_EQ(number_shown(s), "1001");
  }
  Session s(o);
  testing::prepare(s);
  s.run();
  EXPECT_EQ(number_shown(s), "1002");
  const auto entries = s.journal()->entries_of(SerialNumber(1001));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].status, EntryStatus::spoilt);
  EXPECT_EQ(entries[0].how_ended, NumberEnd::interrupted);
  PgJournal j(server_->conninfo(), "test:/check");
  EXPECT_EQ(check_journal(j), std::vector<std::string>{});
}

// A start-up that could not reach the server left the program with no
// number: the first print run takes it from the counter before anything is
// printed, instead of printing the 0 on the screen.
TEST_F(Counters, APrintWithoutANumberFromTheCounterTakesOneFirst) {
  Session s(at_till(server_->conninfo(), 3));
  testing::prepare(s);
  EntryId entry = 0;
  ASSERT_TRUE(s.call([&](Program& p) {
    ASSERT_FALSE(p.state.number_taken);
    entry = journal_entry_of_sheet(p);
  }));
  EXPECT_EQ(s.program().state.serial_number, SerialNumber(1001));
  const auto entries = s.journal()->entries_of(SerialNumber(1001));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].id, entry);
  EXPECT_TRUE(s.journal()->entries_of(SerialNumber(0)).empty());
}

// Two operators reset the counter at once: the one whose reset is overtaken
// by the other's is told (a beep, the question again), and each is shown
// the number typed. The server holds A's reset at the end of A's number
// until B's has begun, so that the two overlap every time.
TEST_F(Counters, ResetsAtOnceShowEachOperatorTheNumberTypedOrABeep) {
  { Session(at_till(server_->conninfo(), 0)).run(); }
  PgConnection hold(server_->conninfo());
  hold.run("CREATE FUNCTION public.hold_reset() RETURNS trigger LANGUAGE plpgsql AS"
           " $$ BEGIN PERFORM pg_advisory_lock_shared(4242);"
           " PERFORM pg_advisory_unlock_shared(4242); RETURN NEW; END $$");
  hold.run("CREATE TRIGGER hold_reset BEFORE UPDATE ON korvane.entry FOR EACH ROW"
           " WHEN (NEW.how_ended = 'reset' AND NEW.station = '" + station(0) +
           "') EXECUTE FUNCTION public.hold_reset()");
  hold.run("SELECT pg_advisory_lock(4242)");
  auto waiting = [&] {
    return std::stoi(hold.run("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = "
                              "'Lock'")[0][0].value_or("0"));
  };
  auto a = std::make_unique<Session>(at_till(server_->conninfo(), 0));
  testing::prepare(*a);
  a->type("R").type("3000\r");
  std::thread a_runs([&] { a->run(); });
  while (waiting() < 1) ::usleep(2000);
  auto b = std::make_unique<Session>(at_till(server_->conninfo(), 1));
  testing::prepare(*b);
  b->type("R").type("2500\r").type("3500\r");
  std::atomic<bool> b_done = false;
  std::thread b_runs([&] {
    b->run();
    b_done = true;
  });
  // B's reset waits for A's (or, were they not one transaction each, ends).
  while (!b_done && waiting() < 2) ::usleep(2000);
  hold.run("SELECT pg_advisory_unlock(4242)");
  a_runs.join();
  b_runs.join();
  EXPECT_EQ(a->beeps(), 0);
  EXPECT_EQ(number_shown(*a), "3000");
  EXPECT_EQ(b->beeps(), 1);
  EXPECT_EQ(number_shown(*b), "3500");
  PgJournal j(server_->conninfo(), "test:/check");
  EXPECT_EQ(check_journal(j), std::vector<std::string>{});
}

}  // namespace
}  // namespace korvane
