/*
 * Sums the issued documents of a selection into rows per period and writes them out. Both views
 * take the same path: each_issued walks the journal, summarise or tax_return gathers the figures
 * in maps keyed by the front part of the date, and write_rows sends the rows through the cells
 * overload for their type. Sums stay in whole cents until cells makes them text. Names, heads and
 * cells are matched by position alone, so a column added to one must be added to the others in the
 * same place.
 */
#include "cli/tax_views.h"

#include <algorithm>

#include "cli/journal_text.h"
#include "journal/journal_names.h"

namespace korvane {

namespace {

// How much of an ISO date names its period: of 2026-12-25, 10 characters keep the day, 7 give
// 2026-12 and 4 give 2026.
std::size_t period_length(SummaryPeriod period) {
  return period == SummaryPeriod::day ? 10 : period == SummaryPeriod::month ? 7 : 4;
}

// The issued documents of the selection with their figures, in the order
// they happened; their dates ascend but for a loaded document's, so the
// periods are gathered by key.
template <typename Each>
void each_issued(Journal& journal, const JournalFilter& filter, Each each) {
  // A copy, so the caller's filter stays as it was; a status set there is replaced.
  JournalFilter issued = filter;
  issued.status = JournalFilter::Status::issued;
  journal.list_entries(issued, EntryDetail::figures, [&](const JournalEntry& e) {
    // An entry without a document has no figures to add and is passed over.
    if (e.document) each(e, *e.document);
  });
}

void add(SummaryRow& row, const JournalDocument& d) {
  ++row.documents;
  row.taxable_cents += d.taxable_sales.cents;
  row.non_taxable_cents += d.non_taxable_sales.cents;
  row.discount_cents += d.discount_amount.cents;
  row.net_cents += d.net_price.cents;
  row.shipping_cents += d.shipping.cents;
  for (const JournalTax& t : d.taxes) row.tax_cents += t.amount.cents;
  row.total_cents += d.total.cents;
}

std::vector<std::string> cells(const SummaryRow& r) {
  return {r.period,
          std::to_string(r.documents),
          decimal(r.taxable_cents),
          decimal(r.non_taxable_cents),
          decimal(r.discount_cents),
          decimal(r.net_cents),
          decimal(r.shipping_cents),
          decimal(r.tax_cents),
          decimal(r.total_cents)};
}

std::vector<std::string> cells(const TaxRow& r) {
  return {r.period,           std::string(place_name(r.place)), utf8(r.name), r.rate,
          std::to_string(r.documents), decimal(r.base_cents),   decimal(r.tax_cents)};
}

// CSV, JSON (counts as numbers, amounts as strings) or a table; `counts`
// names the columns that are counts.
template <typename Row>
void write_rows(const std::vector<std::string>& names, const std::vector<std::string>& heads,
                const std::vector<std::size_t>& counts, const std::vector<Row>& rows,
                TableForm form, bool terminal, std::FILE* out, std::size_t left_columns) {
  if (form == TableForm::csv) {
    csv_row(out, names);
    for (const Row& r : rows) csv_row(out, cells(r));
    return;
  }
  if (form == TableForm::json) {
    std::fputs("[", out);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::vector<std::string> c = cells(rows[i]);
      std::string j = i ? ",\n{" : "\n{";
      for (std::size_t k = 0; k < c.size(); ++k) {
        j += (k ? "," : "") + json_string(names[k]) + ":";
        // Counts go out bare, as JSON numbers; an amount is quoted, so a reader gets 1234.56 as
        // exact text and not as a rounded float.
        j += std::find(counts.begin(), counts.end(), k) != counts.end() ? c[k] : json_string(c[k]);
      }
      std::fputs((j + "}").c_str(), out);
    }
    std::fputs("\n]\n", out);
    return;
  }
  std::vector<std::vector<std::string>> table;
  for (const Row& r : rows) table.push_back(cells(r));
  print_table(out, terminal, heads, table, left_columns);
}

}  // namespace

std::vector<SummaryRow> summarise(Journal& journal, SummaryPeriod period, const JournalFilter& filter) {
  const std::size_t length = period_length(period);
  std::map<std::string, SummaryRow> periods;
  SummaryRow total;
  total.period = "total";
  each_issued(journal, filter, [&](const JournalEntry& e, const JournalDocument& d) {
    // Keys of equal length, year first, sort as dates, so the map puts a loaded document that
    // comes out of turn into its right period.
    const std::string key = e.date.substr(0, length);
    SummaryRow& row = periods[key];
    row.period = key;
    add(row, d);
    add(total, d);
  });
  std::vector<SummaryRow> out;
  for (auto& [key, row] : periods) out.push_back(std::move(row));
  // This row is there even when nothing was selected, with every sum 0; tax_return gives no rows
  // at all in that case.
  out.push_back(std::move(total));
  return out;
}

std::vector<TaxRow> tax_return(Journal& journal, SummaryPeriod period, const JournalFilter& filter) {
  const std::size_t length = period_length(period);
  // Keyed so that the map's order is the rows' order.
  using Key = std::tuple<std::string, int, std::string, std::string>;
  std::map<Key, TaxRow> rows;
  std::map<Key, TaxRow> totals;
  auto count = [](std::map<Key, TaxRow>& into, const std::string& period_key, const JournalTax& t) {
    const std::string rate = rate_text(t.rate);
    // The rate is keyed by its printed text, so rates that print alike share one row. A key seen
    // for the first time starts from TaxRow's zeros.
    TaxRow& r = into[Key{period_key, static_cast<int>(t.place), rate, t.name}];
    r.period = period_key;
    r.place = t.place;
    r.name = t.name;
    r.rate = rate;
    // Counts tax lines: a document with two different taxes adds one to each of two rows, so this
    // column does not add up to a number of documents.
    ++r.documents;
    r.base_cents += t.base.cents;
    r.tax_cents += t.amount.cents;
  };
  each_issued(journal, filter, [&](const JournalEntry& e, const JournalDocument& d) {
    for (const JournalTax& t : d.taxes) {
      count(rows, e.date.substr(0, length), t);
      // The same tax again under one fixed period; the separate map lets these rows follow all the
      // dated ones.
      count(totals, "total", t);
    }
  });
  std::vector<TaxRow> out;
  for (auto& [key, row] : rows) out.push_back(std::move(row));
  for (auto& [key, row] : totals) out.push_back(std::move(row));
  return out;
}

void summary_view(Journal& journal, SummaryPeriod period, const JournalFilter& filter,
                  TableForm form, bool terminal, std::FILE* out) {
  // The {1} is the documents column, counted from 0, which JSON writes as a number; moving that
  // column means changing this index.
  write_rows({"period", "documents", "taxable_sales", "non_taxable_sales", "discounts",
              "net_price", "shipping", "taxes", "total"},
             {"PERIOD", "DOCS", "TAXABLE", "NON-TAXABLE", "DISCOUNTS", "NET", "SHIPPING",
              "TAXES", "TOTAL"},
             {1}, summarise(journal, period, filter), form, terminal, out, 1);
}

void taxes_view(Journal& journal, SummaryPeriod period, const JournalFilter& filter,
                TableForm form, bool terminal, std::FILE* out) {
  write_rows({"period", "place", "tax", "rate", "documents", "base", "tax_amount"},
             {"PERIOD", "PLACE", "TAX", "RATE", "DOCS", "BASE", "TAX AMOUNT"}, {4},
             tax_return(journal, period, filter), form, terminal, out, 3);
}

}  // namespace korvane
