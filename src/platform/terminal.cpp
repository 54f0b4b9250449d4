#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/write_all.h"

namespace korvane {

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

// Every signal whose default ends the program has a handler here, so that none
// leaves the terminal raw: these, the real-time signals, and the faults below.
constexpr int ending_signals[] = {
    SIGTERM,   SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Faults, and signals that stand for one (a trap, a refused system call):
// handled at once, since the program cannot go on to its next key check.
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int trap_signals[] = {SIGTRAP, SIGSYS};
constexpr int noted_signals[] = {SIGWINCH, SIGTSTP, SIGCONT};
// A spooler that stops reading, or a file-size limit, is a failed write with
// its own error number, not the end of the program.
constexpr int ignored_signals[] = {SIGPIPE, SIGXFSZ};

struct sigaction old_actions[NSIG];
bool installed[NSIG];

// A stack of its own for the crash handler, so that it still runs when the
// program's stack has overflowed.
alignas(16) char crash_stack[64 * 1024];
bool own_crash_stack = false;

// A terminal that takes nothing for ten seconds is as good as gone; what
// could not be written is lost, as nothing more can be shown.
constexpr int stalled_terminal_ms = 10000;

void send_bytes(int fd, const char* bytes, std::size_t n) noexcept {
  (void)write_all(fd, bytes, n, stalled_terminal_ms);
}

// Async-signal-safe.
void guard_undo() noexcept {
  if (!guard.applied) return;
  guard.applied = 0;
  for (int i = guard.count - 1; i >= 0; --i)
    send_bytes(guard.out_fd, guard.changes[i].undo, std::strlen(guard.changes[i].undo));
  // Flushing drops keys typed ahead, so that none spill into the shell.
  if (guard.have_modes) ::tcsetattr(guard.in_fd, TCSAFLUSH, &guard.cooked);
}

void guard_apply() {
  if (guard.have_modes) ::tcsetattr(guard.in_fd, TCSAFLUSH, &guard.raw);
  for (int i = 0; i < guard.count; ++i)
    send_bytes(guard.out_fd, guard.changes[i].apply, std::strlen(guard.changes[i].apply));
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

// `only_over_default`: a signal that is ignored (nohup) or already has a
// handler (a profiler's) is left as it is.
void install(int sig, void (*handler)(int), bool only_over_default, int flags = 0) {
  struct sigaction old {};
  ::sigaction(sig, nullptr, &old);
  if (only_over_default && (old.sa_flags & SA_SIGINFO || old.sa_handler != SIG_DFL)) return;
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
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, on_signal, true);
  for (int sig : noted_signals) install(sig, on_signal, sig == SIGTSTP);
  use_crash_stack();
  for (int sig : crash_signals) install(sig, on_crash, false, SA_ONSTACK);
  for (int sig : trap_signals) install(sig, on_crash, true, SA_ONSTACK);
  for (int sig : ignored_signals) install(sig, SIG_IGN, false);

  guard_apply();
  // The notice of a terminal too small names the key that really ends the
  // program here, as the terminal is set up.
  if (guard.have_modes) renderer_.set_leave_key(interrupt_key_name(guard.cooked.c_cc[VINTR]));
  update_size();
  renderer_.invalidate();
}

std::string interrupt_key_name(unsigned char code) {
  if (code == _POSIX_VDISABLE) return "";
  if (code == 127) return "Delete";
  if (code < 32) return std::string("Ctrl-") + static_cast<char>('@' + code);
  return std::string(1, static_cast<char>(code));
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

void Terminal::read_ready(short revents) {
  if (revents & POLLIN) {
    // Large enough for a paste to arrive in one read.
    char buf[4096];
    const ssize_t n = ::read(in_fd_, buf, sizeof buf);
    if (n > 0) {
      decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), now_ms());
      return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  }
  // End of input, or the line is gone: nobody is left to type.
  end_by_signal(SIGHUP);
}

void Terminal::read_available() {
  pollfd in{in_fd_, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&in, 1, 0);
  } while (ready < 0 && errno == EINTR);
  if (ready > 0) read_ready(in.revents);
}

std::optional<Key> Terminal::take_key() {
  if (restored_) return std::nullopt;
  service_signals();
  // Keys already decoded came before anything still unread.
  if (!decoder_.has_key()) read_available();
  decoder_.timeout(now_ms());
  if (renderer_.too_small()) {
    decoder_.clear();
    return std::nullopt;
  }
  return decoder_.take_key();
}

void Terminal::wait_for_input(double max_seconds) {
  // poll() takes whole milliseconds; -1 waits for as long as it takes.
  constexpr double longest_ms = 24.0 * 60 * 60 * 1000;
  const double ms = std::ceil(std::max(0.0, max_seconds) * 1000.0);
  int timeout = ms < longest_ms ? static_cast<int>(ms) : -1;
  if (restored_) {
    // Still a wait, so that a polling loop does not spin; never for good.
    ::poll(nullptr, 0, timeout < 0 ? 250 : timeout);
    return;
  }
  service_signals();
  decoder_.timeout(now_ms());
  if (decoder_.has_key()) return;
  if (const auto due = decoder_.deadline()) {
    const std::int64_t left = std::max<std::int64_t>(0, *due - now_ms());
    if (timeout < 0 || left < timeout) timeout = static_cast<int>(left);
  }
  pollfd fds[2] = {{in_fd_, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  // A signal (EINTR, or its byte on the pipe) is news too.
  if (::poll(fds, 2, timeout) > 0) {
    if (fds[1].revents & POLLIN) {
      char buf[64];
      while (::read(wake_pipe[0], buf, sizeof buf) > 0) {
      }
    }
    if (fds[0].revents != 0) read_ready(fds[0].revents);
  }
  service_signals();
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
  if (!bytes.empty()) send_bytes(out_fd_, bytes.data(), bytes.size());
}

}  // namespace korvane
