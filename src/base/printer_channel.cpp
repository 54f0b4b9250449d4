/*
 * Feeds the printer one byte at a time and turns a bad status into a RunError. Texts, numbers and
 * codes go through send_text to send_byte, which counts columns and wraps; the CR and LF of a line
 * end go straight to send_raw, so ending a line neither counts nor wraps again.
 */
#include "base/printer_channel.h"

#include <string>
#include <utility>

#include "base/errors.h"
#include "base/numbers.h"

namespace korvane {

int printer_error(PrinterStatus status) {
  switch (status) {
    case PrinterStatus::ok:
      return 0;
    case PrinterStatus::out_of_paper:
      return err::out_of_paper;
    case PrinterStatus::io_error:
      return err::device_io_error;
    case PrinterStatus::time_out:
      return err::device_timeout;
    case PrinterStatus::refused:
      return err::access_error;
  }
  return err::device_io_error;
}

namespace {

// The port's own account of the failure when it gives one.
void raise_for(PrinterStatus status, const PrinterPort& port, const char* what) {
  const int number = printer_error(status);
  if (number == 0) return;
  std::string detail = port.failure();
  throw RunError{number, detail.empty() ? std::string(what) : std::move(detail)};
}

}  // namespace

void PrinterChannel::send_raw(std::uint8_t byte) {
  raise_for(port_.send(byte), port_, "printer: byte not taken");
  // Reached only when the byte was taken, so a failed line feed is not counted; one sent inside a
  // text is.
  if (byte == '\n') ++paper_lines_;
}

void PrinterChannel::send_byte(std::uint8_t byte) {
  send_raw(byte);
  ++column_;
  // A wrap whose CR or LF fails leaves the column at 80, and >= lets the next byte ask for the
  // line end again.
  if (column_ >= line_width) end_line();
}

void PrinterChannel::send_text(std::string_view text) {
  const auto length = static_cast<int>(text.size());
  // From column 75 a 5-byte text stays and wraps after its last byte, while a 6-byte text starts a
  // new line.
  if (column_ + length > line_width && length <= line_width) end_line();
  for (char c : text) send_byte(static_cast<std::uint8_t>(c));
}

void PrinterChannel::send_number(float value) {
  send_text(plain_number(value));
}

std::uint8_t printer_code_byte(int code) {
  if (code < 0 || code > 255)
    throw RunError{err::illegal_function_call, "printer code " + std::to_string(code)};
  return static_cast<std::uint8_t>(code);
}

void PrinterChannel::send_code(int code) {
  const char byte = static_cast<char>(printer_code_byte(code));
  send_text(std::string_view(&byte, 1));
}

void PrinterChannel::tab_to(int n) {
  // n = 80 gives target 79 and n = 81 gives 0, so the padding never reaches the wrap.
  const int target = (n < 1 || n > 256) ? 0 : (n - 1) % line_width;
  if (column_ > target) end_line();
  while (column_ < target) send_byte(' ');
}

void PrinterChannel::end_line() {
  send_raw('\r');
  send_raw('\n');
  column_ = 0;
}

void PrinterChannel::blank_line() {
  send_text(" ");
  end_line();
}

void PrinterChannel::send_lf_run(int n) {
  if (n < 0) throw RunError{err::illegal_function_call, "line feeds " + std::to_string(n)};
  send_text(std::string(static_cast<std::size_t>(n), '\n'));
  end_line();
}

void PrinterChannel::end_run() {
  raise_for(port_.end_run(), port_, "printer: end of the run");
}

void PrinterChannel::abandon_run() noexcept {
  port_.cancel_run();
}

}  // namespace korvane
