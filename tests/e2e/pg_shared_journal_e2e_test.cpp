// Two counters, one numbering: the built program in two working folders on
// one journal server of the test's own, each on a pseudo-terminal as an
// operator's terminal runs it; then `korvane journal` against the server.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
