/*
 * Writes journal entries as CSV or JSON from a single table of columns, each with a name, a kind
 * and a function that takes its value from an entry. Both exports have the journal pass them the
 * filtered entries one at a time and write each at once. An entry without a document still gets
 * every column, mostly empty, so the rows stay aligned.
 */
#include "cli/document_export.h"

#include <functional>

#include "cli/journal_text.h"
#include "journal/accounts.h"
#include "journal/journal_names.h"

namespace korvane {

namespace {

// The kind matters only to export_json: it decides between a quoted string, a bare number and
// null. CSV ignores it.
enum class Kind { text, amount, count };

struct Column {
  std::string name;
  Kind kind;
  std::function<std::string(const JournalEntry&)> value;
};

// The pointer leads into the entry itself, so it is good only as long as the entry is. Null means
// there is no document, and the callers test for that.
const JournalDocument* document_of(const JournalEntry& e) {
  return e.document ? &*e.document : nullptr;
}

// Takes the field as a pointer to member, so one lambda serves every amount column. No document
// gives an empty text rather than "0.00".
Column amount(std::string name, PrintedAmount JournalDocument::*field) {
  return {std::move(name), Kind::amount, [field](const JournalEntry& e) {
            const JournalDocument* d = document_of(e);
            return d ? decimal((d->*field).cents) : std::string();
          }};
}

// The document's text wins whenever there is a document, even if it is empty; the sheet's field is
// used only when there is none.
Column text(std::string name, std::string JournalDocument::*field,
            std::string SheetCustomer::*sheet_field = nullptr) {
  return {std::move(name), Kind::text, [field, sheet_field](const JournalEntry& e) {
            if (const JournalDocument* d = document_of(e)) return utf8(d->*field);
            return sheet_field ? utf8(e.sheet.*sheet_field) : std::string();
          }};
}

// Adds four columns for one place: its name, rate, base and the tax itself. They are added whether
// or not an entry has that tax, since the columns are fixed before any entry is seen.
void add_tax_columns(std::vector<Column>& columns, TaxPlace place) {
  const std::string prefix = std::string(place_name(place)) + "_tax";
  // Wraps `of` so that it runs only when the tax is there. `place` and `of` are captured by copy
  // because the lambdas outlive this call inside the static list.
  auto field = [place](std::function<std::string(const JournalTax&)> of) {
    return [place, of](const JournalEntry& e) {
      const JournalDocument* d = document_of(e);
      const JournalTax* t = d ? tax_at(*d, place) : nullptr;
      return t ? of(*t) : std::string();
    };
  };
  columns.push_back({prefix + "_name", Kind::text,
                     field([](const JournalTax& t) { return utf8(t.name); })});
  columns.push_back({prefix + "_rate", Kind::amount,
                     field([](const JournalTax& t) { return rate_text(t.rate); })});
  columns.push_back({prefix + "_base", Kind::amount,
                     field([](const JournalTax& t) { return decimal(t.base.cents); })});
  columns.push_back({prefix, Kind::amount,
                     field([](const JournalTax& t) { return decimal(t.amount.cents); })});
}

// The one list of the columns: a column added here is in both forms.
const std::vector<Column>& columns() {
  // Built at the first call and kept for the rest of the run. The order of the pushes is the order
  // of the fields in both forms.
  static const std::vector<Column> list = [] {
    std::vector<Column> c;
    c.push_back({"number", Kind::count, [](const JournalEntry& e) { return number_text(e.number); }});
    c.push_back({"status", Kind::text, [](const JournalEntry& e) { return status_word(e.status); }});
    c.push_back({"date", Kind::text, [](const JournalEntry& e) { return e.date; }});
    c.push_back(text("document", &JournalDocument::screen_name));
    c.push_back(text("title", &JournalDocument::print_name, &SheetCustomer::print_name));
    c.push_back(text("customer_name", &JournalDocument::customer_name, &SheetCustomer::name));
    c.push_back(text("customer_address", &JournalDocument::customer_address, &SheetCustomer::address));
    c.push_back(text("customer_city", &JournalDocument::customer_city, &SheetCustomer::city));
    c.push_back(amount("subtotal", &JournalDocument::subtotal));
    c.push_back(amount("taxable_sales", &JournalDocument::taxable_sales));
    c.push_back(amount("non_taxable_sales", &JournalDocument::non_taxable_sales));
    c.push_back({"discount_percent", Kind::amount, [](const JournalEntry& e) {
                   const JournalDocument* d = document_of(e);
                   return d ? utf8(d->discount_percent) : std::string();
                 }});
    c.push_back(amount("discount", &JournalDocument::discount_amount));
    c.push_back(amount("net_price", &JournalDocument::net_price));
    for (const TaxPlace p : {TaxPlace::city, TaxPlace::state, TaxPlace::third}) add_tax_columns(c, p);
    c.push_back(amount("shipping", &JournalDocument::shipping));
    c.push_back(amount("total", &JournalDocument::total));
    // What came back for a document that bills, and what is left.
    c.push_back({"paid", Kind::amount, [](const JournalEntry& e) {
                   // Shown only where entry_balance gives a value, so "0.00" means billed and
                   // nothing paid, while empty means there is nothing to pay.
                   return entry_balance(e) ? decimal(e.paid_cents) : std::string();
                 }});
    c.push_back({"balance", Kind::amount, [](const JournalEntry& e) {
                   const auto balance = entry_balance(e);
                   return balance ? decimal(*balance) : std::string();
                 }});
    c.push_back({"copies", Kind::count, [](const JournalEntry& e) { return copies_text(e.copies); }});
    c.push_back({"ended_by", Kind::text,
                 [](const JournalEntry& e) { return std::string(end_name(e.how_ended)); }});
    c.push_back({"reset_to", Kind::count, [](const JournalEntry& e) {
                   return e.status == EntryStatus::skipped ? number_text(e.reset_to) : std::string();
                 }});
    return c;
  }();
  return list;
}

}  // namespace

// Gives the first tax with that place, or null. The pointer leads into `document.taxes` and is
// lost if that list changes or the document goes.
const JournalTax* tax_at(const JournalDocument& document, TaxPlace place) {
  for (const JournalTax& t : document.taxes)
    if (t.place == place) return &t;
  return nullptr;
}

std::vector<std::string> document_columns() {
  std::vector<std::string> names;
  for (const Column& c : columns()) names.push_back(c.name);
  return names;
}

// Runs over the same list as document_columns, so field i belongs under name i.
std::vector<std::string> document_fields(const JournalEntry& entry) {
  std::vector<std::string> fields;
  fields.reserve(columns().size());
  for (const Column& c : columns()) fields.push_back(c.value(entry));
  return fields;
}

void export_csv(Journal& journal, const JournalFilter& filter, std::FILE* out) {
  csv_row(out, document_columns());
  journal.list_entries(filter, EntryDetail::figures,
                       [&](const JournalEntry& e) { csv_row(out, document_fields(e)); });
}

void export_json(Journal& journal, const JournalFilter& filter, std::FILE* out) {
  bool first = true;
  std::fputs("[", out);
  const std::vector<Column>& list = columns();
  journal.list_entries(filter, EntryDetail::figures, [&](const JournalEntry& e) {
    std::string j = first ? "\n{" : ",\n{";
    first = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
      // An empty text column stays "", so null appears only for amounts and counts. Count values
      // are written unquoted: a new Kind::count column must give a plain number or nothing, or the
      // JSON breaks.
      const std::string v = list[i].value(e);
      j += (i ? "," : "") + json_string(list[i].name) + ":";
      // Counts as JSON numbers, amounts as exact decimal strings; an
      // amount or count there is none of is null.
      if (v.empty() && list[i].kind != Kind::text)
        j += "null";
      else if (list[i].kind == Kind::count)
        j += v;
      else
        j += json_string(v);
    }
    j += "}";
    std::fputs(j.c_str(), out);
  });
  // With no entries this still closes a valid, empty array.
  std::fputs("\n]\n", out);
}

}  // namespace korvane
