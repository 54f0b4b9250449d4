// The journal of the built program: sheets printed, cleared and left on a
// pseudo-terminal, then `korvane journal` and `korvane reprint` with no
// terminal, their CSV and JSON read back by Python's own parsers, and the
// database checked by SQLite itself. Kills during a run leave a journal the
// next start mends and --check passes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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

constexpr const char* f1 = "\x1bOP";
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

// A journal under a name of the operator's, in the working folder, is kept
// from F1 as korvane.db is.
TEST_F(JournalOfTheProgram, AJournalUnderAnotherNameCannotBeDeletedFromTheProgram) {
  {
    PtyProgram p(shop, {"--journal", "books.db"});
    at_menu(p);
    p.type(f1);
    ASSERT_TRUE(p.wait_until(
        [](const VirtualTerminal& vt) { return shows(vt, "Press (A, B, C, D) for Drive"); }));
    p.type("C");
    ASSERT_TRUE(p.wait_until(
        [](const VirtualTerminal& vt) { return shows(vt, "Delete any files ? (Y/N)"); }));
    p.type("Y");
    ASSERT_TRUE(p.wait_until(
        [](const VirtualTerminal& vt) { return shows(vt, "Enter FILENAME to delete: "); }));
    p.type("books.db\r");
    // Refused: the command starts again at its drive question.
    ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) {
      return shows(vt, "Press (A, B, C, D) for Drive") && !shows(vt, "Enter FILENAME to delete: ");
    }));
    p.type("\x1b");
    at_menu(p);
    quit(p);
  }
  EXPECT_TRUE(fs::exists(shop / "books.db"));
  EXPECT_EQ(korvane({"journal", "--journal", "books.db", "--check"}).status, 0);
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

// The printer is a named pipe the test reads, as a printer with a small
// buffer: once the test stops reading, the program waits on it part-way
// through the run, its copies so far complete on "paper" (all the pipe was
// given) and recorded.
class PipePrinter {
 public:
  explicit PipePrinter(const fs::path& path) {
    if (::mkfifo(path.c_str(), 0644) == 0) fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  }
  ~PipePrinter() {
    if (fd_ >= 0) ::close(fd_);
  }
  PipePrinter(const PipePrinter&) = delete;
  PipePrinter& operator=(const PipePrinter&) = delete;
  bool ready() const { return fd_ >= 0; }

  // Reads what is there; false at the end (the writer gone, nothing left).
  bool read_some(int timeout_ms) {
    pollfd pfd{fd_, POLLIN, 0};
    if (::poll(&pfd, 1, timeout_ms) <= 0) return true;
    char buf[8192];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) paper.append(buf, static_cast<std::size_t>(n));
    return n != 0;
  }
  // The bytes waiting in the pipe, unread.
  int waiting() const {
    int n = 0;
    return ::ioctl(fd_, FIONREAD, &n) == 0 ? n : -1;
  }

  std::string paper;

 private:
  int fd_ = -1;
};

// The process state letter of `pid` ('R' running, 'S' sleeping...).
char process_state(pid_t pid) {
  const std::string stat = file_bytes("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t at = stat.rfind(')');
  return at == std::string::npos || at + 2 >= stat.size() ? '?' : stat[at + 2];
}

// The copies whose every byte is in `paper`, and where the last of them
// ends. Every copy of this sheet is as long as the first (its copy number
// is padded to the same columns), and each begins with the document's name.
std::pair<std::size_t, std::size_t> whole_copies(const std::string& paper) {
  const std::string name = "I N V O I C E";
  const std::size_t first = paper.find(name);
  const std::size_t second = first == std::string::npos ? first : paper.find(name, first + 1);
  if (second == std::string::npos) return {0, 0};
  const std::size_t length = second - first;
  return {paper.size() / length, paper.size() / length * length};
}

TEST_F(JournalOfTheProgram, AProgramKilledDuringARunKeepsItsCompleteCopiesAndTheNextNumberFollows) {
  std::string paper;
  {
    PipePrinter printer(shop / "PRINTER.PRN");
    ASSERT_TRUE(printer.ready());
    PtyProgram p(shop);
    enter_a_sheet(p, "Acme Tools");
    p.type("P");
    ASSERT_TRUE(p.wait_until(
        [](const VirtualTerminal& vt) { return shows(vt, "Enter No. of Copies: "); }));
    p.type("100000\r");
    // A few copies read, then the reading stops: the program fills the
    // pipe and waits on it, asleep with the pipe as full as it was.
    while (whole_copies(printer.paper).first < 3 && printer.read_some(10000)) {
    }
    ASSERT_GE(whole_copies(printer.paper).first, 3u);
    for (int tries = 0; tries < 1000; ++tries) {
      const int before = printer.waiting();
      if (process_state(p.pid()) == 'S') {
        ::usleep(20000);
        if (printer.waiting() == before && process_state(p.pid()) == 'S') break;
      } else {
        ::usleep(2000);
      }
    }
    ASSERT_EQ(process_state(p.pid()), 'S');
    ::kill(p.pid(), SIGKILL);
    p.wait_exit();
    while (printer.read_some(1000)) {
    }
    paper = printer.paper;
  }
  const auto [copies, whole_end] = whole_copies(paper);
  ASSERT_GE(copies, 4u);
  // The copies line up: the last whole one is numbered so, and part of the
  // next went out too.
  const std::size_t last = paper.rfind("COPY " + std::to_string(copies) + " of 100000");
  ASSERT_NE(last, std::string::npos);
  EXPECT_LT(last, whole_end);
  EXPECT_EQ(paper.find("COPY " + std::to_string(copies + 2) + " of", last), std::string::npos);
  ASSERT_LT(whole_end, paper.size());
  EXPECT_EQ(paper.substr(whole_end, 6), std::string("\n\n\n\n\n\r"));

  {
    PtyProgram p(shop);
    at_menu(p);
    // 1001 went to paper: the next start shows the number after it.
    EXPECT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shows(vt, "Number: 1002"); }))
        << p.log;
    quit(p);
  }
  EXPECT_EQ(file_bytes(shop / "INVN"), "1002\r\n");
  const Outcome check = korvane({"journal", "--check"});
  EXPECT_EQ(check.status, 0) << check.out;
  const Outcome show = korvane({"journal", "--show", "1001"});
  EXPECT_NE(show.out.find(": interrupted, " + std::to_string(copies) + " of 100000 copies"),
            std::string::npos)
      << show.out;
  EXPECT_NE(show.out.find("Number 1001: issued, ended by interrupted"), std::string::npos)
      << show.out;
  const Outcome list = korvane({"journal", "--csv"});
  ASSERT_EQ(list.status, 0) << list.err;
  const std::size_t row = list.out.find("\n1001,");
  ASSERT_NE(row, std::string::npos) << list.out;
  const std::string line = list.out.substr(row + 1, list.out.find('\n', row + 1) - row - 1);
  const std::string fate = ",issued,interrupted," + std::to_string(copies) + ",0.00,7.50\r";
  EXPECT_EQ(line.substr(line.size() - std::min(line.size(), fate.size())), fate) << line;
  EXPECT_NE(list.out.find("\n1002,"), std::string::npos) << list.out;
  // What the journal kept of the run went to paper, byte for byte.
  fs::remove(shop / "PRINTER.PRN");
  const Outcome again = korvane({"reprint", "1001", "--printer", (shop / "again.prn").string()});
  ASSERT_EQ(again.status, 0) << again.err;
  const std::string kept = file_bytes(shop / "again.prn");
  EXPECT_FALSE(kept.empty());
  EXPECT_TRUE(paper.compare(0, kept.size(), kept) == 0 && kept.size() <= paper.size())
      << kept.size() << " bytes kept of the " << paper.size() << " sent";
}

// A spooler is given its job only at the run's end: a program killed part-way
// (its spooler command with it) put nothing on paper, and its number stays.
TEST_F(JournalOfTheProgram, AProgramKilledDuringARunToASpoolerCountsNoCopyAndKeepsTheNumber) {
  const fs::path job = shop / "job";
  const fs::path spooler = shop / "spool.sh";
  put_file(spooler, "#!/bin/sh\ncat > '" + job.string() + ".part' && mv '" + job.string() +
                        ".part' '" + job.string() + "'\n");
  fs::permissions(spooler, fs::perms::owner_all);
  const std::vector<std::string> args{"--spool", spooler.string()};
  {
    PtyProgram p(shop, args);
    enter_a_sheet(p, "Acme Tools");
    p.type("P");
    ASSERT_TRUE(p.wait_until(
        [](const VirtualTerminal& vt) { return shows(vt, "Enter No. of Copies: "); }));
    p.type("100000\r");
    ASSERT_TRUE(p.wait_until([&](const VirtualTerminal&) {
      std::error_code ec;
      return fs::file_size(job.string() + ".part", ec) > (1u << 20) && !ec;
    }));
    ::kill(p.pid(), SIGKILL);
    p.wait_exit();
  }
  EXPECT_FALSE(fs::exists(job)) << "a killed run's job was submitted";
  {
    PtyProgram p(shop, args);
    at_menu(p);
    EXPECT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shows(vt, "Number: 1001"); }))
        << p.log;
    quit(p);
  }
  EXPECT_EQ(file_bytes(shop / "INVN"), "1001\r\n");
  EXPECT_EQ(korvane({"journal", "--check"}).status, 0);
  const Outcome show = korvane({"journal", "--show", "1001"});
  EXPECT_NE(show.out.find("Number 1001: open"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find(": interrupted, 0 of 100000 copies"), std::string::npos) << show.out;
}

TEST_F(JournalOfTheProgram, AProgramKilledDuringANumbersEndLeavesASoundJournal) {
  {
    PtyProgram p(shop);
    enter_a_sheet(p, "Acme Tools");
    p.type(f3);
    ASSERT_TRUE(p.wait_until(
        [](const VirtualTerminal& vt) { return shows(vt, "[1] Clear entire invoice"); }));
    p.type("1");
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
}

}  // namespace
}  // namespace korvane
