#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "console/cp437.h"

namespace korvane {

// ---------------------------------------------------------------------------
// Renderer

namespace {

// PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown, white)
// to the ANSI colour numbers.
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int ansi_fg(int pc) {
  return pc < 8 ? 30 + ansi_colour[pc] : 90 + ansi_colour[pc - 8];
}
int ansi_bg(int pc) {
  return 40 + ansi_colour[pc & 7];
}

void append_number(std::string& out, int n) {
  out += std::to_string(n);
}

}  // namespace

void ScreenRenderer::invalidate() {
  valid_ = false;
  notice_shown_ = false;
  pen_.reset();
  cursor_visible_.reset();
  at_row_ = at_col_ = 0;
}

void ScreenRenderer::set_size(int rows, int cols) {
  if (rows == rows_ && cols == cols_) return;
  rows_ = rows;
  cols_ = cols;
  invalidate();
}

void ScreenRenderer::move_to(std::string& out, int row, int col) {
  if (row == at_row_ && col == at_col_) return;
  if (row == at_row_ && at_col_ > 0 && col > at_col_) {
    out += "\x1b[";
    if (col - at_col_ > 1) append_number(out, col - at_col_);
    out += 'C';
  } else {
    out += "\x1b[";
    append_number(out, row);
    out += ';';
    append_number(out, col);
    out += 'H';
  }
  at_row_ = row;
  at_col_ = col;
}

void ScreenRenderer::set_pen(std::string& out, std::uint8_t attr) {
  if (pen_ == attr) return;
  const Cell want{' ', attr};
  std::string params;
  auto add = [&params](int n) {
    if (!params.empty()) params += ';';
    append_number(params, n);
  };
  if (!pen_) {
    add(0);
    add(ansi_fg(want.fg()));
    add(ansi_bg(want.bg()));
    if (want.blink()) add(5);
  } else {
    const Cell had{' ', *pen_};
    if (had.fg() != want.fg()) add(ansi_fg(want.fg()));
    if (had.bg() != want.bg()) add(ansi_bg(want.bg()));
    if (had.blink() != want.blink()) add(want.blink() ? 5 : 25);
  }
  out += "\x1b[" + params + "m";
  pen_ = attr;
}

std::string ScreenRenderer::small_notice() const {
  const std::string text = "Korvane needs at least " + std::to_string(screen_cols) + " x " +
                           std::to_string(screen_rows) + "; this terminal is " +
                           std::to_string(cols_) + " x " + std::to_string(rows_) + ".";
  // Broken at blanks to the terminal's width, so that it stays readable however narrow.
  std::string out;
  std::size_t pos = 0;
  for (int row = 1; row <= rows_ && pos < text.size(); ++row) {
    std::size_t len = std::min(text.size() - pos, static_cast<std::size_t>(cols_));
    if (pos + len < text.size()) {
      const std::size_t blank = text.rfind(' ', pos + len);
      if (blank != std::string::npos && blank > pos) len = blank - pos;
    }
    out += "\x1b[";
    append_number(out, row);
    out += ";1H";
    out += text.substr(pos, len);
    pos += len;
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  return out;
}

std::string ScreenRenderer::render(const Screen& screen) {
  std::string out;
  if (too_small()) {
    if (notice_shown_) return out;
    out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J" + small_notice();
    invalidate();
    notice_shown_ = true;
    cursor_visible_ = false;
    return out;
  }

  const bool full = !valid_;
  if (full) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    pen_.reset();
    at_row_ = at_col_ = 1;
  }
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_cols; ++c) {
      const Cell& want = screen.at(r, c);
      Cell& have = shown_[r - 1][c - 1];
      if (!full && have == want) continue;
      // The cursor stays out of sight while cells change under it.
      if (cursor_visible_ != false) {
        out += "\x1b[?25l";
        cursor_visible_ = false;
      }
      move_to(out, r, c);
      set_pen(out, want.attr);
      out += cp437_utf8(want.ch);
      have = want;
      // After the last column terminals differ (pending wrap or not): move explicitly.
      if (c == screen_cols)
        at_row_ = at_col_ = 0;
      else
        at_col_ = c + 1;
    }
  }
  valid_ = true;

  if (screen.cursor_visible()) {
    move_to(out, screen.cursor_row(), screen.cursor_col());
    if (cursor_visible_ != true) {
      out += "\x1b[?25h";
      cursor_visible_ = true;
    }
  } else if (cursor_visible_ != false) {
    out += "\x1b[?25l";
    cursor_visible_ = false;
  }
  return out;
}

// ---------------------------------------------------------------------------
// The tty, its undo log and the signals. Kept in static storage because the
// signal handlers need them; everything a handler touches is async-signal-safe.

namespace {

// A change made to the terminal by sending bytes, and the bytes that take it back.
struct Change {
  const char* apply;
  const char* undo;
};

struct TtyGuard {
  int in_fd = -1;
  int out_fd = -1;
  bool have_modes = false;
  termios cooked{};
  termios raw{};
  // Undone in reverse order, then the modes.
  Change changes[4] = {};
  int count = 0;
  volatile std::sig_atomic_t applied = 0;
};

TtyGuard guard;
bool terminal_live = false;
int wake_pipe[2] = {-1, -1};

volatile std::sig_atomic_t pending_resize = 0;
volatile std::sig_atomic_t pending_stop = 0;
volatile std::sig_atomic_t pending_continue = 0;
volatile std::sig_atomic_t pending_end = 0;  // the signal that asks to end, or 0

constexpr int ending_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int noted_signals[] = {SIGWINCH, SIGTSTP, SIGCONT};

struct sigaction old_actions[NSIG];
bool installed[NSIG];

// A stack of its own for the crash handler, so that it still runs when the
// program's stack has overflowed.
alignas(16) char crash_stack[64 * 1024];
bool own_crash_stack = false;

void write_all(int fd, const char* p, std::size_t n) noexcept {
  int waits = 0;
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      // A terminal that takes nothing for ten seconds is as good as gone.
      if (errno == EAGAIN && ++waits <= 100) {
        pollfd out{fd, POLLOUT, 0};
        ::poll(&out, 1, 100);
        continue;
      }
      return;  // the terminal is gone; nothing more can be shown
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Async-signal-safe.
void guard_undo() noexcept {
  if (!guard.applied) return;
  guard.applied = 0;
  for (int i = guard.count - 1; i >= 0; --i)
    write_all(guard.out_fd, guard.changes[i].undo, std::strlen(guard.changes[i].undo));
  // Flushing drops keys typed ahead, so that none spill into the shell.
  if (guard.have_modes) ::tcsetattr(guard.in_fd, TCSAFLUSH, &guard.cooked);
}

void guard_apply() {
  if (guard.have_modes) ::tcsetattr(guard.in_fd, TCSAFLUSH, &guard.raw);
  for (int i = 0; i < guard.count; ++i)
    write_all(guard.out_fd, guard.changes[i].apply, std::strlen(guard.changes[i].apply));
  guard.applied = 1;
}

void guard_at_exit() {
  guard_undo();
}

void wake() noexcept {
  const char b = 0;
  if (wake_pipe[1] >= 0 && ::write(wake_pipe[1], &b, 1) < 0) {
    // a full pipe already holds a wake-up
  }
}

extern "C" void on_signal(int sig) {
  const int saved_errno = errno;
  if (sig == SIGWINCH) {
    pending_resize = 1;
  } else if (sig == SIGTSTP) {
    pending_stop = 1;
  } else if (sig == SIGCONT) {
    pending_continue = 1;
  } else if (pending_end != 0) {
    // Asked twice: the program is not getting round to it, so end here.
    guard_undo();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);  // delivered when this handler returns
  } else {
    pending_end = sig;
  }
  wake();
  errno = saved_errno;
}

extern "C" void on_crash(int sig) {
  guard_undo();
  // Back to what was there before (the default, or a sanitizer's report), which
  // takes over when this handler returns.
  ::sigaction(sig, &old_actions[sig], nullptr);
  ::raise(sig);
}

void install(int sig, void (*handler)(int), bool keep_ignored, int flags = 0) {
  struct sigaction old {};
  ::sigaction(sig, nullptr, &old);
  if (keep_ignored && old.sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART | flags;
  ::sigaction(sig, &sa, nullptr);
  old_actions[sig] = old;
  installed[sig] = true;
}

void use_crash_stack() {
  stack_t current{};
  if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
  stack_t ours{};
  ours.ss_sp = crash_stack;
  ours.ss_size = sizeof crash_stack;
  own_crash_stack = ::sigaltstack(&ours, nullptr) == 0;
}

void uninstall_all() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!installed[sig]) continue;
    ::sigaction(sig, &old_actions[sig], nullptr);
    installed[sig] = false;
  }
  if (own_crash_stack) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
    own_crash_stack = false;
  }
}

std::int64_t now_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

Terminal::Terminal(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {
  assert(!terminal_live && "one Terminal at a time");
  terminal_live = true;
  static const bool at_exit_registered = std::atexit(guard_at_exit) == 0;
  (void)at_exit_registered;

  guard = TtyGuard{};
  guard.in_fd = in_fd;
  guard.out_fd = out_fd;
  if (::tcgetattr(in_fd, &guard.cooked) == 0) {
    guard.have_modes = true;
    termios& raw = guard.raw;
    raw = guard.cooked;
    // Raw input and output, but Ctrl-C, Ctrl-Z and Ctrl-\ keep their signals.
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
  }
  // The alternate screen is cleared before leaving it, so that a terminal
  // without one is left blank rather than holding half a screen.
  guard.changes[guard.count++] = {"\x1b[?1049h", "\x1b[H\x1b[2J\x1b[?1049l"};
  guard.changes[guard.count++] = {"", "\x1b[?25h"};  // the renderer hides the cursor at will
  guard.changes[guard.count++] = {"", "\x1b[0m"};    // and sets colours

  if (::pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  pending_resize = 0;
  pending_stop = 0;
  pending_continue = 0;
  pending_end = 0;
  for (int sig : ending_signals) install(sig, on_signal, true);
  for (int sig : noted_signals) install(sig, on_signal, sig == SIGTSTP);
  use_crash_stack();
  for (int sig : crash_signals) install(sig, on_crash, false, SA_ONSTACK);

  guard_apply();
  update_size();
  renderer_.invalidate();
}

Terminal::~Terminal() {
  restore();
}

void Terminal::restore() {
  if (restored_) return;
  restored_ = true;
  guard_undo();
  uninstall_all();
  for (int& fd : wake_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  terminal_live = false;
}

void Terminal::update_size() {
  winsize ws{};
  if (::ioctl(out_fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0)
    if (::ioctl(in_fd_, TIOCGWINSZ, &ws) != 0) ws = {};
  // A line that reports no size is taken to be the size the program needs.
  if (ws.ws_row == 0 || ws.ws_col == 0) {
    ws.ws_row = screen_rows;
    ws.ws_col = screen_cols;
  }
  renderer_.set_size(ws.ws_row, ws.ws_col);
}

void Terminal::service_signals() {
  if (restored_) return;
  if (pending_end != 0) end_by_signal(pending_end);
  if (pending_stop) {
    pending_stop = 0;
    suspend();
  }
  if (pending_continue) {
    // Stopped and continued from outside: the shell may have changed the modes.
    pending_continue = 0;
    guard_apply();
    renderer_.invalidate();
  }
  if (pending_resize) {
    pending_resize = 0;
    update_size();
    renderer_.invalidate();  // terminals reflow or lose cells when resized
  }
}

void Terminal::suspend() {
  guard_undo();
  struct sigaction dfl {
  }, mine{};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(SIGTSTP, &dfl, &mine);
  ::raise(SIGTSTP);  // stopped here until SIGCONT
  ::sigaction(SIGTSTP, &mine, nullptr);
  pending_continue = 0;
  guard_apply();
  update_size();
  renderer_.invalidate();
}

void Terminal::end_by_signal(int sig) {
  restore();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigaction(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

void Terminal::read_input() {
  char buf[256];
  for (;;) {
    pollfd in{in_fd_, POLLIN, 0};
    const int ready = ::poll(&in, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    if (in.revents & POLLIN) {
      const ssize_t n = ::read(in_fd_, buf, sizeof buf);
      if (n > 0) {
        decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), now_ms());
        continue;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    }
    // End of input, or the line is gone: nobody is left to type.
    end_by_signal(SIGHUP);
  }
}

std::optional<std::string> Terminal::take_key() {
  if (restored_) return std::nullopt;
  service_signals();
  read_input();
  decoder_.timeout(now_ms());
  if (renderer_.too_small()) {
    decoder_.clear();
    return std::nullopt;
  }
  return decoder_.take_key();
}

void Terminal::wait_for_input(double max_seconds) {
  int timeout = static_cast<int>(std::max(0.0, max_seconds) * 1000.0 + 0.999);
  if (restored_) {
    ::poll(nullptr, 0, timeout);  // still a wait, so that a polling loop does not spin
    return;
  }
  service_signals();
  read_input();
  decoder_.timeout(now_ms());
  if (decoder_.has_key()) return;
  if (const auto due = decoder_.deadline())
    timeout = static_cast<int>(std::clamp<std::int64_t>(*due - now_ms(), 0, timeout));
  pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  ::poll(fds, 2, timeout);  // a signal (EINTR) is news too
  if (fds[1].revents & POLLIN) {
    char buf[64];
    while (::read(wake_pipe[0], buf, sizeof buf) > 0) {
    }
  }
  service_signals();
  read_input();
  decoder_.timeout(now_ms());
}

void Terminal::show(const Screen& screen) {
  if (restored_) return;
  service_signals();
  write_out(renderer_.render(screen));
}

void Terminal::bell() {
  if (restored_) return;
  service_signals();
  write_out("\a");
}

void Terminal::write_out(const std::string& bytes) {
  if (!bytes.empty()) write_all(out_fd_, bytes.data(), bytes.size());
}

}  // namespace korvane
