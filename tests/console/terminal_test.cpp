/*
 * Checks terminal output on two levels: first the bytes ScreenRenderer builds, then a Terminal
 * working on a real pseudo-terminal. The output is fed to a VirtualTerminal, and shows compares
 * its cells and cursor with the Screen that was drawn. A renderer remembers what it last sent, so
 * the order of render calls within a test matters. In the Terminal tests the Pty keeps both ends
 * open: the test types and reads at the master, while the Terminal uses the slave, whose original
 * modes are saved first for comparison. Ends by signal and stops run in a forked child, since they
 * would hit the test process itself.
 */
#include "console/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "console/cp437.h"
#include "console/keys.h"
#include "support/vt.h"

namespace korvane {
namespace {

using testing::VirtualTerminal;

// PC colour numbers to ANSI colour numbers, written out once more here so
// that a wrong mapping in the renderer shows.
int ansi(int pc) {
  // The two numberings swap the places of red and blue: PC 1 is ANSI 4 and PC 4 is ANSI 1. Bright
  // colours keep the same order eight higher, so PC 12 gives 8 + low[4] = 9.
  constexpr int low[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return pc < 8 ? low[pc] : 8 + low[pc - 8];
}

// The first cell where the virtual terminal differs from the screen.
::testing::AssertionResult shows(const VirtualTerminal& vt, const Screen& s) {
  // Only the 80 x 25 area is compared; on a larger terminal the test itself must look at the cells
  // beyond it.
  for (int r = 1; r <= screen_rows; ++r) {
    for (int c = 1; c <= screen_cols; ++c) {
      const Cell& want = s.at(r, c);
      const auto& got = vt.at(r, c);
      if (got.glyph != cp437_utf8(want.ch) || got.fg != ansi(want.fg()) ||
          got.bg != ansi(want.bg()) || got.blink != want.blink())
        return ::testing::AssertionFailure()
               << "cell " << r << "," << c << ": want byte " << int(want.ch) << " fg " << want.fg()
               << " bg " << want.bg() << " blink " << want.blink() << ", shows '" << got.glyph
               << "' ansi fg " << got.fg << " bg " << got.bg << " blink " << got.blink;
    }
  }
  if (vt.cursor_visible != s.cursor_visible())
    return ::testing::AssertionFailure() << "cursor visible " << vt.cursor_visible;
  // A hidden cursor may stand anywhere, so its position counts only while it is visible.
  if (s.cursor_visible() && (vt.cursor_row != s.cursor_row() || vt.cursor_col != s.cursor_col()))
    return ::testing::AssertionFailure() << "cursor at " << vt.cursor_row << "," << vt.cursor_col
                                         << ", want " << s.cursor_row() << "," << s.cursor_col();
  // A sequence the virtual terminal does not know fails the check even when the picture is right.
  if (!vt.unknown.empty())
    return ::testing::AssertionFailure() << "unknown sequence " << vt.unknown.front();
  return ::testing::AssertionSuccess();
}

// A screen with colours, blink, frames and the low glyphs.
Screen sample_screen() {
  Screen s;
  s.set_colours(15, 1);
  s.clear_screen();
  s.locate(1, 1);
  s.print_text("\xc9" + std::string(78, '\xcd') + "\xbb");
  s.locate(2, 3);
  s.set_colours(14, 4);
  s.print_text("Total \x10 1,234.56 \x11");
  s.set_colours(16 + 12, 7);  // blinking light red on white
  s.locate(3, 70);
  s.print_text("\xdb\xdb BLINK");
  s.set_colours(0, 15);
  s.locate(25, 1);
  // These 80 characters leave a wrap pending on row 25; the locate to row 12 drops it, so the
  // frame on row 1 is not scrolled away.
  s.print_text(std::string(79, '\xb1') + "\x84");
  s.set_colours(7, 0);
  s.locate(12, 40);
  // The length is given because the last byte is a zero, which would otherwise end the string
  // early.
  s.print_text(std::string("\x01\x02\x03\x7f\xe1\xff\0", 7));
  s.locate(10, 5);
  return s;
}

// ---------------------------------------------------------------------------
// The renderer on its own

TEST(ScreenRenderer, FullRedrawShowsEveryCell) {
  ScreenRenderer r;
  VirtualTerminal vt;
  const Screen s = sample_screen();
  vt.feed(r.render(s));
  EXPECT_TRUE(shows(vt, s));
  EXPECT_EQ(
      vt.row_text(1), "╔" + [] {
        // The line glyph takes three bytes in UTF-8, so the rule is built by appending; the repeat
        // constructor of std::string takes a single char.
        std::string rule;
        for (int i = 0; i < 78; ++i) rule += "═";
        return rule;
      }() + "╗");
  EXPECT_TRUE(vt.row_text(2).starts_with("  Total ► 1,234.56 ◄ ")) << vt.row_text(2);
}

TEST(ScreenRenderer, UnchangedScreenSendsNothing) {
  ScreenRenderer r;
  Screen s = sample_screen();
  ASSERT_FALSE(r.render(s).empty());
  // The first render recorded the whole screen as sent, so an equal screen leaves no difference to
  // send.
  EXPECT_EQ(r.render(s), "");
  s.show_cursor(false);
  EXPECT_EQ(r.render(s), "\x1b[?25l");
  EXPECT_EQ(r.render(s), "");
}

TEST(ScreenRenderer, EveryDiffLeavesTheTerminalEqualToTheScreen) {
  ScreenRenderer r;
  VirtualTerminal vt;
  Screen s;
  // The fixed seed repeats the same changes on each run, so a failing flush can be reproduced.
  std::mt19937 rng(20240611);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto glyph = [&] {
    for (;;) {
      const int ch = pick(0, 255);
      // Codes that print_text acts on instead of showing.
      if (ch == 7 || (ch >= 9 && ch <= 13) || (ch >= 28 && ch <= 31)) continue;
      return static_cast<char>(ch);
    }
  };
  vt.feed(r.render(s));
  ASSERT_TRUE(shows(vt, s));
  for (int flush = 0; flush < 60; ++flush) {
    const int changes = pick(0, 40);
    for (int i = 0; i < changes; ++i) {
      const int kind = pick(0, 30);
      s.set_colours(pick(0, 31), pick(0, 15));
      // Clears are kept rare, one change in 31 and only in each tenth flush, so that most diffs
      // work on a well filled screen.
      if (kind == 0 && flush % 10 == 9) {
        s.clear_screen();
      } else if (kind == 1) {
        s.show_cursor(pick(0, 1) == 1);
      } else if (kind == 2) {
        // A long text wraps, and on the bottom rows scrolls the screen.
        s.locate(pick(20, 25), pick(1, 80));
        std::string text;
        for (int n = pick(1, 120); n > 0; --n) text += glyph();
        s.print_text(text);
      } else {
        s.locate(pick(1, 25), pick(1, 80));
        s.print_text(std::string(1, glyph()));
      }
    }
    if (pick(0, 3) == 0) s.locate(pick(1, 25), pick(1, 80));
    vt.feed(r.render(s));
    // Stops at the first mismatch, because each later diff builds on what the terminal is believed
    // to show.
    ASSERT_TRUE(shows(vt, s)) << "after flush " << flush;
  }
}

TEST(ScreenRenderer, ChangedCellsGoOutWithOneColourAndOneMovePerRun) {
  ScreenRenderer r;
  Screen s;
  // With the cursor hidden, the expected strings need no final move to the cursor's place.
  s.show_cursor(false);
  // Sets the starting point; its bytes are dropped so that the next render returns the changes
  // alone.
  r.render(s);
  s.set_colours(14, 1);  // yellow on blue
  s.locate(5, 10);
  s.print_text("ABCDEFGHIJ");
  // PC colour 14 is bright ANSI 3, sent as 93, and background 1 is ANSI 4, sent as 44.
  EXPECT_EQ(r.render(s), "\x1b[5;10H\x1b[93;44mABCDEFGHIJ");

  // Cells left alone are crossed with one move; the colour is not sent again.
  s.locate(5, 10);
  s.print_text("X");
  s.locate(5, 14);
  s.print_text("Y");
  s.locate(6, 1);
  s.print_text("Z");
  // After X the cursor stands in column 11, so three to the right reaches column 14 for Y.
  EXPECT_EQ(r.render(s), "\x1b[5;10HX\x1b[3CY\x1b[6;1HZ");

  // Only what changed in the attribute is sent: blink on, foreground red.
  s.set_colours(16 + 4, 1);
  s.locate(7, 1);
  s.print_text("!");
  // PC 4 is ANSI 1, hence 31, and 5 turns blinking on; the blue background stays in force and is
  // not repeated.
  EXPECT_EQ(r.render(s), "\x1b[7;1H\x1b[31;5m!");
}

TEST(ScreenRenderer, SmallTerminalShowsANoticeAndRedrawsWhenLargeEnough) {
  ScreenRenderer r;
  const Screen s = sample_screen();
  // set_size takes rows first, while the notice gives columns first: 20, 60 reads as 60 x 20.
  r.set_size(20, 60);
  VirtualTerminal small(20, 60);
  small.feed(r.render(s));
  EXPECT_EQ(small.row_text(1), "Korvane needs at least 80 x 25; this terminal is 60 x 20.   ");
  EXPECT_EQ(small.row_text(2), std::string(60, ' '));
  EXPECT_FALSE(small.cursor_visible);
  EXPECT_EQ(r.render(s), "");  // said once

  r.set_size(25, 80);
  // A new, blank virtual terminal can match only if the renderer draws everything again, not just
  // a difference.
  VirtualTerminal vt;
  vt.feed(r.render(s));
  EXPECT_TRUE(shows(vt, s));
}

TEST(ScreenRenderer, NarrowTerminalGetsTheNoticeBrokenAtBlanks) {
  ScreenRenderer r;
  r.set_size(10, 30);
  VirtualTerminal vt(10, 30);
  vt.feed(r.render(Screen{}));
  // The first line holds 27 characters; a blank and "25;" would make 31, one more than the 30
  // columns, so "25;" moves down.
  EXPECT_EQ(vt.row_text(1), "Korvane needs at least 80 x   ");
  EXPECT_EQ(vt.row_text(2), "25; this terminal is 30 x 10. ");
}

TEST(ScreenRenderer, LargerTerminalShowsTheScreenAtItsTopLeft) {
  ScreenRenderer r;
  r.set_size(40, 120);
  VirtualTerminal vt(40, 120);
  const Screen s = sample_screen();
  vt.feed(r.render(s));
  EXPECT_TRUE(shows(vt, s));
  EXPECT_EQ(vt.at(1, 81).glyph, " ");
  EXPECT_EQ(vt.at(1, 81).bg, -1);  // outside the screen: the terminal's own blank
  EXPECT_EQ(vt.at(26, 1).bg, -1);
}

// ---------------------------------------------------------------------------
// The terminal through a real pseudo-terminal

struct Pty {
  // Both stay -1 when openpty fails, which a test can check before using them.
  int master = -1;
  int slave = -1;
  termios cooked{};

  Pty() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return;
    // With a non-blocking master, a read that finds nothing returns at once, so read_until can
    // keep to its time limit.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // Must be taken before a Terminal opens the slave, as it is the state that the restoring is
    // measured against.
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
  // A failed assertion here leaves only this function, not the test that called it.
  void type(std::string_view bytes) const {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Feeds what the terminal sent into `vt` until `done` holds; false if it
  // never does (the bytes travel through the kernel, so they may lag a little).
  bool read_until(VirtualTerminal& vt, std::string& log, const std::function<bool()>& done) const {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before reading, so one that already holds takes no bytes from the
    // pty; they wait for the next call.
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      pollfd p{master, POLLIN, 0};
      // The short timeout brings the loop back to the deadline check even when nothing arrives.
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
  // The mode flags and control characters are compared field by field; line speeds are not looked
  // at.
  bool modes_are(const termios& t) const {
    termios now{};
    tcgetattr(slave, &now);
    return now.c_iflag == t.c_iflag && now.c_oflag == t.c_oflag && now.c_lflag == t.c_lflag &&
           now.c_cflag == t.c_cflag && std::memcmp(now.c_cc, t.c_cc, sizeof t.c_cc) == 0;
  }
  bool raw() const {
    termios now{};
    tcgetattr(slave, &now);
    // Line editing and echo must be off, but ISIG stays on, so the interrupt key still raises a
    // signal instead of arriving as a byte.
    return (now.c_lflag & (ICANON | ECHO)) == 0 && (now.c_lflag & ISIG) != 0;
  }
};

// Asks for a decoded key before waiting, so several keys from one write come out one after
// another. It gives up after 40 tries with a text no key has, so a missing key fails the
// comparison instead of hanging the test.
std::string take(Terminal& t) {
  for (int tries = 0; tries < 40; ++tries) {
    if (auto k = t.take_key()) return *k;
    t.wait_for_input(0.25);
  }
  return "(none)";
}

TEST(Terminal, TurnsABlankTerminalIntoTheScreenAndRestoresItAtTheEnd) {
  Pty pty;
  ASSERT_GE(pty.master, 0);
  ASSERT_TRUE(pty.modes_are(pty.cooked));
  VirtualTerminal vt;
  // Goes straight to the virtual terminal, standing for what the shell had shown; it must be back
  // once the alternate screen is left.
  vt.feed("shell prompt $ ");
  std::string log;
  const Screen s = sample_screen();
  {
    // The inner block ends the Terminal while the pty is still open, so what its destructor
    // restored can be checked below.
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
  // Seven inputs in one write: a, the Up sequence, a two-byte UTF-8 letter that is \x84 in code
  // page 437, CR LF as a single Enter, F1, and 7F for Backspace.
  pty.type("a\x1b[A\xc3\xa4\r\n\x1bOP\x7f");
  EXPECT_EQ(take(t), "a");
  EXPECT_EQ(take(t), key::up);
  EXPECT_EQ(take(t), "\x84");
  EXPECT_EQ(take(t), key::enter);
  EXPECT_EQ(take(t), key::f1);
  EXPECT_EQ(take(t), key::backspace);
  // Sent on its own, since any byte right behind it could be taken as the rest of a sequence.
  pty.type("\x1b");
  EXPECT_EQ(take(t), key::esc);  // once the Esc has waited for a sequence that never came
  EXPECT_FALSE(t.take_key());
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
  // The virtual terminal does not follow the pty's size, so it is resized by hand to match. Both
  // sizes are set before the signal makes the Terminal look again.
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

// A Terminal in a child process on the pty: it draws `s` and then serves keys
// until 'q' ends it normally; `after_draw` may end it otherwise. A child the
// test did not wait for is killed, so a failing test leaves nothing behind.
struct Child {
  pid_t pid = -1;
  bool reaped = false;

  Child(const Pty& pty, const Screen& s, const std::function<void(Terminal&)>& after_draw) {
    pid = fork();
    // The parent returns here, also when fork failed and pid is -1. The child never leaves this
    // constructor; it ends at _exit or by a signal.
    if (pid != 0) return;
    ::close(pty.master);  // else the pty never hangs up on it
    setpgid(0, 0);        // a group of its own, so that a stop signal really stops it
    // Ends the child after a minute should the test die without killing it.
    alarm(60);
    {
      // Lives in its own block because _exit runs no destructors; the modes are put back when the
      // block ends.
      Terminal t(pty.slave, pty.slave);
      t.show(s);
      after_draw(t);
      for (;;) {
        // Drawing again on each pass lets the child restore its picture after it was stopped and
        // continued.
        t.show(s);
        t.wait_for_input(0.25);
        if (t.take_key() == "q") break;
      }
    }
    // Leaves without running the exit handlers and output buffers copied from the test process.
    _exit(0);
  }
  ~Child() {
    // The check on pid matters: kill with -1 would signal every process the user may reach. After
    // a reaped child the number may already belong to another process.
    if (pid <= 0 || reaped) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  int wait(int options = 0) {
    int status = 0;
    if (waitpid(pid, &status, options) != pid) return -1;
    // A stop is reported without ending the child, so it still counts as one to kill and wait for.
    reaped = !WIFSTOPPED(status);
    return status;
  }
};

// Recurses until the stack is gone.
std::size_t deeper(std::size_t depth) {
  // The volatile array, read after the inner call returns, keeps each frame on the stack. At 4 KiB
  // a frame, a stack of 8 MiB is used up after about 2,000 calls.
  volatile char pad[4096];
  pad[0] = static_cast<char>(depth);
  if (depth == SIZE_MAX) return 0;
  return deeper(depth + 1) + static_cast<std::size_t>(pad[0]);
}

// Tells who causes the end: the parent by kill, the child by raising the signal itself, or the
// child by running out of stack.
enum class How { sent, raised, stack_overflow };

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
    Child child(pty, s, [&](Terminal&) {
      if (way.how == How::raised) std::raise(way.signal);
      if (way.how == How::stack_overflow) deeper(0);
    });
    if (way.how == How::sent) {
      // Waiting for the picture makes sure the child's Terminal is set up before the signal
      // reaches it.
      ASSERT_TRUE(pty.read_until(vt, log, [&] { return static_cast<bool>(shows(vt, s)); }));
      kill(child.pid, way.signal);
    }
    const int status = child.wait();
    // A sanitizer build reports a fault itself and exits instead.
    if (way.how == How::sent || way.signal == SIGABRT) {
      // The child must still die of the signal itself, so a handler that restored the terminal and
      // then exited normally would fail here.
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), way.signal);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0));
    }
    // The parent's own slave descriptor keeps the pty and its modes readable after the child is
    // gone.
    EXPECT_TRUE(pty.modes_are(pty.cooked));
    ASSERT_TRUE(pty.read_until(vt, log, [&] { return !vt.alternate; }));
    EXPECT_TRUE(vt.cursor_visible);
    EXPECT_EQ(vt.fg, -1);
  }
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
  // WUNTRACED makes the wait return on a stop as well, so the modes are read only once the child
  // has really halted.
  int status = child.wait(WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_TRUE(pty.modes_are(pty.cooked));
  ASSERT_TRUE(pty.read_until(vt, log, [&] { return !vt.alternate && vt.cursor_visible; }));

  kill(child.pid, SIGCONT);
  ASSERT_TRUE(pty.read_until(vt, log, [&] {
    // Both conditions are needed: the picture has to come back, and on the alternate screen, so
    // that the shell's own is left alone.
    return vt.alternate && static_cast<bool>(shows(vt, s));
  })) << shows(vt, s);
  EXPECT_TRUE(pty.raw());

  pty.type("q");
  // Without WUNTRACED this wait collects the real end, which marks the child as reaped and spares
  // it the kill.
  status = child.wait();
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(pty.modes_are(pty.cooked));
}

}  // namespace
}  // namespace korvane
