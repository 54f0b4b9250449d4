#include "platform/pdf_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/path_text.h"
#include "platform/print_job.h"

namespace korvane {

namespace {

// Runs started within one second are told apart by the serial number.
constexpr int serials_per_second = 999;

std::string run_file_name(const CalendarDate& date, double seconds, int serial) {
  const int s = std::clamp(static_cast<int>(std::floor(seconds)), 0, 86399);
  char name[64];
  std::snprintf(name, sizeof name, "korvane-%04d%02d%02d-%02d%02d%02d-%02d.pdf", date.year,
                date.month, date.day, s / 3600, s / 60 % 60, s % 60, serial);
  return name;
}

}  // namespace

PdfPrinter::PdfPrinter(std::string folder, ClockPort& clock, std::function<PrinterFamily()> family,
                       std::string preview, int time_limit_ms)
    : folder_(std::move(folder)),
      clock_(clock),
      family_(std::move(family)),
      preview_(std::move(preview)),
      time_limit_ms_(time_limit_ms) {}

PdfPrinter::~PdfPrinter() {
  end_run();
}

bool PdfPrinter::make_file() {
  // Without its program no PDF can be made: better the run fails now than at its end.
  if (::access(preview_.c_str(), X_OK) != 0) return false;
  make_folders(folder_);  // a failure shows as the file cannot be made
  const CalendarDate date = clock_.today();
  const double seconds = clock_.seconds_since_midnight();
  for (int serial = 1; serial <= serials_per_second; ++serial) {
    file_ = join_path(folder_, run_file_name(date, seconds, serial));
    fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

void PdfPrinter::drop_file() {
  ::close(fd_);
  fd_ = -1;
  ::unlink(file_.c_str());
}

PrinterStatus PdfPrinter::send(std::uint8_t byte) {
  if (fd_ < 0) {
    if (!make_file()) return PrinterStatus::io_error;
    run_family_ = family_();
  }
  run_ += static_cast<char>(byte);
  return PrinterStatus::ok;
}

PrinterStatus PdfPrinter::end_run() {
  if (fd_ < 0) return PrinterStatus::ok;
  const std::string run = std::exchange(run_, {});
  if (count_pages(run, run_family_) == 0) {
    drop_file();
    return PrinterStatus::ok;
  }
  const PrintJob job{{preview_, "--printer-type", printer_type_name(run_family_), "-", "-"},
                     false,
                     fd_,
                     time_limit_ms_};
  const PrinterStatus status = run_print_job(job, run);
  if (status != PrinterStatus::ok) {
    drop_file();
    return status;
  }
  if (::close(std::exchange(fd_, -1)) != 0) {
    ::unlink(file_.c_str());
    return PrinterStatus::io_error;
  }
  return PrinterStatus::ok;
}

}  // namespace korvane
