/*
 * Builds the page header and customer block shared by printed pages, sending straight to the
 * printer channel. The four setup flags are judged together before the first byte goes out, so a
 * refusal comes before any output. After that each company text is tabbed to the letterhead
 * column, wrapped in its on and off sequences and ended with its line.
 */
#include "print/letterhead.h"

#include <string>

namespace korvane {

namespace {

// Capitals only: a single "y" makes the whole set of flags unusable.
bool is_y_or_n(const std::string& flag) {
  return flag == "Y" || flag == "N";
}

// One code sequence: ESC and the code byte for flag "Y", the byte alone for
// "N", each sent as a text of its own. Nothing without codes.
void send_sequence(PrinterChannel& out, bool with_codes, const std::string& flag, int code) {
  if (!with_codes) return;
  printer_code_byte(code);  // an unusable code fails before ESC goes out
  if (flag == "Y") out.send_text("\x1b");
  out.send_code(code);
}

}  // namespace

LetterheadCodes letterhead_codes(const Setup& s) {
  const std::string* flags[] = {&s.expanded_on_esc, &s.expanded_off_esc, &s.condensed_on_esc,
                                &s.condensed_off_esc};
  // A mix clears both results: "Y", "Y", "N" and an empty flag are neither all set nor all empty.
  bool all_y_or_n = true;
  bool all_empty = true;
  for (const std::string* f : flags) {
    all_y_or_n = all_y_or_n && is_y_or_n(*f);
    all_empty = all_empty && f->empty();
  }
  if (all_y_or_n) return LetterheadCodes::with_codes;
  if (all_empty) return LetterheadCodes::without_codes;
  return LetterheadCodes::unusable;
}

bool print_letterhead_header(PrinterChannel& out, const PrintedDocument& doc, float copy,
                             float copies) {
  return print_letterhead_lines(
      out, doc.setup, doc.setup.print_document_name,
      [&] { send_copy_line(out, doc, copy, copies); }, doc.date);
}

bool print_letterhead_lines(PrinterChannel& out, const Setup& s, const std::string& title,
                            const std::function<void()>& second_line, const std::string& date) {
  const LetterheadCodes codes = letterhead_codes(s);
  if (codes == LetterheadCodes::unusable) return false;
  const bool with_codes = codes == LetterheadCodes::with_codes;
  const int tab = whole_column(s.letterhead_tab);

  // Ends the line it writes on, so the text on the left must go out first.
  auto condensed = [&](const std::string& text) {
    out.tab_to(tab);
    send_sequence(out, with_codes, s.condensed_on_esc, s.condensed_on_code);
    out.send_text(text);
    send_sequence(out, with_codes, s.condensed_off_esc, s.condensed_off_code);
    out.end_line();
  };

  out.send_text(title);
  out.tab_to(tab);
  send_sequence(out, with_codes, s.expanded_on_esc, s.expanded_on_code);
  out.send_text(s.company_name);
  send_sequence(out, with_codes, s.expanded_off_esc, s.expanded_off_code);
  out.end_line();

  // Must leave its line open, because the street is tabbed onto the same one.
  second_line();
  condensed(s.company_street);

  out.send_text("DATE " + date);
  condensed(s.company_city_state_zip);

  condensed(s.company_phone);
  return true;
}

void send_at(PrinterChannel& out, int column, const std::string& text) {
  out.tab_to(column);
  out.send_text(text);
}

void print_customer_block(PrinterChannel& out, const std::string& name, const std::string& address,
                          const std::string& city, const std::string& rule) {
  // Five lines with the rule; four header lines before and two of item heading after make 11,
  // where the printout starts counting items.
  out.blank_line();
  out.send_text("TO:");
  send_at(out, 8, name);
  out.end_line();
  send_at(out, 8, address);
  out.end_line();
  send_at(out, 8, city);
  out.end_line();
  out.send_text(rule);
  out.end_line();
}

}  // namespace korvane
