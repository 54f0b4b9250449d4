/*
 * Puts sheet and setup values into the forms the printer channel takes: the copy line, the run
 * title and whole tab columns.
 */
#include "print/printed_document.h"

#include <cmath>

#include "base/numbers.h"

namespace korvane {

void send_copy_line(PrinterChannel& out, const PrintedDocument& doc, float copy, float copies) {
  out.send_text("NUMBER");
  out.send_text(doc.serial_number.plain_form());
  out.tab_to(16);
  out.send_text("COPY");
  out.send_number(copy);
  out.send_text("of");
  out.send_number(copies);
}

PrintRunTitle run_title(const InvoiceSheet& sheet, const Setup& setup, SerialNumber serial,
                        const std::string& document) {
  return {document.empty() ? setup.screen_document_name : document, serial.file_form(),
          sheet.customer_name, {}};
}

int whole_column(float column) {
  // In the default rounding mode halves go to the even neighbour, so 40.5 gives 40; a NaN fails
  // the range test and gives 0.
  const double rounded = std::nearbyint(static_cast<double>(column));
  // tab_to treats everything beyond 256 alike; this keeps the conversion defined.
  if (!(rounded >= -1 && rounded <= 1000)) return 0;
  return static_cast<int>(rounded);
}

}  // namespace korvane
