// The journal of the built program: sheets printed, cleared and left on a
// pseudo-terminal, then `korvane journal` and `korvane reprint` with no
// terminal, their CSV and JSON read back by Python's own parsers, and the
// database checked by SQLite itself. Kills during a run leave a journal the
// next start mends and --check passes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/pty_program.h"
#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::file_bytes;
using testing::Outcome;
using testing::put_file;
using testing::PtyProgram;
using testing::TempFolder;
using testing::VirtualTerminal;

constexpr const char* f3 = "\x1bOR";

bool shows(const VirtualTerminal& vt, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (testing::text_at(vt, row, 1, 80).find(text) != std::string::npos) return true;
  return false;
}

class JournalOfTheProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"INVSETUP", "INVN"})
      fs::copy_file(fs::path(KORVANE_DATA_DIR) / name, shop / name);
  }

  Outcome korvane(const std::vector<std::string>& args) {
    return testing::run_binary(KORVANE_BINARY, args, shop);
  }

  // Python 3 running `script` with the shop as its folder; its standard output.
  Outcome python(const std::string& script) {
    put_file(shop / "read_back.py", script);
    return testing::run_binary("/usr/bin/python3", {"read_back.py"}, shop);
  }

  static void at_menu(PtyProgram& p) { ASSERT_TRUE(p.wait_for_text(1, 38, "MENU")) << p.log; }

  // A sheet for `customer` with one item, from the main menu back to it.
  static void enter_a_sheet(PtyProgram& p, const std::string& customer) {
    at_menu(p);
    p.type("N" + customer + "\r\r\r");
    p.type("Item 1\r3\r2.50\r\x1b");
    ASSERT_TRUE(p.wait_until([&](const VirtualTerminal& vt) { return shows(vt, customer); }));
    at_menu(p);
    // The sheet display computes the totals the printout prints.
    p.type("E");
    ASSERT_TRUE(p.wait_until(
        [](const VirtualTerminal& vt) { return shows(vt, "Press any key to continue"); }));
    p.type(" ");
    ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shows(vt, "[SPACEBAR] Menu"); }));
    p.type(" ");
    at_menu(p);
  }

  static void print_one_copy(PtyProgram& p) {
    p.type("P");
    ASSERT_TRUE(p.wait_until(
        [](const VirtualTerminal& vt) { return shows(vt, "Enter No. of Copies: "); }));
    p.type("1\r");
    ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) {
      return shows(vt, "Print cut-and-paste labels and envelope insert? (Y/N)");
    }));
    p.type("N");
    // The menu's top rows stand through the run: the run is over once the
    // question has gone.
    ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) {
      return !shows(vt, "Print cut-and-paste labels and envelope insert? (Y/N)");
    }));
    at_menu(p);
  }

  static void clear_entire(PtyProgram& p) {
    p.type(f3);
    ASSERT_TRUE(p.wait_until(
        [](const VirtualTerminal& vt) { return shows(vt, "[1] Clear entire invoice"); }));
    p.type("1");
    at_menu(p);
  }

  static void quit(PtyProgram& p) {
    p.type("Q");
    const int status = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
  }

  TempFolder temp{"korvane-journal-e2e"};
  const fs::path shop = fs::canonical(temp.path());
};

// The printed total of the page, "$7.50" -> "7.50".
std::string printed_total(const std::string& paper) {
  std::size_t at = paper.find(" TOTAL");
  if (at == std::string::npos) return "";
  std::string total = paper.substr(at + 6, paper.find("\r\n", at) - at - 6);
  std::string digits;
  for (const char c : total)
    if (c != ' ' && c != '$' && c != ',') digits += c;
  return digits;
}

TEST_F(JournalOfTheProgram, IssuedVoidAndOpenAreListedCheckedAndReprintedByteForByte) {
  {
    PtyProgram p(shop);
    enter_a_sheet(p, "Acme Tools");
    print_one_copy(p);
    clear_entire(p);
    enter_a_sheet(p, "Bolt, Nut & Co");
    clear_entire(p);
    quit(p);
  }
  const std::string paper = file_bytes(shop / "PRINTER.PRN");
  ASSERT_FALSE(paper.empty());
  const std::string total = printed_total(paper);
  ASSERT_FALSE(total.empty());

  const Outcome csv = korvane({"journal", "--csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  put_file(shop / "list.csv", csv.out);
  const Outcome json = korvane({"journal", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  put_file(shop / "list.json", json.out);
  const Outcome summary = korvane({"journal", "--summary", "year", "--csv"});
  ASSERT_EQ(summary.status, 0) << summary.err;
  put_file(shop / "summary.csv", summary.out);

  const Outcome read = python(R"py(
import csv, json, sqlite3
from decimal import Decimal
with open("list.csv", newline="") as f:
    rows = list(csv.DictReader(f))
for r in rows:
    print(r["number"], r["status"], r["customer"], r["total"], r["copies"])
docs = json.load(open("list.json"))
issued = [d for d in docs if d["status"] == "issued"]
print("json", len(docs), issued[0]["total"], issued[0]["items"][0]["extension"])
items = sum(Decimal(i["extension"]) for i in issued[0]["items"])
print("items", items == Decimal(issued[0]["subtotal"]))
with open("summary.csv", newline="") as f:
    s = list(csv.DictReader(f))
print("summary", s[0]["documents"], Decimal(s[0]["total"]) == sum(Decimal(r["total"]) for r in rows if r["status"] == "issued"))
print("integrity", sqlite3.connect("korvane.db").execute("PRAGMA integrity_check").fetchone()[0])
)py");
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "1001 issued Acme Tools " + total + " 1\n" +
                          "1002 void Bolt, Nut & Co  0\n"
                          "1003 open   0\n"
                          "json 3 " + total + " 7.50\n"
                          "items True\n"
                          "summary 1 True\n"
                          "integrity ok\n");

  const Outcome check = korvane({"journal", "--check"});
  EXPECT_EQ(check.status, 0) << check.out;

  const Outcome again = korvane({"reprint", "1001", "--printer", (shop / "again.prn").string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(file_bytes(shop / "again.prn"), paper);
  const Outcome show = korvane({"journal", "--show", "1001"});
  ASSERT_EQ(show.status, 0);
  EXPECT_NE(show.out.find("(reprint): complete"), std::string::npos) << show.out;
  EXPECT_EQ(korvane({"journal", "--check"}).status, 0);
}

TEST_F(JournalOfTheProgram, BadOptionsUnknownNumbersAndForeignFilesGiveOneLine) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // No journal yet.
  const Outcome none = korvane({"journal"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("korvane.db: there is no journal here"), std::string::npos) << none.err;
  {
    PtyProgram p(shop);
    at_menu(p);
    quit(p);
  }
  const Case cases[] = {
      {{"journal", "--from", "2026-02-30"}, 2, "--from needs a date YYYY-MM-DD, not '2026-02-30'"},
      {{"journal", "--to", "25.12.2026"}, 2, "--to needs a date"},
      {{"journal", "--status", "paid"}, 2, "--status needs issued, void or all"},
      {{"journal", "--summary", "week"}, 2, "--summary needs day, month or year"},
      {{"journal", "--show", "9999"}, 1, "has no number 9999"},
      {{"reprint", "1001"}, 1, "number 1001 was never printed"},
      {{"reprint", "77"}, 1, "has no number 77"},
      {{"reprint", "x"}, 2, "'x' is not a number"},
  };
  for (const Case& c : cases) {
    const Outcome o = korvane(c.args);
    EXPECT_EQ(o.status, c.status) << c.args[1];
    // The first line says what is wrong; a bad option is followed by the usage.
    EXPECT_NE(o.err.substr(0, o.err.find('\n')).find(c.says), std::string::npos) << o.err;
    if (c.status == 1) {
      EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    }
  }

  // A file that is not a journal is refused by the program and the views,
  // and left as it was.
  put_file(shop / "korvane.db", "a shopping list, not a journal\n");
  PtyProgram p(shop);
  const int status = p.wait_exit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(p.log.find("korvane.db is not a Korvane journal"), std::string::npos) << p.log;
  const Outcome list = korvane({"journal"});
  EXPECT_EQ(list.status, 1);
  EXPECT_NE(list.err.find("korvane.db is not a Korvane journal"), std::string::npos);
  EXPECT_EQ(file_bytes(shop / "korvane.db"), "a shopping list, not a journal\n");
  EXPECT_FALSE(fs::exists(shop / "korvane.db-wal"));
}

TEST_F(JournalOfTheProgram, AJournalOfANewerKorvaneIsRefusedUntouched) {
  {
    PtyProgram p(shop);
    at_menu(p);
    quit(p);
  }
  const Outcome set = python(
      "import sqlite3\nc = sqlite3.connect('korvane.db')\nc.execute('PRAGMA user_version = 9')\n"
      "c.commit()\nc.execute('PRAGMA journal_mode = DELETE')\nc.close()\n");
  ASSERT_EQ(set.status, 0) << set.err;
  const std::string before = file_bytes(shop / "korvane.db");
  PtyProgram p(shop);
  const int status = p.wait_exit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(p.log.find("korvane.db is a journal of a newer Korvane (version 9"), std::string::npos)
      << p.log;
  EXPECT_EQ(file_bytes(shop / "korvane.db"), before);
}

TEST_F(JournalOfTheProgram, TheViewsReadWhileAProgramRunsInTheFolder) {
  PtyProgram p(shop);
  enter_a_sheet(p, "Acme Tools");
  print_one_copy(p);
  const Outcome list = korvane({"journal", "--status", "issued"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out.substr(0, 5), "1001\t");
  const Outcome again = korvane({"reprint", "1001", "--printer", (shop / "again.prn").string()});
  EXPECT_EQ(again.status, 0) << again.err;
  quit(p);
  EXPECT_EQ(korvane({"journal", "--check"}).status, 0);
}

TEST_F(JournalOfTheProgram, AProgramKilledDuringARunOrANumbersEndLeavesASoundJournal) {
  for (const bool during_run : {true, false}) {
    SCOPED_TRACE(during_run ? "during a run" : "during a number's end");
    {
      PtyProgram p(shop);
      enter_a_sheet(p, "Acme Tools");
      if (during_run) {
        p.type("P");
        ASSERT_TRUE(p.wait_until(
            [](const VirtualTerminal& vt) { return shows(vt, "Enter No. of Copies: "); }));
        p.type("100000\r");
        ASSERT_TRUE(p.wait_until([&](const VirtualTerminal&) {
          return fs::exists(shop / "PRINTER.PRN") && fs::file_size(shop / "PRINTER.PRN") > 200000;
        }));
      } else {
        p.type(f3);
        ASSERT_TRUE(p.wait_until(
            [](const VirtualTerminal& vt) { return shows(vt, "[1] Clear entire invoice"); }));
        p.type("1");
      }
      ::kill(p.pid(), SIGKILL);
      p.wait_exit();
    }
    {
      PtyProgram p(shop);
      at_menu(p);
      quit(p);
    }
    const Outcome check = korvane({"journal", "--check"});
    EXPECT_EQ(check.status, 0) << check.out;
    if (during_run) {
      const Outcome show = korvane({"journal", "--show", "1001"});
      EXPECT_NE(show.out.find(": interrupted, 0 of 100000 copies"), std::string::npos) << show.out;
    }
  }
}

}  // namespace
}  // namespace korvane
