#pragma once
// The real printer destinations.
//
// FilePrinter: bytes go to a file, appended (created if missing; the default
// is PRINTER.PRN in the working folder), or to a device such as /dev/usb/lp0,
// which must exist. Bytes are buffered and written at every line feed and at
// the end of a run; the file is opened for each run and closed after it.
//
// SpoolerPrinter: a run's bytes are collected and, at the end of the run,
// piped to a command (argv[0] looked up on PATH, no shell involved) as one
// job. The command's own output is discarded, so it cannot disturb the screen.
//
// A failure that end_run() cannot report (it returns nothing) is reported by
// the next send() instead, so the operator still sees it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/ports.h"

namespace korvane {

class FilePrinter : public PrinterPort {
 public:
  enum class Kind { file, device };
  explicit FilePrinter(std::string path = "PRINTER.PRN", Kind kind = Kind::file);
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  PrinterStatus send(std::uint8_t byte) override;
  void end_run() override;

 private:
  PrinterStatus flush();
  void close_file();

  std::string path_;
  Kind kind_;
  int fd_ = -1;
  std::string buffer_;
  PrinterStatus unreported_ = PrinterStatus::ok;
};

class SpoolerPrinter : public PrinterPort {
 public:
  explicit SpoolerPrinter(std::vector<std::string> argv);

  PrinterStatus send(std::uint8_t byte) override;
  void end_run() override;

 private:
  std::vector<std::string> argv_;
  std::string job_;
  PrinterStatus unreported_ = PrinterStatus::ok;
};

// The printer for a path named on the command line: a device (a character or
// block device, or any name under /dev/, present or not) is written as it is;
// anything else is a file that printouts are appended to.
std::unique_ptr<PrinterPort> printer_for_path(const std::string& path);

}  // namespace korvane
