/*
 * Starts a program on a pseudo-terminal and feeds what it writes to a VirtualTerminal. Output is
 * read only during the waits, so a test sees nothing new on the screen until it calls one. The
 * parent keeps the slave end open too, so that it can compare the terminal modes after the program
 * has gone. reaped_ tells the destructor that wait_exit() has already collected the child.
 */
#include "support/pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace korvane::testing {

namespace {

// Long enough for a sanitizer build on a busy machine; the tests never time.
constexpr auto patience = std::chrono::seconds(20);

}  // namespace

PtyProgram::PtyProgram(const std::filesystem::path& folder, const std::vector<std::string>& args,
                       const std::function<void()>& before_exec,
                       const std::vector<std::string>& env, const PtyStart& start) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  // On failure pid_ stays -1, and started() tells the test.
  if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::tcgetattr(slave_, &cooked_);
  pid_ = ::fork();
  // Parent and child both set the group, so it exists whichever of them runs first.
  if (pid_ > 0 && !start.own_session) ::setpgid(pid_, pid_);
  // The parent returns here, also when fork failed. The rest runs in the child and must end in
  // exec or _exit.
  if (pid_ != 0) return;

  if (start.own_session) {
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
  } else {
    ::setpgid(0, 0);
  }
  for (int fd = 0; fd <= 2; ++fd) ::dup2(slave_, fd);
  // A slave numbered 0 to 2 is itself a standard stream by now and must stay open.
  if (slave_ > 2) ::close(slave_);
  if (::chdir(folder.c_str()) != 0) ::_exit(126);
  ::setenv("TERM", "xterm-256color", 1);
  ::setenv("LANG", "C.UTF-8", 1);
  // putenv keeps the pointer and makes no copy; `env` lives until the exec.
  for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
  if (before_exec) before_exec();
  std::vector<char*> argv{const_cast<char*>(start.binary.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(start.binary.c_str(), argv.data());
  ::_exit(127);
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

void PtyProgram::resize(int rows, int cols) {
  vt.resize(rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ::ioctl(master_, TIOCSWINSZ, &ws);
}

void PtyProgram::type(std::string_view bytes) const {
  const ssize_t n = ::write(master_, bytes.data(), bytes.size());
  (void)n;
}

bool PtyProgram::read_some(int timeout_ms) {
  pollfd p{master_, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return false;
  char buf[4096];
  const ssize_t n = ::read(master_, buf, sizeof buf);
  if (n <= 0) return false;
  vt.feed(std::string_view(buf, static_cast<std::size_t>(n)));
  log.append(buf, static_cast<std::size_t>(n));
  return true;
}

bool PtyProgram::wait_until(const std::function<bool(const VirtualTerminal&)>& done) {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  while (!done(vt)) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    read_some(50);
  }
  return true;
}

bool PtyProgram::wait_for_text(int row, int col, std::string_view text) {
  // The byte count serves as the glyph count, so `text` must have one byte per glyph, as ASCII
  // has.
  const int length = static_cast<int>(text.size());
  return wait_until([&](const VirtualTerminal& v) { return text_at(v, row, col, length) == text; });
}

int PtyProgram::wait_exit() {
  const auto give_up = std::chrono::steady_clock::now() + patience;
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) break;
    if (std::chrono::steady_clock::now() > give_up) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      reaped_ = true;
      return -1;
    }
    // Reading goes on during the wait, since a program blocked on a full pty could never exit.
    read_some(20);
  }
  reaped_ = true;
  // The parent still holds the slave, so the end of the output shows as nothing to poll, not as
  // end of file.
  while (read_some(0)) {
  }
  return status;
}

bool PtyProgram::modes_restored() const {
  termios now{};
  ::tcgetattr(slave_, &now);
  return now.c_iflag == cooked_.c_iflag && now.c_oflag == cooked_.c_oflag &&
         now.c_lflag == cooked_.c_lflag && now.c_cflag == cooked_.c_cflag &&
         std::memcmp(now.c_cc, cooked_.c_cc, sizeof now.c_cc) == 0;
}

std::string text_at(const VirtualTerminal& vt, int row, int col, int length) {
  std::string out;
  for (int c = col; c < col + length && c <= vt.cols(); ++c) out += vt.at(row, c).glyph;
  return out;
}

}  // namespace korvane::testing
