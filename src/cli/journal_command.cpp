/*
 * Turns the words after "journal" into a JournalCommand, runs the one view it names, and sends a
 * number's recorded bytes again for a reprint. parse_journal_command fills the command word by
 * word and checks the combinations at the end, so run_journal_command can take the first view it
 * finds set and fall back to the plain list. The caller supplies today and now, and acts on help,
 * dir, journal_path, init_server and start itself, since run_journal_command does not read them.
 * reprint shares none of that state: it works from a number and records a new run in the journal.
 */
#include "cli/journal_command.h"

#include <cmath>
#include <cstdlib>

#include "base/errors.h"
#include "base/printer_channel.h"
#include "cli/accounts_views.h"
#include "cli/document_export.h"
#include "cli/journal_text.h"
#include "console/cp437.h"
#include "journal/accounts.h"
#include "journal/journal_check.h"
#include "journal/journal_names.h"
#include "journal/journal_printer.h"
#include "journal/journal_time.h"

namespace korvane {

const char* const journal_usage =
    "usage: korvane journal [selection] [--csv | --json]\n"
    "       korvane journal --summary day|month|year [selection] [--csv | --json]\n"
    "       korvane journal --taxes day|month|year [selection] [--csv | --json]\n"
    "       korvane journal --ledger [selection] [--accounts FILE] [--account K=NAME]\n"
    "       korvane journal --show N\n"
    "       korvane journal --check\n"
    "       korvane journal --open [--customer TEXT] [--as-of DATE] [--csv | --json]\n"
    "       korvane journal --aging [--as-of DATE] [--csv | --json]\n"
    "       korvane journal --statements [--csv | --json]\n"
    "       korvane journal --set terms=DAYS [--customer TEXT] [--from DATE]\n"
    "       korvane journal --journal SERVER --init-server [--start N]\n"
    "       korvane reprint N [--printer PATH | --spool \"CMD ARGS\" | --pdf-dir DIR\n"
    "                          | --pdf-spool \"CMD ARGS\"]\n"
    "       korvane reprint --statement RUN [printer options]\n"
    "  selection, every part optional:\n"
    "    --from DATE  --to DATE    printed (or, unprinted, opened) from/to that day, YYYY-MM-DD\n"
    "    --number N[-M]            that number, or the numbers N to M\n"
    "    --customer TEXT           TEXT in the customer's lines, in any case\n"
    "    --status WORD             issued, void, spoilt, reset or all (default: every\n"
    "                              number, and in the list the resets too)\n"
    "  --csv, --json               one row per number, every figure, fixed columns\n"
    "  --summary PERIOD            the issued documents summed per day, month or year\n"
    "  --taxes PERIOD              each tax by rate per period: documents, base, tax\n"
    "  --ledger                    an hledger/ledger journal of the selection\n"
    "  --accounts FILE             the ledger's account names, lines of KEY = NAME\n"
    "  --account K=NAME            one of them: receivable, cash, sales, tax,\n"
    "                              shipping, rounding\n"
    "  --journal PATH              the journal (default: korvane.db in the working folder)\n"
    "  --journal SERVER            the journal on a PostgreSQL server, shared by several\n"
    "                              counters: a URI (postgresql://HOST/DB) or libpq's\n"
    "                              \"host=HOST dbname=DB\"; the PG variables are honoured\n"
    "  --init-server [--start N]   make the journal and the shared counter on SERVER,\n"
    "                              starting at N (default: INVN's number)\n"
    "  --dir DIR                   the working folder\n"
    "  --open                      each document with a balance: due date, days past\n"
    "                              due, total, paid, balance; --customer: one customer's\n"
    "  --aging                     per customer: current, 1-30, 31-60, 61-90 and over\n"
    "                              90 days past due, and the total\n"
    "  --as-of DATE                the day the views are taken on (default: today)\n"
    "  --statements                the statements printed, by run (for reprint)\n"
    "  --set terms=DAYS            days to pay (default 30) for documents printed from\n"
    "                              today (or --from DATE) on; --customer: one customer's\n";

std::optional<SerialNumber> serial_number_of(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so end short of the text's end refuses
  // "12x". It also accepts "inf" and "nan" and gives infinity for "1e999", which isfinite turns
  // away.
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  // A number the program could never have shown: beyond single precision
  // and not a whole number kept exact.
  try {
    return SerialNumber(v);
  } catch (const RunError&) {
    return std::nullopt;
  }
}

namespace {

// ---- The list

// The document's name for a void, which kept only the printed title: a
// title spaced out letter by letter ("I N V O I C E") read as its word.
std::string unspaced(const std::string& title) {
  // Every odd position must be a lone space between two other characters. "I N V" has spaces at 1
  // and 3, so positions 0, 2 and 4 give "INV". An ordinary title fails at its second letter, and a
  // wider gap between two spaced words fails too, so both come back unchanged.
  bool spaced = title.size() > 2;
  for (std::size_t i = 1; i < title.size() && spaced; i += 2)
    spaced = title[i] == ' ' && title[i - 1] != ' ' && (i + 1 >= title.size() || title[i + 1] != ' ');
  if (!spaced) return title;
  std::string word;
  for (std::size_t i = 0; i < title.size(); i += 2) word += title[i];
  return word;
}

// Why a void ended, short enough for the list's total column.
std::string reason_text(NumberEnd how) {
  // The replacement is exactly the 12 characters of the total column, so it takes nothing from the
  // customer's width.
  return how == NumberEnd::cleared_keep_customer ? "cleared-kept" : std::string(end_name(how));
}

// One row's texts, ready to print. paid and balance stay empty when the entry has no balance, and
// go out in the tab-separated form alone.
struct ListColumns {
  std::string number, date, document, customer, total, status, copies, paid, balance;
};

// Fills a row for an entry that is not a reset; list_lines handles resets before calling this. The
// order matters for total, which may be set from the document and then replaced by the reason the
// number ended.
ListColumns columns_of(const JournalEntry& e) {
  ListColumns c;
  c.number = number_text(e.number);
  c.date = e.date;
  c.status = status_word(e.status);
  c.copies = copies_text(e.copies);
  if (e.document) {
    // one_line runs on the converted text so that a tab or line break inside a title or name
    // cannot split the tab-separated row.
    c.document = one_line(utf8(e.document->screen_name.empty() ? unspaced(e.document->print_name)
                                                                : e.document->screen_name));
    c.customer = one_line(utf8(e.document->customer_name));
    c.total = decimal(e.document->total.cents);
  } else {
    // With no printed document, the title and customer come from the sheet kept with the number.
    // The total stays empty unless a reason is put there below.
    c.document = one_line(utf8(unspaced(e.sheet.print_name)));
    c.customer = one_line(utf8(e.sheet.name));
  }
  if (e.status != EntryStatus::issued && e.how_ended != NumberEnd::none)
    c.total = reason_text(e.how_ended);
  // No balance leaves both columns empty, which a reader can tell apart from a balance of 0.00.
  if (const auto balance = entry_balance(e)) {
    c.paid = decimal(e.paid_cents);
    c.balance = decimal(*balance);
  }
  return c;
}

// 80 columns: the customer is cut to what is left, never a figure.
constexpr std::size_t number_width = 9, date_width = 10, document_width = 10,
                      customer_width = 20, total_width = 12, status_width = 7;

// A figure padded to its column, never cut; gives how far it ran over.
std::size_t figure(std::string& text, std::size_t width) {
  // padded would cut a longer text, so it is called just for a shorter one. An 11-character number
  // in the 9-wide column stays whole and gives 2; one of exactly 9 gives 0.
  if (text.size() >= width) return text.size() - width;
  text = padded(text, width, true);
  return 0;
}

// Writes each entry as the journal hands it over, without collecting them. The terminal form has a
// heading and fits 80 columns: the six widths make 68, the spaces between 6, and COPIES the last
// 6. The other form has no heading, cuts nothing and adds paid and balance.
void list_lines(Journal& journal, const JournalFilter& filter, bool terminal, std::FILE* out) {
  if (terminal)
    std::fprintf(out, "%s %s %s %s %s %s %s\n", padded("NUMBER", number_width, true).c_str(),
                 padded("DATE", date_width).c_str(), padded("DOCUMENT", document_width).c_str(),
                 padded("CUSTOMER", customer_width).c_str(),
                 padded("TOTAL", total_width, true).c_str(), padded("STATUS", status_width).c_str(),
                 "COPIES");
  // The caller's filter is const, so the resets are switched on in a copy. A list narrowed to one
  // status keeps with_resets as it was given.
  JournalFilter listed = filter;
  if (listed.status == JournalFilter::Status::all) listed.with_resets = true;
  journal.list_entries(listed, EntryDetail::list, [&](const JournalEntry& e) {
    // A reset has a range in place of a document, so it gets its own line. In the tab-separated
    // form that is five fields with "reset" third, against nine for a number.
    if (e.status == EntryStatus::skipped) {
      const std::string to = number_text(e.reset_to);
      if (terminal)
        std::fprintf(out, "%s %s RESET from %s to %s at %s\n",
                     padded(number_text(e.number), number_width, true).c_str(),
                     padded(e.date, date_width).c_str(), number_text(e.number).c_str(), to.c_str(),
                     e.opened.c_str());
      else
        std::fprintf(out, "%s\t%s\treset\t%s\t%s\n", number_text(e.number).c_str(), e.date.c_str(),
                     to.c_str(), e.opened.c_str());
      // This leaves the callback for one entry; the listing goes on with the next.
      return;
    }
    ListColumns c = columns_of(e);
    if (terminal) {
      std::string number = c.number;
      std::string total = c.total;
      // What the two figures run over is taken from the customer. A total of 14 characters in its
      // 12 columns gives 2, so the customer gets 18 and the row keeps its length. At 20 or more
      // the customer disappears, as the subtraction must not wrap below zero.
      const std::size_t over = figure(number, number_width) + figure(total, total_width);
      std::fprintf(out, "%s %s %s %s %s %s %s\n", number.c_str(), padded(c.date, date_width).c_str(),
                   padded(c.document, document_width).c_str(),
                   padded(c.customer, over < customer_width ? customer_width - over : 0).c_str(),
                   total.c_str(), padded(c.status, status_width).c_str(), c.copies.c_str());
    } else
      std::fprintf(out, "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", c.number.c_str(),
                   c.date.c_str(), c.document.c_str(), c.customer.c_str(), c.total.c_str(),
                   c.status.c_str(), c.copies.c_str(), c.paid.c_str(), c.balance.c_str());
  });
}

// ---- One number

void show_customer(const std::string& name, const std::string& address, const std::string& city,
                   std::FILE* out) {
  // An empty line is left out, so a customer with just a name takes one row.
  for (const std::string* line : {&name, &address, &city})
    if (!line->empty()) std::fprintf(out, "  TO: %s\n", utf8(*line).c_str());
}

// Shows the amounts by their stored texts, as printed, instead of formatting the cents again.
void show_document(const JournalDocument& d, std::FILE* out) {
  std::fprintf(out, "  %s (%s), dated %s\n", utf8(d.print_name).c_str(),
               utf8(d.screen_name).c_str(), d.date.c_str());
  show_customer(d.customer_name, d.customer_address, d.customer_city, out);
  for (std::size_t i = 0; i < d.items.size(); ++i) {
    const JournalItem& it = d.items[i];
    std::fprintf(out, "  %2zu %10s %-36s %s %12s %12s\n", i + 1, it.quantity.c_str(),
                 utf8(it.description).c_str(), it.non_taxable ? "NTX" : "   ",
                 it.unit_price.text.c_str(), it.extension.text.c_str());
  }
  auto amount_line = [&](const std::string& label, const PrintedAmount& a) {
    std::fprintf(out, "  %-30s %14s\n", label.c_str(), a.text.c_str());
  };
  amount_line("SUBTOTAL", d.subtotal);
  // An empty percentage means no discount was given. The net price goes with it, since without a
  // discount it would add nothing to the subtotal.
  if (!d.discount_percent.empty()) {
    amount_line("LESS " + d.discount_percent + "% DISCOUNT", d.discount_amount);
    amount_line("NET PRICE", d.net_price);
  }
  for (const JournalTax& t : d.taxes) amount_line(utf8(t.name) + " TAX " + rate_text(t.rate), t.amount);
  // The test is on the cents, so shipping of zero drops the line whatever its text says.
  if (d.shipping.cents != 0) amount_line("SHIPPING & HANDLING", d.shipping);
  amount_line("TOTAL", d.total);
  if (!d.comment.empty()) std::fprintf(out, "  %s\n", utf8(d.comment).c_str());
}

// One number can have several entries, for example when a reset made the counter pass it again, so
// each is shown in full with its own runs and payments. These are looked up by the entry's id, not
// by the number.
int show_number(Journal& journal, SerialNumber number, std::FILE* out, std::FILE* err) {
  const std::vector<JournalEntry> entries = journal.entries_of(number);
  if (entries.empty()) {
    std::fprintf(err, "korvane: %s has no number %s\n", journal.name().c_str(),
                 number_text(number).c_str());
    return 1;
  }
  for (const JournalEntry& e : entries) {
    std::fprintf(out, "Number %s: %s%s%s, first shown %s%s%s\n", number_text(e.number).c_str(),
                 std::string(status_name(e.status)).c_str(),
                 e.how_ended == NumberEnd::none ? "" : ", ended by ",
                 std::string(end_name(e.how_ended)).c_str(), e.opened.c_str(),
                 e.ended.empty() ? "" : ", ended ", e.ended.c_str());
    if (!e.in_sequence) std::fprintf(out, "  (a loaded document's number)\n");
    if (e.document) show_document(*e.document, out);
    // The sheet's customer is shown even after a document with its own customer lines, so the two
    // can be compared.
    show_customer(e.sheet.name, e.sheet.address, e.sheet.city, out);
    for (const JournalRun& r : journal.runs_of(e.id)) {
      // The line is left open here so that a printer error can still be added before the line
      // break.
      std::fprintf(out, "  run %lld %s%s: %s, %s of %s copies%s, %lld bytes to %s",
                   static_cast<long long>(r.id), r.started.c_str(), r.reprint ? " (reprint)" : "",
                   std::string(outcome_name(r.outcome)).c_str(),
                   copies_text(r.copies_completed).c_str(), copies_text(r.copies_asked).c_str(),
                   r.labels ? ", labels" : "", static_cast<long long>(r.byte_count),
                   utf8(r.destination).c_str());
      if (r.printer_error) std::fprintf(out, ", printer error %d", r.printer_error);
      std::fputs("\n", out);
    }
    // What came back for it, and what of a credit memo was applied.
    for (const PaymentRecord& p : journal.payments_of(e.id)) {
      // The same record can be met from either side. When credit_entry is this entry, the entry is
      // the credit memo and the line names the number it was applied to; otherwise the line names
      // the memo the money came from.
      const bool as_memo = p.credit_entry == e.id;
      std::string words = std::string(payment_kind_name(p.kind)) + " " + std::to_string(p.id) + " " +
                          p.date + " " + dollars(p.cents);
      if (p.credit_entry)
        words += as_memo ? " applied to number " + number_text(p.number)
                         : " of credit memo " + number_text(p.credit_number);
      if (p.kind == PaymentKind::reversal) words += " of payment " + std::to_string(p.reverses);
      for (const std::string* w : {&p.method, &p.reference, &p.reason})
        if (!w->empty()) words += ", " + *w;
      // The joined words are still in code page 437, so they are converted once, here. Converting
      // a part earlier as well would garble its accented letters.
      std::fprintf(out, "  %s (recorded %s by %s)\n", utf8(words).c_str(), p.time.c_str(),
                   utf8(p.station).c_str());
    }
    if (const auto balance = entry_balance(e))
      std::fprintf(out, "  paid %s, balance %s\n", dollars(e.paid_cents).c_str(), dollars(*balance).c_str());
  }
  return 0;
}

// Takes the exact lower-case word. Nothing comes back for another one, so the caller can name the
// option in its complaint.
std::optional<SummaryPeriod> period_of(const std::string& word) {
  if (word == "day") return SummaryPeriod::day;
  if (word == "month") return SummaryPeriod::month;
  if (word == "year") return SummaryPeriod::year;
  return std::nullopt;
}

}  // namespace

// Works in two passes: each word is checked and stored as it comes, then the combinations are
// checked, so the order of options does not matter. The command is filled along the way, so after
// a complaint it holds half-read settings and must not be run.
std::optional<std::string> parse_journal_command(const std::vector<std::string>& args,
                                                 JournalCommand& c) {
  // These count words, not different views or formats, so "--open --open" is refused just as
  // "--open --aging" is.
  int views = 0;
  int formats = 0;
  std::optional<std::string> accounts_file;
  std::vector<std::pair<std::string, std::string>> accounts;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> value;
    split_option(arg, value);
    // Each option whose branch below reads *value must be in this list. option_value then makes
    // sure the value is there; an option left out would reach its branch with an empty optional.
    const bool takes_value = arg == "--from" || arg == "--to" || arg == "--number" ||
                             arg == "--customer" || arg == "--status" || arg == "--summary" ||
                             arg == "--taxes" || arg == "--show" || arg == "--journal" ||
                             arg == "--dir" || arg == "--start" || arg == "--accounts" ||
                             arg == "--account" || arg == "--as-of" || arg == "--set";
    // i goes by reference: for "--from 2024-05-01" it is moved on to the date, so the loop does
    // not take the date for an option.
    if (auto problem = option_value(args, i, arg, takes_value, value)) return problem;
    if (arg == "--help" || arg == "-h") {
      c.help = true;
    } else if (arg == "--from" || arg == "--to") {
      if (!is_iso_date(*value)) return arg + " needs a date YYYY-MM-DD, not '" + *value + "'";
      (arg == "--from" ? c.filter.from : c.filter.to) = *value;
    } else if (arg == "--number") {
      // The search starts at position 1 so that a leading minus belongs to the first number:
      // "10-20" splits at 2, while "-5" stays one number. "12-" leaves an empty second half, which
      // serial_number_of refuses.
      const std::size_t dash = value->find('-', 1);
      const auto first = serial_number_of(value->substr(0, dash));
      const auto last = dash == std::string::npos ? first : serial_number_of(value->substr(dash + 1));
      if (!first || !last) return "--number needs N or N-M, not '" + *value + "'";
      c.filter.number_from = first;
      c.filter.number_to = last;
    } else if (arg == "--customer") {
      // Both copies hold code page 437 text, matching the journal's. The filter serves the list,
      // sums and exports; customer_typed goes to open_view and set_option.
      c.filter.customer = utf8_text_to_cp437(*value);
      c.customer_typed = c.filter.customer;
    } else if (arg == "--open" || arg == "--aging" || arg == "--statements") {
      (arg == "--open" ? c.open : arg == "--aging" ? c.aging : c.statements) = true;
      ++views;
    } else if (arg == "--as-of") {
      if (!is_iso_date(*value)) return arg + " needs a date YYYY-MM-DD, not '" + *value + "'";
      c.as_of = *value;
    } else if (arg == "--set") {
      // Read here for its complaint alone, so a bad setting is refused before the journal is
      // touched. The text itself is kept for set_option.
      if (const TermsSettingText read = read_terms_setting(*value); !read.complaint.empty())
        return read.complaint;
      c.set = *value;
      ++views;
    } else if (arg == "--status") {
      if (*value == "issued")
        c.filter.status = JournalFilter::Status::issued;
      else if (*value == "void")
        c.filter.status = JournalFilter::Status::voided;
      else if (*value == "spoilt")
        c.filter.status = JournalFilter::Status::spoilt;
      else if (*value == "reset")
        c.filter.status = JournalFilter::Status::reset;
      else if (*value == "all")
        c.filter.status = JournalFilter::Status::all;
      else
        return "--status needs issued, void, spoilt, reset or all, not '" + *value + "'";
    } else if (arg == "--csv") {
      c.format = JournalCommand::Format::csv;
      ++formats;
    } else if (arg == "--json") {
      c.format = JournalCommand::Format::json;
      ++formats;
    } else if (arg == "--summary" || arg == "--taxes") {
      const auto period = period_of(*value);
      if (!period) return arg + " needs day, month or year, not '" + *value + "'";
      (arg == "--summary" ? c.summary : c.taxes) = period;
      ++views;
    } else if (arg == "--ledger") {
      c.ledger = true;
      ++views;
    } else if (arg == "--accounts") {
      if (value->empty()) return "--accounts needs a file";
      // Just remembered for now: the file is read once the whole line has been found to make
      // sense.
      accounts_file = *value;
    } else if (arg == "--account") {
      // The first "=" divides key and name, so a name may contain more of them.
      // "--account=cash=A=B" arrives here as "cash=A=B" and gives the key "cash" and the name
      // "A=B".
      const std::size_t eq = value->find('=');
      if (eq == std::string::npos) return "--account needs KEY=NAME, not '" + *value + "'";
      accounts.emplace_back(value->substr(0, eq), value->substr(eq + 1));
    } else if (arg == "--show") {
      c.show = serial_number_of(*value);
      if (!c.show) return "--show needs a number, not '" + *value + "'";
      ++views;
    } else if (arg == "--check") {
      c.check = true;
      ++views;
    } else if (arg == "--journal") {
      if (value->empty()) return "--journal needs a path";
      c.journal_path = *value;
    } else if (arg == "--dir") {
      if (value->empty()) return "--dir needs a folder";
      c.dir = *value;
    } else if (arg == "--init-server") {
      c.init_server = true;
      ++views;
    } else if (arg == "--start") {
      c.start = serial_number_of(*value);
      if (!c.start) return "--start needs a number, not '" + *value + "'";
    } else {
      return "unknown option '" + arg + "'";
    }
  }
  if (views > 1)
    return "--summary, --taxes, --ledger, --show, --check, --open, --aging, --statements, --set "
           "and --init-server cannot be used together";
  if (c.as_of && !c.open && !c.aging) return "--as-of goes with --open or --aging";
  if (formats > 1) return "--csv and --json cannot be used together";
  // These views have one form of their own, so a format is refused with them instead of being
  // ignored.
  if (formats > 0 && (c.ledger || c.show || c.check || c.init_server || c.set))
    return std::string(c.format == JournalCommand::Format::csv ? "--csv" : "--json") +
           " goes with the list, --summary, --taxes, --open, --aging or --statements";
  if ((accounts_file || !accounts.empty()) && !c.ledger)
    return "--accounts and --account go with --ledger";
  // The file goes first and the single accounts after it, so --account overrides the file wherever
  // it stood on the line.
  if (accounts_file)
    if (auto problem = read_ledger_settings(*accounts_file, c.accounts)) return problem;
  for (const auto& [key, name] : accounts)
    if (auto problem = set_ledger_account(c.accounts, key, name)) return "--account: " + *problem;
  if (c.start && !c.init_server) return "--start goes with --init-server";
  // ISO dates have fixed widths and leading zeros, so comparing them as text compares the days.
  // The same day on both sides is allowed.
  if (c.filter.from && c.filter.to && *c.filter.from > *c.filter.to)
    return "--from " + *c.filter.from + " is after --to " + *c.filter.to;
  return std::nullopt;
}

// Tests the views in a fixed order and runs the first one set, relying on the parser to allow no
// more than one. Besides 0 and 1 it gives 2, when set_option turns a setting down.
int run_journal_command(Journal& journal, const JournalCommand& c, bool terminal, std::FILE* out,
                        std::FILE* err) {
  // The views write while they read, so a RunError can come after some rows are already on out.
  // The exit status tells the caller that the output is not whole.
  try {
    if (c.check) {
      const std::vector<std::string> problems = check_journal(journal);
      for (const std::string& p : problems) std::fprintf(out, "%s\n", p.c_str());
      if (problems.empty()) std::fprintf(out, "%s: no problems found\n", journal.name().c_str());
      return problems.empty() ? 0 : 1;
    }
    if (c.show) return show_number(journal, *c.show, out, err);
    const TableForm form = c.format == JournalCommand::Format::csv    ? TableForm::csv
                           : c.format == JournalCommand::Format::json ? TableForm::json
                                                                      : TableForm::table;
    // Without --as-of the caller's today is used, so it must be filled in before this call.
    const std::string as_of = c.as_of.value_or(c.today);
    if (c.open) {
      open_view(journal, c.customer_typed, as_of, form, terminal, out);
    } else if (c.aging) {
      aging_view(journal, as_of, form, terminal, out);
    } else if (c.statements) {
      statements_view(journal, form, terminal, out);
    } else if (c.set) {
      // For a setting, --from is the first day it applies to, not a filter on documents.
      if (const auto problem = set_option(journal, *c.set, c.customer_typed,
                                          c.filter.from.value_or(c.today), c.now, out)) {
        std::fprintf(err, "korvane journal: %s\n", problem->c_str());
        return 2;
      }
    } else if (c.summary) {
      summary_view(journal, *c.summary, c.filter, form, terminal, out);
    } else if (c.taxes) {
      taxes_view(journal, *c.taxes, c.filter, form, terminal, out);
    } else if (c.ledger) {
      ledger_view(journal, c.filter, c.accounts, out);
    } else if (c.format == JournalCommand::Format::csv) {
      // Reached when a format was given without a view; a view with a format was taken above and
      // got it through form.
      export_csv(journal, c.filter, out);
    } else if (c.format == JournalCommand::Format::json) {
      export_json(journal, c.filter, out);
    } else {
      list_lines(journal, c.filter, terminal, out);
    }
    return 0;
  } catch (const RunError& e) {
    std::fprintf(err, "korvane: %s cannot be read (%s)\n", journal.name().c_str(),
                 e.detail.c_str());
    return 1;
  }
}

// Looks backwards for the run to repeat, opens a new run in the journal, sends the old bytes
// through a recorder, and closes the new run as complete or failed.
std::optional<std::string> reprint(Journal& journal, SerialNumber number, PrinterPort& printer,
                                   const std::string& time, const std::string& destination) {
  const std::vector<JournalEntry> entries = journal.entries_of(number);
  // The last run with bytes of the latest issue of the number.
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    const std::vector<JournalRun> runs = journal.runs_of(e->id);
    for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
      // A run that sent nothing cannot be repeated, so the search goes on to the one before. With
      // runs of 900 and then 0 bytes, the 900 are sent; with none in this entry, an earlier entry
      // of the number is tried.
      if (r->byte_count == 0) continue;
      JournalDocument document;
      // Set first so that an entry without a document still gives the new run its number.
      document.number = number;
      if (e->document) document = *e->document;
      // The run is opened before the first byte goes out, so a reprint that fails halfway still
      // has a record. The copies asked for are those of the repeated run.
      const RunId run = journal.begin_run(
          e->id, document, {time, r->copies_asked, r->labels_only, destination, true});
      JournalPrinter recorder(printer);
      recorder.record_into(journal, run);
      // Named and titled as the run it repeats was, and marked as a reprint.
      recorder.begin_run({r->labels_only ? "LABELS" : document.screen_name, number.file_form(),
                          document.customer_name, true});
      // Closes the run with no copies completed and then throws, so control does not come back to
      // the caller. Throwing first would leave the run open in the journal.
      auto fail = [&](int error) {
        journal.end_run(run, recorder.finish(), {time, 0, false, RunOutcome::failed, error});
        throw RunError{error, "reprint: the printer failed"};
      };
      journal.read_run_bytes(r->id, [&](std::string_view piece) {
        for (const char c : piece) {
          // char may be signed, so the cast keeps bytes above 0x7F as they were recorded. The
          // status is checked for each byte, so sending stops at the first failure.
          const PrinterStatus status = recorder.send(static_cast<std::uint8_t>(c));
          if (status != PrinterStatus::ok) fail(printer_error(status));
        }
      });
      // The printer may still report a failure when the run is closed, so success is recorded
      // after this and not after the last byte.
      if (const PrinterStatus status = printer.end_run(); status != PrinterStatus::ok)
        fail(printer_error(status));
      // The copies and labels are carried over from the repeated run, since the bytes are sent
      // without being counted into copies again.
      journal.end_run(run, recorder.finish(),
                      {time, r->copies_completed, r->labels, RunOutcome::complete, 0});
      return std::nullopt;
    }
  }
  // Two reasons lead here: the number has no entry, or none of its entries has a run with bytes.
  return entries.empty() ? journal.name() + " has no number " + number_text(number)
                         : "number " + number_text(number) + " was never printed";
}

}  // namespace korvane
