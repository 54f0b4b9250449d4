#pragma once
// The real printer destinations.
//
// FilePrinter: bytes go to a file, appended (created if missing), or to a
// device such as /dev/usb/lp0 or a named pipe, which must exist. The default,
// PRINTER.PRN in the working folder, is the program's own file: it is created
// if missing, a link there is refused (75) and never followed, and a device or
// a pipe there is written as a device. Bytes are buffered and written at every
// line feed and at the end of a run; the file is opened for each run and
// closed after it. Nothing is opened or written in a way that blocks: a device
// that cannot be opened fails at once, one that takes no byte within the time
// limit has timed out, and its "no space" is out of paper.
//
// SpoolerPrinter: each run goes to a command (argv[0] looked up on PATH, no
// shell involved) as one job (platform/print_job), started at the run's first
// byte and fed as the run is made, so a run of any length holds only a small
// buffer here. The command's own output is discarded, so it cannot disturb
// the screen. A command that cannot start, stops reading or exits with a
// status other than 0 fails the run (an I/O error); one that takes no byte or
// does not end within the time limit is stopped and the run has timed out. A
// cancelled run's command is killed before it sees the end of its input, so
// the job is never submitted.
//
// Either way end_run() reports what failed, in the run it belongs to.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/ports.h"
#include "platform/print_job.h"

namespace korvane {

// How long a device or a spooler may keep the program waiting.
inline constexpr int printer_time_limit_ms = 10'000;

class FilePrinter : public PrinterPort {
 public:
  // file: a path the operator named; device: one that must exist; own_file:
  // the printer file the program keeps in its folder.
  enum class Kind { file, device, own_file };
  explicit FilePrinter(std::string path = "PRINTER.PRN", Kind kind = Kind::file,
                       int time_limit_ms = printer_time_limit_ms);
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  PrinterStatus send(std::uint8_t byte) override;
  PrinterStatus end_run() override;
  std::string failure() const override { return failure_; }

 private:
  PrinterStatus open_file();
  PrinterStatus flush();
  void close_file();

  std::string path_;
  Kind kind_;
  int time_limit_ms_;
  int fd_ = -1;
  bool writes_device_ = false;  // what is open is a device or a pipe
  std::string buffer_;
  std::string failure_;
};

class SpoolerPrinter : public PrinterPort {
 public:
  explicit SpoolerPrinter(std::vector<std::string> argv, int time_limit_ms = printer_time_limit_ms);
  // A run still open is cancelled.
  ~SpoolerPrinter() override;
  SpoolerPrinter(const SpoolerPrinter&) = delete;
  SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;

  PrinterStatus send(std::uint8_t byte) override;
  PrinterStatus end_run() override;
  void cancel_run() override;
  std::string failure() const override;
  bool hands_on_whole_runs() const override { return true; }

  // What became of the last job that ended, for a report of its failure.
  const JobReport& last_job() const { return last_job_; }

 private:
  std::vector<std::string> argv_;
  int time_limit_ms_;
  std::unique_ptr<PrintJob> job_;
  std::string buffer_;
  JobReport last_job_;
};

// The printer for a path named on the command line: a device (a character or
// block device, a named pipe, or any name under /dev/, present or not) is
// written as it is; anything else is a file that printouts are appended to.
std::unique_ptr<PrinterPort> printer_for_path(const std::string& path);

}  // namespace korvane
