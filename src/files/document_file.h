#pragma once
// Document data files: one invoice sheet and the serial number it was made
// under, as record items. Line 1 the list code, the customer, item_count,
// item_capacity and the serial number; one line for each of the
// item_capacity slots; a last line with the discount, comment, tax flags and
// shipping. 27 lines for a sheet of 25 slots. Extensions and totals are not
// stored; the sheet display computes them again.
#include <string_view>

#include "base/ports.h"
#include "base/serial_value.h"
#include "records/invoice_sheet.h"

namespace korvane {

struct DocumentFile {
  InvoiceSheet sheet;  // a fresh sheet holding only what the file gave
  SerialNumber serial_number;
};

// The whole file into a fresh record, so that a file that fails part-way
// changes nothing of the program's sheet. Throws RunError 53 for a missing
// file, 62 for one that ends early or is no document of this program: an item
// of another kind than the layout's in any place (read with ItemKinds::typed),
// a text holding a double quote, a list code other than "L", and, before any
// slot is read, an item_capacity below 0 or above 40 or an item_count below 0
// or above its item_capacity.
DocumentFile read_document(DiskPort& disk, std::string_view name);

// Writes slots 1 to item_capacity. Replaces the file; a failed write leaves an
// older file of that name as it was.
void write_document(DiskPort& disk, std::string_view name, const InvoiceSheet& sheet,
                    SerialNumber serial_number);

}  // namespace korvane
