/*
 * Turns the words after "pay" into a PayCommand and carries it out on the journal.
 * parse_pay_command first sorts options from plain words, then checks that the combination makes
 * sense, so run_pay_command can rely on the fields its branch reads. That function either reverses
 * a payment or records a new one, reads the record back and reports it with the new balance.
 * Refusals and RunError both end as one line on err and a return of 1.
 */
#include "cli/pay_command.h"

#include <cmath>
#include <cstdlib>

#include "base/errors.h"
#include "cli/journal_command.h"
#include "cli/journal_text.h"
#include "journal/accounts.h"
#include "journal/journal_time.h"

namespace korvane {

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be visible in this file alone.
const char* const pay_usage =
    "usage: korvane pay N AMOUNT [--date YYYY-MM-DD] [--method TEXT] [--reference TEXT]\n"
    "       korvane pay N [AMOUNT] --credit M\n"
    "       korvane pay --reverse P --reason TEXT [--date YYYY-MM-DD]\n"
    "  N AMOUNT          a payment of AMOUNT (12.50, 1,234.50) against issued number N;\n"
    "                    part payments are taken, more than the balance is refused\n"
    "  --date DATE       the day the money came (default: today)\n"
    "  --method TEXT     cash, check, card...; --reference TEXT: the check's number...\n"
    "  --credit M        credit memo M applied to N: AMOUNT of it, or all it can give\n"
    "  --reverse P       payment P reversed, with its reason; P itself stays recorded\n"
    "  --journal PATH|SERVER, --dir DIR   as for korvane journal\n";

namespace {


}  // namespace

// Returns at the first complaint, when c may already be partly filled; use c only after nullopt.
std::optional<std::string> parse_pay_command(const std::vector<std::string>& args, PayCommand& c) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> value;
    split_option(arg, value);
    // A negative amount is a word, to be refused as an amount.
    if (!arg.starts_with("-") || arg == "-" || (arg[1] >= '0' && arg[1] <= '9')) {
      words.push_back(arg);
      continue;
    }
    const bool takes_value = arg == "--date" || arg == "--method" || arg == "--reference" ||
                             arg == "--credit" || arg == "--reverse" || arg == "--reason" ||
                             arg == "--journal" || arg == "--dir";
    // May move i on to the option's value. Once it passes, value is set for each option that takes
    // one, so the branches below dereference it without a test.
    if (auto problem = option_value(args, i, arg, takes_value, value)) return problem;
    if (arg == "--help" || arg == "-h") {
      c.help = true;
    } else if (arg == "--date") {
      if (!is_iso_date(*value)) return "--date needs a date YYYY-MM-DD, not '" + *value + "'";
      c.date = *value;
    } else if (arg == "--method") {
      c.method = *value;
    } else if (arg == "--reference") {
      c.reference = *value;
    } else if (arg == "--credit") {
      c.credit = serial_number_of(*value);
      if (!c.credit) return "--credit needs the credit memo's number, not '" + *value + "'";
    } else if (arg == "--reverse") {
      char* end = nullptr;
      const long long id = std::strtoll(value->c_str(), &end, 10);
      // The whole word must be digits strtoll can use: "12x" leaves end at the 'x'. An empty value
      // needs its own test, since end then already stands on the terminating NUL.
      if (value->empty() || *end != '\0' || id <= 0)
        return "--reverse needs a payment's number, not '" + *value + "'";
      c.reverse = id;
    } else if (arg == "--reason") {
      c.reason = *value;
    } else if (arg == "--journal") {
      if (value->empty()) return "--journal needs a path";
      c.journal_path = *value;
    } else if (arg == "--dir") {
      if (value->empty()) return "--dir needs a folder";
      c.dir = *value;
    } else {
      return "unknown option '" + arg + "'";
    }
  }
  // Help skips the checks below, so "korvane pay --help" needs no number or amount.
  if (c.help) return std::nullopt;
  if (c.reverse) {
    if (!words.empty()) return "--reverse takes no number or amount";
    if (c.credit) return "--reverse and --credit cannot be used together";
    if (c.reason.empty()) return "--reverse needs --reason TEXT";
    return std::nullopt;
  }
  if (!c.reason.empty()) return "--reason goes with --reverse";
  if (words.empty()) return "needs the number paid and the amount";
  if (words.size() > 2) return "unexpected argument '" + words[2] + "'";
  c.number = serial_number_of(words[0]);
  if (!c.number) return "'" + words[0] + "' is not a number";
  // The amount is only tested here and kept as typed; run_pay_command converts it again. It may be
  // left out only with --credit.
  if (words.size() == 2) {
    if (!cents_of(words[1])) return "'" + words[1] + "' is not an amount of money above 0";
    c.amount = words[1];
  } else if (!c.credit) {
    return "needs the amount paid";
  }
  return std::nullopt;
}

// Needs a PayCommand that parse_pay_command accepted without help set: either reverse or number
// must hold a value, as one of them is dereferenced.
int run_pay_command(Journal& journal, const PayCommand& c, const std::string& today,
                    const std::string& time, std::FILE* out, std::FILE* err) {
  try {
    const std::string date = c.date.value_or(today);
    PaymentOutcome outcome;
    if (c.reverse) {
      outcome = reverse_payment(journal, *c.reverse, c.reason, date, time);
    } else {
      PaymentRequest r;
      r.number = *c.number;
      // Without an amount r.cents stays unset, which the parser allows only for a credit memo,
      // applied for all it can give.
      if (c.amount) r.cents = cents_of(*c.amount);
      r.credit = c.credit;
      r.date = date;
      r.method = c.method;
      r.reference = c.reference;
      outcome = record_payment(journal, r, time);
    }
    // An outcome without an id is a refusal, explained in outcome.refusal; it is reported here and
    // does not come as an exception.
    if (!outcome.id) {
      std::fprintf(err, "korvane pay: %s\n", outcome.refusal.c_str());
      return 1;
    }
    // Read back by its id, so the line printed below shows the amount and number the journal
    // holds, not the ones typed.
    const std::optional<PaymentRecord> p = journal.payment(*outcome.id);
    // The err before "::" is not the FILE* parameter: name lookup there considers only namespaces
    // and types.
    if (!p) throw RunError{err::device_io_error, "the payment just recorded cannot be read"};
    const std::string id = std::to_string(*outcome.id);
    // Shown without its sign, so a record with negative cents, say -1250, still reads as a plain
    // amount; the wording says what kind it is.
    const std::string amount = dollars(p->cents < 0 ? -p->cents : p->cents);
    const std::string what =
        c.reverse ? "reversal " + id + " of payment " + std::to_string(*c.reverse) + " recorded: " + amount
        : c.credit ? "credit " + id + " recorded: " + amount + " of credit memo " + c.credit->file_form()
                   : "payment " + id + " recorded: " + amount;
    std::fprintf(out, "korvane pay: %s on number %s; its balance is now %s\n", what.c_str(),
                 p->number.file_form().c_str(), dollars(outcome.balance).c_str());
    return 0;
  } catch (const RunError& e) {
    std::fprintf(err, "korvane: %s cannot be written (error %d: %s)\n", journal.name().c_str(),
                 e.number, e.detail.c_str());
    return 1;
  }
}

}  // namespace korvane
