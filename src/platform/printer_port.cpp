#include "platform/printer_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/os_errors.h"
#include "platform/print_job.h"
#include "platform/write_all.h"

namespace korvane {

namespace {

constexpr std::size_t buffer_limit = 4096;

// What a failed open or write of a device means to the operator. write_all
// gives EAGAIN once the time limit is used up.
PrinterStatus device_status(int e) {
  if (e == ENOSPC) return PrinterStatus::out_of_paper;  // the lp drivers' way
  if (e == EAGAIN || e == EWOULDBLOCK || e == ETIMEDOUT) return PrinterStatus::time_out;
  return PrinterStatus::io_error;
}

}  // namespace

FilePrinter::FilePrinter(std::string path, Kind kind, int time_limit_ms)
    : path_(std::move(path)), kind_(kind), time_limit_ms_(time_limit_ms) {}

FilePrinter::~FilePrinter() {
  flush();
  close_file();
}

void FilePrinter::close_file() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

PrinterStatus FilePrinter::open_file() {
  // A device must already be there: creating a plain file in its place would
  // swallow the printout. Everything is opened without blocking, so that a
  // printer that is off, or a pipe nobody reads (even one put where
  // PRINTER.PRN was), cannot hold the terminal. The printer file the program
  // keeps in its folder is never followed through a link.
  int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;
  if (kind_ != Kind::device) flags |= O_APPEND | O_CREAT;
  if (kind_ == Kind::own_file) flags |= O_NOFOLLOW;
  fd_ = ::open(path_.c_str(), flags, 0666);
  if (fd_ < 0) {
    const int e = errno;
    if (kind_ == Kind::own_file && e == ELOOP) {
      failure_ = "printer " + path_ + ": a symbolic link, not followed for the program's own file";
      return PrinterStatus::refused;
    }
    failure_ = os_error(e, "open printer", path_).detail;
    // Only a device can be off or out of paper; a file that cannot be opened is an I/O error.
    return kind_ == Kind::device ? device_status(e) : PrinterStatus::io_error;
  }
  // In the program's folder, whatever is there now decides how it is
  // written: a file at once, a device or a pipe within the time limit.
  struct stat st {};
  writes_device_ = kind_ == Kind::device ||
                   (kind_ == Kind::own_file && ::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode));
  return PrinterStatus::ok;
}

PrinterStatus FilePrinter::send(std::uint8_t byte) {
  if (fd_ < 0) {
    if (const PrinterStatus s = open_file(); s != PrinterStatus::ok) return s;
  }
  buffer_ += static_cast<char>(byte);
  if (byte == '\n' || buffer_.size() >= buffer_limit) return flush();
  return PrinterStatus::ok;
}

PrinterStatus FilePrinter::flush() {
  if (buffer_.empty() || fd_ < 0) return PrinterStatus::ok;
  const int wait_ms = writes_device_ ? time_limit_ms_ : 0;
  const int e = write_all(fd_, buffer_.data(), buffer_.size(), wait_ms);
  buffer_.clear();
  if (e == 0) return PrinterStatus::ok;
  close_file();
  if (writes_device_ && e == EAGAIN)
    failure_ = "printer " + path_ + ": took no byte for " + time_limit_text(time_limit_ms_);
  else
    failure_ = os_error(e, "write printer", path_).detail;
  // A full disk is no paper to put in: for a file every failure is an I/O error.
  return writes_device_ ? device_status(e) : PrinterStatus::io_error;
}

PrinterStatus FilePrinter::end_run() {
  const PrinterStatus status = flush();
  close_file();
  return status;
}

SpoolerPrinter::SpoolerPrinter(std::vector<std::string> argv, int time_limit_ms)
    : argv_(std::move(argv)), time_limit_ms_(time_limit_ms) {}

SpoolerPrinter::~SpoolerPrinter() {
  cancel_run();
}

PrinterStatus SpoolerPrinter::send(std::uint8_t byte) {
  if (!job_) {
    job_ = std::make_unique<PrintJob>(PrintCommand{argv_, true, -1, -1, time_limit_ms_});
    last_job_ = job_->report();
  }
  if (job_->report().status != PrinterStatus::ok) {
    last_job_ = job_->report();
    return last_job_.status;
  }
  buffer_ += static_cast<char>(byte);
  if (buffer_.size() < buffer_limit) return PrinterStatus::ok;
  const PrinterStatus status = job_->write(buffer_);
  buffer_.clear();
  last_job_ = job_->report();
  return status;
}

PrinterStatus SpoolerPrinter::end_run() {
  if (!job_) return PrinterStatus::ok;
  if (!buffer_.empty()) job_->write(buffer_);
  buffer_.clear();
  last_job_ = job_->finish();
  job_.reset();
  return last_job_.status;
}

void SpoolerPrinter::cancel_run() {
  buffer_.clear();
  if (job_) job_->cancel();
  job_.reset();
}

std::string SpoolerPrinter::failure() const {
  std::string command;
  for (const std::string& word : argv_) command += (command.empty() ? "" : " ") + word;
  return "spooler " + command + ": " + job_failure_text(last_job_, time_limit_ms_);
}

std::unique_ptr<PrinterPort> printer_for_path(const std::string& path) {
  struct stat st {};
  const bool device = (::stat(path.c_str(), &st) == 0 &&
                       (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode))) ||
                      path.starts_with("/dev/");
  return std::make_unique<FilePrinter>(
      path, device ? FilePrinter::Kind::device : FilePrinter::Kind::file);
}

}  // namespace korvane
