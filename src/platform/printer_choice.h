#pragma once
// The printer destination chosen on a command line, and the port it makes:
// shared by every command that prints, so each offers the same options.
//
//   --printer PATH           a file (appended) or a device
//   --spool "COMMAND ARGS"   each run to COMMAND, no shell
//   --pdf-dir DIR            each run one PDF file in DIR
//   --pdf-spool "COMMAND"    each run's PDF to COMMAND; with --pdf-dir a copy is kept
//   --paper letter|a4        the PDFs' paper (default: the system's)
// With none of them, runs are appended to PRINTER.PRN in the working folder.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ports.h"
#include "stream/stream_layout.h"

namespace korvane {

struct PrinterChoice {
  std::optional<std::string> printer;
  std::optional<std::vector<std::string>> spool;
  std::optional<std::string> pdf_dir;
  std::optional<std::vector<std::string>> pdf_spool;
  std::optional<Paper> paper;
};

// Whether `option` ("--spool") is one of the above, which all take a value.
bool is_printer_option(const std::string& option);

// Takes one of the above with its value; the one-line complaint about a bad
// value, if any.
std::optional<std::string> take_printer_option(const std::string& option, const std::string& value,
                                               PrinterChoice& choice);

// The complaint about options that cannot go together, if any.
std::optional<std::string> check_printer_choice(const PrinterChoice& choice);

// What can be known of the destinations before anything is printed, so that
// the operator does not type a whole invoice to learn it after the copies
// question: a command (--spool, --pdf-spool) is found and may be run, looked
// up on PATH as execvp looks it up; the folder of a --printer path is there
// (a device under /dev/ may be unplugged and is not looked at); a --pdf-dir
// is a folder, or can be made, where a file can be made (tried, and removed);
// print to PDF finds korvane-preview beside this program. The one-line
// complaint about the first that fails, if any.
std::optional<std::string> check_destinations(const PrinterChoice& choice);

// The port for the choice. `working_folder` is the home of PRINTER.PRN ("":
// here); `family` tells a PDF run's printer codes at its first byte. Print to
// PDF runs korvane-preview from this program's own folder only, so that
// nothing else can be run in its place.
std::unique_ptr<PrinterPort> make_printer(const PrinterChoice& choice,
                                          const std::string& working_folder, ClockPort& clock,
                                          std::function<PrinterFamily()> family);

// The words of a command given as one text, split at blanks.
std::vector<std::string> split_on_blanks(const std::string& text);

}  // namespace korvane
