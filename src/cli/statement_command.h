#pragma once
// `korvane statement CUSTOMER [--from DATE] [--to DATE] [--as-of DATE]`, or
// `--all` for every customer with a balance: statements of account printed
// on the forms through any printer destination, each one run of its own
// recorded in the journal with its bytes (no serial number is taken), and
// `korvane reprint --statement RUN`, which sends a run's bytes again.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/ports.h"
#include "journal/journal.h"
#include "records/setup_record.h"

namespace korvane {

struct StatementCommand {
  std::optional<std::string> customer;  // as typed, in the code page
  bool all = false;
  std::string from;  // empty: from the first document
  std::optional<std::string> to;
  std::optional<std::string> as_of;
  std::optional<std::string> journal_path;  // --journal
  std::optional<std::string> dir;           // --dir
  bool help = false;
};

// Reads the words after "statement": its own options; any other option, and
// its value when `takes_value` says it has one, goes to `rest` for the
// caller (the printer options). The one-line complaint, if any.
std::optional<std::string> parse_statement_command(
    const std::vector<std::string>& args, StatementCommand& c, std::vector<std::string>& rest,
    const std::function<bool(const std::string&)>& takes_value);

// Prints them; `today` and `time` the clock's (ISO), `destination` where the
// runs go, as the journal records it. 0, or 1 with a line on `err`.
int run_statement_command(Journal& journal, const StatementCommand& c, const Setup& setup,
                          PrinterPort& printer, const std::string& destination,
                          const std::string& today, const std::function<std::string()>& now,
                          std::FILE* out, std::FILE* err);

// Run `run`'s bytes sent again as a statement run of their own. The reason
// there is nothing to send, if so; RunError for a printer or journal failure.
std::optional<std::string> reprint_statement(Journal& journal, RunId run, PrinterPort& printer,
                                             const std::string& time,
                                             const std::string& destination);

extern const char* const statement_usage;

}  // namespace korvane
