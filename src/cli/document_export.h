#pragma once
// `korvane journal --csv` and `--json`: one row per number (or reset) with
// every figure of its document in fixed columns, the same in every export
// whatever the data, under the same names in both forms.
#include <cstdio>
#include <string>
#include <vector>

#include "journal/journal.h"

namespace korvane {

// The columns' names, in order.
std::vector<std::string> document_columns();
// A row's fields, in the columns' order, as UTF-8 texts; amounts empty for
// a number with no printed document, a tax's four fields empty where it was off.
std::vector<std::string> document_fields(const JournalEntry& entry);

void export_csv(Journal& journal, const JournalFilter& filter, std::FILE* out);
void export_json(Journal& journal, const JournalFilter& filter, std::FILE* out);

// The tax of `place` on the document, if it was charged.
const JournalTax* tax_at(const JournalDocument& document, TaxPlace place);

}  // namespace korvane
