#pragma once
// `korvane journal ...` and `korvane reprint N ...`: the command line's
// reading of the journal. No terminal is needed; the views stream what they
// read, so a journal of any size is listed in little memory. Texts go out as
// UTF-8, amounts as exact decimal strings from the cents printed, dates in
// ISO 8601.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/ports.h"
#include "cli/ledger.h"
#include "cli/tax_views.h"
#include "journal/journal.h"

namespace korvane {

struct JournalCommand {
  JournalFilter filter;
  enum class Format { lines, csv, json } format = Format::lines;
  std::optional<SummaryPeriod> summary;
  std::optional<SummaryPeriod> taxes;
  bool ledger = false;
  LedgerAccounts accounts;  // --accounts FILE, then --account KEY=NAME
  std::optional<SerialNumber> show;
  bool check = false;
  std::optional<std::string> journal_path;  // --journal
  std::optional<std::string> dir;           // --dir: the working folder
  // --init-server [--start N]: the schema and the shared counter made on the
  // server --journal names, the counter at N or at INVN's number.
  bool init_server = false;
  std::optional<SerialNumber> start;
  bool help = false;
  // What is owed: --open, --aging, --statements, as of a day (default
  // today); --set terms=N.
  bool open = false;
  bool aging = false;
  bool statements = false;
  std::optional<std::string> as_of;
  std::optional<std::string> set;
  std::optional<std::string> customer_typed;  // --customer as typed
  // The clock's, given by the caller: today (ISO) and now.
  std::string today;
  std::string now;
};

// A serial number typed on a command line: the whole text a number the
// program could have shown (within single precision, or whole and exact),
// else nothing.
std::optional<SerialNumber> serial_number_of(const std::string& text);

// Reads the words after "journal"; gives the one-line complaint about a bad
// one (a bad date, an unknown option), if any.
std::optional<std::string> parse_journal_command(const std::vector<std::string>& args,
                                                 JournalCommand& command);

// Runs the view on `out`; gives the exit status: 0, or 1 for a number the
// journal does not know, problems found by --check, or a journal that
// cannot be read (a line on `err`).
int run_journal_command(Journal& journal, const JournalCommand& command, bool terminal,
                        std::FILE* out, std::FILE* err);

// The exact bytes of number `number`'s last print run, sent again through
// `printer` as one run and recorded as a reprint. Gives the one-line reason
// when there is nothing to send; throws RunError for a printer or journal
// failure.
std::optional<std::string> reprint(Journal& journal, SerialNumber number, PrinterPort& printer,
                                   const std::string& time, const std::string& destination);

// The text of the command's --help.
extern const char* const journal_usage;

}  // namespace korvane
