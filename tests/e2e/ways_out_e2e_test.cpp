// The built program on a pty, left each way there is out of it besides the
// ending signals (signals_e2e_test): Q, a failure before the main menu, a
// crash in a test build, and a stop followed by a continue. Each time the
// terminal is handed back as it was: cooked modes, the main screen, the cursor
// shown, the default colours.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/pty_program.h"
#include "support/working_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::PtyProgram;
using testing::PtyStart;
using testing::WorkingFolder;
using testing::VirtualTerminal;

::testing::AssertionResult handed_back(const PtyProgram& p) {
  if (!p.modes_restored()) return ::testing::AssertionFailure() << "the modes are not restored";
  if (p.vt.alternate) return ::testing::AssertionFailure() << "the alternate screen is on";
  if (!p.vt.cursor_visible) return ::testing::AssertionFailure() << "the cursor is hidden";
  if (p.vt.fg != -1 || p.vt.bg != -1 || p.vt.blink)
    return ::testing::AssertionFailure()
           << "colours left on: fg " << p.vt.fg << " bg " << p.vt.bg << " blink " << p.vt.blink;
  return ::testing::AssertionSuccess();
}

bool at_main_menu(const VirtualTerminal& vt) {
  return testing::text_at(vt, 1, 38, 4) == "MENU";
}

enum class Way { quit, fatal_start, crash, stop_and_continue };

struct WayOut {
  const char* name;
  Way way;
};

TEST(WaysOut, EachHandsTheTerminalBack) {
  const WayOut ways[] = {
      {"Q at the main menu", Way::quit},
      {"no INVSETUP at start-up", Way::fatal_start},
      {"SIGSEGV raised at Form Feed", Way::crash},
      {"SIGTSTP, then SIGCONT and Q", Way::stop_and_continue},
  };
  for (const WayOut& w : ways) {
    SCOPED_TRACE(w.name);
    WorkingFolder folder("korvane-ways-out");
    if (w.way == Way::fatal_start) fs::remove(folder / "INVSETUP");
    PtyStart start;
    if (w.way == Way::crash) start.binary = KORVANE_CRASHING_BINARY;
    // A stopped job needs a shell's session to stop in: the test is its shell.
    if (w.way == Way::stop_and_continue) start.own_session = false;
    PtyProgram p(folder.path(), {}, {}, {}, start);
    ASSERT_TRUE(p.started());

    if (w.way == Way::fatal_start) {
      const int status = p.wait_exit();
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 1);
      EXPECT_TRUE(handed_back(p)) << p.log;
      continue;
    }
    ASSERT_TRUE(p.wait_until(at_main_menu)) << p.log;

    if (w.way == Way::crash) {
      p.type("F");
      const int status = p.wait_exit();
      // A sanitizer build reports the fault itself and exits instead.
      EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) ||
                  (WIFEXITED(status) && WEXITSTATUS(status) != 0))
          << status;
      EXPECT_TRUE(handed_back(p)) << p.log;
      continue;
    }

    if (w.way == Way::stop_and_continue) {
      ::kill(p.pid(), SIGTSTP);
      int status = 0;
      ASSERT_EQ(::waitpid(p.pid(), &status, WUNTRACED), p.pid());
      ASSERT_TRUE(WIFSTOPPED(status)) << status;
      ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) { return !vt.alternate; }));
      EXPECT_TRUE(handed_back(p));
      // Continued, it takes the terminal again and shows the main menu.
      ::kill(p.pid(), SIGCONT);
      ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) {
        return vt.alternate && at_main_menu(vt);
      })) << p.log;
      EXPECT_FALSE(p.modes_restored());
    }
    p.type("q");
    const int status = p.wait_exit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(handed_back(p)) << p.log;
  }
}

}  // namespace
}  // namespace korvane
