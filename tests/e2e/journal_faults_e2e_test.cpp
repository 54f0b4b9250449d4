// The file journal's faults at start-up and while the program runs, each
// replayed with the built program: a journal restored from an older copy,
// one file taken by two folders, a reset the counter cannot follow, the
// journal deleted or replaced under a running program, korvane.db as a link,
// another program's SQLite file, a journal on read-only media; and what
// `--check` and `reprint` must find in a journal changed behind their back.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/operator_keys.h"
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
using testing::add_a_line;
using testing::at_menu;
using testing::clear_entire;
using testing::enter_a_sheet;
using testing::print_one_copy;
using testing::quit;
using testing::shows;
using testing::wait_for;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class JournalFaults : public ::testing::Test {
 protected:
  void SetUp() override { fill(shop); }

  // A working folder as --init leaves it.
  static void fill(const fs::path& folder) {
    fs::create_directories(folder);
    for (const char* name : {"INVSETUP", "INVN"})
      fs::copy_file(fs::path(KORVANE_DATA_DIR) / name, folder / name,
                    fs::copy_options::overwrite_existing);
  }

  Outcome korvane(const std::vector<std::string>& args, const fs::path& folder = {}) {
    return testing::run_binary(KORVANE_BINARY, args, folder.empty() ? shop : folder);
  }

  Outcome python(const std::string& script) {
    put_file(shop / "change.py", script);
    return testing::run_binary("/usr/bin/python3", {"change.py"}, shop);
  }

  // Python lines on `c`, SQLite's own connection to the shop's journal.
  void change_journal(const std::string& lines) {
    const Outcome o = python("import sqlite3\nc = sqlite3.connect('korvane.db')\n" + lines +
                             "\nc.commit()\nc.close()\n");
    ASSERT_EQ(o.status, 0) << o.err;
  }

  // The program refuses to go on: it ends with status 1 and says `why`.
  static void refused(PtyProgram& p, const std::string& why) {
    const int status = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << p.log;
    EXPECT_TRUE(contains(p.log, why)) << p.log;
  }

  // An error reported by the handler, and its answer given.
  static void error_shown(PtyProgram& p, int number) {
    wait_for(p, "Error No. " + std::to_string(number) + " has occured.");
    p.type("\r");
    at_menu(p);
  }

  std::string log() const { return file_bytes(shop / "korvane.log"); }

  TempFolder temp{"korvane-journal-faults"};
  const fs::path shop = fs::canonical(temp.path()) / "shop";
};

// The journal replaced by an older copy: 1001 in it, 1002 and 1003 printed
// since, INVN at 1004. The program never goes below INVN, and the numbers
// the journal lacks are named.
TEST_F(JournalFaults, ARestoredOlderJournalNeverTakesTheNumberBelowInvn) {
  {
    PtyProgram p(shop);
    enter_a_sheet(p, "Acme Tools");
    print_one_copy(p);
    clear_entire(p);
    quit(p);
  }
  const std::string backup = file_bytes(shop / "korvane.db");
  ASSERT_FALSE(fs::exists(shop / "korvane.db-wal"));
  {
    PtyProgram p(shop);
    for (const char* customer : {"Bolt Co", "Cog Ltd"}) {
      enter_a_sheet(p, customer);
      print_one_copy(p);
      clear_entire(p);
    }
    quit(p);
  }
  ASSERT_EQ(file_bytes(shop / "INVN"), "1004\r\n");
  put_file(shop / "korvane.db", backup);
  {
    PtyProgram p(shop);
    at_menu(p);
    EXPECT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shows(vt, "Number: 1004"); }))
        << p.log;
    quit(p);
  }
  EXPECT_EQ(file_bytes(shop / "INVN"), "1004\r\n");
  EXPECT_TRUE(contains(log(), "the journal lacks numbers 1002 to 1003")) << log();
  const Outcome check = korvane({"journal", "--check"});
  EXPECT_EQ(check.status, 1) << check.out;
  const std::string problems = check.out + check.err;
  // 1002 was on the older copy's sheet, never printed there; 1003 it never saw.
  EXPECT_TRUE(contains(problems, "number 1002 was never ended while later numbers were given out"))
      << problems;
  EXPECT_TRUE(contains(problems, "number 1003 is missing")) << problems;
}

// No journal and an INVN beyond the first number: a journal deleted or lost
// is not made again as if nothing had been given out.
TEST_F(JournalFaults, ANewJournalOverNumbersGivenOutSaysSo) {
  put_file(shop / "INVN", "1005\r\n");
  {
    PtyProgram p(shop);
    at_menu(p);
    EXPECT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shows(vt, "Number: 1005"); }));
    quit(p);
  }
  EXPECT_TRUE(contains(log(), "is new but INVN holds 1005")) << log();
  const Outcome check = korvane({"journal", "--check"});
  EXPECT_EQ(check.status, 1);
  EXPECT_TRUE(contains(check.out + check.err, "the journal begins at number 1005")) << check.out;
  // The delivered first number begins a journal cleanly.
  fs::remove(shop / "korvane.db");
  fill(shop);
  {
    PtyProgram p(shop);
    at_menu(p);
    quit(p);
  }
  EXPECT_EQ(korvane({"journal", "--check"}).status, 0);
}

// One journal file serves one program: a second folder naming it is
// refused with one line, while the views still read beside the first.
TEST_F(JournalFaults, TwoFoldersOnOneJournalFileTheSecondIsRefused) {
  const fs::path other = shop.parent_path() / "other";
  fill(other);
  const std::string books = (shop.parent_path() / "books.db").string();
  const std::vector<std::string> args{"--journal", books};
  PtyProgram first(shop, args);
  at_menu(first);
  {
    PtyProgram second(other, args);
    refused(second, "another Korvane is running with the journal " + books);
  }
  // The first program makes its journal and opens its number's entry just
  // after its first screen: a reader beside it sees the entry once that is in.
  Outcome list;
  for (int tries = 0; tries < 200; ++tries) {
    list = korvane({"journal", "--journal", books});
    if (list.status == 0 && list.out.substr(0, 5) == "1001\t") break;
    ::usleep(10000);
  }
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out.substr(0, 5), "1001\t");
  EXPECT_EQ(korvane({"journal", "--journal", books, "--check"}).status, 0);
  quit(first);
  PtyProgram again(other, args);
  at_menu(again);
  quit(again);
}

// Reset Serial No. to a number at which adding one changes nothing beeps
// and asks again, with the journal and without.
TEST_F(JournalFaults, AResetTheCounterCannotFollowIsAskedAgain) {
  for (const bool journal : {true, false}) {
    fill(shop);
    const std::vector<std::string> args =
        journal ? std::vector<std::string>{} : std::vector<std::string>{"--no-journal"};
    PtyProgram p(shop, args);
    at_menu(p);
    for (const char* typed : {"9007199254740992", "100000000000000000000"}) {
      p.type("R");
      wait_for(p, "Please enter STARTING invoice number: ");
      const auto bells = std::count(p.log.begin(), p.log.end(), '\a');
      p.type(std::string(typed) + "\r");
      ASSERT_TRUE(p.wait_until([&](const VirtualTerminal&) {
        return std::count(p.log.begin(), p.log.end(), '\a') > bells;
      })) << typed;
      wait_for(p, "Please enter STARTING invoice number: ");
      p.type("5000\r");
      at_menu(p);
      EXPECT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return shows(vt, "Number: 5000"); }))
          << typed;
    }
    quit(p);
    EXPECT_EQ(file_bytes(shop / "INVN"), "5000\r\n") << journal;
  }
  EXPECT_EQ(korvane({"journal", "--check"}).status, 0);
}

// An INVN the counter cannot follow (edited by hand): the sheet keeps its
// number, error 6, rather than every sheet getting the same one.
TEST_F(JournalFaults, ANumberThatCannotAdvanceIsNotGivenTwice) {
  put_file(shop / "INVN", "9007199254740992\r\n");
  PtyProgram p(shop, {"--no-journal"});
  enter_a_sheet(p, "Acme Tools");
  p.type(testing::key_f3);
  wait_for(p, "[1] Clear entire invoice");
  p.type("1");
  error_shown(p, 6);
  EXPECT_EQ(file_bytes(shop / "INVN"), "9007199254740992\r\n");
  p.type("R");
  wait_for(p, "Please enter STARTING invoice number: ");
  p.type("7000\r");
  at_menu(p);
  quit(p);
  EXPECT_EQ(file_bytes(shop / "INVN"), "7001\r\n");
}

// The journal moved away under a running program: nothing is printed and
// no number ends until it is back; a file put in its place is not it.
TEST_F(JournalFaults, AJournalDeletedOrReplacedWhileRunningStopsRunsUntilItIsBack) {
  struct Case {
    const char* name;
    bool replaced;  // a copy put in its place, rather than the file itself moved away
    int error;
    const char* logged;
  };
  const Case cases[] = {
      {"moved away", false, 53, "no longer there"},
      {"replaced by a copy", true, 75, "another file is there now"},
  };
  for (const Case& c : cases) {
    fs::remove_all(shop);
    fill(shop);
    PtyProgram p(shop);
    enter_a_sheet(p, "Acme Tools");
    print_one_copy(p);
    const std::string paper = file_bytes(shop / "PRINTER.PRN");
    ASSERT_FALSE(paper.empty());
    fs::rename(shop / "korvane.db", shop / "away.db");
    if (c.replaced) fs::copy_file(shop / "away.db", shop / "korvane.db");
    p.type("P");
    wait_for(p, "Enter No. of Copies: ");
    p.type("1\r");
    error_shown(p, c.error);
    EXPECT_EQ(file_bytes(shop / "PRINTER.PRN"), paper) << c.name;
    EXPECT_TRUE(contains(log(), c.logged)) << c.name << ": " << log();
    p.type(testing::key_f3);
    wait_for(p, "[1] Clear entire invoice");
    p.type("1");
    error_shown(p, c.error);
    EXPECT_EQ(file_bytes(shop / "INVN"), "1001\r\n") << c.name;
    // The journal back where it was: the program goes on.
    if (c.replaced) fs::remove(shop / "korvane.db");
    fs::rename(shop / "away.db", shop / "korvane.db");
    print_one_copy(p);
    EXPECT_GT(file_bytes(shop / "PRINTER.PRN").size(), paper.size()) << c.name;
    clear_entire(p);
    quit(p);
    EXPECT_EQ(file_bytes(shop / "INVN"), "1002\r\n") << c.name;
    const Outcome check = korvane({"journal", "--check"});
    EXPECT_EQ(check.status, 0) << c.name << ": " << check.out;
  }
}

// korvane.db as a link is not followed out of the folder; a journal the
// operator names may be a link.
TEST_F(JournalFaults, KorvaneDbAsALinkIsRefusedAndANamedJournalMayBeOne) {
  const fs::path elsewhere = shop.parent_path() / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_symlink(elsewhere / "target.db", shop / "korvane.db");
  {
    PtyProgram p(shop);
    refused(p, "korvane.db is a symbolic link");
    EXPECT_TRUE(contains(p.log, "75")) << p.log;
  }
  EXPECT_FALSE(fs::exists(elsewhere / "target.db"));
  EXPECT_EQ(korvane({"journal", "--check"}).status, 1);
  fs::remove(shop / "korvane.db");
  fs::create_symlink(elsewhere / "books.db", shop / "books.link");
  {
    PtyProgram p(shop, {"--journal", "books.link"});
    enter_a_sheet(p, "Acme Tools");
    print_one_copy(p);
    quit(p);
  }
  EXPECT_TRUE(fs::exists(elsewhere / "books.db"));
  const Outcome list = korvane({"journal", "--journal", "books.link", "--status", "issued"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out.substr(0, 5), "1001\t");
}

// Another program's SQLite file, empty but marked as its own, is never
// taken over; a journal the program makes carries its own mark.
TEST_F(JournalFaults, AnotherProgramsSqliteFileIsRefusedUntouched) {
  struct Case {
    const char* marks;
  };
  const Case cases[] = {
      {"c.execute('PRAGMA application_id = 1179602001')\nc.execute('PRAGMA user_version = 7')"},
      {"c.execute('PRAGMA user_version = 7')"},
      {"c.execute('PRAGMA application_id = 305419896')"},
  };
  for (const Case& c : cases) {
    fs::remove(shop / "korvane.db");
    change_journal(c.marks);
    const std::string before = file_bytes(shop / "korvane.db");
    ASSERT_FALSE(before.empty());
    {
      PtyProgram p(shop);
      refused(p, "korvane.db is not a Korvane journal");
    }
    EXPECT_EQ(file_bytes(shop / "korvane.db"), before) << c.marks;
    EXPECT_EQ(korvane({"journal"}).status, 1);
  }
  fs::remove(shop / "korvane.db");
  {
    PtyProgram p(shop);
    at_menu(p);
    quit(p);
  }
  const Outcome mark = python(
      "import sqlite3\nprint(sqlite3.connect('korvane.db').execute('PRAGMA application_id')"
      ".fetchone()[0])\n");
  EXPECT_EQ(mark.out, std::to_string(0x4B6F7276) + "\n");
}

// A child that runs `args` as the user nobody, for what root may do anyway.
Outcome as_nobody(const std::vector<std::string>& args, const fs::path& folder) {
  std::vector<std::string> all{"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                               KORVANE_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  return testing::run_binary("/usr/bin/setpriv", all, folder);
}

// A journal closed cleanly, then read where nothing may be written beside
// it: a folder of another user's, a read-only mount.
TEST_F(JournalFaults, AClosedJournalIsReadWhereNothingCanBeWritten) {
  {
    PtyProgram p(shop);
    enter_a_sheet(p, "Acme Tools");
    print_one_copy(p);
    quit(p);
  }
  ASSERT_FALSE(fs::exists(shop / "korvane.db-wal"));
  auto reads = [&](const std::string& what, const fs::path& folder, bool unprivileged) {
    for (const std::vector<std::string>& view :
         {std::vector<std::string>{"journal", "--check"},
          std::vector<std::string>{"journal", "--csv", "--status", "issued"}}) {
      const Outcome o = unprivileged ? as_nobody(view, folder) : korvane(view, folder);
      EXPECT_EQ(o.status, 0) << what << " " << view[1] << ": " << o.err;
      if (view[1] == "--csv") {
        EXPECT_TRUE(contains(o.out, "\n1001,")) << what << ": " << o.out;
      }
    }
    EXPECT_FALSE(fs::exists(folder / "korvane.db-wal")) << what;
    EXPECT_FALSE(fs::exists(folder / "korvane.db-shm")) << what;
  };
  const bool root = ::geteuid() == 0;
  if (root && ::getpwnam("nobody") == nullptr) GTEST_SKIP() << "running as root, and there is no user nobody";
  // Root may write anywhere: the reader is then nobody, in a folder of root's.
  fs::permissions(shop.parent_path(), fs::perms(0755));
  fs::permissions(shop, root ? fs::perms(0755) : fs::perms(0555));
  fs::permissions(shop / "korvane.db", fs::perms(0644));
  reads("a folder it may not write, the journal read-only", shop, root);
  fs::permissions(shop / "korvane.db", fs::perms(0666));
  reads("a folder it may not write, the journal writable", shop, root);
  fs::permissions(shop, fs::perms(0755));
  if (!root) GTEST_SKIP() << "a read-only mount needs root";
  const fs::path mount_point = shop.parent_path() / "archive";
  fs::create_directories(mount_point);
  ASSERT_EQ(::mount("korvane-test", mount_point.c_str(), "tmpfs", 0, "size=8m"), 0)
      << std::strerror(errno);
  fs::copy_file(shop / "korvane.db", mount_point / "korvane.db");
  const bool read_only =
      ::mount(nullptr, mount_point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  if (read_only) reads("a read-only mount", mount_point, false);
  ::umount2(mount_point.c_str(), MNT_DETACH);
  ASSERT_TRUE(read_only) << std::strerror(errno);
}

// What --check and reprint must find in a journal changed behind their back.
TEST_F(JournalFaults, TheCheckFindsWhatWasChangedBehindItsBack) {
  struct Case {
    const char* change;
    const char* found;
  };
  const Case cases[] = {
      // One byte changed in place, the length kept.
      {"b = bytearray(c.execute('SELECT bytes FROM run_bytes WHERE seq = 0').fetchone()[0])\n"
       "b[100] ^= 1\nc.execute('UPDATE run_bytes SET bytes = ? WHERE seq = 0', (bytes(b),))",
       "has stored bytes that differ from those it sent"},
      {"c.execute(\"UPDATE entries SET ended = '', how_ended = '', status = 'open' "
       "WHERE number = 1002\")",
       "number 1002 was never ended while later numbers were given out"},
      // Where the counter stands still, the same number twice.
      {"c.execute('UPDATE entries SET number = 9007199254740992 WHERE number IN (1003, 1004)')",
       "number 9007199254740992 was given out again without a reset"},
  };
  {
    PtyProgram p(shop);
    enter_a_sheet(p, "Acme Tools");
    print_one_copy(p);
    clear_entire(p);
    for (const char* customer : {"Bolt Co", "Cog Ltd"}) {
      enter_a_sheet(p, customer);
      clear_entire(p);
    }
    quit(p);
  }
  ASSERT_EQ(korvane({"journal", "--check"}).status, 0);
  const std::string sound = file_bytes(shop / "korvane.db");
  for (const Case& c : cases) {
    put_file(shop / "korvane.db", sound);
    change_journal(c.change);
    const Outcome check = korvane({"journal", "--check"});
    EXPECT_EQ(check.status, 1) << c.found;
    EXPECT_TRUE(contains(check.out + check.err, c.found)) << check.out << check.err;
  }
}

// A reprint sends the number's last run: the sheet changed between two runs.
TEST_F(JournalFaults, AReprintSendsTheLastRunOfTheNumber) {
  std::size_t first_run = 0;
  {
    PtyProgram p(shop);
    enter_a_sheet(p, "Acme Tools");
    print_one_copy(p);
    first_run = file_bytes(shop / "PRINTER.PRN").size();
    add_a_line(p);
    print_one_copy(p);
    quit(p);
  }
  const std::string paper = file_bytes(shop / "PRINTER.PRN");
  ASSERT_GT(first_run, 0u);
  const std::string last = paper.substr(first_run);
  ASSERT_TRUE(contains(last, "Item 2"));
  ASSERT_FALSE(contains(paper.substr(0, first_run), "Item 2"));
  const Outcome again = korvane({"reprint", "1001", "--printer", (shop / "again.prn").string()});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(file_bytes(shop / "again.prn"), last);
}

}  // namespace
}  // namespace korvane
