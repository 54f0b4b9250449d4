#pragma once
// A print run handed to another program, for the spooler and print to PDF.
// The program runs without a shell and gets the run's bytes on its standard
// input as they are made; its standard error is read for its first line (it
// never reaches the screen), and it gets SIGPIPE and SIGXFSZ back as the
// system gives them, whatever this program does with them. It is killed if
// this program dies first, so that it never takes a half run for a whole one.
#include <string>
#include <string_view>
#include <vector>

#include "base/ports.h"

namespace korvane {

struct PrintCommand {
  // argv[0] is a path; with `search_path`, a name without a slash is looked up on PATH.
  std::vector<std::string> argv;
  bool search_path = false;
  int input_fd = -1;   // its standard input; -1: a pipe that write() fills
  int output_fd = -1;  // its standard output; -1: nowhere
  int time_limit_ms = 10'000;
};

// What became of a job: the operator's status and, for a report, the
// system's own reasons.
struct JobReport {
  PrinterStatus status = PrinterStatus::ok;
  int start_errno = 0;            // why it could not be started; 0 when it was
  int exit_status = -1;           // its status when it exited by itself, else -1
  int signal = 0;                 // the signal that ended it, if one did
  std::string first_error_line;   // the first line it wrote to its standard error
};

// One running job. Started by the constructor; a job that cannot start has
// failed (an I/O error) and takes nothing.
class PrintJob {
 public:
  explicit PrintJob(PrintCommand command);
  // A job still running is cancelled.
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Hands on bytes of the run. An I/O error when the program has stopped
  // reading or ended; a time-out, after which it is stopped, when it takes no
  // byte within the time limit. After a failure every write fails alike.
  PrinterStatus write(std::string_view bytes);
  // The input is complete: ends it and waits for the program. ok when it
  // took everything and exited with status 0; an I/O error when it failed
  // or exited otherwise; a time-out, and it is stopped, when it does not end
  // within the time limit.
  JobReport finish();
  // The run was stopped: the program is killed before it can see the end of
  // its input, so a spooler never submits the job.
  void cancel();

  const JobReport& report() const { return report_; }

 private:
  void fail(PrinterStatus status);
  void drain_errors();
  bool reap(int wait_ms);

  PrintCommand command_;
  JobReport report_;
  int pid_ = -1;
  int input_ = -1;   // the write end of its standard input, when a pipe
  int errors_ = -1;  // the read end of its standard error
  bool error_line_done_ = false;
};

// The whole job at once: starts it, writes `bytes`, finishes it.
JobReport run_print_job(const PrintCommand& command, std::string_view bytes);

// A failed job as a report says it, with the first line of its error output:
// "ended with status 1: lp: no such printer", "cannot run it: No such file or
// directory", "timed out after 10 s, stopped".
std::string job_failure_text(const JobReport& report, int time_limit_ms);

// A time limit as a report says it: "10 s", "50 ms".
std::string time_limit_text(int ms);

}  // namespace korvane
