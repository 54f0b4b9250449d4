/*
 * Carries one print run at a time from its first byte to a finished PDF. send() opens the run when
 * none is open, counts pages and buffers bytes, and starts the preview once there is something to
 * draw. end_run() hands on the rest, waits for the preview and lets keep_file() name the result or
 * feed it to the command. The open descriptors, the temporary name and the preview are shared by
 * these steps and released in drop_run().
 */
#include "platform/pdf_printer.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "console/cp437.h"
#include "platform/path_text.h"
#include "platform/temp_files.h"

namespace korvane {

namespace {

// Bytes gathered before they go to the preview in one write.
constexpr std::size_t chunk_size = 4096;
// A run that has made no page yet is held back up to this much, so that a run
// without a form starts nothing; one longer than that starts the preview all
// the same.
constexpr std::size_t held_before_a_form = 65536;
// Runs started within one second are told apart by a number after the time.
constexpr int names_per_second = 999;

// Letters and digits as they are (and the point of a number between digits),
// anything else one dash.
std::string name_part(const std::string& text) {
  // "INVOICE #12.50" gives "INVOICE-12.50": the space becomes a dash, "#" adds no second one, and
  // the point stands between digits. A slash never gets through, so the name cannot lead out of
  // the folder. The result may be empty.
  std::string part;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool point = c == '.' && i > 0 && digit(text[i - 1]) && i + 1 < text.size() &&
                       digit(text[i + 1]);
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || digit(c) || point;
    if (kept)
      part += c;
    else if (!part.empty() && part.back() != '-')
      part += '-';
  }
  while (!part.empty() && part.back() == '-') part.pop_back();
  return part;
}

}  // namespace

std::string pdf_file_name(const PrintRunTitle& title, const std::string& date_time, int n) {
  // A stem leaves out the date and time, so a second run of the same title takes "-2". Here the
  // number follows "-reprint"; in the names built below it comes before it.
  if (const std::string stem = name_part(title.file_stem); !stem.empty())
    return stem + (title.reprint ? "-reprint" : "") + (n > 1 ? "-" + std::to_string(n) : "") +
           ".pdf";
  std::string name;
  for (const std::string& part : {name_part(title.document), name_part(title.number)})
    if (!part.empty()) name += part + "-";
  if (name.empty()) name = "korvane-";
  name += date_time;
  if (n > 1) name += "-" + std::to_string(n);
  if (title.reprint) name += "-reprint";
  return name + ".pdf";
}

std::string pdf_title(const PrintRunTitle& title) {
  std::string text = title.document;
  // Each separator depends on what is already there: without a document, number 1001 and customer
  // Jane Doe give "1001, Jane Doe".
  if (!title.number.empty()) text += (text.empty() ? "" : " ") + title.number;
  if (!title.customer.empty()) text += (text.empty() ? "" : ", ") + title.customer;
  if (title.reprint) text += (text.empty() ? "" : " ") + std::string("(reprint)");
  // The program's texts are code page 437; a PDF's are Unicode.
  std::string utf8;
  for (const char c : text) utf8 += cp437_utf8(static_cast<std::uint8_t>(c));
  return utf8;
}

PdfPrinter::PdfPrinter(PdfDestination destination, ClockPort& clock,
                       std::function<PrinterFamily()> family)
    : destination_(std::move(destination)), clock_(clock), family_(std::move(family)) {}

PdfPrinter::~PdfPrinter() {
  cancel_run();
}

// Touches neither the clock nor the disk; a run that never sends a byte therefore cannot fail.
void PdfPrinter::begin_run(const PrintRunTitle& title) {
  title_ = title;
}

bool PdfPrinter::open_run() {
  failure_.clear();
  // Without its program no PDF can be made: better the run fails now than at its end.
  if (::access(destination_.preview.c_str(), X_OK) != 0) {
    failure_ = destination_.preview.empty()
                   ? "print to PDF: korvane-preview is not beside korvane"
                   : "print to PDF: cannot run " + destination_.preview + ": " + std::strerror(errno);
    return false;
  }
  // The file is made in the folder, or, for the command alone, where no one sees it.
  std::string folder;
  if (destination_.folder) {
    folder = *destination_.folder;
    make_folders(folder);  // a failure shows as the file cannot be made
  } else {
    const char* tmp = std::getenv("TMPDIR");
    folder = tmp && *tmp ? tmp : "/tmp";
  }
  // Temporary and final names are both resolved against this descriptor, so they stay in one
  // folder even if its path is renamed during the run.
  folder_fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) {
    failure_ = "print to PDF: folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  file_fd_ = create_temp_file(folder_fd_, "korvane.pdf", temp_);
  if (file_fd_ < 0) {
    failure_ = "print to PDF: a file in " + folder + ": " + std::strerror(errno);
    // No file was made, so drop_run() must find no name to unlink. The message is built before it,
    // as its close calls may change errno.
    temp_.clear();
    drop_run();
    return false;
  }
  // Once unlinked, the file lives only through its open descriptors and vanishes with the last of
  // them, even if the program is killed.
  if (!destination_.folder) {
    ::unlinkat(folder_fd_, temp_.c_str(), 0);
    temp_.clear();
  }

  const CalendarDate date = clock_.today();
  // Whole seconds within the day: 36125.7 becomes 36125, which prints below as 100205.
  const int s = std::clamp(static_cast<int>(std::floor(clock_.seconds_since_midnight())), 0, 86399);
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", date.year, date.month, date.day,
                s / 3600, s / 60 % 60, s % 60);
  date_time_ = text;
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", date.year, date.month,
                date.day, s / 3600, s / 60 % 60, s % 60);
  created_ = text;
  // Asked once and kept, so that the page counter and the preview's --printer-type agree for the
  // whole run.
  run_family_ = family_();
  pages_ = std::make_unique<StreamLayout>(run_family_, destination_.paper);
  open_ = true;
  return true;
}

PrinterStatus PdfPrinter::start_preview() {
  // The preview's output goes straight to the run's file through file_fd_; its input comes from
  // the writes in hand_on().
  preview_ = std::make_unique<PrintJob>(PrintCommand{
      {destination_.preview, "--printer-type", printer_type_name(run_family_), "--paper",
       paper_name(destination_.paper), "--title", pdf_title(title_), "--created", created_, "-",
       "-"},
      false,
      -1,
      file_fd_,
      destination_.time_limit_ms});
  job_name_ = "korvane-preview";
  job_limit_ms_ = destination_.time_limit_ms;
  last_job_ = preview_->report();
  // Sends everything held so far, including the byte that caused the start.
  return hand_on({});
}

PrinterStatus PdfPrinter::hand_on(std::string_view more) {
  buffer_ += more;
  const PrinterStatus status = preview_->write(buffer_);
  // Emptied whatever the status: bytes of a failed write are not tried again.
  buffer_.clear();
  last_job_ = preview_->report();
  return status;
}

PrinterStatus PdfPrinter::send(std::uint8_t byte) {
  if (!open_ && !open_run()) return PrinterStatus::io_error;
  const char c = static_cast<char>(byte);
  pages_->feed({&c, 1});
  buffer_ += c;
  if (!preview_) {
    // A first page counted at byte 300 starts the preview with those 300 bytes; with no page, byte
    // 65536 does. After that, bytes go on in blocks of 4096, so a failed write shows only at the
    // byte that fills a block.
    if (pages_->page_count() == 0 && buffer_.size() < held_before_a_form) return PrinterStatus::ok;
    return start_preview();
  }
  if (buffer_.size() < chunk_size) return PrinterStatus::ok;
  return hand_on({});
}

PrinterStatus PdfPrinter::keep_file() {
  if (destination_.folder) {
    // A taken name (EEXIST) moves on to the next number; any other error ends the search. An
    // emptied temp_ marks success and keeps drop_run() from unlinking anything.
    for (int n = 1; n <= names_per_second; ++n) {
      const std::string name = pdf_file_name(title_, date_time_, n);
      // Never over a file that is there: the name is taken only when free.
      if (::renameat2(folder_fd_, temp_.c_str(), folder_fd_, name.c_str(), RENAME_NOREPLACE) == 0 ||
          (errno == EINVAL && ::linkat(folder_fd_, temp_.c_str(), folder_fd_, name.c_str(), 0) == 0 &&
           ::unlinkat(folder_fd_, temp_.c_str(), 0) == 0)) {
        temp_.clear();
        last_file_ = join_path(*destination_.folder, name);
        break;
      }
      if (errno != EEXIST) break;
    }
    if (!temp_.empty()) {
      failure_ = "print to PDF: naming the file in " + *destination_.folder + ": " +
                 std::strerror(errno);
      return PrinterStatus::io_error;
    }
  }
  if (destination_.command) {
    // The preview's writing left the shared file offset at the end; without going back, the
    // command would read nothing.
    if (::lseek(file_fd_, 0, SEEK_SET) != 0) return PrinterStatus::io_error;
    job_name_ = destination_.command->front();
    job_limit_ms_ = destination_.command_time_limit_ms;
    last_job_ = run_print_job(
        {*destination_.command, true, file_fd_, -1, destination_.command_time_limit_ms}, {});
    return last_job_.status;
  }
  return PrinterStatus::ok;
}

PrinterStatus PdfPrinter::end_run() {
  if (!open_) return PrinterStatus::ok;
  PrinterStatus status = PrinterStatus::ok;
  // A preview started by sheer length without any page is not finished here; drop_run() discards
  // it and the run counts as ok.
  if (preview_ && pages_->page_count() > 0) {
    // The status is not needed: the report from finish() decides.
    hand_on({});
    last_job_ = preview_->finish();
    status = last_job_.status;
    // Synced before it is named, so that a crash cannot leave the final name on data that never
    // reached the disk.
    if (status == PrinterStatus::ok && ::fsync(file_fd_) != 0) status = PrinterStatus::io_error;
    if (status == PrinterStatus::ok) status = keep_file();
  }
  drop_run();
  return status;
}

std::string PdfPrinter::failure() const {
  // Set only for failures outside a job; otherwise the last job's report and time limit supply the
  // words.
  if (!failure_.empty()) return failure_;
  return "print to PDF: " + job_name_ + ": " + job_failure_text(last_job_, job_limit_ms_);
}

void PdfPrinter::cancel_run() {
  if (preview_) preview_->cancel();
  drop_run();
}

// Also runs after success. Resetting each member makes a second call, such as the destructor's, do
// nothing. The title, failure text and last job stay for reports.
void PdfPrinter::drop_run() {
  preview_.reset();
  if (file_fd_ >= 0) ::close(file_fd_);
  file_fd_ = -1;
  // Must come before folder_fd_ is closed, since the name is relative to it.
  if (!temp_.empty()) ::unlinkat(folder_fd_, temp_.c_str(), 0);
  temp_.clear();
  if (folder_fd_ >= 0) ::close(folder_fd_);
  folder_fd_ = -1;
  pages_.reset();
  buffer_.clear();
  open_ = false;
}

}  // namespace korvane
