// Print runs through the real spooler destination, with a small script
// standing in for the spooler: one job per run, and a job that fails is
// reported by the run it belongs to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/program_loop.h"
#include "base/keys.h"
#include "platform/printer_port.h"
#include "print_session.h"
#include "support/fakes.h"
#include "support/paper_lines.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::paper_lines;

// Keeps each job it is given as job-0, job-1, ... in its folder and exits
// with status 3 for the job numbered by its second argument.
constexpr const char* stub_script =
    "dir=$1\n"
    "n=$(ls \"$dir\" | grep -c '^job-')\n"
    "cat > \"$dir/job-$n\"\n"
    "if [ \"$n\" = \"$2\" ]; then exit 3; fi\n"
    "exit 0\n";

// The whole program over the scripted keyboard, with the spooler script as
// its printer; job `failing_job` fails.
struct SpoolerProgram {
  explicit SpoolerProgram(const std::string& failing_job)
      : spooler({"/bin/sh", script.string(), jobs.string(), failing_job}) {
    testing::put_file(script, stub_script);
    fs::create_directory(jobs);
    disk.files["INVSETUP"] = testing::print_setup_text({});
    disk.files["INVN"] = "1001\r\n";
    testing::put_print_sheet(p, "N");
  }
  // Keys, then a pause long enough for everything they start.
  SpoolerProgram& type(std::string_view keys) {
    keyboard.add_text(keys);
    keyboard.add_pause(5);
    return *this;
  }
  void run() {
    try {
      run_program(p);
    } catch (const testing::ScriptEnded&) {
    }
  }
  std::string job(int n) const { return testing::file_bytes(jobs / ("job-" + std::to_string(n))); }
  int job_count() const {
    return static_cast<int>(std::distance(fs::directory_iterator(jobs), fs::directory_iterator()));
  }

  testing::TempFolder temp{"korvane-spool"};
  const fs::path script = temp / "spooler.sh";
  const fs::path jobs = temp / "jobs";
  testing::VirtualClock clock;
  testing::ScriptedKeyboard keyboard{clock};
  testing::CapturedDisplay display;
  Console con{keyboard, display, clock};
  testing::MemoryDisk disk;
  SpoolerPrinter spooler;
  Program p{con, disk, spooler};
};

TEST(SpoolerRun, EachPrintRunIsOneJobAndAFailedJobIsReportedInItsRun) {
  SpoolerProgram s("2");
  // Two copies and the labels; Form Feed; one copy, whose job fails; Enter
  // at the report; Form Feed.
  s.type("P2\r").type("Y").type(" ").type("F").type("P1\r").type("N").type("\r").type("F");
  s.run();

  ASSERT_EQ(s.job_count(), 4);
  const std::string first = s.job(0);
  EXPECT_EQ(paper_lines(first).size(), 3u * 66u);  // both copies and the label page
  EXPECT_NE(first.find("COPY 1 of 2 "), std::string::npos);
  EXPECT_NE(first.find("COPY 2 of 2 "), std::string::npos);
  EXPECT_NE(first.find("# 10 WINDOW ENVELOPE INSERT"), std::string::npos);
  EXPECT_EQ(s.job(1), std::string(65, '\n') + "\r\n");
  EXPECT_EQ(paper_lines(s.job(2)).size(), 66u);
  EXPECT_TRUE(s.display.was_shown(25, 1, "Error No. 57 has occured. [ENTER] for menu: "));
  // The run after the failed one is a job of its own and goes through.
  EXPECT_EQ(s.job(3), std::string(65, '\n') + "\r\n");
  EXPECT_EQ(s.con.screen.text_at(1, 38, 4), "MENU");
}

}  // namespace
}  // namespace korvane
