#include "files/document_file.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/errors.h"
#include "base/numbers.h"
#include "base/record_fields.h"

namespace korvane {

namespace {

// The slots a sheet's file holds, never past the slots there are.
int slots_of(const InvoiceSheet& sheet) {
  return std::clamp(static_cast<int>(sheet.item_capacity), 0, item_slots);
}

// Line 1; the serial number follows as its last item.
constexpr std::array<RecordField<InvoiceSheet>, 6> head_fields = {{
    {&InvoiceSheet::list_code},
    {&InvoiceSheet::customer_name},
    {&InvoiceSheet::customer_address},
    {&InvoiceSheet::customer_city},
    {&InvoiceSheet::item_count},
    {&InvoiceSheet::item_capacity},
}};

// One line for each slot.
constexpr std::array<RecordField<InvoiceItem>, 5> slot_fields = {{
    {&InvoiceItem::description},
    {&InvoiceItem::quantity},
    {&InvoiceItem::unit_price},
    {&InvoiceItem::non_taxable},
    {&InvoiceItem::quantity_given, line_end},
}};

// The last line.
constexpr std::array<RecordField<InvoiceSheet>, 6> tail_fields = {{
    {&InvoiceSheet::discount_percent},
    {&InvoiceSheet::comment},
    {&InvoiceSheet::city_tax_flag},
    {&InvoiceSheet::state_tax_flag},
    {&InvoiceSheet::third_tax_flag},
    {&InvoiceSheet::shipping_charge, line_end},
}};

}  // namespace

DocumentFile read_document(DiskPort& disk, std::string_view name) {
  DocumentFile doc;
  InvoiceSheet& s = doc.sheet;
  // Only this program writes these files: an item out of its place, or of
  // another kind, is another kind of file, not a document with a made-up value.
  RecordReader file(disk, name, ItemKinds::typed);
  read_fields<InvoiceSheet>(file, s, head_fields);
  doc.serial_number = file.serial();
  // Every sheet this program makes is a list of items.
  if (s.list_code != "L")
    throw RunError{err::input_past_end, std::string(name) + ": a sheet of kind \"" + s.list_code +
                                            "\" is no document of this program"};
  // No sheet of this program has fewer than no slots or items, nor more than its slots.
  if (s.item_capacity < 0 || s.item_capacity > item_slots || !(s.item_count >= 0) ||
      s.item_count > s.item_capacity) {
    throw RunError{err::input_past_end, std::string(name) + ": " + plain_number(s.item_count) +
                                            "items in" + plain_number(s.item_capacity) +
                                            "slots is no document of this program"};
  }
  for (int k = 1; k <= slots_of(s); ++k)
    read_fields<InvoiceItem>(file, s.items[static_cast<std::size_t>(k)], slot_fields);
  read_fields<InvoiceSheet>(file, s, tail_fields);
  return doc;
}

void write_document(DiskPort& disk, std::string_view name, const InvoiceSheet& sheet,
                    SerialNumber serial_number) {
  RecordWriter file(disk, name);
  write_fields<InvoiceSheet>(file, sheet, head_fields);
  file.serial(serial_number);
  file.end_line();
  for (int k = 1; k <= slots_of(sheet); ++k)
    write_fields<InvoiceItem>(file, sheet.items[static_cast<std::size_t>(k)], slot_fields);
  write_fields<InvoiceSheet>(file, sheet, tail_fields);
  file.commit();
}

}  // namespace korvane
