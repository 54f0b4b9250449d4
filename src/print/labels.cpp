/*
 * Prints a page of address labels and an envelope insert as plain text lines on a printer channel.
 * The command wraps the page in a recorded print run, and small helpers send the texts and end
 * their own lines. The line feed runs between the blocks bring the page to its full form length.
 */
#include "print/labels.h"

#include <string>

#include "print/journal_record.h"
#include "print/printed_document.h"
#include "ui/fixed_texts.h"

namespace korvane {

namespace {

void line(PrinterChannel& out, const std::string& text) {
  out.send_text(text);
  out.end_line();
}

void label_pair(PrinterChannel& out, const InvoiceSheet& sheet, const Setup& setup) {
  line(out, "TO:");
  line(out, sheet.customer_name);
  line(out, sheet.customer_address);
  line(out, sheet.customer_city);
  out.blank_line();
  out.blank_line();
  line(out, "FROM:");
  line(out, setup.company_name);
  line(out, setup.company_street);
  line(out, setup.company_city_state_zip);
  out.blank_line();
  out.blank_line();
}

// A text at column 10, where the envelope's window is.
void in_window(PrinterChannel& out, const std::string& text) {
  out.tab_to(10);
  line(out, text);
}

}  // namespace

void print_labels(PrinterChannel& out, const InvoiceSheet& sheet, const Setup& setup) {
  // A run of n line feeds moves the paper n + 1 lines, its line end included: 6 + 24 for the
  // labels + 2 + 15 + 3 + 4 + 1 + 11 = 66. A line added here must be taken out elsewhere.
  out.send_lf_run(5);
  label_pair(out, sheet, setup);
  label_pair(out, sheet, setup);
  line(out, dash_rule_79);
  out.tab_to(30);
  line(out, "# 10 WINDOW ENVELOPE INSERT");
  out.send_lf_run(14);
  in_window(out, sheet.customer_name);
  in_window(out, sheet.customer_address);
  in_window(out, sheet.customer_city);
  out.send_lf_run(3);
  line(out, dash_rule_79);
  out.send_lf_run(10);
}

Next labels_and_insert(Program& p) {
  recorded_print_run(p, {p.sheet, p.totals, p.setup, p.state.serial_number, p.con.today()}, 0, true,
                     run_title(p.sheet, p.setup, p.state.serial_number, "LABELS"),
                     [&](RunTally& tally) {
                       print_labels(p.printer_channel, p.sheet, p.setup);
                       // Set after the page is sent, so an exception from the channel leaves it
                       // unset.
                       tally.labels = true;
                       return RunEnd::complete;
                     });
  return Next::main_menu;
}

}  // namespace korvane
