// The command line of the built binary: options, exit statuses, and the
// report of a failure at start-up.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/session.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using korvane::testing::Outcome;
using korvane::testing::put_file;
using korvane::testing::TempFolder;

// The built binary with `args`, no terminal anywhere.
Outcome run(const std::vector<std::string>& args) {
  return korvane::testing::run_binary(KORVANE_BINARY, args);
}

// Counts newline characters, so a last line without one does not count: \"a\\nb\" gives 1.
int count_lines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

TEST(Cli, HelpPrintsTheUsage) {
  const Outcome r = run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("usage: korvane")) << r.out;
  for (const char* option :
       {"--drive X=DIR", "--printer PATH", "--spool", "--version", "--dir DIR", "--init [DIR]"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  // Help that was asked for goes to standard output. Standard error stays empty, unlike the bad
  // command lines below, where it is the other way round.
  EXPECT_EQ(r.err, "");
}

// The journal's help gives reprint every destination the program takes.
TEST(Cli, JournalHelpGivesReprintEveryDestination) {
  const Outcome r = run({"journal", "--help"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::size_t from = r.out.find("korvane reprint N");
  ASSERT_NE(from, std::string::npos) << r.out;
  // Cuts the text from the reprint line up to the first closing bracket after it. A destination
  // named elsewhere in the help therefore does not satisfy the loop below.
  const std::string reprint = r.out.substr(from, r.out.find(']', from) - from);
  for (const char* destination : {"--printer PATH", "--spool \"CMD ARGS\"", "--pdf-dir DIR",
                                  "--pdf-spool \"CMD ARGS\""})
    EXPECT_NE(reprint.find(destination), std::string::npos) << destination << "\n" << r.out;
}

TEST(Cli, VersionIsOneLine) {
  const Outcome r = run({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out.starts_with("korvane ")) << r.out;
  EXPECT_EQ(count_lines(r.out), 1);
}

TEST(Cli, BadCommandLinesGiveOneLineAndTheUsageWithStatus2) {
  // Arguments, then the first line expected on standard error. Among the edges: a drive letter
  // outside A to D, a command made of blanks, an empty value after the equals sign, and --init,
  // which takes one folder at most, so that 'two' is left over.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--bogus"}, "korvane: unknown option '--bogus'\n"},
      {{"-x"}, "korvane: unknown option '-x'\n"},
      {{"extra"}, "korvane: unexpected argument 'extra'\n"},
      {{"--drive"}, "korvane: --drive needs a value\n"},
      {{"--drive", "E=/tmp"},
       "korvane: --drive needs X=DIR with X a drive letter from A to D, not 'E=/tmp'\n"},
      {{"--drive=A"}, "korvane: --drive needs X=DIR with X a drive letter from A to D, not 'A'\n"},
      {{"--spool", "  "}, "korvane: --spool needs a command\n"},
      {{"--printer", "P.PRN", "--spool", "lp"},
       "korvane: --printer and --spool cannot be used together\n"},
      {{"--help=yes"}, "korvane: --help takes no value\n"},
      {{"--dir"}, "korvane: --dir needs a value\n"},
      {{"--dir="}, "korvane: --dir needs a folder\n"},
      {{"--init="}, "korvane: --init needs a folder, or nothing\n"},
      {{"--init", "one", "two"}, "korvane: unexpected argument 'two'\n"},
#ifdef KORVANE_PREVIEW_BINARY
      {{"--pdf-spool", ""}, "korvane: --pdf-spool needs a command\n"},
      {{"--spool", "lp", "--pdf-spool", "lp"},
       "korvane: --spool and --pdf-spool cannot be used together\n"},
      {{"--printer", "P.PRN", "--pdf-spool", "lp"},
       "korvane: --printer and --pdf-spool cannot be used together\n"},
      {{"--paper", "legal"}, "korvane: --paper is letter or a4, not 'legal'\n"},
#endif
  };
  for (const auto& [args, first_line] : cases) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 2) << first_line;
    // Takes the first line with its newline. If there is none, find gives npos, adding 1 wraps to
    // 0, and the empty string fails the comparison.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), first_line);
    EXPECT_NE(r.err.find("usage: korvane"), std::string::npos) << first_line;
    EXPECT_EQ(r.out, "");
  }
}

// A destination that cannot work is named before the program starts, not
// after the operator has typed a sheet and asked for copies.
TEST(Cli, DestinationsThatCannotWorkAreRefusedAtStartWithOneLine) {
  const TempFolder folder("korvane-cli");
  const std::string f = folder.path().string();
  // An ordinary file, to stand where --pdf-dir wants a folder.
  put_file(folder / "a-file", "x");
  put_file(folder / "not-a-program", "#!/bin/sh\n");  // not executable
  // Arguments, then the whole of standard error. A bare command name is looked for on PATH and a
  // path is checked where it points, and the message names the first word without its arguments.
  // For --printer the folder must exist, not the file.
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"--spool", "korvane-no-such-spooler -o raw"},
       "korvane: --spool korvane-no-such-spooler: no such command on PATH\n"},
      {{"--spool", f + "/gone"}, "korvane: --spool " + f + "/gone: there is no such program\n"},
      {{"--spool", f + "/not-a-program"},
       "korvane: --spool " + f + "/not-a-program: it is not a program that may be run\n"},
      {{"--printer", f + "/gone/PRINTER.PRN"},
       "korvane: --printer " + f + "/gone/PRINTER.PRN: there is no folder " + f + "/gone\n"},
#ifdef KORVANE_PREVIEW_BINARY
      {{"--pdf-spool", "korvane-no-such-spooler"},
       "korvane: --pdf-spool korvane-no-such-spooler: no such command on PATH\n"},
      {{"--pdf-dir", f + "/a-file"}, "korvane: --pdf-dir " + f + "/a-file: it is not a folder\n"},
      {{"--pdf-dir", f + "/a-file/out"},
       "korvane: --pdf-dir " + f + "/a-file/out: " + f + "/a-file is not a folder\n"},
#endif
  };
  for (const auto& [args, line] : refused) {
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 2) << line;
    // Compared whole, so no usage may follow: the command line was well formed and it was the
    // destination that failed.
    EXPECT_EQ(r.err, line);
    EXPECT_EQ(r.out, "");
  }
#ifdef KORVANE_PREVIEW_BINARY
  // No file can be made in /proc, though its permission bits let root write
  // (the reason follows the line's start, and differs by user).
  const std::vector<std::pair<std::string, std::string>> no_file_there = {
      {"/proc", "korvane: --pdf-dir /proc: it cannot be written: "},
      {"/proc/korvane-no-folder",
       "korvane: --pdf-dir /proc/korvane-no-folder: cannot be made in /proc: "},
  };
  for (const auto& [dir, start] : no_file_there) {
    const Outcome r = run({"--pdf-dir", dir});
    EXPECT_EQ(r.status, 2) << dir;
    EXPECT_TRUE(r.err.starts_with(start)) << r.err;
    // The system's reason must end on the same line.
    EXPECT_EQ(count_lines(r.err), 1) << r.err;
  }
#endif
  // Those that can work pass, and the start goes on to want a terminal.
  const std::vector<std::vector<std::string>> passed = {
      {"--spool", "cat -u"},
      {"--spool", "/bin/cat"},
      {"--printer", f + "/NEW.PRN"},
      {"--printer", "/dev/usb/korvane-unplugged"},
#ifdef KORVANE_PREVIEW_BINARY
      {"--pdf-dir", f},
      {"--pdf-dir", f + "/made/on/demand"},
      {"--pdf-spool", "cat", "--pdf-dir", f + "/made/on/demand", "--paper", "A4"},
#endif
  };
  for (const auto& args : passed) {
    const Outcome r = run(args);
    // These give status 2 as well, because run() offers no terminal. What tells them from the
    // refused ones is the message: the check of the destination was passed and the next one
    // failed.
    EXPECT_EQ(r.status, 2) << args[1];
    EXPECT_NE(r.err.find("needs a terminal"), std::string::npos) << args[1] << ": " << r.err;
  }
  EXPECT_FALSE(fs::exists(folder / "made")) << "nothing is made before it is needed";
  // Names that start with a dot are the form of the program's temporary files, such as
  // .INVN.~AB12CD. Checking whether a folder can be written must leave none of them behind.
  for (const auto& entry : fs::directory_iterator(folder.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "left " << entry.path();

  // A reprint is checked the same way, before the journal is opened.
  const Outcome r = run({"reprint", "1001", "--spool", "korvane-no-such-spooler", "--dir", f});
  EXPECT_EQ(r.status, 2);
  // The prefix names the subcommand. The rest of the line is the same as for a normal start.
  EXPECT_EQ(r.err, "korvane reprint: --spool korvane-no-such-spooler: no such command on PATH\n");
  // The journal's file would be here if the command had got as far as opening it.
  EXPECT_FALSE(fs::exists(folder / "korvane.db"));
}

TEST(Cli, WithoutATerminalItRefusesToStart) {
  // The drive letter is accepted in lower case too.
  const Outcome r = run({"--drive", "a=/tmp"});  // good options, but no terminal
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(count_lines(r.err), 1);
  EXPECT_NE(r.err.find("terminal"), std::string::npos) << r.err;
}

TEST(Cli, AWorkingFolderThatIsNotThereStopsTheStartWithOneLine) {
  const TempFolder folder("korvane-cli");
  const Outcome r = run({"--dir", (folder / "gone").string()});
  // Status 1, not the 2 of a bad command line. There is no terminal here either, so the folder
  // must be checked before the terminal for this message to appear.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "korvane: --dir " + (folder / "gone").string() + ": there is no such folder\n");
}

TEST(Cli, InitFromTheBuildFolderCopiesTheSourceTreesDeliveredFiles) {
  const TempFolder folder("korvane-cli");
  // canonical needs a path that exists, and `shop` is still to be made. So the parent is resolved
  // and the name added afterwards, which gives the path the program prints.
  const fs::path shop = fs::canonical(folder.path()) / "shop";
  const fs::path data = KORVANE_DATA_DIR;
  const Outcome r = run({"--init=" + shop.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  // The whole output in order: the folder made, then INVN, then INVSETUP.
  EXPECT_EQ(r.out, "made the folder " + shop.string() + "\ncopied " + (data / "INVN").string() +
                       " to " + (shop / "INVN").string() + "\ncopied " +
                       (data / "INVSETUP").string() + " to " + (shop / "INVSETUP").string() + "\n");
}

// Starts the binary on a pseudo-terminal in `folder` and reads all it writes.
Outcome run_in_terminal(const fs::path& folder, const std::vector<std::string>& args = {}) {
  // forkpty starts a child whose input, output and error are the new terminal, while the parent
  // holds the master end. The size is set beforehand so that the program finds 25 rows of 80
  // columns from its first moment.
  int master = -1;
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    // The child leaves through _exit, so that it does not run the exit handlers or flush the
    // buffers it inherited from the test. Status 126 means that the folder could not be entered,
    // 127 below that the binary did not start.
    if (::chdir(folder.c_str()) != 0) _exit(126);
    // execv wants an array of plain char pointers closed by a null one. They point into `args`,
    // which stays alive until the child's image is replaced.
    std::vector<char*> argv{const_cast<char*>(KORVANE_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(KORVANE_BINARY, argv.data());
    _exit(127);
  }
  Outcome r;
  // The limit for a program that falls silent without ending. It is looked at when 200 ms pass
  // with no output.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 200) > 0) {
      char buf[4096];
      // Once the child's end is closed, Linux answers a read on the master with the error EIO and
      // not with 0, so a negative count is the ordinary end here and not a failure.
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;  // the child has gone and the pty hung up
      r.out.append(buf, static_cast<std::size_t>(n));
    } else if (std::chrono::steady_clock::now() > give_up) {
      ::kill(pid, SIGKILL);
      break;
    }
  }
  // The child has hung up or has been killed by now. Waiting for it collects its status and leaves
  // no zombie.
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  // -1 stands for death by a signal, the time limit's SIGKILL included. It cannot be mistaken for
  // an exit status, which runs from 0 to 255.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// One start that must fail and the text it must leave. The test joins the parts in this order:
// report, explanation, the folder's path, an ending that depends on whether the file was there,
// and the hint.
struct FatalCase {
  const char* invsetup;  // nullptr: no file
  bool with_dir;         // started beside the folder, which --dir names: "--dir shop"
  const char* report;
  const char* explanation;  // up to the folder's name
  const char* hint;         // the last line
};

TEST(Cli, FailureAtStartUpIsReportedAfterTheTerminalIsRestored) {
  // No setup file gives error 53, one that stops too soon gives 62. In the third case the hint
  // repeats the folder as it was typed, \"shop\", while the explanation gives its full path.
  const FatalCase cases[] = {
      {nullptr, false, "\x1b[37;40mError 53\x1b[0m\r\n",
       "Korvane needs its setup file INVSETUP in the working folder ",
       "To copy the delivered files there, run: korvane --init"},
      {"\"3\",\"\"\r\n", false, "\x1b[37;40mError 62\x1b[0m\r\n",
       "The setup file INVSETUP in the working folder ",
       "To start again from the delivered copy, move it aside and run: korvane --init"},
      {nullptr, true, "\x1b[37;40mError 53\x1b[0m\r\n",
       "Korvane needs its setup file INVSETUP in the working folder ",
       "To copy the delivered files there, run: korvane --init shop"},
  };
  for (const FatalCase& c : cases) {
    SCOPED_TRACE(c.hint);
    const TempFolder temp("korvane-fatal");
    // Resolved because the explanation prints the real path, which differs from the temporary one
    // if a symbolic link is on the way.
    const fs::path start = fs::canonical(temp.path());
    const fs::path folder = c.with_dir ? start / "shop" : start;
    fs::create_directories(folder);
    if (c.invsetup) put_file(folder / "INVSETUP", c.invsetup);
    const Outcome r = run_in_terminal(
        start, c.with_dir ? std::vector<std::string>{"--dir", "shop"} : std::vector<std::string>{});
    EXPECT_EQ(r.status, 1);
    // ESC[?1049l leaves the alternate screen. The last one must come before the report, or the
    // report would vanish with that screen and the operator would see nothing.
    const std::size_t restored = r.out.rfind("\x1b[?1049l");
    const std::size_t report = r.out.find(c.report);
    ASSERT_NE(report, std::string::npos) << r.out;
    ASSERT_NE(restored, std::string::npos);
    EXPECT_LT(restored, report);
    const std::string what = c.invsetup ? " ends too early." : ".";
    // From the end of the report line to the end of the output, so nothing may follow the hint.
    EXPECT_EQ(r.out.substr(report + std::string(c.report).size()),
              c.explanation + folder.string() + what + "\r\n" + c.hint + "\r\n");
    // Kept in the log too, with the reason.
    const std::string log = korvane::testing::file_bytes(folder / "korvane.log");
    // The log entry carries the same number as the screen.
    EXPECT_NE(log.find(std::string(" error ") + (c.invsetup ? "62" : "53") +
                       " during start-up: "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("INVSETUP"), std::string::npos) << log;
  }
}

// A number too big for the program in the setup file: the report names the
// file and says that the number came from it.
TEST(Cli, ANumberBeyondSinglePrecisionInTheSetupFileIsNamed) {
  const TempFolder folder("korvane-fatal");
  std::string setup = korvane::testing::setup_file_text();
  // Replaces the single character 1 at the start of \"1,196\", which makes it \"1E39,196\". Single
  // precision ends near 3.4E38, so the number is well formed but too big.
  setup.replace(setup.find("1,196"), 1, "1E39");
  put_file(folder / "INVSETUP", setup);
  const Outcome r = run_in_terminal(folder.path());
  EXPECT_EQ(r.status, 1);
  const std::size_t report = r.out.find("\x1b[37;40mError 6\x1b[0m\r\n");
  ASSERT_NE(report, std::string::npos) << r.out;
  // The search starts at the report, so the reason has to come after it.
  EXPECT_NE(r.out.find("(INVSETUP holds a number beyond single precision: 1E39)", report),
            std::string::npos)
      << r.out.substr(report);
}

TEST(Cli, ASetupFileWithADoubleQuoteInATextIsDamaged) {
  const TempFolder folder("korvane-fatal");
  std::string setup = korvane::testing::setup_file_text();
  // Swaps the four characters of an empty quoted field and its commas for a bare text with a quote
  // in the middle: ,\"\", becomes ,ab\"c,
  setup.replace(setup.find(",\"\","), 4, ",ab\"c,");
  put_file(folder / "INVSETUP", setup);
  const Outcome r = run_in_terminal(folder.path());
  EXPECT_EQ(r.status, 1);
  const std::size_t report = r.out.find("\x1b[37;40mError 62\x1b[0m\r\n");
  ASSERT_NE(report, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("The setup file INVSETUP in the working folder " +
                           fs::canonical(folder.path()).string() +
                           " is damaged (INVSETUP holds a text with a double quote: ab\"c).",
                       report),
            std::string::npos)
      << r.out.substr(report);
}

// An INVN that holds no number: the report names the file and shows what it
// holds, and the program ends before a number is shown or printed.
TEST(Cli, ASerialFileThatHoldsNoNumberIsNamedWithWhatItHolds) {
  const TempFolder folder("korvane-fatal");
  // A sound setup file, so that the start gets past it and fails at INVN.
  put_file(folder / "INVSETUP", korvane::testing::setup_file_text());
  // Seven bytes: ab, a double quote, c, a control code, CR and LF.
  put_file(folder / "INVN", std::string("ab\"c\x01\r\n", 7));
  const Outcome r = run_in_terminal(folder.path());
  EXPECT_EQ(r.status, 1);
  const std::size_t report = r.out.find("\x1b[37;40mError 62\x1b[0m\r\n");
  ASSERT_NE(report, std::string::npos) << r.out;
  // 22 is the length of the report line: 8 for the colour code, 8 for \"Error 62\", 4 for the
  // reset and 2 for CR LF. In what follows, the quote, the control code and the line end are shown
  // as escapes, so the file's bytes can neither break the line nor reach the terminal raw.
  EXPECT_EQ(r.out.substr(report + 22),
            "The serial-number file INVN in the working folder " +
                fs::canonical(folder.path()).string() +
                " does not hold one number (INVN holds \"ab\\x22c\\x01\\r\\n\").\r\n"
                "Put the number of the next document in it, or move it aside to count from "
                "0.\r\n");
  // The label of the main menu's number must not have been drawn at any point.
  EXPECT_EQ(r.out.find("INVOICE Number"), std::string::npos);
}

}  // namespace
