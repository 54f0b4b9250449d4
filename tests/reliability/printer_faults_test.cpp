// The printer fails at every byte of a print run, a copy and the label page:
// out of paper, an I/O error and a time-out. Each failure reaches the error
// handler with its number, the serial number stays as it was, and the next
// run starts again from the top of the page, with the print column the failed
// run left: past column 75 the top margin's five line feeds start on a line
// of their own, and from column 75 they reach column 80 and end a line; either
// way the copy's bottom feed gives that line back, so it still ends its form.
//
// One program run for each kind of failure: the operator prints again and
// again, and run k fails at its byte k, until a run has failed at each of its
// bytes; a last run then prints whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ui/program.h"
#include "app/program_loop.h"
#include "console/console.h"
#include "base/errors.h"
#include "support/memory_disk.h"
#include "support/scripted_keyboard.h"
#include "support/temp_folder.h"
#include "support/virtual_clock.h"

namespace korvane {
namespace {

using testing::MemoryDisk;
using testing::ScriptedKeyboard;
using testing::ScriptEnded;
using testing::VirtualClock;

// A printer whose run k (from 1) fails at its byte k with `status`, for runs
// up to `failing_runs`; it keeps what each run took.
class FailingEachRun : public PrinterPort {
 public:
  FailingEachRun(PrinterStatus status, std::size_t failing_runs)
      : status_(status), failing_runs_(failing_runs) {}

  PrinterStatus send(std::uint8_t byte) override {
    ++sent_in_run_;
    const std::size_t run = runs.size() + 1;
    if (run <= failing_runs_ && sent_in_run_ >= run) return status_;
    current_ += static_cast<char>(byte);
    return PrinterStatus::ok;
  }
  PrinterStatus end_run() override {
    runs.push_back(std::move(current_));
    current_.clear();
    sent_in_run_ = 0;
    return PrinterStatus::ok;
  }

  std::vector<std::string> runs;  // what each run took

 private:
  PrinterStatus status_;
  std::size_t failing_runs_;
  std::size_t sent_in_run_ = 0;
  std::string current_;
};

// Keeps only what a test reads of the screens shown: the error reports.
class ReportCounter : public DisplayPort {
 public:
  void show(const Screen& screen) override {
    const std::string row = screen.text_at(25, 1, 46);
    const bool report = row.starts_with("Error No.");
    if (report && !showing_) reports.push_back(row);
    showing_ = report;
  }
  void bell() override {}

  std::vector<std::string> reports;

 private:
  bool showing_ = false;
};

struct PrintingProgram {
  MemoryDisk disk;
  VirtualClock clock;
  ScriptedKeyboard keyboard{clock};
  ReportCounter display;
  Console console{keyboard, display, clock};

  explicit PrintingProgram(PrinterPort& printer) : program(console, disk, printer) {
    const std::filesystem::path data = KORVANE_DATA_DIR;
    for (const char* name : {"INVSETUP", "INVN"})
      disk.files[name] = testing::file_bytes(data / name);
    InvoiceSheet& s = program.sheet;
    s.customer_name = "Jane Doe";
    s.customer_address = "1 Main St";
    s.customer_city = "Springfield, IL 62701";
    s.item_count = 2;
    s.items[1].description = "Widget";
    s.items[1].quantity = 10;
    s.items[1].quantity_given = 1;
    s.items[1].unit_price = 2.49f;
    s.items[2].description = "Labor";
    s.items[2].quantity = 2.5f;
    s.items[2].quantity_given = 1;
    s.items[2].unit_price = 30.25f;
    s.items[2].non_taxable = "N";
  }

  // One copy, then the labels or not. Each answer waits for its question, so
  // that no key is taken for a stop key while the printer works.
  void print(bool labels) {
    keyboard.add_text("P");
    keyboard.add_pause(1);
    keyboard.add_text("1\r");
    keyboard.add_pause(1);
    keyboard.add_text(labels ? "Y" : "N");
    if (labels) {
      keyboard.add_pause(1);
      keyboard.add_text(" ");  // the paper is ready
    }
    keyboard.add_pause(1);
  }
  void read_report() {
    keyboard.add_text("\r");
    keyboard.add_pause(1);
  }
  void go() {
    try {
      run_program(program);
    } catch (const ScriptEnded&) {
    }
  }

  Program program;
};

// What one clean run prints: the copy alone, and the copy with the labels.
struct Baseline {
  std::string copy;
  std::string with_labels;
};

Baseline baseline() {
  FailingEachRun printer(PrinterStatus::ok, 0);
  PrintingProgram r(printer);
  r.print(false);
  r.print(true);
  r.go();
  if (printer.runs.size() != 2) return {};
  return {printer.runs[0], printer.runs[1]};
}

// The print column after the bytes a failed run took, from `start`: the bytes
// since the last line end. A CR whose LF failed ended no line.
std::size_t column_after(std::size_t start, std::string taken) {
  if (!taken.empty() && taken.back() == '\r') taken.pop_back();
  const std::size_t end = taken.rfind("\r\n");
  return end == std::string::npos ? start + taken.size() : taken.size() - end - 2;
}

constexpr std::string_view top_margin = "\n\n\n\n\n\r\n";

constexpr std::string_view bottom_feed = "\n\n\n\n\r\n";

// What a run prints that starts at `column`, given its copy and its labels
// from column 0. The line a column past 75 adds at the top comes out of the
// copy's bottom feed, so the copy still ends its form.
std::string run_from(std::size_t column, const std::string& copy, const std::string& labels) {
  if (column < 75) return copy + labels;
  const std::string shorter = copy.substr(0, copy.size() - bottom_feed.size()) + "\n\n\n\r\n";
  if (column > 75) return "\r\n" + shorter + labels;
  return shorter.substr(0, 5) + "\r\n" + shorter.substr(5) + labels;
}

TEST(PrinterFaults, EveryByteOfACopyAndOfTheLabelPage) {
  const Baseline b = baseline();
  ASSERT_FALSE(b.copy.empty());
  ASSERT_TRUE(b.with_labels.starts_with(b.copy));
  ASSERT_GT(b.with_labels.size(), b.copy.size());
  ASSERT_TRUE(b.copy.starts_with(top_margin));
  ASSERT_TRUE(b.copy.ends_with(bottom_feed));
  const std::string labels = b.with_labels.substr(b.copy.size());
  const std::size_t total = b.with_labels.size();

  // Run k fails at its byte k; what each run prints, and where the copy ends
  // in it, follow from the column the run before left.
  std::vector<std::string> expected;  // run k prints expected[k - 1] up to its failing byte
  std::vector<std::size_t> copy_end;
  std::size_t column = 0;
  for (std::size_t k = 1; k <= total + 1; ++k) {
    const std::string run = run_from(column, b.copy, labels);
    expected.push_back(run);
    copy_end.push_back(run.size() - labels.size());
    if (k <= total) column = column_after(column, run.substr(0, k - 1));
  }

  const struct {
    PrinterStatus status;
    int number;
  } kinds[] = {{PrinterStatus::out_of_paper, 27},
               {PrinterStatus::io_error, 57},
               {PrinterStatus::time_out, 24}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE("error " + std::to_string(kind.number));
    FailingEachRun printer(kind.status, total);
    PrintingProgram r(printer);
    const SerialNumber serial_before = SerialNumber::from_text(r.disk.files["INVN"]);
    // A run failing in the copy never comes to the labels question.
    for (std::size_t k = 1; k <= total; ++k) {
      r.print(k > copy_end[k - 1]);
      r.read_report();
    }
    r.print(true);
    r.go();

    ASSERT_EQ(printer.runs.size(), total + 1);
    for (std::size_t k = 1; k <= total; ++k) {
      SCOPED_TRACE("failing at byte " + std::to_string(k));
      ASSERT_EQ(printer.runs[k - 1], expected[k - 1].substr(0, k - 1));
    }
    EXPECT_EQ(printer.runs[total], expected[total]);
    const std::string report =
        "Error No. " + std::to_string(kind.number) + " has occured. [ENTER] for menu: ? ";
    ASSERT_EQ(r.display.reports.size(), total);
    for (const std::string& shown : r.display.reports) ASSERT_EQ(shown, report);
    EXPECT_EQ(r.program.state.serial_number, serial_before);
    EXPECT_EQ(SerialNumber::from_text(r.disk.files["INVN"]), serial_before);
  }
}

}  // namespace
}  // namespace korvane
