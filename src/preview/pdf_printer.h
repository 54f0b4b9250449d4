#pragma once
// Print to PDF: a printer destination that makes every print run (all its
// copies and labels) one PDF file in a folder, laid out by print/preview and
// drawn by preview/page_render.
//
// The file is made at the first byte of a run, named by the date and time of
// that moment and a serial number ("korvane-19900305-100000-01.pdf"), and
// created exclusively, so runs never overwrite each other or anything else.
// A folder that is missing is made; one that cannot be written, or missing
// fonts, refuse that first byte with an I/O error, so the run reports it. A run that holds no
// form, such as a page of line feeds, leaves no file. A failure while the PDF
// is written at the end of the run fails that run (an I/O error from
// end_run()) and leaves no file either.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "console/ports.h"
#include "print/preview.h"

namespace korvane {

class PdfPrinter : public PrinterPort {
 public:
  // `family` is asked at the first byte of each run which printer's codes the
  // run holds.
  PdfPrinter(std::filesystem::path folder, ClockPort& clock, std::function<PrinterFamily()> family);
  // A run still open is finished.
  ~PdfPrinter() override;
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;

  PrinterStatus send(std::uint8_t byte) override;
  PrinterStatus end_run() override;

 private:
  bool make_file();

  std::filesystem::path folder_;
  ClockPort& clock_;
  std::function<PrinterFamily()> family_;
  int fd_ = -1;  // the run's file, open from its first byte to its end
  std::filesystem::path file_;
  std::string run_;
  PrinterFamily run_family_ = PrinterFamily::proprinter;
};

}  // namespace korvane
