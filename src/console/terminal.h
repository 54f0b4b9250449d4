#pragma once
// The real front end: the 25 x 80 screen and the PC keyboard on a modern
// terminal. The only code that touches the tty.
//
// ScreenRenderer turns a Screen into the bytes for an ANSI terminal and does no
// I/O; Terminal owns the tty, the signals and the keyboard decoder.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/key_decoder.h"
#include "console/ports.h"
#include "console/screen.h"

namespace korvane {

// Keeps what the terminal shows and, on render(), sends only the cells that
// differ from the screen: the cursor moves only across cells left alone, an
// attribute goes out once for a run of cells that share it, glyphs are code
// page 437 as UTF-8, colours are the PC colours as ANSI colours (bright ones
// as 90-97), blink is SGR 5. The screen sits at the terminal's top left.
// While the terminal is smaller than 80 x 25, render() gives one notice saying
// so instead, and a full redraw once it is large enough.
class ScreenRenderer {
 public:
  // The bytes that bring the terminal up to date with `screen`; empty when
  // nothing changed since the last call.
  std::string render(const Screen& screen);
  // The terminal's contents are unknown (start, resume): the next render
  // draws everything.
  void invalidate();
  // The terminal's size; a change invalidates.
  void set_size(int rows, int cols);
  bool too_small() const { return rows_ < screen_rows || cols_ < screen_cols; }

 private:
  void move_to(std::string& out, int row, int col);
  void set_pen(std::string& out, std::uint8_t attr);
  std::string small_notice() const;

  int rows_ = screen_rows;
  int cols_ = screen_cols;
  bool valid_ = false;         // shown_ holds what the terminal shows
  bool notice_shown_ = false;  // the too-small notice is up for this size
  std::array<std::array<Cell, screen_cols>, screen_rows> shown_{};
  std::optional<std::uint8_t> pen_;     // the attribute the terminal writes with
  std::optional<bool> cursor_visible_;  // as the terminal has it
  int at_row_ = 0, at_col_ = 0;         // the terminal's cursor; 0 when unknown
};

// The terminal on `in_fd` (keys) and `out_fd` (screen), usually the same tty.
// The constructor puts it in raw mode (Ctrl-C, Ctrl-Z and Ctrl-Backslash still
// send their signals), switches to the alternate screen and installs the signal
// handlers; every change is registered with its undo, and restore() or the
// destructor undoes them all. The same undo runs on every other way out:
//  - SIGTERM, SIGHUP, SIGINT, SIGQUIT end the program at its next key check or
//    display update (a second such signal ends it at once), by the signal
//    itself once the terminal is restored, so the exit status is 128 + signal;
//  - a hang-up of the input ends it as SIGHUP does;
//  - SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT restore at once, with
//    async-signal-safe calls only, and then take their former course;
//  - SIGTSTP (Ctrl-Z) restores, stops, and on SIGCONT takes the terminal back
//    and redraws everything;
//  - exit() from anywhere.
// SIGWINCH makes the next show() draw for the new size. Signals that were
// ignored when the Terminal was made (nohup) stay ignored.
//
// Only one Terminal may exist at a time: the signal handlers reach it through
// static storage.
class Terminal : public KeyboardPort, public DisplayPort {
 public:
  Terminal(int in_fd, int out_fd);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Reads what has arrived without waiting. Keys typed while the terminal is
  // too small to show the screen are dropped: the operator cannot see what
  // they would do.
  std::optional<std::string> take_key() override;
  // Sleeps in poll() until a byte or a signal arrives or `max_seconds` pass;
  // less while a lone Esc waits to be told from a sequence.
  void wait_for_input(double max_seconds) override;
  // Sends the differences in one write().
  void show(const Screen& screen) override;
  // The terminal bell.
  void bell() override;

  // Undoes every change made to the terminal; the Terminal is of no further
  // use. Called by the destructor; calling it twice is harmless.
  void restore();

 private:
  void service_signals();
  void read_input();
  void update_size();
  void suspend();
  [[noreturn]] void end_by_signal(int sig);
  void write_out(const std::string& bytes);

  int in_fd_;
  int out_fd_;
  bool restored_ = false;
  KeyDecoder decoder_;
  ScreenRenderer renderer_;
};

}  // namespace korvane
