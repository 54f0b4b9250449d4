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

}  // namespace

FilePrinter::FilePrinter(std::string path, Kind kind) : path_(std::move(path)), kind_(kind) {}

FilePrinter::~FilePrinter() {
  flush();
  close_file();
}

void FilePrinter::close_file() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

PrinterStatus FilePrinter::send(std::uint8_t byte) {
  if (unreported_ != PrinterStatus::ok) return std::exchange(unreported_, PrinterStatus::ok);
  if (fd_ < 0) {
    // A device must already be there: creating a plain file in its place
    // would swallow the printout.
    const int flags =
        kind_ == Kind::file ? O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC : O_WRONLY | O_CLOEXEC;
    fd_ = ::open(path_.c_str(), flags, 0666);
    if (fd_ < 0) return PrinterStatus::io_error;
  }
  buffer_ += static_cast<char>(byte);
  if (byte == '\n' || buffer_.size() >= buffer_limit) return flush();
  return PrinterStatus::ok;
}

PrinterStatus FilePrinter::flush() {
  if (buffer_.empty() || fd_ < 0) return PrinterStatus::ok;
  const int e = write_all(fd_, buffer_.data(), buffer_.size());
  buffer_.clear();
  if (e == 0) return PrinterStatus::ok;
  close_file();
  if (kind_ == Kind::device && e == ENOSPC)
    return PrinterStatus::out_of_paper;  // the lp driver's way
  if (e == ETIMEDOUT || e == EAGAIN) return PrinterStatus::time_out;
  return PrinterStatus::io_error;
}

void FilePrinter::end_run() {
  const PrinterStatus status = flush();
  if (status != PrinterStatus::ok) unreported_ = status;
  close_file();
}

SpoolerPrinter::SpoolerPrinter(std::vector<std::string> argv) : argv_(std::move(argv)) {}

PrinterStatus SpoolerPrinter::send(std::uint8_t byte) {
  if (unreported_ != PrinterStatus::ok) return std::exchange(unreported_, PrinterStatus::ok);
  job_ += static_cast<char>(byte);
  return PrinterStatus::ok;
}

namespace {

// Runs argv with `job` on its standard input; true when all of it was taken
// and the command ended with status 0.
bool run_job(const std::vector<std::string>& argv, const std::string& job) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    return false;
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

  // A command that stops reading must not kill the program with SIGPIPE.
  sigset_t pipe_set, old_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipe_set, &old_set);
  const bool written = write_all(pipe_fds[1], job.data(), job.size()) == 0;
  ::close(pipe_fds[1]);
  if (!written) {
    const timespec no_wait{0, 0};
    sigtimedwait(&pipe_set, nullptr, &no_wait);
  }
  sigprocmask(SIG_SETMASK, &old_set, nullptr);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void SpoolerPrinter::end_run() {
  if (job_.empty()) return;
  if (!run_job(argv_, job_)) unreported_ = PrinterStatus::io_error;
  job_.clear();
}

std::unique_ptr<PrinterPort> printer_for_path(const std::string& path) {
  struct stat st {};
  const bool device =
      (::stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))) ||
      path.starts_with("/dev/");
  return std::make_unique<FilePrinter>(
      path, device ? FilePrinter::Kind::device : FilePrinter::Kind::file);
}

}  // namespace korvane
