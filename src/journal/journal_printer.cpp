#include "journal/journal_printer.h"

#include <utility>

namespace korvane {

void JournalPrinter::record_into(Journal& journal, RunId run) {
  journal_ = &journal;
  run_ = run;
  piece_.clear();
  copies_ = 0;
}

void JournalPrinter::store(std::string_view bytes) {
  try {
    journal_->add_run_bytes(run_, bytes, copies_);
  } catch (...) {
    // Nothing more goes out; the run ends with the disk's error.
    journal_ = nullptr;
    throw;
  }
}

void JournalPrinter::copy_completed(double copies) {
  if (!journal_) return;
  copies_ = copies;
  // The count alone: the piece goes on filling, so a copy costs one small
  // commit, not a piece of its own.
  store({});
}

std::string JournalPrinter::finish() {
  journal_ = nullptr;
  return std::exchange(piece_, std::string());
}

PrinterStatus JournalPrinter::send(std::uint8_t byte) {
  if (!journal_) return port_.send(byte);
  if (piece_.size() >= piece_size) {
    store(piece_);
    piece_.clear();
  }
  const PrinterStatus status = port_.send(byte);
  // A byte the printer refused was not printed.
  if (status == PrinterStatus::ok) piece_.push_back(static_cast<char>(byte));
  return status;
}

}  // namespace korvane
