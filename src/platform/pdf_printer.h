#pragma once
// Print to PDF: a printer destination that makes every print run (all its
// copies and labels) one PDF, kept as a file in a folder (--pdf-dir), handed
// to a command such as `lp` on its standard input (--pdf-spool), or both. The
// drawing is the second program's, korvane-preview: it is started beside this
// one, without a shell, as soon as the run holds a form, and gets the run's
// bytes as they are made, so a run of any length holds only a small buffer
// here; its standard output is the run's file, so this program never loads
// the drawing libraries.
//
// The file is written under a temporary name in the folder (in the system's
// temporary folder when only a command gets it) and appears under its own
// name only once it is complete: the document, its number and the date and
// time of the run's first byte ("INVOICE-1001-19900305-100000.pdf"), with
// "-2", "-3"... when that name is taken, never overwriting anything. A folder
// that is missing is made; one that cannot be written, or a preview program
// that is not there to run, refuse the run's first byte with an I/O error. A
// run that holds no form, such as a page of line feeds, makes no file and
// starts nothing. A preview or a command that fails (missing fonts, say) or
// cannot start fails the run it was given, an I/O error; one that does not
// end in time is stopped, and the run has timed out. A failed or cancelled
// run leaves no file and reaches no command.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ports.h"
#include "platform/print_job.h"
#include "stream/stream_layout.h"

namespace korvane {

// How long the preview program may keep a run waiting: for a byte, or for its end.
inline constexpr int preview_time_limit_ms = 60'000;

struct PdfDestination {
  std::optional<std::string> folder;                // files kept here
  std::optional<std::vector<std::string>> command;  // each PDF on its standard input
  Paper paper = Paper::letter;
  std::string preview;  // the path of korvane-preview
  int time_limit_ms = preview_time_limit_ms;
  int command_time_limit_ms = 10'000;
};

class PdfPrinter : public PrinterPort {
 public:
  // `family` is asked at the first byte of each run which printer's codes the
  // run holds.
  PdfPrinter(PdfDestination destination, ClockPort& clock, std::function<PrinterFamily()> family);
  // A run still open is cancelled.
  ~PdfPrinter() override;
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;

  void begin_run(const PrintRunTitle& title) override;
  PrinterStatus send(std::uint8_t byte) override;
  PrinterStatus end_run() override;
  void cancel_run() override;
  std::string failure() const override;
  bool hands_on_whole_runs() const override { return true; }

  // What became of the last preview or command that ended, for a report.
  const JobReport& last_job() const { return last_job_; }
  // The file the last complete run made in the folder, if it made one.
  const std::string& last_file() const { return last_file_; }

 private:
  bool open_run();
  PrinterStatus start_preview();
  PrinterStatus hand_on(std::string_view bytes);
  PrinterStatus keep_file();
  void drop_run();

  PdfDestination destination_;
  ClockPort& clock_;
  std::function<PrinterFamily()> family_;
  PrintRunTitle title_;
  // The run, from its first byte to its end:
  bool open_ = false;
  std::string date_time_;  // "19900305-100000", of the first byte
  std::string created_;    // "1990-03-05T10:00:00"
  PrinterFamily run_family_ = PrinterFamily::proprinter;
  std::unique_ptr<StreamLayout> pages_;  // counts the pages the run makes
  std::string buffer_;                   // bytes not yet handed to the preview
  std::unique_ptr<PrintJob> preview_;
  int folder_fd_ = -1;
  int file_fd_ = -1;
  std::string temp_;  // its name in the folder; empty when it has none
  JobReport last_job_;
  std::string job_name_;  // of the last job: korvane-preview or the command
  int job_limit_ms_ = 0;
  std::string failure_;  // what failed that was no job's, for a report
  std::string last_file_;
};

// "INVOICE-1001-19900305-100000.pdf" for the title and the moment, and with
// "-N" before ".pdf" for N above 1; a title with a file stem of its own is
// named by it alone. Only letters, digits and single dashes from the texts.
std::string pdf_file_name(const PrintRunTitle& title, const std::string& date_time, int n);

// "INVOICE 1001, Jane Doe": a PDF's title, in UTF-8.
std::string pdf_title(const PrintRunTitle& title);

}  // namespace korvane
