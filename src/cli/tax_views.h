#pragma once
// `korvane journal --summary day|month|year` and `--taxes day|month|year`:
// the issued documents of the selection summed per period from the cents
// printed; each view in fixed columns with a row of totals, as a table, CSV
// or JSON.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "journal/journal.h"

namespace korvane {

enum class SummaryPeriod { day, month, year };
enum class TableForm { table, csv, json };

struct SummaryRow {
  std::string period;  // "2026-12-25", "2026-12", "2026"; "total" for the selection
  std::int64_t documents = 0;
  std::int64_t taxable_cents = 0;
  std::int64_t non_taxable_cents = 0;
  std::int64_t discount_cents = 0;
  std::int64_t net_cents = 0;
  std::int64_t shipping_cents = 0;
  std::int64_t tax_cents = 0;  // the three taxes together
  std::int64_t total_cents = 0;
};

// One tax at one rate in one period.
struct TaxRow {
  std::string period;
  TaxPlace place = TaxPlace::city;
  std::string name;  // the program's code page
  std::string rate;  // shortest form, "0.07"
  std::int64_t documents = 0;
  std::int64_t base_cents = 0;
  std::int64_t tax_cents = 0;
};

// The rows per period in date order, then the row of totals.
std::vector<SummaryRow> summarise(Journal& journal, SummaryPeriod period, const JournalFilter& filter);
// Per period in date order, the taxes in their places' order and then by
// rate; then a total row for each tax and rate over the selection.
std::vector<TaxRow> tax_return(Journal& journal, SummaryPeriod period, const JournalFilter& filter);

void summary_view(Journal& journal, SummaryPeriod period, const JournalFilter& filter,
                  TableForm form, bool terminal, std::FILE* out);
void taxes_view(Journal& journal, SummaryPeriod period, const JournalFilter& filter,
                TableForm form, bool terminal, std::FILE* out);

}  // namespace korvane
