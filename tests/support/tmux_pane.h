#pragma once
// A shell in a detached tmux window of 80 x 25, on a tmux server of its own,
// for end-to-end tests of a built binary as a person uses it: type keys with
// send_keys(), read the pane, wait for what should appear. The server goes
// with the TmuxPane.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace korvane::testing {

// `text` as one word for the shell, in single quotes.
std::string shell_quoted(const std::string& text);

// What a shell command writes on its standard output.
std::string output_of(const std::string& command);

class TmuxPane {
 public:
  // Whether tmux is there at all; a test without it is skipped.
  static bool available();

  // A shell (prompt "$ ") in `folder`.
  explicit TmuxPane(const std::filesystem::path& folder);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  std::string tmux(const std::string& args);
  void send_keys(const std::string& keys);     // tmux send-keys syntax
  void type_line(const std::string& command);  // the command, then Enter
  std::vector<std::string> rows(bool with_colours = false);
  std::string text();                        // every row, each with "\n"
  std::string format(const std::string& f);  // a tmux format of the pane
  // Polls until the condition holds or a generous limit passes.
  bool eventually(const std::function<bool()>& condition);
  bool shows(const std::string& text);  // eventually in text()

 private:
  // The server's socket, in a folder of its own: never a server another
  // process left behind under a name that a reused process id gives again.
  TempFolder socket_folder_{"korvane-tmux"};
  std::string socket_;
};

}  // namespace korvane::testing
