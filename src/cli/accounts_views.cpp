/*
 * Prints open documents, aged balances and statement runs from the journal as JSON, CSV or a
 * terminal table, and stores payment terms given as text. Each view fetches its rows once, adds up
 * any totals in cents, then takes one branch per form; JSON and CSV return early and the table is
 * what remains. Names stay in the code page until a cell is built, where they become UTF-8, cut
 * short only for the table. Setting terms is the one path that changes the journal, and it checks
 * the text before it does.
 */
#include "cli/accounts_views.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cli/journal_text.h"
#include "journal/accounts.h"
#include "journal/customer_identity.h"
#include "journal/journal_names.h"

namespace korvane {

namespace {

const char* kind_word(AccountKind kind) { return kind == AccountKind::credit ? "credit" : "charge"; }

// For texts still in the code page, such as names and destinations; dates and amounts go to
// json_string directly.
std::string json_text(const std::string& cp437) { return json_string(utf8(cp437)); }

void csv_table(std::FILE* out, const std::vector<std::string>& header,
               const std::vector<std::vector<std::string>>& rows) {
  csv_row(out, header);
  for (const auto& row : rows) csv_row(out, row);
}

// A name cut for a table's customer column, so that the figures keep to 80 columns.
std::string cut(const std::string& cp437, std::size_t width) {
  // Converted before it is cut, so the width applies to the UTF-8 text. Trailing blanks, whether
  // padding or the name's own, come off below, and a blank name ends up empty.
  std::string text = padded(one_line(utf8(cp437)), width);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

void open_view(Journal& journal, const std::optional<std::string>& customer,
               const std::string& as_of, TableForm form, bool terminal, std::FILE* out) {
  // No customer stays an absent id, which is not the same as the id of an empty name.
  std::optional<std::string> id;
  if (customer) id = customer_identity(*customer);
  const std::vector<OpenItem> items = open_items(journal, id, as_of);
  // Whole cents in 64 bits, so the sums carry no rounding; decimal() is applied only on output.
  std::int64_t total = 0, paid = 0, balance = 0;
  for (const OpenItem& o : items) {
    total += o.item.total_cents;
    paid += o.paid_cents;
    balance += o.balance_cents;
  }
  if (form == TableForm::json) {
    std::string j = "{\"as_of\":" + json_string(as_of) + ",\"documents\":[";
    for (std::size_t i = 0; i < items.size(); ++i) {
      const OpenItem& o = items[i];
      // The first entry gets a bare line break and later ones a comma before it, so an empty list
      // still closes as valid JSON. Amounts are quoted strings while the number and the days are
      // not. A document not yet overdue reports 0 days, so -5 becomes 0.
      j += std::string(i ? ",\n" : "\n") + "{\"number\":" + number_text(o.item.number) +
           ",\"date\":" + json_string(o.item.date) + ",\"due\":" + json_string(o.due) +
           ",\"days_overdue\":" + std::to_string(o.days_overdue > 0 ? o.days_overdue : 0) +
           ",\"customer\":" + json_text(o.item.customer_name) +
           ",\"document\":" + json_text(o.item.print_name) + ",\"kind\":" + json_string(kind_word(o.kind)) +
           ",\"total\":" + json_string(decimal(o.item.total_cents)) +
           ",\"paid\":" + json_string(decimal(o.paid_cents)) +
           ",\"balance\":" + json_string(decimal(o.balance_cents)) + "}";
    }
    j += "\n],\"total\":" + json_string(decimal(total)) + ",\"paid\":" + json_string(decimal(paid)) +
         ",\"balance\":" + json_string(decimal(balance)) + "}\n";
    std::fputs(j.c_str(), out);
    return;
  }
  if (form == TableForm::csv) {
    std::vector<std::vector<std::string>> csv;
    for (const OpenItem& o : items)
      csv.push_back({number_text(o.item.number), o.item.date, o.due,
                     std::to_string(o.days_overdue > 0 ? o.days_overdue : 0),
                     utf8(o.item.customer_name), utf8(o.item.print_name), kind_word(o.kind),
                     decimal(o.item.total_cents), decimal(o.paid_cents), decimal(o.balance_cents)});
    // One label and six blanks put the sums under the last three of the ten columns. The row is
    // there even with no documents, and its label stands in the number column, so a program
    // reading the CSV must expect a word there.
    csv.push_back({"total", "", "", "", "", "", "", decimal(total), decimal(paid), decimal(balance)});
    csv_table(out,
              {"number", "date", "due", "days_overdue", "customer", "document", "kind", "total",
               "paid", "balance"},
              csv);
    return;
  }
  std::vector<std::vector<std::string>> rows;
  // The document and kind columns are left out to save width, and a document not overdue shows a
  // blank instead of the 0 of the other forms.
  for (const OpenItem& o : items)
    rows.push_back({cut(o.item.customer_name, 13), number_text(o.item.number), o.item.date, o.due,
                    o.days_overdue > 0 ? std::to_string(o.days_overdue) : "",
                    decimal(o.item.total_cents), decimal(o.paid_cents), decimal(o.balance_cents)});
  rows.push_back({"TOTAL", "", "", "", "", decimal(total), decimal(paid), decimal(balance)});
  // The 4 is the index of OVER, the first column of figures; a column added before it must move
  // this number too.
  print_table(out, terminal, {"CUSTOMER", "NUMBER", "DATE", "DUE", "OVER", "TOTAL", "PAID", "BALANCE"},
              rows, 4);
}

void aging_view(Journal& journal, const std::string& as_of, TableForm form, bool terminal,
                std::FILE* out) {
  const std::vector<AgingRow> rows = aging(journal, as_of);
  // The braces zero the buckets, which the loop below only adds to.
  AgingBuckets sum{};
  std::int64_t total = 0;
  for (const AgingRow& r : rows) {
    for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += r.buckets[i];
    total += r.total;
  }
  if (form == TableForm::json) {
    // Gives the members without braces, so the same text can follow a customer's name inside its
    // object or fill the total object alone. Bucket 0 is the current amount and 4 the one over 90
    // days, the order row_of and the headers share.
    auto buckets = [](const AgingBuckets& b, std::int64_t t) {
      return "\"current\":" + json_string(decimal(b[0])) + ",\"days_1_30\":" + json_string(decimal(b[1])) +
             ",\"days_31_60\":" + json_string(decimal(b[2])) + ",\"days_61_90\":" +
             json_string(decimal(b[3])) + ",\"over_90\":" + json_string(decimal(b[4])) +
             ",\"total\":" + json_string(decimal(t));
    };
    std::string j = "{\"as_of\":" + json_string(as_of) + ",\"customers\":[";
    for (std::size_t i = 0; i < rows.size(); ++i)
      j += std::string(i ? ",\n" : "\n") + "{\"customer\":" + json_text(rows[i].name) + "," +
           buckets(rows[i].buckets, rows[i].total) + "}";
    j += "\n],\"total\":{" + buckets(sum, total) + "}}\n";
    std::fputs(j.c_str(), out);
    return;
  }
  std::vector<std::vector<std::string>> table;
  // The caller prepares the name: full UTF-8 for CSV, cut to 20 for the table.
  auto row_of = [](const std::string& name, const AgingBuckets& b, std::int64_t t) {
    return std::vector<std::string>{name, decimal(b[0]), decimal(b[1]), decimal(b[2]),
                                    decimal(b[3]), decimal(b[4]), decimal(t)};
  };
  if (form == TableForm::csv) {
    for (const AgingRow& r : rows) table.push_back(row_of(utf8(r.name), r.buckets, r.total));
    table.push_back(row_of("total", sum, total));
    csv_table(out,
              {"customer", "current", "days_1_30", "days_31_60", "days_61_90", "over_90", "total"},
              table);
    return;
  }
  for (const AgingRow& r : rows) table.push_back(row_of(cut(r.name, 20), r.buckets, r.total));
  table.push_back(row_of("TOTAL", sum, total));
  print_table(out, terminal, {"CUSTOMER", "CURRENT", "1-30", "31-60", "61-90", "OVER 90", "TOTAL"},
              table, 1);
}

void statements_view(Journal& journal, TableForm form, bool terminal, std::FILE* out) {
  const std::vector<StatementRun> runs = journal.statement_runs();
  // The JSON form is a bare array without totals, and the only one that gives the period and the
  // as-of date.
  if (form == TableForm::json) {
    std::string j = "[";
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const StatementRun& r = runs[i];
      j += std::string(i ? ",\n" : "\n") + "{\"run\":" + std::to_string(r.id) +
           ",\"started\":" + json_string(r.started) + ",\"customer\":" + json_text(r.customer) +
           ",\"from\":" + json_string(r.period_from) + ",\"to\":" + json_string(r.period_to) +
           ",\"as_of\":" + json_string(r.as_of) +
           ",\"outcome\":" + json_string(std::string(outcome_name(r.outcome))) +
           ",\"bytes\":" + std::to_string(r.byte_count) + ",\"destination\":" + json_text(r.destination) + "}";
    }
    std::fputs((j + "\n]\n").c_str(), out);
    return;
  }
  // Built in the CSV's column order with full names; the table form reworks these same rows
  // afterwards.
  std::vector<std::vector<std::string>> rows;
  for (const StatementRun& r : runs)
    rows.push_back({std::to_string(r.id), r.started, std::string(outcome_name(r.outcome)),
                    std::to_string(r.byte_count), utf8(r.customer), utf8(r.destination)});
  if (form == TableForm::csv) {
    csv_table(out, {"run", "started", "outcome", "bytes", "customer", "destination"}, rows);
    return;
  }
  for (auto& row : rows) {
    // The row's offset in the vector is also the index of its run, since one row was pushed per
    // run in order. The name is cut from the run because row[4] is already UTF-8, and this must
    // come before the rotation moves the customer out of cell 4.
    row[4] = cut(runs[static_cast<std::size_t>(&row - rows.data())].customer, 16);
    // Run, started, outcome, bytes, customer, destination becomes run, started, outcome, customer,
    // destination, bytes.
    std::rotate(row.begin() + 3, row.begin() + 4, row.end());  // the bytes last, on the right
  }
  print_table(out, terminal, {"RUN", "STARTED", "OUTCOME", "CUSTOMER", "DESTINATION", "BYTES"}, rows, 5);
}

TermsSettingText read_terms_setting(const std::string& setting) {
  const std::size_t eq = setting.find('=');
  // Without an equals sign the whole text is the name, so a plain "terms" passes this test and is
  // refused below for its empty value.
  const std::string name = setting.substr(0, eq);
  if (name != "terms") return {0, "--set knows terms=DAYS, not '" + name + "'"};
  const std::string value = eq == std::string::npos ? "" : setting.substr(eq + 1);
  char* end = nullptr;
  const long days = std::strtol(value.c_str(), &end, 10);
  // An empty value needs its own test, because strtol would give 0 with nothing left over. "30x"
  // stops at the x and is refused, and a number too big for long is clamped to a limit outside the
  // range. 0 days is accepted.
  if (value.empty() || *end != '\0' || days < 0 || days > 3650)
    return {0, "--set terms needs a number of days from 0 to 3650, not '" + value + "'"};
  return {static_cast<int>(days), ""};
}

std::optional<std::string> set_option(Journal& journal, const std::string& setting,
                                      const std::optional<std::string>& customer,
                                      const std::string& from, const std::string& time,
                                      std::FILE* out) {
  const TermsSettingText read = read_terms_setting(setting);
  // The complaint alone tells failure from success, since days is 0 both for a refused text and
  // for "terms=0".
  if (!read.complaint.empty()) return read.complaint;
  const long days = read.days;
  TermsSetting t;
  t.customer = customer ? customer_identity(*customer) : "";
  // An empty customer in the setting means every customer, so a given name with an empty identity
  // must stop here or its terms would apply to all.
  if (customer && t.customer.empty()) return "--customer needs a customer's name";
  t.days = static_cast<int>(days);
  t.from = from;
  t.time = time;
  journal.set_terms(t);
  // Printed after the journal took the setting, so an exception from set_terms leaves no
  // confirmation behind.
  std::fprintf(out, "korvane journal: terms of %ld days for documents printed from %s on, for %s\n",
               days, from.c_str(), customer ? utf8(*customer).c_str() : "every customer");
  return std::nullopt;
}

}  // namespace korvane
