// The built program at its main menu, ended or not by each signal: the
// terminal is always handed back as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/pty_program.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::PtyProgram;
using testing::WorkingFolder;
using testing::text_at;

class SignalsOnAPty : public ::testing::Test {
 protected:
  WorkingFolder folder_{"korvane-signals"};
};

// The terminal after the program: cooked modes, the main screen back, the
// cursor shown, the default colours.
void expect_terminal_handed_back(const PtyProgram& p) {
  EXPECT_TRUE(p.modes_restored());
  EXPECT_FALSE(p.vt.alternate);
  EXPECT_TRUE(p.vt.cursor_visible);
  EXPECT_EQ(p.vt.fg, -1);
  EXPECT_EQ(p.vt.bg, -1);
}

TEST_F(SignalsOnAPty, EveryEndingSignalRestoresTheTerminalAndEndsByThatSignal) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                        SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGRTMIN + 3, SIGTRAP, SIGSYS}) {
    SCOPED_TRACE(strsignal(sig));
    PtyProgram p(folder_.path());
    ASSERT_TRUE(p.wait_for_text(1, 38, "MENU")) << p.log;
    ::kill(p.pid(), sig);
    const int status = p.wait_exit();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;  // a shell shows 128 + n
    EXPECT_EQ(WTERMSIG(status), sig);
    expect_terminal_handed_back(p);
  }
}

TEST_F(SignalsOnAPty, BrokenPipeIsIgnored) {
  PtyProgram p(folder_.path());
  ASSERT_TRUE(p.wait_for_text(1, 38, "MENU")) << p.log;
  ::kill(p.pid(), SIGPIPE);
  p.type("q");
  const int status = p.wait_exit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expect_terminal_handed_back(p);
}

TEST_F(SignalsOnAPty, AFileSizeLimitIsADiskFullError) {
  // As after `ulimit -f 0`: saving the setup file after F4 cannot write a
  // byte. Without the journal, which could not be made either.
  PtyProgram p(folder_.path(), {"--no-journal"}, [] {
    const rlimit none{0, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &none);
  });
  ASSERT_TRUE(p.wait_for_text(1, 38, "MENU")) << p.log;
  const std::string setup_before = testing::file_bytes(folder_ / "INVSETUP");
  p.type("\x1bOS");  // F4
  ASSERT_TRUE(p.wait_for_text(12, 30, "[1] Monochrome monitor"));
  p.type("1");
  ASSERT_TRUE(p.wait_for_text(25, 1, "Error No. 61 has occured. [ENTER] for menu: "))
      << text_at(p.vt, 25, 1, 80);
  p.type("\r");
  ASSERT_TRUE(p.wait_for_text(1, 38, "MENU"));
  p.type("q");
  const int status = p.wait_exit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  expect_terminal_handed_back(p);
  EXPECT_EQ(testing::file_bytes(folder_ / "INVSETUP"), setup_before);
}

}  // namespace
}  // namespace korvane
