#pragma once
// The built program on a pseudo-terminal of 80 x 25, as an operator's terminal
// would run it: its own session with the pty as controlling terminal, started
// in a given folder. Everything it writes is replayed into a VirtualTerminal.
// A program the test did not wait for is killed with the test.
#include <sys/types.h>
#include <termios.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/vt.h"

namespace korvane::testing {

// How the program is started, beyond its folder, arguments and environment.
struct PtyStart {
  // The program as built, unless a test build of it is named.
  std::string binary = KORVANE_BINARY;
  // In a session of its own with the pty as its controlling terminal, as at a
  // login; otherwise in a process group of its own in the test's session, as
  // a shell starts a job, so that a stop signal really stops it.
  bool own_session = true;
};

class PtyProgram {
 public:
  // `before_exec` runs in the child just before the program starts (limits,
  // signal dispositions); `env` entries are "NAME=value" added to the
  // environment.
  PtyProgram(const std::filesystem::path& folder, const std::vector<std::string>& args = {},
             const std::function<void()>& before_exec = {},
             const std::vector<std::string>& env = {}, const PtyStart& start = {});
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // One write() of `bytes` to the program's keyboard.
  void type(std::string_view bytes) const;
  // The terminal takes another size, as a window resized by hand does: the
  // program gets SIGWINCH, and the virtual terminal the new size.
  void resize(int rows, int cols);
  // Replays what the program writes until `done` holds; false if it does not
  // within a generous limit.
  bool wait_until(const std::function<bool(const VirtualTerminal&)>& done);
  // `text` at row, col (from 1) of the virtual terminal, waiting for it to appear.
  bool wait_for_text(int row, int col, std::string_view text);
  // Waits for the program to end and gives its wait status (-1 if it does
  // not end in time; it is then killed). What it wrote last is replayed.
  int wait_exit();

  // The pty's modes now are those it had before the program started.
  bool modes_restored() const;

  VirtualTerminal vt;
  std::string log;  // every byte the program wrote

 private:
  bool read_some(int timeout_ms);

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  termios cooked_{};
};

// The text of `row` of `vt` from column `col`, `length` glyphs long.
std::string text_at(const VirtualTerminal& vt, int row, int col, int length);

}  // namespace korvane::testing
