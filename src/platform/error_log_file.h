#pragma once
// The error log as a file in the working folder: korvane.log (own_file::log),
// one line per reported error, appended. It is capped: once it has reached the cap, it
// becomes korvane.log.1 (replacing the old copy) and a new log is begun, so
// at most two caps' worth of reports are ever kept.
//
// The file is written with plain POSIX calls and never followed through a
// link; a log that is a link, a folder or a device, or that cannot be opened
// or written, is left alone and the report is lost, never the error itself.
#include <cstdint>
#include <string>

#include "base/error_log.h"

namespace korvane {

inline constexpr std::uint64_t error_log_cap = 1024 * 1024;

class FileErrorLog : public ErrorLog {
 public:
  // `folder` "" is the current folder.
  explicit FileErrorLog(std::string folder, std::uint64_t cap = error_log_cap);

  // Stamps the line with the local time, ISO 8601 with its offset from UTC.
  void record(const ErrorReport& report) noexcept override;

 private:
  std::string path_;
  std::string old_path_;
  std::uint64_t cap_;
};

}  // namespace korvane
