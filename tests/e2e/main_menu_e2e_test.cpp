// The built program in a real 80 x 25 terminal (tmux): the main menu, the bar,
// and Q handing the terminal back as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using korvane::testing::TempFolder;

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Output of a shell command.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class MainMenuInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is missing";
    for (const char* name : {"INVSETUP", "INVN"}) {
      fs::copy_file(fs::path(KORVANE_DATA_DIR) / name, folder_ / name);
    }
    socket_ = "korvane-e2e-" + std::to_string(getpid());
    tmux("new-session -d -x 80 -y 25 -c " + quoted(folder_.string()) +
         " \"env -u TMUX PS1='$ ' LANG=C.UTF-8 sh\"");
    started_ = true;
  }

  void TearDown() override {
    if (started_) tmux("kill-server");
  }

  std::string tmux(const std::string& args) {
    return output_of("LANG=C.UTF-8 tmux -u -f /dev/null -L " + socket_ + " " + args + " 2>&1");
  }
  void send_keys(const std::string& keys) { tmux("send-keys -t 0 " + keys); }
  std::vector<std::string> pane(bool with_colours = false) {
    return lines_of(tmux(std::string("capture-pane -p -t 0") + (with_colours ? " -e" : "")));
  }
  std::string pane_text() {
    std::string all;
    for (const auto& l : pane()) all += l + "\n";
    return all;
  }
  std::string format(const std::string& f) {
    std::string out = tmux("display-message -p -t 0 " + quoted(f));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // Polls the pane until the condition holds or a generous limit passes.
  bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 200; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
  }
  bool pane_has(const std::string& text) {
    return eventually([&] { return pane_text().find(text) != std::string::npos; });
  }

  TempFolder temp_{"korvane-e2e"};
  const fs::path folder_ = temp_.path();
  std::string socket_;
  bool started_ = false;
};

TEST_F(MainMenuInTerminal, ShowsTheMenuMovesTheBarAndQuitsCleanly) {
  send_keys("'echo shell-before' Enter");
  ASSERT_TRUE(pane_has("shell-before"));
  send_keys(quoted(quoted(KORVANE_BINARY)) + " Enter");
  ASSERT_TRUE(pane_has("MENU")) << pane_text();
  ASSERT_TRUE(pane_has(" New Sheet")) << pane_text();

  std::vector<std::string> rows = pane();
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
  send_keys("'echo after-$((1+1))' Enter");
  EXPECT_TRUE(pane_has("$ echo after-$((1+1))")) << pane_text();
  EXPECT_TRUE(pane_has("\nafter-2\n")) << pane_text();
}

}  // namespace
