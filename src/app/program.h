#pragma once
// The program context: every record of the program and the ports it works
// through. Procedures take Program& and read and write the records directly.
#include <array>
#include <string>

#include "console/console.h"
#include "console/ports.h"
#include "console/record_file.h"
#include "setup/setup_record.h"
#include "sheet/model.h"

namespace korvane {

struct ProgramState {
  // Colour pairs, set from the colour scheme.
  int normal_fg = 0, normal_bg = 0;
  int accent_fg = 0, accent_bg = 0;
  int bar_fg = 0, bar_bg = 0;
  int frame_fg = 0, frame_bg = 0;
  // Fixed texts, built at start-up.
  std::array<std::string, 10> menu_labels{};
  std::string customer_ruler;
  std::string double_rule_77;
  std::string double_rule_79;
  std::string dash_rule_79;
  // Derived from the setup record's line style.
  std::string long_rule;
  std::string short_rule;
  float serial_number = 0;
  float held_serial_number = 0;  // > 0 while a document loaded from a file is current
  bool in_setup = false;
  // Once armed, a RunError is reported on row 25; before that it ends the program.
  bool handler_armed = false;
};

struct Program {
  Program(Console& console, DiskPort& disk_port, PrinterPort& printer_port)
      : con(console), disk(disk_port), printer(printer_port), files(disk_port) {}

  Console& con;
  DiskPort& disk;
  PrinterPort& printer;
  RecordFiles files;

  InvoiceSheet sheet;
  SheetTotals totals;
  SheetControl control;
  Setup setup;
  ProgramState state;

  // Every record back to its initial value, every file dropped.
  void reset() {
    sheet = {};
    totals = {};
    control = {};
    setup = {};
    state = {};
    files.discard_all_files();
  }
};

}  // namespace korvane
