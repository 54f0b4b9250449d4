#pragma once
// A print run handed to another program, for the spooler and print to PDF.
// The program runs without a shell, the run's bytes go to its standard input,
// its standard error is read back (it cannot disturb the screen), and it gets
// SIGPIPE and SIGXFSZ back as the system gives them, whatever this program
// does with them.
#include <string>
#include <string_view>
#include <vector>

#include "console/ports.h"

namespace korvane {

struct PrintJob {
  // argv[0] is a path; with `search_path`, a name without a slash is looked up on PATH.
  std::vector<std::string> argv;
  bool search_path = false;
  int output_fd = -1;  // its standard output; -1: nowhere
  int time_limit_ms = 10'000;
};

// Runs the job's program with `bytes` on its standard input. ok when it took
// them all and ended with status 0; an I/O error when it cannot start, stops
// reading or ends otherwise; a time-out, after which it is stopped, when it
// takes no byte or does not end within the time limit. For a failure,
// `failure` (when given) gets how it ended and the first line the program
// wrote to its standard error: "ended with status 1: lp: no such printer".
PrinterStatus run_print_job(const PrintJob& job, std::string_view bytes,
                            std::string* failure = nullptr);

// A time limit as a report says it: "10 s", "50 ms".
std::string time_limit_text(int ms);

}  // namespace korvane
