/*
 * A program is started with fork and exec, fed through a non-blocking pipe, and its end and first
 * error line are gathered in report_. The constructor leaves either a running child or a failed
 * report; write() may then be called repeatedly, and finish() or cancel() ends the run. reap()
 * does the waiting and sets pid_ to -1, which the other methods test so that a finished process is
 * not killed or waited for again. The error pipe is drained during timed waits, so the child does
 * not stall on its complaints while this side waits for it.
 */
#include "platform/print_job.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <utility>

namespace korvane {

namespace {

// The first line of a program's complaints is kept up to this length.
constexpr std::size_t error_line_limit = 200;

// The monotonic clock keeps time limits unaffected by changes to the system time. 2 s and
// 500,000,000 ns give 2500.
std::int64_t monotonic_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// SIGPIPE held back while a pipe is written: a program that stops reading
// gives EPIPE, never this program's end.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipe_set_);
    sigaddset(&pipe_set_, SIGPIPE);
    sigprocmask(SIG_BLOCK, &pipe_set_, &old_set_);
  }
  ~PipeSignalHeld() {
    const timespec no_wait{0, 0};
    // A SIGPIPE raised while blocked stays pending, so it is taken away here before the old mask
    // returns; otherwise it would be delivered at that moment. The zero timeout ends the loop as
    // soon as none is left.
    while (sigtimedwait(&pipe_set_, nullptr, &no_wait) > 0) {
    }
    sigprocmask(SIG_SETMASK, &old_set_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

 private:
  sigset_t pipe_set_{}, old_set_{};
};

}  // namespace

PrintJob::PrintJob(PrintCommand command) : command_(std::move(command)) {
  if (command_.argv.empty()) {
    report_.start_errno = ENOENT;
    report_.status = PrinterStatus::io_error;
    return;
  }
  // The pointers refer to the strings in command_, which must stay unchanged until the exec. The
  // list is built before the fork so that the child need not allocate, and exec needs the null at
  // its end.
  std::vector<char*> args;
  for (const std::string& a : command_.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // -1 marks an end that was not opened, so the clean-up below can pass over it whichever pipe2()
  // call failed.
  int in_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1}, exec_pipe[2] = {-1, -1};
  const bool piped = command_.input_fd < 0;
  if ((piped && ::pipe2(in_pipe, O_CLOEXEC) != 0) || ::pipe2(err_pipe, O_CLOEXEC) != 0 ||
      ::pipe2(exec_pipe, O_CLOEXEC) != 0) {
    report_.start_errno = errno;
    report_.status = PrinterStatus::io_error;
    for (int* fd : {&in_pipe[0], &in_pipe[1], &err_pipe[0], &err_pipe[1], &exec_pipe[0],
                    &exec_pipe[1]})
      close_fd(*fd);
    return;
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Killed with this program, so that a half run never looks complete to it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl() took effect, no death signal would come; a changed parent
    // id shows that.
    if (::getppid() != parent) ::_exit(127);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    // A signal mask survives exec, so the program would otherwise inherit whatever is blocked
    // here.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The copies made by dup2() lose the close-on-exec flag, so 0, 1 and 2 reach the program while
    // the original pipe ends close at the exec.
    const int null_fd = ::open("/dev/null", O_RDWR);
    ::dup2(piped ? in_pipe[0] : command_.input_fd, 0);
    ::dup2(command_.output_fd >= 0 ? command_.output_fd : null_fd, 1);
    ::dup2(err_pipe[1], 2);
    if (command_.search_path)
      ::execvp(args[0], args.data());
    else
      ::execv(args[0], args.data());
    // Reached only when the exec failed. The number goes to the waiting parent, and _exit() keeps
    // the child from writing out the parent's buffered output a second time.
    const int e = errno;
    [[maybe_unused]] const ssize_t n = ::write(exec_pipe[1], &e, sizeof e);
    ::_exit(127);
  }
  // The child's ends must be closed here: a write end still open in this process would keep the
  // reads on the error and exec pipes from ever seeing their end.
  close_fd(in_pipe[0]);
  close_fd(err_pipe[1]);
  close_fd(exec_pipe[1]);
  if (pid < 0) {
    report_.start_errno = errno;
    report_.status = PrinterStatus::io_error;
    close_fd(in_pipe[1]);
    close_fd(err_pipe[0]);
    close_fd(exec_pipe[0]);
    return;
  }
  pid_ = pid;
  input_ = in_pipe[1];
  errors_ = err_pipe[0];
  // The exec closes this pipe; a program that could not be started says why.
  int e = 0;
  ssize_t n = 0;
  do n = ::read(exec_pipe[0], &e, sizeof e);
  while (n < 0 && errno == EINTR);
  close_fd(exec_pipe[0]);
  // A full number means the exec failed; a started program gives 0 bytes. The child still has to
  // be reaped, and its 127 is then replaced by -1 because it is not the program's own status.
  if (n == sizeof e) {
    report_.start_errno = e;
    reap(-1);
    report_.exit_status = -1;
    report_.status = PrinterStatus::io_error;
    close_fd(input_);
    close_fd(errors_);
    return;
  }
  // Only this side's ends become non-blocking, so write() can keep a deadline while the program
  // still sees an ordinary blocking input.
  if (input_ >= 0) ::fcntl(input_, F_SETFL, O_NONBLOCK);
  ::fcntl(errors_, F_SETFL, O_NONBLOCK);
}

PrintJob::~PrintJob() {
  if (pid_ > 0) cancel();
  close_fd(input_);
  close_fd(errors_);
}

// Reading goes on after the first line is complete and the rest is thrown away, since a full pipe
// would block the program.
void PrintJob::drain_errors() {
  char chunk[4096];
  while (errors_ >= 0) {
    const ssize_t n = ::read(errors_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return;  // nothing more for now
    if (n == 0) {
      close_fd(errors_);
      return;
    }
    for (ssize_t i = 0; i < n && !error_line_done_; ++i) {
      if (chunk[i] == '\n' || report_.first_error_line.size() >= error_line_limit)
        error_line_done_ = true;
      else
        report_.first_error_line += chunk[i];
    }
  }
}

// Waits for the program to end, `wait_ms` at most (-1: as long as it takes);
// true, with its status in the report, when it has.
bool PrintJob::reap(int wait_ms) {
  // With -1 this deadline goes unused, because waitpid() then blocks and does not return 0.
  const std::int64_t deadline = monotonic_ms() + wait_ms;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, wait_ms < 0 ? 0 : WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      // An end by signal leaves exit_status at -1, which finish() also counts as a failure.
      if (WIFEXITED(status)) report_.exit_status = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) report_.signal = WTERMSIG(status);
      drain_errors();
      return true;
    }
    if (r < 0 && errno != EINTR) {
      // There is nothing left to wait for, so the child counts as ended with its status unknown.
      pid_ = -1;
      return true;
    }
    if (r < 0) continue;
    // The wait goes in slices of 10 ms at most, since poll() wakes for error output but not for
    // the child's end. waitpid() runs before this test, so even a limit of 0 checks once.
    const std::int64_t left = deadline - monotonic_ms();
    if (left <= 0) return false;
    // Its complaints are read meanwhile, so that it never blocks on them.
    pollfd fd{errors_, POLLIN, 0};
    if (errors_ >= 0 && ::poll(&fd, 1, static_cast<int>(std::min<std::int64_t>(left, 10))) > 0)
      drain_errors();
    else if (errors_ < 0)
      ::poll(nullptr, 0, static_cast<int>(std::min<std::int64_t>(left, 10)));
  }
}

void PrintJob::fail(PrinterStatus status) {
  report_.status = status;
  if (pid_ <= 0) return;
  if (status == PrinterStatus::time_out) {
    ::kill(pid_, SIGKILL);
    reap(-1);
  } else {
    // It stopped reading: its own status says why, if it ends in time.
    close_fd(input_);
    if (!reap(command_.time_limit_ms)) {
      ::kill(pid_, SIGKILL);
      reap(-1);
    }
  }
  close_fd(input_);
}

PrinterStatus PrintJob::write(std::string_view bytes) {
  if (report_.status != PrinterStatus::ok || bytes.empty()) return report_.status;
  if (input_ < 0) {
    fail(PrinterStatus::io_error);
    return report_.status;
  }
  const PipeSignalHeld held;
  std::int64_t deadline = monotonic_ms() + command_.time_limit_ms;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(input_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      // The limit applies to each step forward, not to the whole call: with 10 s, a program that
      // takes some bytes every 9 s never times out.
      deadline = monotonic_ms() + command_.time_limit_ms;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const std::int64_t left = deadline - monotonic_ms();
      if (left <= 0) {
        fail(PrinterStatus::time_out);
        return report_.status;
      }
      // Both pipes are watched, because a program blocked on writing its complaints would never
      // get round to reading its input.
      pollfd fds[2] = {{input_, POLLOUT, 0}, {errors_, POLLIN, 0}};
      ::poll(fds, errors_ >= 0 ? 2 : 1, static_cast<int>(std::min<std::int64_t>(left, 1000)));
      if (errors_ >= 0 && fds[1].revents != 0) drain_errors();
      continue;
    }
    fail(PrinterStatus::io_error);
    return report_.status;
  }
  drain_errors();
  return PrinterStatus::ok;
}

JobReport PrintJob::finish() {
  // Closing the input is what tells the program that the run is complete, so it must come before
  // the wait.
  close_fd(input_);
  if (pid_ > 0) {
    if (!reap(command_.time_limit_ms)) {
      ::kill(pid_, SIGKILL);
      reap(-1);
      report_.status = PrinterStatus::time_out;
    } else if (report_.status == PrinterStatus::ok && report_.exit_status != 0) {
      report_.status = PrinterStatus::io_error;
    }
  }
  close_fd(errors_);
  return report_;
}

void PrintJob::cancel() {
  // Killed first: with its input still open it cannot take the run as whole.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    reap(-1);
  }
  close_fd(input_);
  close_fd(errors_);
}

JobReport run_print_job(const PrintCommand& command, std::string_view bytes) {
  PrintJob job(command);
  // The result can be dropped: a failure stays in the report that finish() returns.
  job.write(bytes);
  return job.finish();
}

std::string time_limit_text(int ms) {
  // 10000 gives "10 s", while 1500 gives "1500 ms".
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// The order of the tests matters. A job stopped for its time limit was killed, so testing the
// signal first would call it "ended by signal 9". The last text covers a program that exited with
// status 0 although a write to it had failed.
std::string job_failure_text(const JobReport& report, int time_limit_ms) {
  std::string text;
  if (report.start_errno != 0)
    text = std::string("cannot run it: ") + std::strerror(report.start_errno);
  else if (report.status == PrinterStatus::time_out)
    text = "timed out after " + time_limit_text(time_limit_ms) + ", stopped";
  else if (report.exit_status > 0)
    text = "ended with status " + std::to_string(report.exit_status);
  else if (report.signal != 0)
    text = "ended by signal " + std::to_string(report.signal);
  else
    text = "stopped reading its input";
  if (!report.first_error_line.empty()) text += ": " + report.first_error_line;
  return text;
}

}  // namespace korvane
