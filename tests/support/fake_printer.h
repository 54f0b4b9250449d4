#pragma once
// The printer of the tests: it takes the bytes it is sent, counts the print
// runs, and can be made to fail from a given byte on, with the statuses a real
// printer reports (out of paper, I/O error, time-out).
//
// Bytes are counted from 1 over everything sent since the printer was made,
// across runs, whether taken or refused. A refused byte is not printed: `bytes`
// holds only what the printer took. The end of a run can fail too, as a
// spooler's job or a last flush does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ports.h"

namespace korvane::testing {

class FakePrinter : public PrinterPort {
 public:
  enum class Span {
    from_then_on,  // byte n and every byte after it fail, until clear_fault()
    once,          // only byte n fails; the printer then takes bytes again
  };

  // Byte `byte_number` (from 1) reports `status` instead of being printed.
  void fail_at(std::size_t byte_number, PrinterStatus status, Span span = Span::from_then_on);
  void clear_fault();
  // The next end of a run reports `status` (its bytes still count as a run).
  void fail_next_run_end(PrinterStatus status);
  // As a spooler or a PDF: a run reaches paper only when it ends well.
  void hand_on_whole_runs() { whole_runs_ = true; }
  bool hands_on_whole_runs() const override { return whole_runs_; }

  void begin_run(const PrintRunTitle& title) override { titles_.push_back(title); }
  PrinterStatus send(std::uint8_t byte) override;
  PrinterStatus end_run() override;
  // A cancelled run counts as a run; its end reports nothing.
  void cancel_run() override;

  // What the printer took, all runs together.
  const std::string& bytes() const { return bytes_; }
  // Print runs ended so far.
  int runs() const { return static_cast<int>(run_ends_.size()); }
  // What the printer took in run `index` (from 0) of those ended.
  std::string run_bytes(int index) const;
  // Whether run `index` (from 0) of those ended was cancelled.
  bool cancelled(int index) const;
  // The title of every run begun, in order.
  const std::vector<PrintRunTitle>& titles() const { return titles_; }
  // Bytes sent so far, refused ones included.
  std::size_t sent() const { return sent_; }

 private:
  std::string bytes_;
  std::vector<std::size_t> run_ends_;  // size of bytes_ at the end of each run
  std::vector<bool> cancelled_;        // one per run ended
  std::vector<PrintRunTitle> titles_;
  std::size_t sent_ = 0;
  std::size_t fail_from_ = 0;  // 0: no fault
  PrinterStatus fail_status_ = PrinterStatus::ok;
  Span fail_span_ = Span::from_then_on;
  PrinterStatus run_end_status_ = PrinterStatus::ok;
  bool whole_runs_ = false;
};

}  // namespace korvane::testing
