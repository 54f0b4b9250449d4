#pragma once
// The one way to the printer: bytes out through the printer port, the print
// column counted, text placed at columns, lines ended, and long output
// wrapped at 80 columns. The page layouts rely on its column rules; it knows
// nothing of pages.
//
// Column count: bytes sent since the last line end, every byte alike (letters,
// spaces, line feeds, ESC and other codes), so a line of at most 79 bytes is
// never wrapped. It outlives print runs: a run that failed leaves it where the
// last byte taken put it, and the next line end brings it back to 0.
//
// Every byte's status is tested as it is sent: out of paper raises RunError
// 27, an I/O error 57, a time-out 24, a refused destination 75, each with the
// port's account of it as the detail, and the column keeps the value it had
// before the byte that failed.
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "base/ports.h"

namespace korvane {

class PrinterChannel {
 public:
  static constexpr int line_width = 80;

  explicit PrinterChannel(PrinterPort& port) : port_(port) {}

  // Fit rule: a text of up to 80 bytes that would pass column 80 starts on a
  // new line; a longer one starts where the head stands. Wrap rule: when the
  // count reaches 80 a line end follows at once.
  void send_text(std::string_view text);
  // The plain number form (" 12 ", "-3 ") as one text.
  void send_number(float value);
  // A printer code as a one-byte text; RunError 5 for a code outside 0 to
  // 255, before anything is sent.
  void send_code(int code);
  // Spaces up to column n (1-based, taken modulo 80; 0 and above 256 mean
  // column 1), after a line end when the head is already past it.
  void tab_to(int n);
  // CR LF; the count becomes 0.
  void end_line();
  // A space and the line end: a page's empty line is never a bare line end.
  void blank_line();
  // n line feeds as one text, then a line end: the paper moves n + 1 lines.
  // RunError 5 for n below 0.
  void send_lf_run(int n);

  int column() const { return column_; }
  // The line feeds the printer took so far, the lines the paper moved: a
  // page that needs to end on a form's last line counts what it took.
  long paper_lines() const { return paper_lines_; }

  // A print run of `title` starts.
  void begin_run(const PrintRunTitle& title) { port_.begin_run(title); }
  // The print run is over: the port hands it on. Raises the failure of doing
  // so (27, 57, 24) in this run.
  void end_run();
  // The operator stopped the run: the port drops what it has not handed on.
  void cancel_run() noexcept { port_.cancel_run(); }
  // The run is over after a failure already raised: it is cancelled as a
  // stopped one is, so a spooler or a PDF never gets half a job; a printer
  // keeps what it printed. A further failure is not reported over the first.
  void abandon_run() noexcept;

 private:
  void send_byte(std::uint8_t byte);
  void send_raw(std::uint8_t byte);

  PrinterPort& port_;
  int column_ = 0;
  long paper_lines_ = 0;
};

// A printer code as the byte it becomes; RunError 5 outside 0 to 255.
std::uint8_t printer_code_byte(int code);

// The error number the operator sees for a printer status; 0 for ok.
int printer_error(PrinterStatus status);

// How a print run's body ended: the whole run sent, or stopped by the operator.
enum class RunEnd { complete, stopped };

// One print run of `title`: `body` sends it, and the run is ended on every way
// out; a body that gives RunEnd::stopped has its run cancelled. A failure of
// the end itself is raised when the body succeeded.
template <typename Body>
void in_print_run(PrinterChannel& channel, const PrintRunTitle& title, Body&& body) {
  channel.begin_run(title);
  RunEnd end = RunEnd::complete;
  try {
    if constexpr (std::is_same_v<decltype(body()), RunEnd>)
      end = body();
    else
      body();
  } catch (...) {
    channel.abandon_run();
    throw;
  }
  if (end == RunEnd::stopped)
    channel.cancel_run();
  else
    channel.end_run();
}

}  // namespace korvane
