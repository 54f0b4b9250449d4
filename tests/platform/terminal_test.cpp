#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "base/keys.h"
#include "platform/write_all.h"
#include "support/screen_check.h"
#include "support/temp_folder.h"
#include "support/vt.h"

namespace korvane {
namespace {

using testing::sample_screen;
using testing::shows;
using testing::TempFolder;
using testing::VirtualTerminal;

struct Pty {
  int master = -1;
  int slave = -1;
  termios cooked{};

  Pty() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    tcgetattr(slave, &cooked);
  }
  ~Pty() {
    ::close(master);
    ::close(slave);
  }
  void resize(int rows, int cols) const {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(master, TIOCSWINSZ, &ws);
  }
  void type(std::string_view bytes) const {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Feeds what the terminal sent into `vt` until `done` holds; false if it
  // never does (the bytes travel through the kernel, so they may lag a little).
  bool read_until(VirtualTerminal& vt, std::string& log, const std::function<bool()>& done) const {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) {
        vt.feed(std::string_view(buf, static_cast<std::size_t>(n)));
        log.append(buf, static_cast<std::size_t>(n));
      }
    }
    return true;
  }
  bool modes_are(const termios& t) const {
    termios now{};
    tcgetattr(slave, &now);
    return now.c_iflag == t.c_iflag && now.c_oflag == t.c_oflag && now.c_lflag == t.c_lflag &&
           now.c_cflag == t.c_cflag && std::memcmp(now.c_cc, t.c_cc, sizeof t.c_cc) == 0;
  }
  bool raw() const {
    termios now{};
    tcgetattr(slave, &now);
    return (now.c_lflag & (ICANON | ECHO)) == 0 && (now.c_lflag & ISIG) != 0;
  }
};

// The next key; none when nothing came.
Key take(Terminal& t) {
  for (int tries = 0; tries < 40; ++tries) {
    if (auto k = t.take_key()) return *k;
    t.wait_for_input(0.25);
  }
  return Key{};
}

TEST(Terminal, TurnsABlankTerminalIntoTheScreenAndRestoresItAtTheEnd) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  ASSERT_TRUE(pty.modes_are(pty.cooked));
  VirtualTerminal vt;
  vt.feed("shell prompt $ ");
  std::string log;
  const Screen s = sample_screen();
  {
    Terminal t(pty.slave, pty.slave);
    EXPECT_TRUE(pty.raw());
    t.show(s);
    ASSERT_TRUE(pty.read_until(vt, log, [&] { return static_cast<bool>(shows(vt, s)); }))
        << shows(vt, s);
    EXPECT_TRUE(vt.alternate);
    t.bell();
    ASSERT_TRUE(pty.read_until(vt, log, [&] { return vt.bells == 1; }));
  }
  ASSERT_TRUE(pty.read_until(vt, log, [&] { return !vt.alternate; }));
  EXPECT_TRUE(pty.modes_are(pty.cooked));
  EXPECT_TRUE(vt.cursor_visible);
  EXPECT_EQ(vt.fg, -1);
  EXPECT_EQ(vt.bg, -1);
  EXPECT_FALSE(vt.blink);
  EXPECT_EQ(vt.row_text(1).substr(0, 15), "shell prompt $ ");
  EXPECT_TRUE(vt.unknown.empty());
}

TEST(Terminal, DecodesTypedKeys) {
  Pty pty;
  Terminal t(pty.slave, pty.slave);
  pty.type("a\x1b[A\xc3\xa4\r\n\x1bOP\x7f");
  EXPECT_EQ(take(t), Key('a'));
  EXPECT_EQ(take(t), key::up);
  EXPECT_EQ(take(t), Key('\x84'));
  EXPECT_EQ(take(t), key::enter);
  EXPECT_EQ(take(t), key::f1);
  EXPECT_EQ(take(t), key::backspace);
  pty.type("\x1b");
  EXPECT_EQ(take(t), key::esc);  // once the Esc has waited for a sequence that never came
  EXPECT_FALSE(t.take_key());
}

TEST(Terminal, AWaitWithoutATimeLimitEndsWithAKeyOrASignal) {
  Pty pty;
  Terminal t(pty.slave, pty.slave);
  const double forever = std::numeric_limits<double>::infinity();
  // Should a wait never end, the alarm ends the test instead of a hang.
  alarm(60);
  pty.type("k");
  t.wait_for_input(forever);
  EXPECT_EQ(t.take_key(), Key('k'));
  std::raise(SIGWINCH);
  t.wait_for_input(forever);
  EXPECT_FALSE(t.take_key());
  // A lone Esc: the wait that has read it ends at its cut-off, not never.
  pty.type("\x1b");
  std::optional<Key> k;
  for (int waits = 0; !k && waits < 3; ++waits) {
    t.wait_for_input(forever);
    k = t.take_key();
  }
  EXPECT_EQ(k, key::esc);
  alarm(0);
}

TEST(Terminal, SmallTerminalShowsTheNoticeThenRedrawsWhenLargeEnough) {
  Pty pty;
  std::string log;
  const Screen s = sample_screen();
  Terminal t(pty.slave, pty.slave);
  VirtualTerminal vt;
  t.show(s);
  ASSERT_TRUE(pty.read_until(vt, log, [&] { return static_cast<bool>(shows(vt, s)); }));

  pty.resize(20, 60);
  vt.resize(20, 60);
  std::raise(SIGWINCH);  // the kernel signals only a pty's own session
  t.show(s);
  const std::string notice = "Korvane needs at least 80 x 25; this terminal is 60 x 20.";
  ASSERT_TRUE(pty.read_until(vt, log, [&] { return vt.row_text(1).starts_with(notice); }))
      << vt.row_text(1);
  pty.type("x");
  t.wait_for_input(0.25);
  EXPECT_FALSE(t.take_key());  // nothing typed blind reaches the program

  pty.resize(25, 80);
  vt.resize(25, 80);
  std::raise(SIGWINCH);
  t.show(s);
  ASSERT_TRUE(pty.read_until(vt, log, [&] { return static_cast<bool>(shows(vt, s)); }))
      << shows(vt, s);
}

TEST(Terminal, TheSmallNoticeNamesTheTerminalsOwnInterruptKey) {
  EXPECT_EQ(interrupt_key_name(3), "Ctrl-C");
  EXPECT_EQ(interrupt_key_name(24), "Ctrl-X");
  EXPECT_EQ(interrupt_key_name(127), "Delete");
  EXPECT_EQ(interrupt_key_name(_POSIX_VDISABLE), "");

  Pty pty;
  termios modes{};
  ASSERT_EQ(tcgetattr(pty.slave, &modes), 0);
  modes.c_cc[VINTR] = 24;  // stty intr ^X
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &modes), 0);
  std::string log;
  pty.resize(20, 70);
  Terminal t(pty.slave, pty.slave);
  VirtualTerminal vt(20, 70);
  t.show(sample_screen());
  ASSERT_TRUE(pty.read_until(vt, log, [&] {
    return (vt.row_text(1) + vt.row_text(2)).find("press Ctrl-X to leave") != std::string::npos;
  })) << vt.row_text(1) << "\n" << vt.row_text(2);
}

// A Terminal in a child process on the pty: it draws `s` and then serves keys
// until 'q' ends it normally; `after_draw` may end it otherwise. A child the
// test did not wait for is killed, so a failing test leaves nothing behind.
struct Child {
  pid_t pid = -1;
  bool reaped = false;

  Child(const Pty& pty, const Screen& s, const std::function<void(Terminal&)>& after_draw) {
    pid = fork();
    if (pid != 0) return;
    ::close(pty.master);  // else the pty never hangs up on it
    setpgid(0, 0);        // a group of its own, so that a stop signal really stops it
    alarm(60);
    {
      Terminal t(pty.slave, pty.slave);
      t.show(s);
      after_draw(t);
      for (;;) {
        t.show(s);
        t.wait_for_input(0.25);
        if (t.take_key() == Key('q')) break;
      }
    }
    _exit(0);
  }
  ~Child() {
    if (pid <= 0 || reaped) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  int wait(int options = 0) {
    int status = 0;
    if (waitpid(pid, &status, options) != pid) return -1;
    reaped = !WIFSTOPPED(status);
    return status;
  }
};

// Recurses until the stack is gone.
std::size_t deeper(std::size_t depth) {
  volatile char pad[4096];
  pad[0] = static_cast<char>(depth);
  if (depth == SIZE_MAX) return 0;
  return deeper(depth + 1) + static_cast<std::size_t>(pad[0]);
}

// sent: by another process once the screen is up; raised: by the program
// itself; ignored: sent, and the program must go on; ignored_at_start: the
// same for a signal that was ignored before the program started (nohup).
enum class How { sent, raised, stack_overflow, ignored, ignored_at_start };

struct WayOut {
  const char* name;
  int signal;
  How how;
};

TEST(Terminal, EveryWayOutRestoresTheTerminal) {
  const WayOut ways[] = {
      {"SIGTERM", SIGTERM, How::sent},
      {"SIGHUP", SIGHUP, How::sent},
      {"SIGINT", SIGINT, How::sent},
      {"SIGQUIT", SIGQUIT, How::sent},
      {"SIGUSR1", SIGUSR1, How::sent},
      {"SIGUSR2", SIGUSR2, How::sent},
      {"SIGALRM", SIGALRM, How::sent},
      {"SIGXCPU", SIGXCPU, How::sent},
      {"SIGVTALRM", SIGVTALRM, How::sent},
      {"SIGPROF", SIGPROF, How::sent},
      {"SIGIO", SIGIO, How::sent},
      {"SIGPWR", SIGPWR, How::sent},
      {"SIGRTMIN", SIGRTMIN, How::sent},
      {"SIGRTMAX", SIGRTMAX, How::sent},
      {"SIGTRAP sent", SIGTRAP, How::sent},
      {"SIGSYS sent", SIGSYS, How::sent},
      {"SIGTRAP raised", SIGTRAP, How::raised},
      {"SIGSYS raised", SIGSYS, How::raised},
      // Ignored: the program goes on, and ends normally at its 'q'.
      {"SIGPIPE", SIGPIPE, How::ignored},
      {"SIGXFSZ", SIGXFSZ, How::ignored},
      {"SIGHUP under nohup", SIGHUP, How::ignored_at_start},
      {"SIGUSR1 ignored at start", SIGUSR1, How::ignored_at_start},
      {"SIGTRAP ignored at start", SIGTRAP, How::ignored_at_start},
      {"abort", SIGABRT, How::raised},
      {"SIGSEGV", SIGSEGV, How::raised},
      {"SIGFPE", SIGFPE, How::raised},
      {"SIGBUS", SIGBUS, How::raised},
      {"stack overflow", SIGSEGV, How::stack_overflow},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    Pty pty;
    VirtualTerminal vt;
    std::string log;
    const Screen s = sample_screen();
    const bool goes_on = way.how == How::ignored || way.how == How::ignored_at_start;
    // The child inherits the ignored signal, as from nohup.
    struct sigaction was {
    }, ign{};
    ign.sa_handler = SIG_IGN;
    if (way.how == How::ignored_at_start) sigaction(way.signal, &ign, &was);
    Child child(pty, s, [&](Terminal&) {
      if (way.how == How::raised) std::raise(way.signal);
      if (way.how == How::stack_overflow) deeper(0);
    });
    if (way.how == How::ignored_at_start) sigaction(way.signal, &was, nullptr);
    if (way.how == How::sent || goes_on) {
      ASSERT_TRUE(pty.read_until(vt, log, [&] { return static_cast<bool>(shows(vt, s)); }));
      kill(child.pid, way.signal);
    }
    if (goes_on) pty.type("q");
    const int status = child.wait();
    if (goes_on) {
      ASSERT_TRUE(WIFEXITED(status)) << WTERMSIG(status);
      EXPECT_EQ(WEXITSTATUS(status), 0);
      // A sanitizer build reports a fault itself and exits instead.
    } else if (way.how == How::sent || way.signal == SIGABRT || way.signal == SIGTRAP ||
               way.signal == SIGSYS) {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), way.signal);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0));
    }
    EXPECT_TRUE(pty.modes_are(pty.cooked));
    ASSERT_TRUE(pty.read_until(vt, log, [&] { return !vt.alternate; }));
    EXPECT_TRUE(vt.cursor_visible);
    EXPECT_EQ(vt.fg, -1);
  }
}

TEST(Terminal, ABrokenPipeAndAFileSizeLimitAreFailedWrites) {
  Pty pty;
  VirtualTerminal vt;
  std::string log;
  const Screen s = sample_screen();
  const TempFolder folder("korvane-limit");
  const std::string file = (folder / "BIG").string();
  // In the child: each failure must come back as its errno; exit 3 and 4 say
  // which did not.
  Child child(pty, s, [&](Terminal&) {
    int fds[2];
    if (::pipe(fds) != 0) _exit(2);
    ::close(fds[0]);
    if (write_all(fds[1], "job", 3) != EPIPE) _exit(3);
    const rlimit none{0, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &none);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || write_all(fd, "data", 4) != EFBIG) _exit(4);
    ::close(fd);
  });
  ASSERT_TRUE(pty.read_until(vt, log, [&] { return static_cast<bool>(shows(vt, s)); }));
  pty.type("q");
  const int status = child.wait();
  ASSERT_TRUE(WIFEXITED(status)) << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(pty.modes_are(pty.cooked));
}

TEST(Terminal, NormalEndInAChildRestoresTheTerminal) {
  Pty pty;
  VirtualTerminal vt;
  std::string log;
  const Screen s = sample_screen();
  Child child(pty, s, [](Terminal&) {});
  ASSERT_TRUE(pty.read_until(vt, log, [&] { return static_cast<bool>(shows(vt, s)); }));
  pty.type("q");
  const int status = child.wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(pty.modes_are(pty.cooked));
  ASSERT_TRUE(pty.read_until(vt, log, [&] { return !vt.alternate; }));
}

TEST(Terminal, StopUndoesEverythingAndContinueRedoesIt) {
  Pty pty;
  VirtualTerminal vt;
  std::string log;
  const Screen s = sample_screen();
  Child child(pty, s, [](Terminal&) {});
  ASSERT_TRUE(pty.read_until(vt, log, [&] { return static_cast<bool>(shows(vt, s)); }));
  EXPECT_TRUE(pty.raw());

  kill(child.pid, SIGTSTP);
  int status = child.wait(WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_TRUE(pty.modes_are(pty.cooked));
  ASSERT_TRUE(pty.read_until(vt, log, [&] { return !vt.alternate && vt.cursor_visible; }));

  kill(child.pid, SIGCONT);
  ASSERT_TRUE(pty.read_until(vt, log, [&] {
    return vt.alternate && static_cast<bool>(shows(vt, s));
  })) << shows(vt, s);
  EXPECT_TRUE(pty.raw());

  pty.type("q");
  status = child.wait();
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(pty.modes_are(pty.cooked));
}

}  // namespace
}  // namespace korvane
