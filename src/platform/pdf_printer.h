#pragma once
// Print to PDF: a printer destination that makes every print run (all its
// copies and labels) one PDF file in a folder. The drawing is the second
// program's, korvane-preview: at the end of the run it is started beside
// this one, without a shell, with the run's bytes on its standard input and
// the run's file as its standard output, so this program never loads the
// drawing libraries.
//
// The file is made at the first byte of a run, named by the date and time of
// that moment and a serial number ("korvane-19900305-100000-01.pdf"), and
// created exclusively, so runs never overwrite each other or anything else.
// A folder that is missing is made; one that cannot be written, or a preview
// program that is not there to run, refuse that first byte with an I/O
// error. A run that holds no form, such as a page of line feeds, leaves no
// file and starts nothing. A preview that fails (missing fonts, say) or
// cannot start fails the run it was given, an I/O error from end_run(); one
// that does not end in time is stopped, and the run has timed out. A failed
// run leaves no file.
#include <cstdint>
#include <functional>
#include <string>

#include "console/ports.h"
#include "stream/preview.h"

namespace korvane {

// How long the preview program may take over one run.
inline constexpr int preview_time_limit_ms = 60'000;

class PdfPrinter : public PrinterPort {
 public:
  // `family` is asked at the first byte of each run which printer's codes the
  // run holds; `preview` is the path of korvane-preview.
  PdfPrinter(std::string folder, ClockPort& clock, std::function<PrinterFamily()> family,
             std::string preview, int time_limit_ms = preview_time_limit_ms);
  // A run still open is finished.
  ~PdfPrinter() override;
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;

  PrinterStatus send(std::uint8_t byte) override;
  PrinterStatus end_run() override;

 private:
  bool make_file();
  void drop_file();

  std::string folder_;
  ClockPort& clock_;
  std::function<PrinterFamily()> family_;
  std::string preview_;
  int time_limit_ms_;
  int fd_ = -1;  // the run's file, open from its first byte to its end
  std::string file_;
  std::string run_;
  PrinterFamily run_family_ = PrinterFamily::proprinter;
};

}  // namespace korvane
