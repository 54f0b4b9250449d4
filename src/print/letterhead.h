#pragma once
// The letterhead header: the four header lines with the company texts on
// their right, at the letterhead column, each wrapped in the chosen
// printer's codes.
#include <functional>
#include <string>

#include "base/printer_channel.h"
#include "print/printed_document.h"
#include "records/setup_record.h"

namespace korvane {

// What the four ESC flags allow: each "Y" or "N" gives code sequences, all
// four empty give the texts without codes, anything else gives no header.
enum class LetterheadCodes { with_codes, without_codes, unusable };
LetterheadCodes letterhead_codes(const Setup& setup);

// The four header lines with the letterhead; false, with nothing sent, when
// the flags are unusable. A code outside 0 to 255 raises RunError 5 as its
// line reaches it, before its sequence is sent.
bool print_letterhead_header(PrinterChannel& out, const PrintedDocument& doc, float copy,
                             float copies);

// The same four lines for any page of the program's: `title` on the first,
// what `second_line` sends (not ended) on the second, "DATE " and `date` on
// the third.
bool print_letterhead_lines(PrinterChannel& out, const Setup& setup, const std::string& title,
                            const std::function<void()>& second_line, const std::string& date);

// A text at a column (after a line end if the head is past it), as every
// field of a page is placed.
void send_at(PrinterChannel& out, int column, const std::string& text);

// The customer block under any page's header: a blank line, "TO:" and the
// customer's three lines at column 8, then `rule`.
void print_customer_block(PrinterChannel& out, const std::string& name, const std::string& address,
                          const std::string& city, const std::string& rule);

}  // namespace korvane
