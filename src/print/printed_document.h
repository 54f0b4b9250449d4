#pragma once
// What a printed copy is made of: the sheet, the totals of its last display,
// the setup, the serial number and the date, all read only, so that the
// printout needs no screen and a preview can print the same bytes.
#include <string>

#include "base/printer_channel.h"
#include "base/serial_value.h"
#include "records/invoice_sheet.h"
#include "records/setup_record.h"

namespace korvane {

struct PrintedDocument {
  const InvoiceSheet& sheet;
  const SheetTotals& totals;
  const Setup& setup;
  SerialNumber serial_number;
  std::string date;  // mm-dd-yyyy
};

// "NUMBER", the serial number, "COPY" at column 16, the copy number, "of" and
// the number of copies, each number in the plain form; the line is not ended.
// The only place that prints the serial number.
void send_copy_line(PrinterChannel& out, const PrintedDocument& doc, float copy, float copies);

// The title of a print run of the sheet: the document name as the screen
// shows it ("INVOICE"), or `document` when given ("LABELS"), the serial number
// and the customer.
PrintRunTitle run_title(const InvoiceSheet& sheet, const Setup& setup, SerialNumber serial,
                        const std::string& document = {});

// A column given as a setup number, rounded, for tab_to; one far out of range
// gives 0, which tab_to takes as column 1.
int whole_column(float column);

}  // namespace korvane
