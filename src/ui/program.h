#pragma once
// The program context: every record of the program and the ports it works
// through. Procedures take Program& and read and write the records directly.
#include <functional>
#include <optional>
#include <string>

#include "console/console.h"
#include "base/error_log.h"
#include "base/ports.h"
#include "base/printer_channel.h"
#include "base/serial_value.h"
#include "journal/journal.h"
#include "journal/journal_printer.h"
#include "records/setup_record.h"
#include "records/invoice_sheet.h"

namespace korvane {

// What a colour scheme sets: a foreground and a background colour.
struct ColourPair {
  int fg = 0;
  int bg = 0;
};

// The four pairs every screen draws with, filled whole from the colour scheme.
struct ColourPairs {
  ColourPair normal;
  ColourPair accent;
  ColourPair bar;
  ColourPair frame;
};

struct ProgramState {
  ColourPairs colours;
  SerialNumber serial_number;
  // The running number a load set aside, brought back when the loaded sheet
  // is finished (the rules: files/serial_number.h).
  std::optional<SerialNumber> held_serial_number;
  // A copy of the running number went to paper: a loaded document that
  // gives it back must not bring it to a new sheet (files/serial_number.h).
  bool running_number_printed = false;
  // On a counter shared through the journal: the running number is one the
  // counter gave this program (not so after a start-up that could not reach
  // the server; the first print then takes it).
  bool number_taken = false;
  // Outlives the steps of the control loop: while on, Esc in a field leads
  // back to the setup menu instead of the main menu.
  bool in_setup = false;
  // Once armed, a RunError is reported on row 25; before that it ends the program.
  bool handler_armed = false;
  // Outlives the steps of the control loop: what the operator is doing (the
  // command or setup dialog under way), for the error log.
  std::string doing;
};

// A number above 0 is held while a document loaded from a file is current. A
// load while the running number was below 0 holds that number without
// marking a document as loaded. The rest of the held number's rules:
// files/serial_number.h.
inline bool document_loaded(const ProgramState& state) {
  return state.held_serial_number && state.held_serial_number->value() > 0;
}

struct Program {
  Program(Console& console, DiskPort& disk_port, PrinterPort& printer_port)
      : con(console),
        disk(disk_port),
        printer(printer_port),
        journal_printer(printer_port),
        printer_channel(journal_printer) {}

  Console& con;
  DiskPort& disk;
  PrinterPort& printer;
  // Every byte printed passes here, so a print run's bytes reach the journal.
  JournalPrinter journal_printer;
  // Where the print head stands is the printer's, not the document's: a
  // restart leaves it as it is.
  PrinterChannel printer_channel;
  // The record of every number and print run; none with --no-journal.
  Journal* journal = nullptr;
  // A journal file is opened only once the first screen is out, so that it
  // never makes that screen slower: until then `journal` is null and this
  // opens it (throwing JournalRefused). files/serial_number.h says when.
  std::function<Journal*()> open_journal;
  // Where the printer's runs go, as the journal names it ("PRINTER.PRN").
  std::string printer_destination;
  // Where the handler keeps every error it reports; none in most tests.
  ErrorLog* error_log = nullptr;
  // Fixed for the whole run, a restart included: the user asked for no colour
  // (NO_COLOR), so every scheme is drawn as the monochrome one, while the
  // scheme chosen is kept in the setup as it is.
  bool no_colour = false;

  InvoiceSheet sheet;
  SheetTotals totals;
  SheetControl control;
  Setup setup;
  ProgramState state;

  // Every record back to its initial value.
  void reset() {
    sheet = {};
    totals = {};
    control = {};
    setup = {};
    state = {};
  }
};

}  // namespace korvane
