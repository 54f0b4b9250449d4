// The error log file: appended, capped with one old copy, never through a link.
#include "platform/error_log_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::file_bytes;
using testing::TempFolder;

std::size_t lines_in(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(ErrorLogFile, AppendsOneLineAReport) {
  TempFolder temp{"korvane-log"};
  FileErrorLog log(temp.path().string());
  log.record({53, "start-up", "open INVN: No such file or directory"});
  log.record({57, "Print Sheet", "password=x"});
  const std::string text = file_bytes(temp.path() / "korvane.log");
  EXPECT_EQ(lines_in(text), 2u);
  EXPECT_NE(text.find(" error 53 during start-up: open INVN: No such file or directory\n"),
            std::string::npos);
  EXPECT_NE(text.find(" error 57 during Print Sheet: password=***\n"), std::string::npos);
}

// At the cap the log becomes the one old copy, the copy before it is gone, and
// neither ever holds more than the cap.
TEST(ErrorLogFile, RotatesAtItsCapKeepingOneOldCopy) {
  TempFolder temp{"korvane-log"};
  const fs::path log_path = temp.path() / "korvane.log";
  const fs::path old_path = temp.path() / "korvane.log.1";
  std::ofstream(old_path) << "the oldest\n";
  const std::string detail(60, 'd');
  const std::size_t line_size = error_log_line("2026-12-25T17:30:04+0000", {5, "", detail}).size();
  const std::uint64_t cap = 10 * line_size;
  FileErrorLog log(temp.path().string(), cap);
  for (int i = 0; i < 10; ++i) log.record({5, "", detail});
  EXPECT_EQ(fs::file_size(log_path), cap);
  EXPECT_EQ(file_bytes(old_path), "the oldest\n");

  log.record({6, "", detail});
  EXPECT_EQ(fs::file_size(old_path), cap);
  EXPECT_EQ(lines_in(file_bytes(old_path)), 10u);
  EXPECT_EQ(lines_in(file_bytes(log_path)), 1u);
  EXPECT_NE(file_bytes(log_path).find(" error 6: "), std::string::npos);
}

// A link in the log's place is not followed, and a pipe there is not waited
// for: the line is lost, nothing else.
TEST(ErrorLogFile, NeitherALinkNorAPipeIsWritten) {
  TempFolder temp{"korvane-log"};
  const fs::path target = temp.path() / "elsewhere";
  std::ofstream(target) << "kept\n";
  fs::create_symlink(target, temp.path() / "korvane.log");
  FileErrorLog log(temp.path().string());
  log.record({53, "start-up", ""});
  EXPECT_EQ(file_bytes(target), "kept\n");

  TempFolder other{"korvane-log"};
  ASSERT_EQ(::mkfifo((other.path() / "korvane.log").c_str(), 0600), 0);
  FileErrorLog piped(other.path().string());
  piped.record({53, "start-up", ""});
  EXPECT_TRUE(fs::is_fifo(other.path() / "korvane.log"));
}

}  // namespace
}  // namespace korvane
