#include "platform/printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "platform/write_all.h"

namespace korvane {

namespace {

constexpr std::size_t buffer_limit = 4096;

// What a failed open or write of a device means to the operator. write_all
// gives EAGAIN once the time limit is used up.
PrinterStatus device_status(int e) {
  if (e == ENOSPC) return PrinterStatus::out_of_paper;  // the lp drivers' way
  if (e == EAGAIN || e == EWOULDBLOCK || e == ETIMEDOUT) return PrinterStatus::time_out;
  return PrinterStatus::io_error;
}

}  // namespace

FilePrinter::FilePrinter(std::string path, Kind kind, int time_limit_ms)
    : path_(std::move(path)), kind_(kind), time_limit_ms_(time_limit_ms) {}

FilePrinter::~FilePrinter() {
  flush();
  close_file();
}

void FilePrinter::close_file() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

PrinterStatus FilePrinter::open_file() {
  // A device must already be there: creating a plain file in its place would
  // swallow the printout. It is opened without blocking, so that a printer
  // that is off (or a pipe nobody reads) cannot hold the terminal.
  const int flags = kind_ == Kind::file ? O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC
                                        : O_WRONLY | O_NONBLOCK | O_CLOEXEC;
  fd_ = ::open(path_.c_str(), flags, 0666);
  if (fd_ >= 0) return PrinterStatus::ok;
  return kind_ == Kind::device ? device_status(errno) : PrinterStatus::io_error;
}

PrinterStatus FilePrinter::send(std::uint8_t byte) {
  if (fd_ < 0) {
    if (const PrinterStatus s = open_file(); s != PrinterStatus::ok) return s;
  }
  buffer_ += static_cast<char>(byte);
  if (byte == '\n' || buffer_.size() >= buffer_limit) return flush();
  return PrinterStatus::ok;
}

PrinterStatus FilePrinter::flush() {
  if (buffer_.empty() || fd_ < 0) return PrinterStatus::ok;
  const int wait_ms = kind_ == Kind::device ? time_limit_ms_ : 0;
  const int e = write_all(fd_, buffer_.data(), buffer_.size(), wait_ms);
  buffer_.clear();
  if (e == 0) return PrinterStatus::ok;
  close_file();
  // A full disk is no paper to put in: for a file every failure is an I/O error.
  return kind_ == Kind::device ? device_status(e) : PrinterStatus::io_error;
}

PrinterStatus FilePrinter::end_run() {
  const PrinterStatus status = flush();
  close_file();
  return status;
}

SpoolerPrinter::SpoolerPrinter(std::vector<std::string> argv, int time_limit_ms)
    : argv_(std::move(argv)), time_limit_ms_(time_limit_ms) {}

PrinterStatus SpoolerPrinter::send(std::uint8_t byte) {
  job_ += static_cast<char>(byte);
  return PrinterStatus::ok;
}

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

// Runs argv with `job` on its standard input.
PrinterStatus run_job(const std::vector<std::string>& argv, const std::string& job,
                      int time_limit_ms) {
  if (argv.empty()) return PrinterStatus::io_error;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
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
    // The command gets the usual course of these two, whatever this program does with them.
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    const int null_fd = ::open("/dev/null", O_WRONLY);
    ::dup2(pipe_fds[0], 0);
    if (null_fd >= 0) {
      ::dup2(null_fd, 1);
      ::dup2(null_fd, 2);
    }
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(pipe_fds[0]);
  const std::int64_t deadline_ms = monotonic_ms() + time_limit_ms;

  // A command that stops reading must not kill the program with SIGPIPE.
  sigset_t pipe_set, old_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipe_set, &old_set);
  ::fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
  const int e = write_all(pipe_fds[1], job.data(), job.size(), time_limit_ms);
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

}  // namespace

PrinterStatus SpoolerPrinter::end_run() {
  if (job_.empty()) return PrinterStatus::ok;
  const std::string job = std::exchange(job_, {});
  return run_job(argv_, job, time_limit_ms_);
}

std::unique_ptr<PrinterPort> printer_for_path(const std::string& path) {
  struct stat st {};
  const bool device = (::stat(path.c_str(), &st) == 0 &&
                       (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode))) ||
                      path.starts_with("/dev/");
  return std::make_unique<FilePrinter>(
      path, device ? FilePrinter::Kind::device : FilePrinter::Kind::file);
}

}  // namespace korvane
