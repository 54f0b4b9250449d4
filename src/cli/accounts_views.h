#pragma once
// `korvane journal --open`, `--aging`, `--statements` and `--set terms=N`:
// what is owed, as the journal's other views show it (within 80 columns on a
// terminal, tab-separated otherwise, or CSV or JSON), amounts as exact decimals.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/tax_views.h"
#include "journal/journal.h"

namespace korvane {

// Each document with a balance on `as_of`, its due date and days past due,
// total, paid and balance; totals at the end. `customer` as typed.
void open_view(Journal& journal, const std::optional<std::string>& customer,
               const std::string& as_of, TableForm form, bool terminal, std::FILE* out);

// Per customer: the balance current, 1-30, 31-60, 61-90 and over 90 days
// past due, and the total; a total row.
void aging_view(Journal& journal, const std::string& as_of, TableForm form, bool terminal,
                std::FILE* out);

// The statements printed: each run's id (for `korvane reprint --statement`),
// when, for whom, how it ended, its bytes and where it went.
void statements_view(Journal& journal, TableForm form, bool terminal, std::FILE* out);

// What `--set` was given: the days of `terms=DAYS`, or the one-line complaint.
struct TermsSettingText {
  int days = 0;
  std::string complaint;
};
TermsSettingText read_terms_setting(const std::string& setting);

// `--set terms=N`: N days from `from` for every customer, or for `customer`
// (as typed). The one-line complaint about a bad setting, if any.
std::optional<std::string> set_option(Journal& journal, const std::string& setting,
                                      const std::optional<std::string>& customer,
                                      const std::string& from, const std::string& time,
                                      std::FILE* out);

}  // namespace korvane
