// The built program in a real 80 x 25 terminal (tmux): the main menu, the bar,
// and Q handing the terminal back as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/working_folder.h"
#include "support/tmux_pane.h"

namespace {

namespace fs = std::filesystem;

using korvane::testing::shell_quoted;
using korvane::testing::WorkingFolder;
using korvane::testing::TmuxPane;

// Drives the program from a shell inside a tmux pane, so the test can compare the screen before,
// during and after the run. The helpers pass keys to the pane and read back its text, colours or
// tmux state. Since the program draws in its own time, each step waits for its effect before the
// screen is read.
class MainMenuInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp and the test body is not run, so the empty pane_ is never
    // dereferenced.
    if (!TmuxPane::available()) GTEST_SKIP() << "tmux is missing";
    pane_.emplace(folder_);
  }

  void send_keys(const std::string& keys) { pane_->send_keys(keys); }
  std::vector<std::string> pane(bool with_colours = false) { return pane_->rows(with_colours); }
  std::string pane_text() { return pane_->text(); }
  std::string format(const std::string& f) { return pane_->format(f); }
  bool eventually(const std::function<bool()>& condition) { return pane_->eventually(condition); }
  bool pane_has(const std::string& text) { return pane_->shows(text); }

  WorkingFolder temp_{"korvane-e2e"};
  // Initialised from temp_, so it must stay declared after it.
  const fs::path folder_ = temp_.path();
  std::optional<TmuxPane> pane_;
};

TEST_F(MainMenuInTerminal, ShowsTheMenuMovesTheBarAndQuitsCleanly) {
  send_keys("'echo shell-before' Enter");
  ASSERT_TRUE(pane_has("shell-before"));
  // Quoted twice: one layer goes on the way to tmux, as with the echo above, and the other reaches
  // the pane's shell.
  send_keys(shell_quoted(shell_quoted(KORVANE_BINARY)) + " Enter");
  ASSERT_TRUE(pane_has("MENU")) << pane_text();
  ASSERT_TRUE(pane_has(" New Sheet")) << pane_text();

  std::vector<std::string> rows = pane();
  // Rows count from 0 and the banner check reads up to rows[19].
  ASSERT_GE(rows.size(), 20u);
  EXPECT_EQ(rows[1].rfind("\u2554\u2550\u2550", 0), 0u) << rows[1];  // ╔══
  EXPECT_NE(rows[1].find("\u2557"), std::string::npos) << rows[1];   // ╗
  EXPECT_EQ(rows[2].rfind("\u2551", 0), 0u) << rows[2];              // ║
  EXPECT_NE(rows[2].find("Sales Tax Status"), std::string::npos);
  EXPECT_NE(rows[13].find("\u255A"), std::string::npos) << rows[13];  // ╚
  int banner_rows = 0;
  for (int r = 15; r <= 19; ++r) banner_rows += rows[r].find("\u2588") != std::string::npos;  // █
  EXPECT_EQ(banner_rows, 5);
  EXPECT_EQ(rows[0].find("shell-before"), std::string::npos);

  // Up: the bar leaves New Sheet for Delete Item; the texts stay, their colours change.
  const std::vector<std::string> before = pane(true);
  send_keys("Up");
  // Both rows must differ, so a half-drawn move is not accepted.
  ASSERT_TRUE(eventually([&] {
    const auto now = pane(true);
    return now.size() > 6 && now[2] != before[2] && now[6] != before[6];
  })) << "the bar did not move";
  const std::vector<std::string> after = pane();
  EXPECT_EQ(after[2], rows[2]);
  EXPECT_EQ(after[6], rows[6]);

  send_keys("q");
  ASSERT_TRUE(eventually([&] { return format("#{pane_current_command}") == "sh"; }))
      << format("#{pane_current_command}");
  // The shell's own screen is back, with the cursor shown and the terminal cooked.
  EXPECT_TRUE(pane_has("shell-before")) << pane_text();
  EXPECT_EQ(format("#{alternate_on}"), "0");
  EXPECT_EQ(format("#{cursor_flag}"), "1");
  // The typed line holds $((1+1)) and only its output holds after-2, so the two checks prove echo
  // and execution separately.
  send_keys("'echo after-$((1+1))' Enter");
  EXPECT_TRUE(pane_has("$ echo after-$((1+1))")) << pane_text();
  EXPECT_TRUE(pane_has("\nafter-2\n")) << pane_text();
}

}  // namespace
