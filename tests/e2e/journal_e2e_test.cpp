// The journal of the built program: sheets printed, cleared and left on a
// pseudo-terminal, then `korvane journal` and `korvane reprint` with no
// terminal, their CSV and JSON read back by Python's own parsers, and the
// database checked by SQLite itself. Kills during a run leave a journal the
// next start mends and --check passes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/operator_keys.h"
#include "support/pdf_tools.h"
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
using testing::at_menu;
using testing::clear_entire;
using testing::enter_a_sheet;
using testing::print_one_copy;
using testing::quit;
using testing::shows;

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
    print(r["number"], r["status"], r["customer_name"], r["total"], r["copies"])
docs = json.load(open("list.json"))
issued = [d for d in docs if d["status"] == "issued"]
print("json", len(docs), issued[0]["total"], issued[0]["taxable_sales"])
print("same", [list(d.keys()) for d in docs][0] == list(rows[0].keys()))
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
                          "same True\n"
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

// A print to a PDF folder and its reprint there: the reprint's file named
// and titled as the print's, marked as a reprint, its bytes the print's.
TEST_F(JournalOfTheProgram, AReprintToAPdfFolderIsNamedAndTitledAsThePrintMarkedAsAReprint) {
  const fs::path out = shop / "out";
  auto pdfs = [&] {
    std::vector<std::string> names;
    if (fs::exists(out))
      for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".pdf") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  {
    PtyProgram p(shop, {"--pdf-dir", out.string()});
    enter_a_sheet(p, "Acme Tools");
    print_one_copy(p);
    ASSERT_TRUE(p.wait_until([&](const VirtualTerminal&) { return pdfs().size() == 1; }));
    clear_entire(p);
    quit(p);
  }
  const std::string printed = pdfs().at(0);
  EXPECT_TRUE(printed.starts_with("INVOICE-1001-")) << printed;
  const Outcome again = korvane({"reprint", "1001", "--pdf-dir", out.string()});
  ASSERT_EQ(again.status, 0) << again.err;
  const std::vector<std::string> names = pdfs();
  ASSERT_EQ(names.size(), 2u);
  const std::string reprinted = names[0] == printed ? names[1] : names[0];
  EXPECT_TRUE(reprinted.starts_with("INVOICE-1001-")) << reprinted;
  EXPECT_TRUE(reprinted.ends_with("-reprint.pdf")) << reprinted;
  EXPECT_NE(testing::pdf_info(out / reprinted).find("Title:           INVOICE 1001, Acme Tools (reprint)\n"),
            std::string::npos)
      << testing::pdf_info(out / reprinted);
  EXPECT_NE(testing::pdf_info(out / printed).find("Title:           INVOICE 1001, Acme Tools\n"),
            std::string::npos);
  EXPECT_EQ(testing::pdf_page_text(out / reprinted, 1), testing::pdf_page_text(out / printed, 1));
  // The journal holds both runs, the same bytes sent.
  const Outcome show = korvane({"journal", "--show", "1001"});
  ASSERT_EQ(show.status, 0);
  const std::size_t first = show.out.find("  run ");
  const std::size_t second = show.out.find("  run ", first + 1);
  ASSERT_NE(second, std::string::npos) << show.out;
  auto bytes_of = [&](std::size_t at) {
    const std::size_t end = show.out.find(" bytes", at);
    return show.out.substr(show.out.rfind(' ', end - 1) + 1, end - show.out.rfind(' ', end - 1) - 1);
  };
  EXPECT_EQ(bytes_of(first), bytes_of(second)) << show.out;
  EXPECT_NE(show.out.find("(reprint): complete", second), std::string::npos) << show.out;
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
      {{"journal", "--status", "paid"}, 2, "--status needs issued, void, spoilt, reset or all"},
      {{"journal", "--csv", "--json"}, 2, "--csv and --json cannot be used together"},
      {{"journal", "--ledger", "--csv"}, 2, "--csv goes with the list, --summary, --taxes, --open, --aging or --statements"},
      {{"journal", "--taxes", "week"}, 2, "--taxes needs day, month or year"},
      {{"journal", "--account", "sales=a;b", "--ledger"}, 2, "a ledger file cannot carry"},
      {{"journal", "--account", "bank=assets", "--ledger"}, 2, "no account 'bank'"},
      {{"journal", "--summary", "week"}, 2, "--summary needs day, month or year"},
      {{"journal", "--show", "9999"}, 1, "has no number 9999"},
      // Beyond any number the program shows.
      {{"journal", "--show", "1e39"}, 2, "--show needs a number, not '1e39'"},
      {{"journal", "--number", "1-1e39"}, 2, "--number needs N or N-M, not '1-1e39'"},
      {{"journal", "--start", "-1e39", "--init-server"}, 2, "--start needs a number"},
      {{"reprint", "1001"}, 1, "number 1001 was never printed"},
      {{"reprint", "77"}, 1, "has no number 77"},
      {{"reprint", "x"}, 2, "'x' is not a number"},
      {{"reprint", "1e39"}, 2, "'1e39' is not a number"},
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
    p.type(testing::key_f1);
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
  // A version no Korvane wrote (below the first) is a damaged journal,
  // never taken for an older one to bring up to date.
  const struct {
    const char* version;
    const char* says;
  } cases[] = {{"9", "korvane.db is a journal of a newer Korvane (version 9"},
               {"-5", "korvane.db is a damaged Korvane journal (version -5)"}};
  for (const auto& c : cases) {
    const Outcome set = python(std::string("import sqlite3\nc = sqlite3.connect('korvane.db')\n"
                                           "c.execute('PRAGMA user_version = ") +
                               c.version +
                               "')\nc.commit()\nc.execute('PRAGMA journal_mode = DELETE')\n"
                               "c.close()\n");
    ASSERT_EQ(set.status, 0) << set.err;
    const std::string before = file_bytes(shop / "korvane.db");
    PtyProgram p(shop);
    const int status = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(p.log.find(c.says), std::string::npos) << p.log;
    EXPECT_EQ(file_bytes(shop / "korvane.db"), before);
  }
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
  // A copy is counted before its last lines go out: the count is the whole
  // copies on paper, or one more when the program waited in the last lines
  // of the next; never fewer.
  const Outcome show = korvane({"journal", "--show", "1001"});
  const std::size_t counted = show.out.find(": interrupted, " + std::to_string(copies + 1) +
                                            " of 100000 copies") != std::string::npos
                                  ? copies + 1
                                  : copies;
  EXPECT_NE(show.out.find(": interrupted, " + std::to_string(counted) + " of 100000 copies"),
            std::string::npos)
      << show.out;
  EXPECT_NE(show.out.find("Number 1001: issued, ended by interrupted"), std::string::npos)
      << show.out;
  const Outcome list = korvane({"journal", "--csv"});
  ASSERT_EQ(list.status, 0) << list.err;
  const std::size_t row = list.out.find("\n1001,");
  ASSERT_NE(row, std::string::npos) << list.out;
  const std::string line = list.out.substr(row + 1, list.out.find('\n', row + 1) - row - 1);
  EXPECT_EQ(line.substr(0, 12), "1001,issued,") << line;
  const std::string fate = "," + std::to_string(counted) + ",interrupted,\r";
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
// (its spooler command with it) counts no copy. Whether anything reached
// paper is not known, so the number is spent all the same: spoilt, and the
// next start goes on from the next.
TEST_F(JournalOfTheProgram, AProgramKilledDuringARunToASpoolerCountsNoCopyAndSpendsTheNumber) {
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
    EXPECT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shows(vt, "Number: 1002"); }))
        << p.log;
    quit(p);
  }
  EXPECT_EQ(file_bytes(shop / "INVN"), "1002\r\n");
  EXPECT_EQ(korvane({"journal", "--check"}).status, 0);
  const Outcome show = korvane({"journal", "--show", "1001"});
  EXPECT_NE(show.out.find("Number 1001: spoilt, ended by interrupted"), std::string::npos)
      << show.out;
  EXPECT_NE(show.out.find(": interrupted, 0 of 100000 copies"), std::string::npos) << show.out;
}

TEST_F(JournalOfTheProgram, AProgramKilledDuringANumbersEndLeavesASoundJournal) {
  {
    PtyProgram p(shop);
    enter_a_sheet(p, "Acme Tools");
    p.type(testing::key_f3);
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

// ---- A number on paper is never given out again

// The folder's numbers as `korvane journal --csv` lists them, in order.
std::vector<std::string> listed_numbers(const fs::path& folder) {
  const Outcome csv = testing::run_binary(KORVANE_BINARY, {"journal", "--csv"}, folder);
  std::vector<std::string> out;
  std::size_t at = csv.out.find('\n');
  while (at != std::string::npos && at + 1 < csv.out.size()) {
    out.push_back(csv.out.substr(at + 1, csv.out.find(',', at + 1) - at - 1));
    at = csv.out.find('\n', at + 1);
  }
  return out;
}

// A spooler that reads its whole job and then kills the program that gave
// it: the run's end is never stored. For --spool and --pdf-spool alike, with
// or without a PDF folder (where the PDF has its name by then).
TEST_F(JournalOfTheProgram, AProgramKilledAfterTheHandOverNeverGivesTheNumberAgain) {
  const fs::path spooler = shop / "spool-and-kill.sh";
  put_file(spooler, "#!/bin/sh\ncat > \"$0.job\"\nkill -9 $PPID\n");
  fs::permissions(spooler, fs::perms::owner_all);
  const fs::path pdfs = shop / "pdf";
  fs::create_directory(pdfs);
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"--spool", {"--spool", spooler.string()}},
      {"--pdf-spool", {"--pdf-spool", spooler.string()}},
      {"--pdf-dir and --pdf-spool", {"--pdf-dir", pdfs.string(), "--pdf-spool", spooler.string()}},
  };
  int number = 1001;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string killed = std::to_string(number);
    {
      PtyProgram p(shop, c.args);
      enter_a_sheet(p, "Customer " + killed);
      ASSERT_TRUE(
          p.wait_until([&](const VirtualTerminal& vt) { return shows(vt, "Number: " + killed); }));
      p.type("P");
      ASSERT_TRUE(p.wait_until(
          [](const VirtualTerminal& vt) { return shows(vt, "Enter No. of Copies: "); }));
      p.type("1\r");
      ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) {
        return shows(vt, "Print cut-and-paste labels and envelope insert? (Y/N)");
      }));
      p.type("N");
      const int status = p.wait_exit();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    std::error_code ec;
    EXPECT_GT(fs::file_size(spooler.string() + ".job", ec), 0u) << "the spooler had the whole run";
    const std::string next = std::to_string(number + 1);
    {
      PtyProgram p(shop, c.args);
      at_menu(p);
      EXPECT_TRUE(p.wait_until([&](const VirtualTerminal& vt) {
        return shows(vt, "Number: " + next);
      })) << p.log;
      quit(p);
    }
    EXPECT_EQ(file_bytes(shop / "INVN"), next + "\r\n");
    const Outcome check = korvane({"journal", "--check"});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("no problems found"), std::string::npos) << check.out;
    const Outcome show = korvane({"journal", "--show", killed});
    EXPECT_NE(show.out.find("Number " + killed + ": spoilt, ended by interrupted"),
              std::string::npos)
        << show.out;
    const Outcome spoilt = korvane({"journal", "--status", "spoilt", "--csv"});
    EXPECT_NE(spoilt.out.find("\n" + killed + ","), std::string::npos) << spoilt.out;
    // Listed with the document its run began to print.
    EXPECT_NE(spoilt.out.find(",Customer " + killed + ","), std::string::npos) << spoilt.out;
    number += 1;
  }
  // No number twice, and one PDF of the killed run's number in the folder.
  EXPECT_EQ(listed_numbers(shop), (std::vector<std::string>{"1001", "1002", "1003", "1004"}));
  int pdfs_of_1003 = 0;
  for (const auto& f : fs::directory_iterator(pdfs))
    if (f.path().filename().string().find("-1003-") != std::string::npos) ++pdfs_of_1003;
  EXPECT_EQ(pdfs_of_1003, 1);
}

// `command` and its arguments run with no terminal; true when it ends with 0.
bool run_ok(const std::vector<std::string>& command, std::string* err = nullptr) {
  const Outcome o = testing::run_binary(command[0], {command.begin() + 1, command.end()});
  if (err) *err = o.out + o.err;
  return o.status == 0;
}

// A file system mounted for one test, unmounted with it.
class Mount {
 public:
  Mount(const std::vector<std::string>& command, fs::path at) : at_(std::move(at)) {
    fs::create_directories(at_);
    mounted_ = run_ok(command, &why_);
  }
  ~Mount() { unmount(); }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;
  void unmount() {
    if (mounted_) run_ok({"/usr/bin/umount", at_.string()});
    mounted_ = false;
  }
  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

 private:
  fs::path at_;
  bool mounted_ = false;
  std::string why_;
};

// Mounting needs root; CI runs the tests as root.
#define SKIP_UNLESS_ROOT() \
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root"

void put_shop(const fs::path& folder) {
  fs::create_directories(folder);
  for (const char* name : {"INVSETUP", "INVN"})
    fs::copy_file(fs::path(KORVANE_DATA_DIR) / name, folder / name);
}

// The power fails at the labels question, three copies of 1001 on paper: the
// disk holds only what was synced. The image of a loop-mounted ext4 is copied
// as the device has it (read past the page cache of the mounted file system,
// which is never synced), and the program started on the copy.
TEST_F(JournalOfTheProgram, APowerCutDuringARunSpendsTheNumberAndKeepsTheCopiesOnPaper) {
  SKIP_UNLESS_ROOT();
  const std::string mkfs =
      fs::exists("/usr/sbin/mkfs.ext4") ? "/usr/sbin/mkfs.ext4" : "/sbin/mkfs.ext4";
  if (!fs::exists(mkfs))
    GTEST_SKIP() << "mkfs.ext4 is missing (tools/install-deps installs e2fsprogs)";
  if (!fs::exists("/dev/loop-control")) GTEST_SKIP() << "this kernel gives no loop devices";
  const fs::path image = shop / "disk.img";
  const fs::path copy = shop / "after-the-cut.img";
  {
    std::FILE* f = std::fopen(image.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    fs::resize_file(image, 64u << 20);
  }
  std::string why;
  ASSERT_TRUE(run_ok({mkfs, "-q", "-F", image.string()}, &why)) << why;
  // No periodic commit of the file system's own: only the program's syncs
  // put anything on the device while it runs.
  Mount disk({"/usr/bin/mount", "-o", "loop,commit=600", image.string(), (shop / "disk").string()},
             shop / "disk");
  ASSERT_TRUE(disk.mounted()) << disk.why();
  const fs::path till = shop / "disk" / "till";
  put_shop(till);
  {
    // The folder as it stood long before the run.
    const int fd = ::open(till.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::syncfs(fd), 0);
    ::close(fd);
  }
  {
    PtyProgram p(till);
    enter_a_sheet(p, "Acme Tools");
    p.type("P");
    ASSERT_TRUE(
        p.wait_until([](const VirtualTerminal& vt) { return shows(vt, "Enter No. of Copies: "); }));
    p.type("3\r");
    ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) {
      return shows(vt, "Print cut-and-paste labels and envelope insert? (Y/N)");
    }));
    ASSERT_NE(file_bytes(till / "PRINTER.PRN").find("COPY 3 of 3"), std::string::npos);
    // What the device holds at this moment, read with O_DIRECT.
    ASSERT_TRUE(run_ok({"/usr/bin/dd", "if=" + image.string(), "of=" + copy.string(), "bs=1M",
                        "iflag=direct", "status=none"},
                       &why))
        << why;
    ::kill(p.pid(), SIGKILL);
    p.wait_exit();
  }
  disk.unmount();
  Mount after({"/usr/bin/mount", "-o", "loop", copy.string(), (shop / "after").string()},
              shop / "after");
  ASSERT_TRUE(after.mounted()) << after.why();
  const fs::path restarted = shop / "after" / "till";
  {
    PtyProgram p(restarted);
    at_menu(p);
    EXPECT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shows(vt, "Number: 1002"); }))
        << p.log;
    quit(p);
  }
  const Outcome show =
      testing::run_binary(KORVANE_BINARY, {"journal", "--show", "1001"}, restarted);
  // Each copy's count was synced before its last lines went out.
  EXPECT_NE(show.out.find("Number 1001: issued, ended by interrupted"), std::string::npos)
      << show.out;
  EXPECT_NE(show.out.find(": interrupted, 3 of 3 copies"), std::string::npos) << show.out;
  const Outcome check = testing::run_binary(KORVANE_BINARY, {"journal", "--check"}, restarted);
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(listed_numbers(restarted), (std::vector<std::string>{"1001", "1002"}));
}

// The disk of the folder fills while copy 1 of 2 goes out: the copy's count
// cannot be stored, and the run stops there with the disk's error, nothing
// more sent. The number is spent: F3 ends it spoilt, not void, and a start
// after a kill goes on from the next.
TEST_F(JournalOfTheProgram, ADiskFullDuringARunStopsItAndTheNumberIsNeverGivenAgain) {
  SKIP_UNLESS_ROOT();
  enum class After { clear, kill };
  for (const After after : {After::clear, After::kill}) {
    SCOPED_TRACE(after == After::clear ? "cleared with F3" : "killed and started again");
    TempFolder case_temp{"korvane-disk-full"};
    const fs::path place = fs::canonical(case_temp.path());
    Mount disk(
        {"/usr/bin/mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", (place / "disk").string()},
        place / "disk");
    ASSERT_TRUE(disk.mounted()) << disk.why();
    const fs::path till = place / "disk" / "till";
    put_shop(till);
    // The printer is a pipe the test fills first, so that the program waits
    // on its first line, its run's start stored.
    const fs::path lp = place / "lp";
    ASSERT_EQ(::mkfifo(lp.c_str(), 0644), 0);
    const int paper_fd = ::open(lp.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(paper_fd, 0);
    const int filler_fd = ::open(lp.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(filler_fd, 0);
    ::fcntl(filler_fd, F_SETPIPE_SZ, 4096);
    std::size_t junk = 0;
    for (;;) {
      const ssize_t n = ::write(filler_fd, "........", 8);
      if (n <= 0) break;
      junk += static_cast<std::size_t>(n);
    }
    ::close(filler_fd);
    std::string paper;
    auto read_paper = [&] {
      char buf[8192];
      for (;;) {
        const ssize_t n = ::read(paper_fd, buf, sizeof buf);
        if (n <= 0) return;
        paper.append(buf, static_cast<std::size_t>(n));
      }
    };
    const std::vector<std::string> args{"--printer", lp.string()};
    {
      PtyProgram p(till, args);
      enter_a_sheet(p, "Acme Tools");
      p.type("P");
      ASSERT_TRUE(p.wait_until(
          [](const VirtualTerminal& vt) { return shows(vt, "Enter No. of Copies: "); }));
      p.type("2\r");
      // The program has opened the printer: it waits on the full pipe.
      const std::string fd_folder = "/proc/" + std::to_string(p.pid()) + "/fd";
      auto holds_printer = [&] {
        std::error_code ec;
        for (const auto& fd : fs::directory_iterator(fd_folder, ec))
          if (fs::read_symlink(fd.path(), ec) == lp) return true;
        return false;
      };
      ASSERT_TRUE(p.wait_until([&](const VirtualTerminal&) { return holds_printer(); }));
      ::usleep(200000);
      // The disk fills up.
      const fs::path hog = place / "disk" / "hog";
      {
        const int fd = ::open(hog.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
      }
      ASSERT_TRUE(p.wait_until([&](const VirtualTerminal& vt) {
        read_paper();
        return shows(vt, "Error No. 61");
      })) << p.log;
      ::usleep(200000);
      read_paper();
      fs::remove(hog);
      ASSERT_GT(paper.size(), junk);
      paper.erase(0, junk);
      // Copy 1 stopped before its last lines: no total on paper, no copy 2.
      EXPECT_NE(paper.find("COPY 1 of 2"), std::string::npos) << paper;
      EXPECT_EQ(paper.find(" TOTAL"), std::string::npos) << paper;
      EXPECT_EQ(paper.find("COPY 2 of 2"), std::string::npos);
      p.type("\r");
      at_menu(p);
      if (after == After::clear) {
        clear_entire(p);
        EXPECT_TRUE(
            p.wait_until([](const VirtualTerminal& vt) { return shows(vt, "Number: 1002"); }));
        quit(p);
      } else {
        ::kill(p.pid(), SIGKILL);
        p.wait_exit();
      }
    }
    ::close(paper_fd);
    {
      PtyProgram p(till, args);
      at_menu(p);
      EXPECT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shows(vt, "Number: 1002"); }))
          << p.log;
      quit(p);
    }
    const Outcome show = testing::run_binary(KORVANE_BINARY, {"journal", "--show", "1001"}, till);
    EXPECT_NE(show.out.find("Number 1001: spoilt"), std::string::npos) << show.out;
    const Outcome check = testing::run_binary(KORVANE_BINARY, {"journal", "--check"}, till);
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(listed_numbers(till), (std::vector<std::string>{"1001", "1002"}));
  }
}

}  // namespace
}  // namespace korvane
