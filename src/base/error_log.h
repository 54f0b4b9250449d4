#pragma once
// The error log: every error the handler reports is kept as one line, so that
// whoever mends the machine learns more than the number row 25 shows. The
// program says what it was doing; the error carries the file, device or
// command concerned and the system's own reason from where it was raised.
#include <string>
#include <string_view>

namespace korvane {

// What the handler knows of an error it reports.
struct ErrorReport {
  int number = 0;
  std::string_view doing;   // what the operator was doing: "Print Sheet", "start-up"
  std::string_view detail;  // RunError::detail: what failed and why, as the raise site said
};

class ErrorLog {
 public:
  virtual ~ErrorLog() = default;
  // Adds the report's line. Never throws: a log that cannot be written is
  // left unwritten, and the error is reported on the screen all the same.
  virtual void record(const ErrorReport& report) noexcept = 0;
};

// The log line for `report` made at `iso_time`, with its line end:
//   2026-12-25T17:30:04+0000 error 57 during Print Sheet: spooler lp: ended with status 1
// A detail's line ends and control codes become blanks, so a report is always
// one line, and passwords are masked (mask_passwords).
std::string error_log_line(std::string_view iso_time, const ErrorReport& report);

// `text` with every password it might hold replaced by "***": the value of a
// connection string's password keyword (password=secret, password = 'a b'),
// and the password of a URI (postgresql://user:secret@host). A log must never
// keep one, whoever put it into an error's detail.
std::string mask_passwords(std::string_view text);

}  // namespace korvane
