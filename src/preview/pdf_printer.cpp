/*
 * Collects a print run's bytes in memory and turns them into a PDF only when the run ends. The
 * file descriptor doubles as the state: negative means no run is open, so the first byte sent
 * creates the file and ending the run closes it and resets the descriptor for the next one.
 * Layout, drawing and writing all happen at the end, so errors in them surface there and not while
 * bytes are sent.
 */
#include "preview/pdf_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

#include "preview/file_output.h"
#include "preview/page_render.h"

namespace korvane {

namespace {

// Runs started within one second are told apart by the serial number.
constexpr int serials_per_second = 999;

std::string run_file_name(const CalendarDate& date, double seconds, int serial) {
  // The clamp keeps the time within one day: 36061.7 becomes 36061, which prints as 100101.
  const int s = std::clamp(static_cast<int>(std::floor(seconds)), 0, 86399);
  char name[64];
  std::snprintf(name, sizeof name, "korvane-%04d%02d%02d-%02d%02d%02d-%02d.pdf", date.year,
                date.month, date.day, s / 3600, s / 60 % 60, s % 60, serial);
  return name;
}

}  // namespace

PdfPrinter::PdfPrinter(std::filesystem::path folder, ClockPort& clock,
                       std::function<PrinterFamily()> family)
    : folder_(std::move(folder)), clock_(clock), family_(std::move(family)) {}

PdfPrinter::~PdfPrinter() {
  end_run();
}

bool PdfPrinter::make_file() {
  // Without the fonts no PDF can be made: better the run fails now than loses its pages.
  try {
    load_fonts();
  } catch (const PreviewError&) {
    return false;
  }
  std::error_code ec;
  // The error code is ignored because a folder that could not be made fails the open below.
  std::filesystem::create_directories(folder_, ec);
  const CalendarDate date = clock_.today();
  const double seconds = clock_.seconds_since_midnight();
  for (int serial = 1; serial <= serials_per_second; ++serial) {
    file_ = folder_ / run_file_name(date, seconds, serial);
    fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) return true;
    // A taken name moves on to the next serial; another error would likely meet every name, so it
    // ends the search.
    if (errno != EEXIST) return false;
  }
  return false;
}

PrinterStatus PdfPrinter::send(std::uint8_t byte) {
  if (fd_ < 0) {
    if (!make_file()) return PrinterStatus::io_error;
    // Asked once and kept, since the whole run is laid out with one family at its end.
    run_family_ = family_();
  }
  run_ += static_cast<char>(byte);
  return PrinterStatus::ok;
}

PrinterStatus PdfPrinter::end_run() {
  if (fd_ < 0) return PrinterStatus::ok;
  const PreviewLayout layout = lay_out_stream(run_, run_family_);
  run_.clear();
  bool written = false;
  // With no page, `written` stays false so the empty file is removed, yet the run still counts as
  // ok.
  if (layout.page_count > 0) {
    try {
      written = write_and_sync(fd_, render_pdf(layout));
    } catch (const PreviewError&) {
      written = false;
    }
  }
  ::close(fd_);
  fd_ = -1;
  if (!written) ::unlink(file_.c_str());
  return written || layout.page_count == 0 ? PrinterStatus::ok : PrinterStatus::io_error;
}

}  // namespace korvane
