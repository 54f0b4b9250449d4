/*
 * Runs a private tmux server by building shell command lines and reading back what they print. The
 * constructor starts a detached session, the key and capture methods all go through tmux() with
 * the same socket, and the destructor kills the server. Since the shell in the pane runs on its
 * own, a test polls the captured text instead of expecting a result right after the keys.
 */
#include "support/tmux_pane.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace korvane::testing {

namespace {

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

}  // namespace

std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  // A single quote closes the quoted word, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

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

bool TmuxPane::available() {
  return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

TmuxPane::TmuxPane(const std::filesystem::path& folder) {
  // The socket's folder is a member, so it exists before this body runs and is removed only after
  // the destructor has killed the server.
  socket_ = (socket_folder_ / "socket").string();
  tmux("new-session -d -x 80 -y 25 -c " + shell_quoted(folder.string()) +
       " \"env -u TMUX PS1='$ ' LANG=C.UTF-8 sh\"");
}

TmuxPane::~TmuxPane() {
  tmux("kill-server");
}

std::string TmuxPane::tmux(const std::string& args) {
  // The empty configuration file keeps the user's own tmux settings out. Error messages are merged
  // into the output, so a failed command gives its message as text.
  return output_of("LANG=C.UTF-8 tmux -u -f /dev/null -S " + shell_quoted(socket_) + " " + args +
                   " 2>&1");
}

void TmuxPane::send_keys(const std::string& keys) {
  tmux("send-keys -t 0 " + keys);
}

void TmuxPane::type_line(const std::string& command) {
  // With -l the text is typed letter by letter, even where it spells a key name; Enter needs a
  // call of its own to be taken as a key.
  send_keys("-l " + shell_quoted(command));
  send_keys("Enter");
}

std::vector<std::string> TmuxPane::rows(bool with_colours) {
  return lines_of(tmux(std::string("capture-pane -p -t 0") + (with_colours ? " -e" : "")));
}

std::string TmuxPane::text() {
  std::string all;
  for (const auto& l : rows()) all += l + "\n";
  return all;
}

std::string TmuxPane::format(const std::string& f) {
  std::string out = tmux("display-message -p -t 0 " + shell_quoted(f));
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

bool TmuxPane::eventually(const std::function<bool()>& condition) {
  // 200 pauses of 50 ms give at least 10 seconds, and the condition is tried once more after the
  // last pause.
  for (int i = 0; i < 200; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

bool TmuxPane::shows(const std::string& text_wanted) {
  return eventually([&] { return text().find(text_wanted) != std::string::npos; });
}

}  // namespace korvane::testing
