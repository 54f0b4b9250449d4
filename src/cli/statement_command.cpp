/*
 * Prints customer statements and records each printing as a run in the journal, bytes included, so
 * that it can be printed again. parse_statement_command keeps its own options and passes the
 * others on in rest. run_statement_command picks the customers, builds each Statement and prints
 * it through recorded_statement_run; reprint_statement sends a stored run's bytes through that
 * same function, which makes the reprint a new run. KeptBytes sits between the print code and the
 * printer and collects what goes into the record.
 */
#include "cli/statement_command.h"

#include "base/errors.h"
#include "base/printer_channel.h"
#include "cli/journal_text.h"
#include "console/cp437.h"
#include "journal/accounts.h"
#include "journal/customer_identity.h"
#include "journal/journal_time.h"
#include "print/statement_printout.h"

namespace korvane {

const char* const statement_usage =
    "usage: korvane statement CUSTOMER [--from DATE] [--to DATE] [--as-of DATE] [printer options]\n"
    "       korvane statement --all [--as-of DATE] [printer options]\n"
    "  CUSTOMER          the customer's name line, in any case or spacing\n"
    "  --from DATE       documents and payments from that day (earlier ones are brought\n"
    "                    forward); --to DATE up to that day (default: the --as-of day)\n"
    "  --as-of DATE      the statement's date, and the day its aging is taken on\n"
    "                    (default: today)\n"
    "  --all             one statement for every customer with a balance\n"
    "  printer options   --printer PATH, --spool \"CMD ARGS\", --pdf-dir DIR (a file\n"
    "                    STATEMENT-<customer>-<date>.pdf), --pdf-spool, --paper\n"
    "  --journal PATH|SERVER, --dir DIR   as for korvane journal\n"
    "Each statement is a run of its own in the journal, reprinted with\n"
    "korvane reprint --statement RUN.\n";

// Options not known here are not refused but go to rest in their order, for the caller to judge;
// takes_value tells whether such an option uses the next word. On a complaint, c and rest may be
// partly filled.
std::optional<std::string> parse_statement_command(
    const std::vector<std::string>& args, StatementCommand& c, std::vector<std::string>& rest,
    const std::function<bool(const std::string&)>& takes_value) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> value;
    split_option(arg, value);
    if (!arg.starts_with("-")) {
      words.push_back(arg);
      continue;
    }
    const bool own_value = arg == "--from" || arg == "--to" || arg == "--as-of" ||
                           arg == "--journal" || arg == "--dir";
    if (!own_value && arg != "--all" && arg != "--help" && arg != "-h") {
      // Pushes the word as typed, not arg, from which split_option has cut the value:
      // "--pdf-dir=out" stays one word, while "--pdf-dir out" goes on as two. Without the second
      // push, "out" would be taken for a customer.
      rest.push_back(args[i]);
      if (!value && takes_value(arg) && i + 1 < args.size()) rest.push_back(args[++i]);
      continue;
    }
    if (auto problem = option_value(args, i, arg, own_value, value)) return problem;
    if (arg == "--help" || arg == "-h") {
      c.help = true;
    } else if (arg == "--all") {
      c.all = true;
    } else if (arg == "--from" || arg == "--to" || arg == "--as-of") {
      if (!is_iso_date(*value)) return arg + " needs a date YYYY-MM-DD, not '" + *value + "'";
      if (arg == "--from") c.from = *value;
      if (arg == "--to") c.to = *value;
      if (arg == "--as-of") c.as_of = *value;
    } else if (arg == "--journal") {
      if (value->empty()) return "--journal needs a path";
      c.journal_path = *value;
    } else {
      // Only --dir can reach this branch; an option added to own_value needs a branch of its own
      // above.
      if (value->empty()) return "--dir needs a folder";
      c.dir = *value;
    }
  }
  if (c.help) return std::nullopt;
  if (words.size() > 1) return "one customer at a time (quote a name with blanks), not '" + words[1] + "'";
  // Converted to CP437, the form the journal's texts have; utf8 turns it back for messages.
  if (!words.empty()) c.customer = utf8_text_to_cp437(words[0]);
  if (c.all && c.customer) return "--all or a customer, not both";
  if (!c.all && !c.customer) return "needs the customer, or --all";
  // The statement is looked up by this identity, so a name that yields an empty one is refused
  // before anything is printed.
  if (c.customer && customer_identity(*c.customer).empty()) return "needs the customer's name";
  // ISO dates have fixed widths with the year first, so comparing them as text orders them by day:
  // "2024-03-09" comes before "2024-03-10".
  if (c.to && !c.from.empty() && c.from > *c.to) return "--from " + c.from + " is after --to " + *c.to;
  return std::nullopt;
}

namespace {

// Forwards every byte and keeps them, for the run's record.
class KeptBytes final : public PrinterPort {
 public:
  // Holds only a reference, so the port must outlive this object.
  explicit KeptBytes(PrinterPort& port) : port_(port) {}
  void begin_run(const PrintRunTitle& title) override { port_.begin_run(title); }
  PrinterStatus send(std::uint8_t byte) override {
    const PrinterStatus status = port_.send(byte);
    // A byte the printer did not take is left out, so after a failure the record holds just what
    // was accepted.
    if (status == PrinterStatus::ok) bytes += static_cast<char>(byte);
    return status;
  }
  PrinterStatus end_run() override { return port_.end_run(); }
  void cancel_run() override { port_.cancel_run(); }
  std::string failure() const override { return port_.failure(); }
  bool hands_on_whole_runs() const override { return port_.hands_on_whole_runs(); }
  std::string bytes;

 private:
  PrinterPort& port_;
};

// A reprint gets the same file stem as the first printing, such as "STATEMENT-Smith-2024-03-31";
// the reprint flag alone differs.
PrintRunTitle statement_title_of(const std::string& customer, const std::string& as_of,
                                 bool reprint) {
  PrintRunTitle t;
  t.document = "STATEMENT";
  t.customer = customer;
  t.reprint = reprint;
  t.file_stem = "STATEMENT-" + customer + "-" + as_of;
  return t;
}

// One recorded run: begun before the first byte, its bytes and its end after
// the last; a printer that fails ends it as failed and raises its error.
RunId recorded_statement_run(Journal& journal, const StatementRunStart& start,
                             const PrintRunTitle& title, PrinterPort& printer,
                             const std::function<void(PrinterChannel&, PrinterPort&)>& body,
                             const std::function<std::string()>& now) {
  // Begun ahead of the print run, so a journal that cannot record the run stops it before a byte
  // is sent.
  const RunId run = journal.begin_statement_run(start);
  KeptBytes kept(printer);
  PrinterChannel channel(kept);
  try {
    // The body gets both ends: print_statement writes through the channel, a reprint writes
    // straight to the port. Both ways pass through kept, so the bytes are recorded either way.
    in_print_run(channel, title, [&] { body(channel, kept); });
  } catch (const RunError& e) {
    // A journal error while noting the failure is swallowed, so that the throw below still raises
    // the printer's error, the one that began the trouble.
    try {
      journal.end_statement_run(run, kept.bytes, {now(), 0, false, RunOutcome::failed, e.number});
    } catch (const RunError&) {
    }
    throw;
  }
  // Stands outside the try, so an error in recording a finished run reaches the caller and does
  // not mark the run as failed.
  journal.end_statement_run(run, kept.bytes, {now(), 1, false, RunOutcome::complete, 0});
  return run;
}

}  // namespace

int run_statement_command(Journal& journal, const StatementCommand& c, const Setup& setup,
                          PrinterPort& printer, const std::string& destination,
                          const std::string& today, const std::function<std::string()>& now,
                          std::FILE* out, std::FILE* err) {
  const std::string as_of = c.as_of.value_or(today);
  // The period ends on the statement's own day unless --to says otherwise, and that day is today
  // unless --as-of is given.
  const std::string to = c.to.value_or(as_of);
  try {
    std::vector<std::string> customers;
    if (c.all) {
      // Negative totals count as well, so a customer in credit also gets a statement; only a total
      // of exactly zero is passed over.
      for (const AgingRow& r : aging(journal, as_of))
        if (r.total != 0) customers.push_back(r.customer);
      if (customers.empty()) {
        std::fprintf(out, "korvane statement: no customer has a balance on %s\n", as_of.c_str());
        return 0;
      }
    } else {
      customers.push_back(customer_identity(*c.customer));
    }
    // Each customer is a run of its own. The first failure ends the loop, and the statements
    // printed before it stay recorded.
    for (const std::string& customer : customers) {
      const std::optional<Statement> s = statement_of(journal, customer, c.from, to, as_of);
      // Tested before a run is begun, so a customer without documents leaves no record.
      if (!s) {
        std::fprintf(err, "korvane statement: %s has no document for %s\n", journal.name().c_str(),
                     utf8(c.customer.value_or(customer)).c_str());
        return 1;
      }
      const RunId run = recorded_statement_run(
          journal, {now(), s->name, c.from, to, as_of, destination},
          statement_title_of(s->name, as_of, false), printer,
          [&](PrinterChannel& channel, PrinterPort&) { print_statement(channel, *s, setup); }, now);
      std::fprintf(out,
                   "korvane statement: run %lld, %s, %d page%s, balance due %s (reprint: korvane "
                   "reprint --statement %lld)\n",
                   static_cast<long long>(run), utf8(s->name).c_str(), statement_pages(*s),
                   statement_pages(*s) == 1 ? "" : "s", dollars(s->balance_due).c_str(),
                   static_cast<long long>(run));
    }
    return 0;
  } catch (const RunError& e) {
    std::fprintf(err, "korvane statement: failed with error %d (%s)\n", e.number, e.detail.c_str());
    return 1;
  }
}

// Returns a complaint when there is nothing to reprint. A printer or journal failure comes out as
// a RunError, which is not caught here, so the caller must handle it.
std::optional<std::string> reprint_statement(Journal& journal, RunId run, PrinterPort& printer,
                                             const std::string& time,
                                             const std::string& destination) {
  const std::optional<StatementRun> original = journal.statement_run(run);
  if (!original) return journal.name() + " has no statement run " + std::to_string(run);
  const std::string bytes = journal.statement_bytes(run);
  // Refused before recorded_statement_run, which would otherwise record a run that printed
  // nothing.
  if (bytes.empty()) return "statement run " + std::to_string(run) + " sent nothing";
  // The new run copies the customer, period and date of the original but has its own time and
  // destination; its start and end carry the same time.
  recorded_statement_run(
      journal,
      {time, original->customer, original->period_from, original->period_to, original->as_of,
       destination},
      statement_title_of(original->customer, original->as_of, true), printer,
      // The bytes as they were, past the channel's columns.
      [&](PrinterChannel&, PrinterPort& port) {
        for (const char b : bytes) {
          const PrinterStatus status = port.send(static_cast<std::uint8_t>(b));
          // Thrown so that recorded_statement_run ends the run as failed, with the bytes sent so
          // far, and passes the error on.
          if (status != PrinterStatus::ok)
            throw RunError{printer_error(status), "reprint: the printer failed"};
        }
      },
      [&] { return time; });
  return std::nullopt;
}

}  // namespace korvane
