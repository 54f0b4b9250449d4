#include "platform/print_job.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "platform/write_all.h"

namespace korvane {

namespace {

std::int64_t monotonic_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Waits for `pid` until `deadline_ms`; true with its exit status when it has
// ended by then.
bool wait_for_exit(pid_t pid, std::int64_t deadline_ms, int& status) {
  const timespec pause{0, 10'000'000};
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno != EINTR) return false;
    if (monotonic_ms() >= deadline_ms) return false;
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace

PrinterStatus run_print_job(const PrintJob& job, std::string_view bytes) {
  if (job.argv.empty()) return PrinterStatus::io_error;
  std::vector<char*> args;
  for (const std::string& a : job.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return PrinterStatus::io_error;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return PrinterStatus::io_error;
  }
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    const int null_fd = ::open("/dev/null", O_WRONLY);
    ::dup2(pipe_fds[0], 0);
    ::dup2(job.output_fd >= 0 ? job.output_fd : null_fd, 1);
    ::dup2(null_fd, 2);
    if (job.search_path)
      ::execvp(args[0], args.data());
    else
      ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipe_fds[0]);
  const std::int64_t deadline_ms = monotonic_ms() + job.time_limit_ms;

  // A program that stops reading must not kill this one with SIGPIPE.
  sigset_t pipe_set, old_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipe_set, &old_set);
  ::fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
  const int e = write_all(pipe_fds[1], bytes.data(), bytes.size(), job.time_limit_ms);
  ::close(pipe_fds[1]);
  if (e == EPIPE) {
    const timespec no_wait{0, 0};
    sigtimedwait(&pipe_set, nullptr, &no_wait);
  }
  sigprocmask(SIG_SETMASK, &old_set, nullptr);

  int status = 0;
  const bool ended = e != EAGAIN && wait_for_exit(pid, deadline_ms, status);
  if (!ended) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return PrinterStatus::time_out;
  }
  if (e != 0) return PrinterStatus::io_error;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? PrinterStatus::ok
                                                       : PrinterStatus::io_error;
}

}  // namespace korvane
