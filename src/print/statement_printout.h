#pragma once
// A statement of account on the program's 66-line forms: the letterhead as
// the setup has it (or the plain header), the title, the page and the date,
// the customer block, the documents and payments with a running balance
// (the balance brought forward first), and at the foot of the last page the
// balance due and the aging line; every page is numbered, and a page that is
// not the last says which one follows.
#include <string>

#include "base/printer_channel.h"
#include "journal/accounts.h"
#include "records/setup_record.h"

namespace korvane {

// The title printed at the top of every page.
inline constexpr const char* statement_title = "S T A T E M E N T";

// Lines of documents and payments a page holds.
inline constexpr int statement_lines_per_page = 30;

int statement_pages(const Statement& statement);

// Sends every page. Printer failures are raised by the channel; a letterhead
// whose flags allow no header prints the plain one.
void print_statement(PrinterChannel& out, const Statement& statement, const Setup& setup);

// "12-25-2026" for "2026-12-25", as the program prints dates.
std::string printed_date(const std::string& iso_date);

}  // namespace korvane
