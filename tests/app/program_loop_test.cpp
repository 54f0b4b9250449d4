// The one loop's error handler: the report on row 25, its answer, and the
// error log it keeps in the working folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "print/print_session.h"
#include "support/session.h"

namespace korvane {
namespace {

using testing::Session;
using testing::SessionOptions;

std::vector<std::string> log_lines(const Session& s) {
  std::vector<std::string> lines;
  const std::string log = s.read_file("korvane.log");
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t end = log.find('\n', at);
    EXPECT_NE(end, std::string::npos) << "a line without its end: " << log.substr(at);
    if (end == std::string::npos) break;
    lines.push_back(log.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The local time, ISO 8601 with its offset, before every line.
const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d{4} (.*))");

std::string unstamped(const std::string& line) {
  std::smatch m;
  if (!std::regex_match(line, m, stamped)) return "not stamped: " + line;
  return m[1];
}

// Typed past the end of row 25, the answer stops in column 78 with a beep for
// every further key, and nothing scrolls.
TEST(ErrorReport, TheAnswerKeepsToRow25) {
  Session s(SessionOptions{.deliver_invn = false});
  s.type(std::string(60, 'x'));
  s.run();
  const std::string report = "Error No. 53 has occured. [ENTER] for menu: ? ";
  EXPECT_EQ(s.row(25), report + std::string(32, 'x') + "  ");
  EXPECT_EQ(s.screen().cursor_col(), 79);
  EXPECT_EQ(s.beeps(), 60 - 32);
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(s.row(r), std::string(80, ' ')) << r;
}

struct LoggedCase {
  const char* name;
  SessionOptions options;
  std::function<void(Session&)> script;
  std::string line;  // after the time
};

TEST(ErrorLog, EveryReportedErrorIsOneLineSayingWhatWasBeingDone) {
  const std::vector<LoggedCase> cases = {
      {"missing INVN",
       {.deliver_invn = false},
       [](Session&) {},
       "error 53 during start-up: open INVN: No such file or directory"},
      {"save on a full disk",
       {.fail_writes_with = 61},
       [](Session& s) {
         s.write_file("A:OLD.INV", "");
         s.press(key::f9).type("AJOB.INV\r");
       },
       "error 61 during F9 Save Data: create A:JOB.INV: No space left on device (injected)"},
      {"setup saved on a read-only disk",
       {.fail_writes_with = 70},
       [](Session& s) { s.press(key::f5).type("COK\r"); },
       "error 70 during F5 Setup, C) Default Comment: create INVSETUP: Read-only file system "
       "(injected)"},
      {"printer out of paper",
       {},
       [](Session& s) {
         testing::prepare_print(s);
         s.printer().fail_at(10, PrinterStatus::out_of_paper);
         s.type("P1\r");
       },
       "error 27 during Print Sheet: printer: byte not taken"},
  };
  for (const LoggedCase& c : cases) {
    Session s(c.options);
    c.script(s);
    s.run();
    const std::vector<std::string> lines = log_lines(s);
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(unstamped(lines[0]), c.line) << c.name;
  }
}

// Each report adds its line; the Enter that answers one goes back to the menu.
TEST(ErrorLog, ReportsFollowOneAnother) {
  Session s(SessionOptions{.deliver_invn = false, .fail_writes_with = 61});
  s.write_file("A:OLD.INV", "");
  s.type("\r").press(key::f9).type("AJOB.INV\r");
  s.run();
  const std::vector<std::string> lines = log_lines(s);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(unstamped(lines[0]).starts_with("error 53 during start-up: ")) << lines[0];
  EXPECT_TRUE(unstamped(lines[1]).starts_with("error 61 during F9 Save Data: ")) << lines[1];
}

// A log that cannot be written (a folder stands in its place) loses the line,
// never the report.
TEST(ErrorLog, ALogThatCannotBeWrittenHidesNoError) {
  Session s(SessionOptions{.deliver_invn = false});
  std::filesystem::create_directory(s.folder() / "korvane.log");
  s.run();
  EXPECT_TRUE(s.row(25).starts_with("Error No. 53 has occured. [ENTER] for menu: ? ")) << s.row(25);
  EXPECT_TRUE(std::filesystem::is_directory(s.folder() / "korvane.log"));
}

}  // namespace
}  // namespace korvane
