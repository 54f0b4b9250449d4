// Two counters, one numbering: the built program in two working folders on
// one journal server of the test's own, each on a pseudo-terminal as an
// operator's terminal runs it; then `korvane journal` against the server.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pg_connection.h"
#include "support/pg_server.h"
#include "support/pty_program.h"
#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::Outcome;
using testing::PgServer;
using testing::PtyProgram;
using testing::run_binary;
using testing::TempFolder;
using testing::text_at;
using testing::VirtualTerminal;

struct Shop {
  TempFolder folder{"korvane-counter"};
  Shop() {
    for (const char* name : {"INVSETUP", "INVN"})
      fs::copy_file(fs::path(KORVANE_DATA_DIR) / name, folder / name);
  }
};

bool at_main_menu(const VirtualTerminal& vt) {
  return text_at(vt, 1, 38, 4) == "MENU";
}

// The number the main menu shows after " Number:" on row 1.
std::string shown_number(const VirtualTerminal& vt) {
  const std::string row = text_at(vt, 1, 1, 37);
  const std::size_t at = row.find("Number:");
  if (at == std::string::npos) return "";
  std::istringstream in(row.substr(at + 7));
  std::string number;
  in >> number;
  return number;
}

Outcome journal(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"journal"};
  all.insert(all.end(), args.begin(), args.end());
  return run_binary(KORVANE_BINARY, all);
}

// Whether `text` stands anywhere on the screen.
bool shows(const VirtualTerminal& vt, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (text_at(vt, row, 1, 80).find(text) != std::string::npos) return true;
  return false;
}

bool waits_for(PtyProgram& p, const std::string& text) {
  return p.wait_until([&](const VirtualTerminal& vt) { return shows(vt, text); });
}

// A sheet for `customer` with one item, printed once without labels, cleared
// entirely: the main menu again, with the next number.
void print_and_clear(PtyProgram& p, const std::string& customer) {
  ASSERT_TRUE(p.wait_until(at_main_menu)) << p.log;
  p.type("N");
  ASSERT_TRUE(waits_for(p, "Customer's  Name:")) << p.log;
  p.type(customer + "\r\r\r");
  p.type("Item 1\r1\r2\r");
  p.type("\x1b");  // no more items: the main menu with the sheet
  ASSERT_TRUE(waits_for(p, "Customer  :  " + customer)) << p.log;
  p.type("P");
  ASSERT_TRUE(waits_for(p, "Enter No. of Copies:")) << p.log;
  p.type("1\r");
  ASSERT_TRUE(waits_for(p, "Print cut-and-paste labels")) << p.log;
  p.type("N");
  ASSERT_TRUE(p.wait_until(at_main_menu)) << p.log;
  p.type("\x1bOR");  // F3: Clear Sheet, then 1: the entire invoice
  ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return !at_main_menu(vt); })) << p.log;
  p.type("1");
}

class SharedJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVANE_NEEDS_POSTGRESQL();
    server_ = std::make_unique<PgServer>();
  }
  std::unique_ptr<PgServer> server_;
};

TEST_F(SharedJournal, TwoCountersShowTwoNumbersAndTheJournalListsEachOnce) {
  const Outcome init = journal({"--journal", server_->uri(), "--init-server", "--start", "1001"});
  ASSERT_EQ(init.status, 0) << init.out << init.err;

  Shop one, two;
  PtyProgram a(one.folder.path(), {"--journal", server_->uri()});
  ASSERT_TRUE(a.wait_until(at_main_menu)) << a.log;
  PtyProgram b(two.folder.path(), {"--journal", server_->uri()});
  ASSERT_TRUE(b.wait_until(at_main_menu)) << b.log;
  // Both at once, each its own.
  const std::set<std::string> first = {shown_number(a.vt), shown_number(b.vt)};
  EXPECT_EQ(first, (std::set<std::string>{"1001", "1002"}));

  print_and_clear(a, "Counter One");
  print_and_clear(b, "Counter Two");
  ASSERT_TRUE(a.wait_until(at_main_menu)) << a.log;
  ASSERT_TRUE(b.wait_until(at_main_menu)) << b.log;
  const std::set<std::string> next = {shown_number(a.vt), shown_number(b.vt)};
  EXPECT_EQ(next, (std::set<std::string>{"1003", "1004"}));
  a.type("Q");
  b.type("Q");
  EXPECT_EQ(a.wait_exit(), 0);
  EXPECT_EQ(b.wait_exit(), 0);
  // INVN is neither read nor written with a server journal.
  EXPECT_EQ(testing::file_bytes(one.folder / "INVN"), testing::file_bytes(fs::path(KORVANE_DATA_DIR) / "INVN"));

  const Outcome csv = journal({"--journal", server_->uri(), "--csv", "--status", "issued"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::vector<std::string> numbers;
  std::istringstream lines(csv.out);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) numbers.push_back(line.substr(0, line.find(',')));
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<std::string>{"1001", "1002"})) << csv.out;
  EXPECT_NE(csv.out.find("Counter One"), std::string::npos) << csv.out;
  EXPECT_NE(csv.out.find("Counter Two"), std::string::npos) << csv.out;

  const Outcome check = journal({"--journal", server_->uri(), "--check"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST_F(SharedJournal, ServerAwayAtStartUpIsOneLineNamingTheHost) {
  ASSERT_EQ(journal({"--journal", server_->uri(), "--init-server", "--start", "1"}).status, 0);
  server_->stop();
  Shop shop;
  PtyProgram p(shop.folder.path(),
               {"--journal", "host=" + server_->folder().string() + " user=korvane password=s3cret"});
  const int status = p.wait_exit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(p.log.starts_with("korvane: the journal server " + server_->folder().string()))
      << p.log;
  EXPECT_EQ(p.log.find("\r\n"), p.log.size() - 2) << p.log;  // one line
  EXPECT_EQ(p.log.find("s3cret"), std::string::npos) << p.log;
  EXPECT_TRUE(p.modes_restored());
}

TEST_F(SharedJournal, ServerAwayDuringWorkIsError68AndTheSheetWaitsForTheRetry) {
  ASSERT_EQ(journal({"--journal", server_->uri(), "--init-server", "--start", "500"}).status, 0);
  Shop shop;
  PtyProgram p(shop.folder.path(), {"--journal", server_->uri()});
  ASSERT_TRUE(p.wait_until(at_main_menu)) << p.log;
  p.type("N");
  ASSERT_TRUE(waits_for(p, "Customer's  Name:")) << p.log;
  p.type("Acme Tools\r\r\rItem 1\r1\r2\r\x1b");
  ASSERT_TRUE(waits_for(p, "Customer  :  Acme Tools")) << p.log;

  server_->stop();
  p.type("P");
  ASSERT_TRUE(waits_for(p, "Enter No. of Copies:")) << p.log;
  p.type("1\r");
  // Nothing goes to the printer unrecorded: the run does not start.
  ASSERT_TRUE(p.wait_for_text(25, 1, "Error No. 68 has occured.")) << p.log;
  EXPECT_FALSE(fs::exists(shop.folder / "PRINTER.PRN"));
  p.type("\r");
  ASSERT_TRUE(waits_for(p, "Customer  :  Acme Tools")) << p.log;  // the sheet is kept

  server_->start();
  p.type("P");
  ASSERT_TRUE(waits_for(p, "Enter No. of Copies:")) << p.log;
  p.type("1\r");
  ASSERT_TRUE(waits_for(p, "Print cut-and-paste labels")) << p.log;
  p.type("N");
  ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) {
    return !shows(vt, "Print cut-and-paste labels");
  })) << p.log;
  EXPECT_NE(testing::file_bytes(shop.folder / "PRINTER.PRN").find("500"), std::string::npos);
  p.type("Q");
  EXPECT_EQ(p.wait_exit(), 0);
  const Outcome csv = journal({"--journal", server_->uri(), "--csv", "--status", "issued"});
  EXPECT_EQ(csv.out.substr(csv.out.find('\n') + 1, 4), "500,") << csv.out;
  EXPECT_EQ(journal({"--journal", server_->uri(), "--check"}).status, 0);
  // The server's words are kept in the log, without a password.
  EXPECT_NE(testing::file_bytes(shop.folder / "korvane.log").find("68"), std::string::npos);
}

// The server refuses the take of the next number after the end of the one
// printed: the sheet is left holding no number, and the next print takes one
// first, so the ended number never gets a second entry.
TEST_F(SharedJournal, ATakeRefusedAfterANumberEndedLeavesNoNumberToPrintAgain) {
  ASSERT_EQ(journal({"--journal", server_->uri(), "--init-server", "--start", "500"}).status, 0);
  Shop shop;
  PtyProgram p(shop.folder.path(), {"--journal", server_->uri()});
  print_and_clear(p, "Acme Tools");
  ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shown_number(vt) == "501"; }))
      << p.log;
  PgConnection sql(server_->conninfo());
  sql.run("CREATE FUNCTION public.no_take() RETURNS trigger LANGUAGE plpgsql AS"
          " $$ BEGIN RAISE EXCEPTION 'the counter is shut'; END $$");
  sql.run("CREATE TRIGGER no_take BEFORE UPDATE ON korvane.counter"
          " FOR EACH ROW EXECUTE FUNCTION public.no_take()");
  p.type("N");
  ASSERT_TRUE(waits_for(p, "Customer's  Name:")) << p.log;
  p.type("Bolt Co\r\r\rItem 1\r1\r2\r\x1b");
  ASSERT_TRUE(waits_for(p, "Customer  :  Bolt Co")) << p.log;
  p.type("P");
  ASSERT_TRUE(waits_for(p, "Enter No. of Copies:")) << p.log;
  p.type("1\r");
  ASSERT_TRUE(waits_for(p, "Print cut-and-paste labels")) << p.log;
  p.type("N");
  ASSERT_TRUE(p.wait_until(at_main_menu)) << p.log;
  p.type("\x1bOR");
  ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return !at_main_menu(vt); })) << p.log;
  p.type("1");
  // 501 ended; the take of the next failed.
  ASSERT_TRUE(p.wait_for_text(25, 1, "Error No. 68 has occured.")) << p.log;
  p.type("\r");
  ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) {
    return at_main_menu(vt) && !shown_number(vt).empty();
  })) << p.log;
  EXPECT_NE(shown_number(p.vt), "501") << p.log;

  sql.run("DROP TRIGGER no_take ON korvane.counter");
  p.type("P");
  ASSERT_TRUE(waits_for(p, "Enter No. of Copies:")) << p.log;
  p.type("1\r");
  ASSERT_TRUE(waits_for(p, "Print cut-and-paste labels")) << p.log;
  p.type("N");
  ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shown_number(vt) == "502"; }))
      << p.log;
  p.type("Q");
  EXPECT_EQ(p.wait_exit(), 0);
  const Outcome check = journal({"--journal", server_->uri(), "--check"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  const Outcome csv = journal({"--journal", server_->uri(), "--csv", "--status", "issued"});
  std::vector<std::string> numbers;
  std::istringstream lines(csv.out);
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) numbers.push_back(line.substr(0, line.find(',')));
  EXPECT_EQ(numbers, (std::vector<std::string>{"500", "501", "502"})) << csv.out;
}

// --init-server on a server that keeps a journal: nothing of the server's own
// notices reaches the output; one of a newer Korvane is refused, untouched.
TEST_F(SharedJournal, InitServerSaysOneLineAndRefusesANewerJournal) {
  const std::vector<std::string> init = {"--journal", server_->uri(), "--init-server",
                                         "--start", "500"};
  ASSERT_EQ(journal(init).status, 0);
  const Outcome again = journal(init);
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(std::count(again.out.begin(), again.out.end(), '\n'), 1) << again.out;
  EXPECT_NE(again.out.find("its next number stays 500"), std::string::npos) << again.out;

  PgConnection(server_->conninfo()).run("UPDATE korvane.meta SET version = 9");
  const Outcome newer = journal(init);
  EXPECT_EQ(newer.status, 1);
  EXPECT_EQ(newer.out, "");
  EXPECT_EQ(newer.err.find("NOTICE"), std::string::npos) << newer.err;
  EXPECT_EQ(std::count(newer.err.begin(), newer.err.end(), '\n'), 1) << newer.err;
  EXPECT_NE(newer.err.find("a journal of a newer Korvane (version 9"), std::string::npos)
      << newer.err;
  EXPECT_EQ(PgConnection(server_->conninfo()).run("SELECT version FROM korvane.meta")[0][0], "9");
}

// A till copied from another's image, its working folder with it, is the
// same station: while the first is connected the copy is refused in one
// line. Its identity file removed, it is given one of its own and a number
// of its own.
TEST_F(SharedJournal, ACopiedFolderIsRefusedWhileItsOriginalIsConnected) {
  ASSERT_EQ(journal({"--journal", server_->uri(), "--init-server", "--start", "500"}).status, 0);
  Shop original;
  PtyProgram first(original.folder.path(), {"--journal", server_->uri()});
  ASSERT_TRUE(first.wait_until([](const VirtualTerminal& vt) { return shown_number(vt) == "500"; }))
      << first.log;
  const fs::path id = original.folder / ".korvane.id";
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(id)));
  EXPECT_EQ(testing::file_bytes(id).size(), 33u);

  Shop copy;
  fs::copy_file(id, copy.folder / ".korvane.id");
  {
    PtyProgram second(copy.folder.path(), {"--journal", server_->uri()});
    const int status = second.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status << second.log;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(second.log.starts_with("korvane: the journal server "));
    EXPECT_NE(second.log.find("another Korvane with the identity of this working folder is "
                              "connected"),
              std::string::npos)
        << second.log;
    EXPECT_EQ(second.log.find("\r\n"), second.log.size() - 2) << second.log;  // one line
  }
  fs::remove(copy.folder / ".korvane.id");
  PtyProgram second(copy.folder.path(), {"--journal", server_->uri()});
  ASSERT_TRUE(second.wait_until([](const VirtualTerminal& vt) { return shown_number(vt) == "501"; }))
      << second.log;
  EXPECT_NE(testing::file_bytes(copy.folder / ".korvane.id"), testing::file_bytes(id));
  first.type("Q");
  second.type("Q");
  EXPECT_EQ(first.wait_exit(), 0);
  EXPECT_EQ(second.wait_exit(), 0);
}

// One check and one customer search on the server and in a file alike: a
// customer typed with letters beyond ASCII is found in any case of them, and
// a stored byte changed in place is reported in the same words.
TEST_F(SharedJournal, TheCheckAndTheCustomerSearchAreTheSameOnTheServerAndInAFile) {
  ASSERT_EQ(journal({"--journal", server_->uri(), "--init-server", "--start", "1001"}).status, 0);
  for (const bool on_server : {true, false}) {
    SCOPED_TRACE(on_server ? "server" : "file");
    Shop shop;
    const std::string where =
        on_server ? server_->uri() : (shop.folder / "korvane.db").string();
    {
      PtyProgram p(shop.folder.path(), {"--journal", where});
      print_and_clear(p, "Müller Évry");
      ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shown_number(vt) == "1002"; }))
          << p.log;
      p.type("Q");
      ASSERT_EQ(p.wait_exit(), 0);
    }
    for (const char* text : {"MÜLLER", "müller", "Évry", "éVRY"}) {
      const Outcome found = journal({"--journal", where, "--csv", "--customer", text});
      EXPECT_EQ(found.status, 0) << text << found.err;
      EXPECT_NE(found.out.find("\r\n1001,"), std::string::npos) << text << found.out;
    }
    ASSERT_EQ(journal({"--journal", where, "--check"}).status, 0);
    if (on_server) {
      PgConnection(server_->conninfo())
          .run("UPDATE korvane.run_bytes SET bytes = set_byte(bytes, 3, get_byte(bytes, 3) # 1)"
               " WHERE piece = 1");
    } else {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(where.c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db,
                             "UPDATE run_bytes SET bytes = substr(bytes, 1, 3) || X'7E' ||"
                             " substr(bytes, 5) WHERE seq = 0",
                             nullptr, nullptr, nullptr),
                SQLITE_OK)
          << sqlite3_errmsg(db);
      sqlite3_close(db);
    }
    const Outcome check = journal({"--journal", where, "--check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("run 1 of number 1001 has stored bytes that differ from those it sent"),
              std::string::npos)
        << check.out << check.err;
  }
}

// Two operators reset the shared counter at once, the server holding the
// first at the end of its number until the second has begun: the first is
// shown the number typed, the second is asked again, and then shown its own.
TEST_F(SharedJournal, ResetsAtOnceShowEachOperatorTheNumberTypedOrTheQuestionAgain) {
  ASSERT_EQ(journal({"--journal", server_->uri(), "--init-server", "--start", "1001"}).status, 0);
  Shop first_shop, second_shop;
  PtyProgram first(first_shop.folder.path(), {"--journal", server_->uri()});
  ASSERT_TRUE(first.wait_until([](const VirtualTerminal& vt) { return shown_number(vt) == "1001"; }))
      << first.log;
  PtyProgram second(second_shop.folder.path(), {"--journal", server_->uri()});
  ASSERT_TRUE(second.wait_until([](const VirtualTerminal& vt) { return shown_number(vt) == "1002"; }))
      << second.log;
  PgConnection hold(server_->conninfo());
  const std::string first_station =
      hold.run("SELECT station FROM korvane.entry WHERE number = 1001")[0][0].value_or("");
  hold.run("CREATE FUNCTION public.hold_reset() RETURNS trigger LANGUAGE plpgsql AS"
           " $$ BEGIN PERFORM pg_advisory_lock_shared(4242);"
           " PERFORM pg_advisory_unlock_shared(4242); RETURN NEW; END $$");
  hold.run("CREATE TRIGGER hold_reset BEFORE UPDATE ON korvane.entry FOR EACH ROW"
           " WHEN (NEW.how_ended = 'reset' AND NEW.station = $$" + first_station +
           "$$) EXECUTE FUNCTION public.hold_reset()");
  hold.run("SELECT pg_advisory_lock(4242)");
  auto waiting = [&] {
    return std::stoi(hold.run("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type ="
                              " 'Lock'")[0][0].value_or("0"));
  };
  auto asked = [](const VirtualTerminal& vt) { return shows(vt, "STARTING invoice number:"); };
  first.type("R");
  ASSERT_TRUE(first.wait_until(asked)) << first.log;
  first.type("3000\r");
  for (int i = 0; i < 2000 && waiting() < 1; ++i) ::usleep(2000);
  ASSERT_EQ(waiting(), 1);
  second.type("R");
  ASSERT_TRUE(second.wait_until(asked)) << second.log;
  second.type("2500\r");
  // The second waits for the first (were they not one transaction each, it
  // would be back at the menu with the number typed).
  for (int i = 0; i < 500 && waiting() < 2; ++i) ::usleep(2000);
  hold.run("SELECT pg_advisory_unlock(4242)");
  ASSERT_TRUE(first.wait_until([](const VirtualTerminal& vt) { return shown_number(vt) == "3000"; }))
      << first.log;
  // Asked again, the second types a number above the first's.
  ASSERT_TRUE(second.wait_until([](const VirtualTerminal& vt) {
    return shows(vt, "STARTING invoice number:") && !shows(vt, "2500");
  })) << second.log;
  second.type("3500\r");
  ASSERT_TRUE(second.wait_until([](const VirtualTerminal& vt) { return shown_number(vt) == "3500"; }))
      << second.log;
  first.type("Q");
  second.type("Q");
  EXPECT_EQ(first.wait_exit(), 0);
  EXPECT_EQ(second.wait_exit(), 0);
  EXPECT_EQ(journal({"--journal", server_->uri(), "--check"}).status, 0);
}

// Reset Serial No. to a number at which adding one changes nothing beeps and
// asks again: the shared counter would give it to every till.
TEST_F(SharedJournal, AResetTheCounterCannotFollowIsAskedAgain) {
  ASSERT_EQ(journal({"--journal", server_->uri(), "--init-server", "--start", "1001"}).status, 0);
  Shop shop;
  PtyProgram p(shop.folder.path(), {"--journal", server_->uri()});
  ASSERT_TRUE(p.wait_until(at_main_menu)) << p.log;
  p.type("R");
  ASSERT_TRUE(waits_for(p, "Please enter STARTING invoice number: ")) << p.log;
  const auto bells = std::count(p.log.begin(), p.log.end(), '\a');
  p.type("9007199254740992\r");
  ASSERT_TRUE(p.wait_until([&](const VirtualTerminal&) {
    return std::count(p.log.begin(), p.log.end(), '\a') > bells;
  })) << p.log;
  ASSERT_TRUE(waits_for(p, "Please enter STARTING invoice number: ")) << p.log;
  p.type("3000\r");
  ASSERT_TRUE(p.wait_until(at_main_menu)) << p.log;
  EXPECT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shown_number(vt) == "3000"; }))
      << p.log;
  p.type("Q");
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(journal({"--journal", server_->uri(), "--check"}).status, 0);
}

}  // namespace
}  // namespace korvane
