// The built program in a terminal made too small while it runs: one notice,
// saying how large it must be and how to leave; the screen again as soon as
// the terminal is large enough; Ctrl-C leaves with the terminal restored.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "support/pty_program.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::PtyProgram;
using testing::TempFolder;
using testing::text_at;
using testing::VirtualTerminal;

bool at_main_menu(const VirtualTerminal& vt) {
  return text_at(vt, 1, 38, 4) == "MENU";
}

TEST(SmallTerminal, SaysHowToGoOnOrLeaveAndRedrawsWhenLargeEnough) {
  TempFolder folder("korvane-small");
  for (const char* name : {"INVSETUP", "INVN"})
    fs::copy_file(fs::path(KORVANE_DATA_DIR) / name, folder / name);
  PtyProgram p(folder.path());
  ASSERT_TRUE(p.started());
  ASSERT_TRUE(p.wait_until(at_main_menu)) << p.log;

  p.resize(20, 70);
  ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) {
    return text_at(vt, 1, 1, 57) == "Korvane needs at least 80 x 25; this terminal is 70 x 20." &&
           text_at(vt, 2, 1, 58) == "Make it larger to go on, or press Ctrl-C to leave Korvane.";
  })) << text_at(p.vt, 1, 1, 70)
      << "\n"
      << text_at(p.vt, 2, 1, 70);

  p.resize(25, 80);
  ASSERT_TRUE(p.wait_until(at_main_menu)) << p.log;
  EXPECT_EQ(text_at(p.vt, 3, 5, 9), "New Sheet");

  p.resize(24, 80);
  ASSERT_TRUE(p.wait_until(
      [](const VirtualTerminal& vt) { return text_at(vt, 1, 1, 22) == "Korvane needs at least"; }));
  p.type("\x03");
  const int status = p.wait_exit();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_TRUE(p.modes_restored());
}

}  // namespace
}  // namespace korvane
