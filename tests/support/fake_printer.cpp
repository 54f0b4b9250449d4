/*
 * Faults are placed by the count of bytes sent, while runs are cut from the bytes taken. Each run
 * end, normal or cancelled, records the current length of bytes_. A run is the stretch between two
 * neighbouring lengths.
 */
#include "support/fake_printer.h"

#include <stdexcept>
#include <utility>

namespace korvane::testing {

void FakePrinter::fail_at(std::size_t byte_number, PrinterStatus status, Span span) {
  if (byte_number == 0 || status == PrinterStatus::ok)
    throw std::invalid_argument("a printer fault needs a byte from 1 and a failing status");
  fail_from_ = byte_number;
  fail_status_ = status;
  fail_span_ = span;
}

void FakePrinter::clear_fault() {
  fail_from_ = 0;
}

PrinterStatus FakePrinter::send(std::uint8_t byte) {
  ++sent_;
  if (fail_from_ != 0 && sent_ >= fail_from_) {
    // After a once fault at byte 3, sending the refused byte again makes it byte 4, which is
    // taken.
    if (fail_span_ == Span::from_then_on || sent_ == fail_from_) return fail_status_;
  }
  bytes_ += static_cast<char>(byte);
  return PrinterStatus::ok;
}

void FakePrinter::fail_next_run_end(PrinterStatus status) {
  run_end_status_ = status;
}

PrinterStatus FakePrinter::end_run() {
  run_ends_.push_back(bytes_.size());
  cancelled_.push_back(false);
  // The status goes back to ok as it is returned; cancel_run() leaves it waiting for the next
  // end_run().
  return std::exchange(run_end_status_, PrinterStatus::ok);
}

void FakePrinter::cancel_run() {
  run_ends_.push_back(bytes_.size());
  cancelled_.push_back(true);
}

bool FakePrinter::cancelled(int index) const {
  if (index < 0 || index >= runs())
    throw std::out_of_range("no print run " + std::to_string(index));
  return cancelled_[static_cast<std::size_t>(index)];
}

std::string FakePrinter::run_bytes(int index) const {
  if (index < 0 || index >= runs())
    throw std::out_of_range("no print run " + std::to_string(index));
  // With ends at 5 and 9, run 1 starts at 5 and has 4 bytes.
  const std::size_t start = index == 0 ? 0 : run_ends_[static_cast<std::size_t>(index) - 1];
  return bytes_.substr(start, run_ends_[static_cast<std::size_t>(index)] - start);
}

}  // namespace korvane::testing
