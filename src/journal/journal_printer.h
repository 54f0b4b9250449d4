#pragma once
// The printer port the program prints through: every byte goes on to the
// real port, and while a run is being recorded it is kept for the journal
// too, stored in pieces of at most `piece_size` bytes as the run goes, so a
// run of any length holds no more than one piece in memory. Each copy's end
// stores the count of complete copies, which every piece carries too.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ports.h"
#include "journal/journal.h"

namespace korvane {

class JournalPrinter final : public PrinterPort {
 public:
  static constexpr std::size_t piece_size = 32 * 1024;

  explicit JournalPrinter(PrinterPort& port) : port_(port) {}

  // The bytes from now on are the run's.
  void record_into(Journal& journal, RunId run);
  // `copies` copies of the run went out whole: the count is stored before
  // the next byte goes on, so that a run cut short keeps the copies it put
  // on paper. A journal that cannot take it stops the run (RunError with
  // the disk's number), as a full piece does.
  void copy_completed(double copies);
  // The run's last bytes, not yet stored; recording stops.
  std::string finish();
  bool recording() const { return journal_ != nullptr; }

  // A full piece is stored before the next byte goes on, so a journal that
  // cannot take it stops the run there (RunError with the disk's number).
  // A byte the printer refuses is not kept: the journal holds what it took.
  PrinterStatus send(std::uint8_t byte) override;
  void begin_run(const PrintRunTitle& title) override { port_.begin_run(title); }
  PrinterStatus end_run() override { return port_.end_run(); }
  void cancel_run() override { port_.cancel_run(); }
  std::string failure() const override { return port_.failure(); }
  bool hands_on_whole_runs() const override { return port_.hands_on_whole_runs(); }

 private:
  PrinterPort& port_;
  Journal* journal_ = nullptr;
  RunId run_ = 0;
  std::string piece_;
  double copies_ = 0;  // complete so far, stored with every piece

  void store(std::string_view bytes);
};

}  // namespace korvane
