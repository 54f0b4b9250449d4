#include "platform/print_job.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>

#include "platform/write_all.h"

namespace korvane {

namespace {

std::int64_t monotonic_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The first line a program writes to its standard error, for the report of
// its failure; the rest is read and dropped, so that it never fills the pipe.
class FirstLine {
 public:
  static constexpr std::size_t most = 200;

  // Takes what is waiting on the non-blocking `fd`, never waiting itself.
  void take(int fd) {
    char chunk[4096];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      for (ssize_t i = 0; i < n && !done_; ++i) {
        if (chunk[i] == '\n' || line_.size() >= most)
          done_ = true;
        else
          line_ += chunk[i];
      }
    }
  }
  const std::string& text() const { return line_; }

 private:
  std::string line_;
  bool done_ = false;
};

// Waits for `pid` until `deadline_ms`, reading its standard error meanwhile;
// true with its exit status when it has ended by then.
bool wait_for_exit(pid_t pid, std::int64_t deadline_ms, int& status, int err_fd,
                   FirstLine& first) {
  const timespec pause{0, 10'000'000};
  for (;;) {
    first.take(err_fd);
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      first.take(err_fd);
      return true;
    }
    if (r < 0 && errno != EINTR) return false;
    if (monotonic_ms() >= deadline_ms) return false;
    ::nanosleep(&pause, nullptr);
  }
}

std::string how_it_ended(int status) {
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "ended with status " + std::to_string(WEXITSTATUS(status));
}

void tell(std::string* failure, std::string text, const FirstLine& first) {
  if (!failure) return;
  if (!first.text().empty()) text += ": " + first.text();
  *failure = std::move(text);
}

}  // namespace

std::string time_limit_text(int ms) {
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

PrinterStatus run_print_job(const PrintJob& job, std::string_view bytes, std::string* failure) {
  const FirstLine none;
  if (job.argv.empty()) {
    tell(failure, "no command", none);
    return PrinterStatus::io_error;
  }
  std::vector<char*> args;
  for (const std::string& a : job.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int pipe_fds[2];
  int err_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    tell(failure, std::string("pipe: ") + std::strerror(errno), none);
    return PrinterStatus::io_error;
  }
  if (::pipe2(err_fds, O_CLOEXEC) != 0) {
    tell(failure, std::string("pipe: ") + std::strerror(errno), none);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return PrinterStatus::io_error;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    tell(failure, std::string("fork: ") + std::strerror(errno), none);
    for (int fd : {pipe_fds[0], pipe_fds[1], err_fds[0], err_fds[1]}) ::close(fd);
    return PrinterStatus::io_error;
  }
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    const int null_fd = ::open("/dev/null", O_WRONLY);
    ::dup2(pipe_fds[0], 0);
    ::dup2(job.output_fd >= 0 ? job.output_fd : null_fd, 1);
    ::dup2(err_fds[1], 2);
    if (job.search_path)
      ::execvp(args[0], args.data());
    else
      ::execv(args[0], args.data());
    // The reason goes where the parent reads the first line of the error output.
    const char* reason = std::strerror(errno);
    const char lead[] = "cannot run it: ";
    if (::write(2, lead, sizeof lead - 1) >= 0 && ::write(2, reason, std::strlen(reason)) >= 0) {
    }
    ::_exit(127);
  }
  ::close(pipe_fds[0]);
  ::close(err_fds[1]);
  ::fcntl(err_fds[0], F_SETFL, O_NONBLOCK);
  FirstLine first;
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
  const bool ended = e != EAGAIN && wait_for_exit(pid, deadline_ms, status, err_fds[0], first);
  const std::string seconds = time_limit_text(job.time_limit_ms);
  if (!ended) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    first.take(err_fds[0]);
    ::close(err_fds[0]);
    tell(failure,
         e == EAGAIN ? "took no byte for " + seconds + ", stopped"
                     : "did not end within " + seconds + ", stopped",
         first);
    return PrinterStatus::time_out;
  }
  ::close(err_fds[0]);
  const bool exit_ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (e != 0) {
    tell(failure, "stopped reading (" + std::string(std::strerror(e)) + "), " + how_it_ended(status),
         first);
    return PrinterStatus::io_error;
  }
  if (exit_ok) return PrinterStatus::ok;
  tell(failure, how_it_ended(status), first);
  return PrinterStatus::io_error;
}

}  // namespace korvane
