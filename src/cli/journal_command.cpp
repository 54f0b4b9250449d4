#include "cli/journal_command.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "base/errors.h"
#include "base/printer_channel.h"
#include "cli/accounts_views.h"
#include "cli/view_text.h"
#include "journal/accounts.h"
#include "journal/journal_check.h"
#include "journal/journal_names.h"
#include "journal/journal_printer.h"
#include "journal/journal_time.h"

namespace korvane {

const char* const journal_usage =
    "usage: korvane journal [selection] [--csv | --json]\n"
    "       korvane journal --summary day|month|year [--from DATE] [--to DATE] [--csv | --json]\n"
    "       korvane journal --show N\n"
    "       korvane journal --check\n"
    "       korvane journal --open [--customer TEXT] [--as-of DATE] [--csv | --json]\n"
    "       korvane journal --aging [--as-of DATE] [--csv | --json]\n"
    "       korvane journal --statements [--csv | --json]\n"
    "       korvane journal --set terms=DAYS [--customer TEXT] [--from DATE]\n"
    "       korvane journal --journal SERVER --init-server [--start N]\n"
    "       korvane reprint N [--printer PATH | --spool \"CMD ARGS\" | --pdf-dir DIR]\n"
    "       korvane reprint --statement RUN [printer options]\n"
    "  selection, every part optional:\n"
    "    --from DATE  --to DATE    printed (or, unprinted, opened) from/to that day, YYYY-MM-DD\n"
    "    --number N[-M]            that number, or the numbers N to M\n"
    "    --customer TEXT           TEXT in the customer's lines, in any case\n"
    "    --status STATUS           issued, void, spoilt or all (default all: open\n"
    "                              numbers too)\n"
    "  --csv, --json               the same selection for other programs\n"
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

namespace {

// ---- Reading the command line

std::optional<SerialNumber> number_of(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return SerialNumber(v);
}


// ---- Writing




// A tax rate as stored (the setup's double form of a single-precision value,
// "5.000000074505806E-002") as the shortest decimal that reads back as that
// same single-precision value ("0.05"). A text that is no number stays as it is.
std::string rate_text(const std::string& stored) {
  char* end = nullptr;
  const double v = std::strtod(stored.c_str(), &end);
  if (stored.empty() || end != stored.c_str() + stored.size() || !std::isfinite(v)) return stored;
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, static_cast<float>(v),
                               std::chars_format::fixed);
  return r.ec == std::errc{} ? std::string(text, r.ptr) : stored;
}

std::string copies_text(double copies) { return number_text(SerialNumber(copies)); }





std::string json_amount(const PrintedAmount& a) { return json_string(decimal(a.cents)); }

// ---- The list

struct ListColumns {
  std::string number, date, document, customer, total, status, copies, paid, balance;
};

ListColumns columns_of(const JournalEntry& e) {
  ListColumns c;
  c.number = number_text(e.number);
  c.date = e.date;
  c.status = std::string(status_name(e.status));
  c.copies = copies_text(e.copies);
  if (e.document) {
    c.document = utf8(e.document->print_name);
    c.customer = utf8(e.document->customer_name);
    c.total = decimal(e.document->total.cents);
    if (const auto balance = entry_balance(e)) {
      c.paid = decimal(e.paid_cents);
      c.balance = decimal(*balance);
    }
  } else {
    c.document = utf8(e.sheet.print_name);
    c.customer = utf8(e.sheet.name);
  }
  return c;
}


void list_lines(Journal& journal, const JournalFilter& filter, bool terminal, std::FILE* out) {
  // Within 80 columns: the kind and the customer give way to the amounts.
  if (terminal)
    std::fprintf(out, "%s %s %s %s %s %s %s %s %s\n", padded("NUMBER", 8, true).c_str(),
                 padded("DATE", 10).c_str(), padded("DOCUMENT", 9).c_str(),
                 padded("CUSTOMER", 12).c_str(), padded("TOTAL", 9, true).c_str(),
                 padded("PAID", 9, true).c_str(), padded("BALANCE", 9, true).c_str(),
                 padded("STATUS", 6).c_str(), "COPIES");
  journal.list_entries(filter, false, [&](const JournalEntry& e) {
    const ListColumns c = columns_of(e);
    if (terminal)
      std::fprintf(out, "%s %s %s %s %s %s %s %s %s\n", padded(c.number, 8, true).c_str(),
                   padded(c.date, 10).c_str(), padded(c.document, 9).c_str(),
                   padded(c.customer, 12).c_str(), padded(c.total, 9, true).c_str(),
                   padded(c.paid, 9, true).c_str(), padded(c.balance, 9, true).c_str(),
                   padded(c.status, 6).c_str(), c.copies.c_str());
    else
      std::fprintf(out, "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", c.number.c_str(),
                   c.date.c_str(), c.document.c_str(), c.customer.c_str(), c.total.c_str(),
                   c.status.c_str(), c.copies.c_str(), c.paid.c_str(), c.balance.c_str());
  });
}

void list_csv(Journal& journal, const JournalFilter& filter, std::FILE* out) {
  csv_row(out, {"number", "date", "document", "customer", "address", "city", "total", "status",
                "ended_by", "copies", "paid", "balance"});
  journal.list_entries(filter, false, [&](const JournalEntry& e) {
    const ListColumns c = columns_of(e);
    csv_row(out, {c.number, c.date, c.document, c.customer,
                  utf8(e.document ? e.document->customer_address : e.sheet.address),
                  utf8(e.document ? e.document->customer_city : e.sheet.city), c.total, c.status,
                  std::string(end_name(e.how_ended)), c.copies, c.paid, c.balance});
  });
}

std::string json_customer(const std::string& name, const std::string& address,
                          const std::string& city) {
  return ",\"customer\":{\"name\":" + json_text(name) + ",\"address\":" + json_text(address) +
         ",\"city\":" + json_text(city) + "}";
}

std::string json_document(const JournalDocument& d) {
  std::string j;
  j += ",\"screen_document\":" + json_text(d.screen_name);
  j += json_customer(d.customer_name, d.customer_address, d.customer_city);
  j += ",\"items\":[";
  for (std::size_t i = 0; i < d.items.size(); ++i) {
    const JournalItem& it = d.items[i];
    if (i) j += ",";
    j += "{\"quantity\":" + json_text(it.quantity) +
         ",\"quantity_given\":" + (it.quantity_given ? "true" : "false") +
         ",\"description\":" + json_text(it.description) +
         ",\"unit_price\":" + json_amount(it.unit_price) +
         ",\"non_taxable\":" + (it.non_taxable ? "true" : "false") +
         ",\"extension\":" + json_amount(it.extension) + "}";
  }
  j += "],\"discount_percent\":" + json_text(d.discount_percent);
  j += ",\"discount\":" + json_amount(d.discount_amount);
  j += ",\"comment\":" + json_text(d.comment);
  j += ",\"taxes\":[";
  for (std::size_t i = 0; i < d.taxes.size(); ++i) {
    if (i) j += ",";
    j += "{\"name\":" + json_text(d.taxes[i].name) + ",\"rate\":" + json_string(rate_text(d.taxes[i].rate)) +
         ",\"amount\":" + json_amount(d.taxes[i].amount) + "}";
  }
  j += "],\"shipping\":" + json_amount(d.shipping);
  j += ",\"taxable_sales\":" + json_amount(d.taxable_sales);
  j += ",\"non_taxable_sales\":" + json_amount(d.non_taxable_sales);
  j += ",\"subtotal\":" + json_amount(d.subtotal);
  j += ",\"net_price\":" + json_amount(d.net_price);
  j += ",\"total\":" + json_amount(d.total);
  return j;
}

void list_json(Journal& journal, const JournalFilter& filter, std::FILE* out) {
  bool first = true;
  std::fputs("[", out);
  journal.list_entries(filter, true, [&](const JournalEntry& e) {
    std::string j = first ? "\n" : ",\n";
    first = false;
    j += "{\"number\":" + number_text(e.number) + ",\"date\":" + json_string(e.date) +
         ",\"status\":" + json_string(std::string(status_name(e.status))) +
         ",\"ended_by\":" + json_string(std::string(end_name(e.how_ended))) +
         ",\"copies\":" + copies_text(e.copies) +
         ",\"document\":" + json_text(e.document ? e.document->print_name : e.sheet.print_name);
    if (const auto balance = entry_balance(e))
      j += ",\"paid\":" + json_string(decimal(e.paid_cents)) +
           ",\"balance\":" + json_string(decimal(*balance));
    if (e.document)
      j += json_document(*e.document);
    else if (e.status == EntryStatus::voided || e.status == EntryStatus::spoilt)
      j += json_customer(e.sheet.name, e.sheet.address, e.sheet.city);
    j += "}";
    std::fputs(j.c_str(), out);
  });
  std::fputs("\n]\n", out);
}

// ---- The summary

void summary_view(Journal& journal, const JournalCommand& c, bool terminal, std::FILE* out) {
  const std::vector<SummaryRow> rows = journal.summarise(*c.summary, c.filter);
  std::set<std::string> names;
  for (const SummaryRow& r : rows)
    for (const auto& [name, cents] : r.taxes) names.insert(name);
  auto tax_of = [](const SummaryRow& r, const std::string& name) {
    for (const auto& [n, cents] : r.taxes)
      if (n == name) return cents;
    return std::int64_t{0};
  };
  if (c.format == JournalCommand::Format::json) {
    std::fputs("[", out);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const SummaryRow& r = rows[i];
      std::string j = i ? ",\n" : "\n";
      j += "{\"period\":" + json_string(r.period) + ",\"documents\":" + std::to_string(r.documents) +
           ",\"taxable_sales\":" + json_string(decimal(r.taxable_cents)) +
           ",\"non_taxable_sales\":" + json_string(decimal(r.non_taxable_cents)) +
           ",\"discounts\":" + json_string(decimal(r.discount_cents)) + ",\"taxes\":{";
      bool first = true;
      for (const auto& [name, cents] : r.taxes) {
        j += (first ? "" : ",") + json_text(name) + ":" + json_string(decimal(cents));
        first = false;
      }
      j += "},\"shipping\":" + json_string(decimal(r.shipping_cents)) +
           ",\"total\":" + json_string(decimal(r.total_cents)) + "}";
      std::fputs(j.c_str(), out);
    }
    std::fputs("\n]\n", out);
    return;
  }
  std::vector<std::string> header = {"period", "documents", "taxable", "non_taxable", "discounts"};
  for (const std::string& n : names) header.push_back("tax " + utf8(n));
  header.push_back("shipping");
  header.push_back("total");
  std::vector<std::vector<std::string>> table;
  for (const SummaryRow& r : rows) {
    std::vector<std::string> row = {r.period, std::to_string(r.documents), decimal(r.taxable_cents),
                                    decimal(r.non_taxable_cents), decimal(r.discount_cents)};
    for (const std::string& n : names) row.push_back(decimal(tax_of(r, n)));
    row.push_back(decimal(r.shipping_cents));
    row.push_back(decimal(r.total_cents));
    table.push_back(std::move(row));
  }
  if (c.format == JournalCommand::Format::csv) {
    csv_row(out, header);
    for (const auto& row : table) csv_row(out, row);
    return;
  }
  if (!terminal) {
    for (const auto& row : table) {
      std::string line;
      for (std::size_t i = 0; i < row.size(); ++i) line += (i ? "\t" : "") + row[i];
      std::fprintf(out, "%s\n", line.c_str());
    }
    return;
  }
  // On a terminal the taxes go on a line of their own under each period, so
  // that any number of them leaves the table within 80 columns.
  std::vector<std::string> main_header = {"PERIOD", "DOCS",     "TAXABLE", "NON-TAXABLE",
                                          "DISCOUNTS", "SHIPPING", "TOTAL"};
  auto main_row = [&](const std::vector<std::string>& row) {
    std::vector<std::string> m(row.begin(), row.begin() + 5);
    m.push_back(row[row.size() - 2]);
    m.push_back(row.back());
    return m;
  };
  std::vector<std::size_t> widths(main_header.size());
  for (std::size_t i = 0; i < main_header.size(); ++i) widths[i] = main_header[i].size();
  for (const auto& row : table) {
    const std::vector<std::string> m = main_row(row);
    for (std::size_t i = 0; i < m.size(); ++i) widths[i] = std::max(widths[i], m[i].size());
  }
  auto print_row = [&](const std::vector<std::string>& row) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i)
      line += (i ? "  " : "") + padded(row[i], widths[i], i > 0);
    std::fprintf(out, "%s\n", line.c_str());
  };
  print_row(main_header);
  for (std::size_t r = 0; r < table.size(); ++r) {
    print_row(main_row(table[r]));
    std::string taxes;
    for (const auto& [name, cents] : rows[r].taxes)
      taxes += "  " + utf8(name) + " TAX " + decimal(cents);
    if (!taxes.empty()) std::fprintf(out, "%s%s\n", std::string(widths[0], ' ').c_str(), taxes.c_str());
  }
}

// ---- One number

void show_customer(const std::string& name, const std::string& address, const std::string& city,
                   std::FILE* out) {
  for (const std::string* line : {&name, &address, &city})
    if (!line->empty()) std::fprintf(out, "  TO: %s\n", utf8(*line).c_str());
}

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
  if (!d.discount_percent.empty()) {
    amount_line("LESS " + d.discount_percent + "% DISCOUNT", d.discount_amount);
    amount_line("NET PRICE", d.net_price);
  }
  for (const JournalTax& t : d.taxes) amount_line(utf8(t.name) + " TAX " + rate_text(t.rate), t.amount);
  if (d.shipping.cents != 0) amount_line("SHIPPING & HANDLING", d.shipping);
  amount_line("TOTAL", d.total);
  if (!d.comment.empty()) std::fprintf(out, "  %s\n", utf8(d.comment).c_str());
}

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
    show_customer(e.sheet.name, e.sheet.address, e.sheet.city, out);
    for (const JournalRun& r : journal.runs_of(e.id)) {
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
      const bool as_memo = p.credit_entry == e.id;
      std::string words = std::string(payment_kind_name(p.kind)) + " " + std::to_string(p.id) + " " +
                          p.date + " " + dollars(p.cents);
      if (p.credit_entry)
        words += as_memo ? " applied to number " + number_text(p.number)
                         : " of credit memo " + number_text(p.credit_number);
      if (p.kind == PaymentKind::reversal) words += " of payment " + std::to_string(p.reverses);
      for (const std::string* w : {&p.method, &p.reference, &p.reason})
        if (!w->empty()) words += ", " + *w;
      std::fprintf(out, "  %s (recorded %s by %s)\n", utf8(words).c_str(), p.time.c_str(),
                   utf8(p.station).c_str());
    }
    if (const auto balance = entry_balance(e))
      std::fprintf(out, "  paid %s, balance %s\n", dollars(e.paid_cents).c_str(), dollars(*balance).c_str());
  }
  return 0;
}

}  // namespace

std::optional<std::string> parse_journal_command(const std::vector<std::string>& args,
                                                 JournalCommand& c) {
  int views = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> value;
    if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
    }
    const bool takes_value = arg == "--from" || arg == "--to" || arg == "--number" ||
                             arg == "--customer" || arg == "--status" || arg == "--summary" ||
                             arg == "--show" || arg == "--journal" || arg == "--dir" ||
                             arg == "--start" || arg == "--as-of" || arg == "--set";
    if (takes_value && !value) {
      if (i + 1 >= args.size()) return arg + " needs a value";
      value = args[++i];
    } else if (!takes_value && value) {
      return arg + " takes no value";
    }
    if (arg == "--help" || arg == "-h") {
      c.help = true;
    } else if (arg == "--from" || arg == "--to") {
      if (!is_iso_date(*value)) return arg + " needs a date YYYY-MM-DD, not '" + *value + "'";
      (arg == "--from" ? c.filter.from : c.filter.to) = *value;
    } else if (arg == "--number") {
      const std::size_t dash = value->find('-', 1);
      const auto first = number_of(value->substr(0, dash));
      const auto last = dash == std::string::npos ? first : number_of(value->substr(dash + 1));
      if (!first || !last) return "--number needs N or N-M, not '" + *value + "'";
      c.filter.number_from = first;
      c.filter.number_to = last;
    } else if (arg == "--customer") {
      c.filter.customer = utf8_to_cp437(*value);
      c.customer_typed = c.filter.customer;
    } else if (arg == "--open" || arg == "--aging" || arg == "--statements") {
      (arg == "--open" ? c.open : arg == "--aging" ? c.aging : c.statements) = true;
      ++views;
    } else if (arg == "--as-of") {
      if (!is_iso_date(*value)) return arg + " needs a date YYYY-MM-DD, not '" + *value + "'";
      c.as_of = *value;
    } else if (arg == "--set") {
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
      else if (*value == "all")
        c.filter.status = JournalFilter::Status::all;
      else
        return "--status needs issued, void, spoilt or all, not '" + *value + "'";
    } else if (arg == "--csv") {
      c.format = JournalCommand::Format::csv;
    } else if (arg == "--json") {
      c.format = JournalCommand::Format::json;
    } else if (arg == "--summary") {
      if (*value == "day")
        c.summary = SummaryPeriod::day;
      else if (*value == "month")
        c.summary = SummaryPeriod::month;
      else if (*value == "year")
        c.summary = SummaryPeriod::year;
      else
        return "--summary needs day, month or year, not '" + *value + "'";
      ++views;
    } else if (arg == "--show") {
      c.show = number_of(*value);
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
      c.start = number_of(*value);
      if (!c.start) return "--start needs a number, not '" + *value + "'";
    } else {
      return "unknown option '" + arg + "'";
    }
  }
  if (views > 1)
    return "--summary, --show, --check, --open, --aging, --statements, --set and --init-server "
           "cannot be used together";
  if (c.as_of && !c.open && !c.aging) return "--as-of goes with --open or --aging";
  if (c.start && !c.init_server) return "--start goes with --init-server";
  if (c.filter.from && c.filter.to && *c.filter.from > *c.filter.to)
    return "--from " + *c.filter.from + " is after --to " + *c.filter.to;
  return std::nullopt;
}

int run_journal_command(Journal& journal, const JournalCommand& c, bool terminal, std::FILE* out,
                        std::FILE* err) {
  try {
    if (c.check) {
      const std::vector<std::string> problems = check_journal(journal);
      for (const std::string& p : problems) std::fprintf(out, "%s\n", p.c_str());
      if (problems.empty()) std::fprintf(out, "%s: no problems found\n", journal.name().c_str());
      return problems.empty() ? 0 : 1;
    }
    if (c.show) return show_number(journal, *c.show, out, err);
    const ViewFormat format = c.format == JournalCommand::Format::csv    ? ViewFormat::csv
                              : c.format == JournalCommand::Format::json ? ViewFormat::json
                                                                         : ViewFormat::lines;
    const std::string as_of = c.as_of.value_or(c.today);
    if (c.open) {
      open_view(journal, c.customer_typed, as_of, format, out);
      return 0;
    }
    if (c.aging) {
      aging_view(journal, as_of, format, out);
      return 0;
    }
    if (c.statements) {
      statements_view(journal, format, out);
      return 0;
    }
    if (c.set) {
      if (const auto problem =
              set_option(journal, *c.set, c.customer_typed, c.filter.from.value_or(c.today), c.now, out)) {
        std::fprintf(err, "korvane journal: %s\n", problem->c_str());
        return 2;
      }
      return 0;
    }
    if (c.summary) {
      summary_view(journal, c, terminal, out);
    } else if (c.format == JournalCommand::Format::csv) {
      list_csv(journal, c.filter, out);
    } else if (c.format == JournalCommand::Format::json) {
      list_json(journal, c.filter, out);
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

std::optional<std::string> reprint(Journal& journal, SerialNumber number, PrinterPort& printer,
                                   const std::string& time, const std::string& destination) {
  const std::vector<JournalEntry> entries = journal.entries_of(number);
  // The last run with bytes of the latest issue of the number.
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    const std::vector<JournalRun> runs = journal.runs_of(e->id);
    for (auto r = runs.rbegin(); r != runs.rend(); ++r) {
      if (r->byte_count == 0) continue;
      JournalDocument document;
      document.number = number;
      if (e->document) document = *e->document;
      const RunId run =
          journal.begin_run(e->id, document, {time, r->copies_asked, r->labels_only, destination});
      JournalPrinter recorder(printer);
      recorder.record_into(journal, run);
      auto fail = [&](int error) {
        journal.end_run(run, recorder.finish(), {time, 0, false, RunOutcome::failed, error});
        throw RunError{error, "reprint: the printer failed"};
      };
      journal.read_run_bytes(r->id, [&](std::string_view piece) {
        for (const char c : piece) {
          const PrinterStatus status = recorder.send(static_cast<std::uint8_t>(c));
          if (status != PrinterStatus::ok) fail(printer_error(status));
        }
      });
      if (const PrinterStatus status = printer.end_run(); status != PrinterStatus::ok)
        fail(printer_error(status));
      journal.end_run(run, recorder.finish(),
                      {time, r->copies_completed, r->labels, RunOutcome::complete, 0});
      return std::nullopt;
    }
  }
  return entries.empty() ? journal.name() + " has no number " + number_text(number)
                         : "number " + number_text(number) + " was never printed";
}

}  // namespace korvane
