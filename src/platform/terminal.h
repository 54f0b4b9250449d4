#pragma once
// The real keyboard and display: the 25 x 80 screen and the PC keyboard on a
// modern terminal. The only code that touches the tty; the bytes it sends come
// from ScreenRenderer, the keys it gives from KeyDecoder.
#include <cstdlib>
#include <optional>
#include <string>

#include "console/key_decoder.h"
#include "base/ports.h"
#include "console/screen_renderer.h"

namespace korvane {

// The terminal on `in_fd` (keys) and `out_fd` (screen), usually the same tty.
// The constructor puts it in raw mode (Ctrl-C, Ctrl-Z and Ctrl-Backslash still
// send their signals), switches to the alternate screen and installs the signal
// handlers; every change is registered with its undo, and restore() or the
// destructor undoes them all. The same undo runs on every other way out:
//  - SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
//    SIGPROF, SIGXCPU, SIGIO, SIGPWR and the real-time signals end the program
//    at its next key check or display update (a second such signal ends it at
//    once), by the signal itself once the terminal is restored, so the exit
//    status is 128 + signal;
//  - a hang-up of the input ends it as SIGHUP does;
//  - SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP and SIGSYS restore at
//    once, with async-signal-safe calls only, and then take their former course;
//  - SIGTSTP (Ctrl-Z) restores, stops, and on SIGCONT takes the terminal back
//    and redraws everything;
//  - exit() from anywhere.
// A lone Esc counts once ESCDELAY milliseconds (the environment variable
// terminal programs share; 25 when unset) pass without the rest of a sequence.
// SIGWINCH makes the next show() draw for the new size. SIGPIPE and SIGXFSZ are
// ignored while the Terminal lives, so that a spooler that stops reading or a
// file-size limit makes the write fail (EPIPE, EFBIG) and the operator sees
// the error number. Signals other than the faults that were ignored when the
// Terminal was made (nohup), or already had a handler, stay as they were.
//
// Only one Terminal may exist at a time: the signal handlers reach it through
// static storage.
//
// The notice of a terminal too small names the terminal's interrupt key
// (Ctrl-C unless stty says otherwise) as the way to leave.
// How the notice names the interrupt key of c_cc[VINTR]: "Ctrl-C", "Delete";
// empty when there is none.
std::string interrupt_key_name(unsigned char code);

class Terminal : public KeyboardPort, public DisplayPort {
 public:
  Terminal(int in_fd, int out_fd);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The next key, reading what has arrived without waiting (one poll() and at
  // most one read(), none while decoded keys are left). Keys typed while the
  // terminal is too small to show the screen are dropped: the operator cannot
  // see what they would do.
  std::optional<Key> take_key() override;
  // Sleeps in one poll() until a byte or a signal arrives or `max_seconds`
  // pass (infinite: no time limit); less while a lone Esc waits to be told
  // from a sequence. What arrived is read at once.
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
  // One read() after poll() has reported `revents` for the input.
  void read_ready(short revents);
  // What has arrived, without waiting.
  void read_available();
  void update_size();
  void suspend();
  [[noreturn]] void end_by_signal(int sig);
  void write_out(const std::string& bytes);

  int in_fd_;
  int out_fd_;
  bool restored_ = false;
  KeyDecoder decoder_{KeyDecoder::esc_timeout_from_setting(std::getenv("ESCDELAY"))};
  ScreenRenderer renderer_;
};

}  // namespace korvane
