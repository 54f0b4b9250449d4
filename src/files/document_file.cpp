#include "files/document_file.h"

#include <algorithm>
#include <string>

#include "console/errors.h"
#include "console/numbers.h"

namespace korvane {

namespace {

constexpr int document_file_number = 2;

// The slots a sheet's file holds, never past the slots there are.
int slots_of(const InvoiceSheet& sheet) {
  return std::clamp(static_cast<int>(sheet.item_capacity), 0, item_slots);
}

// The items of one line of the file, a comma between two of them.
class Line {
 public:
  explicit Line(RecordFiles& files) : files_(files) {}
  void text(const std::string& value) {
    comma();
    files_.write_text_item(document_file_number, value);
  }
  void number(float value) {
    comma();
    files_.write_number_item(document_file_number, value);
  }
  void serial(SerialNumber value) {
    comma();
    files_.write_serial_item(document_file_number, value);
  }
  void end() {
    files_.end_record_line(document_file_number);
    started_ = false;
  }

 private:
  void comma() {
    if (started_) files_.write_comma(document_file_number);
    started_ = true;
  }
  RecordFiles& files_;
  bool started_ = false;
};

}  // namespace

DocumentFile read_document(RecordFiles& files, std::string_view name) {
  constexpr int f = document_file_number;
  DocumentFile doc;
  InvoiceSheet& s = doc.sheet;
  files.open_for_input(f, name);
  s.list_code = files.read_text_item(f);
  s.customer_name = files.read_text_item(f);
  s.customer_address = files.read_text_item(f);
  s.customer_city = files.read_text_item(f);
  s.item_count = files.read_number_item(f);
  s.item_capacity = to_integer(files.read_number_item(f));
  doc.serial_number = files.read_serial_item(f);
  if (s.item_capacity > item_slots || s.item_count > s.item_capacity) {
    files.close_all_files();
    throw RunError{err::input_past_end, std::string(name) + ": " + plain_number(s.item_count) +
                                            "items in" + plain_number(s.item_capacity) +
                                            "slots is no document of this program"};
  }
  for (int k = 1; k <= slots_of(s); ++k) {
    InvoiceItem& item = s.items[static_cast<std::size_t>(k)];
    item.description = files.read_text_item(f);
    item.quantity = files.read_number_item(f);
    item.unit_price = files.read_number_item(f);
    item.non_taxable = files.read_text_item(f);
    item.quantity_given = files.read_number_item(f);
  }
  s.discount_percent = files.read_number_item(f);
  s.comment = files.read_text_item(f);
  s.city_tax_flag = files.read_text_item(f);
  s.state_tax_flag = files.read_text_item(f);
  s.third_tax_flag = files.read_text_item(f);
  s.shipping_charge = files.read_number_item(f);
  files.close_all_files();
  return doc;
}

void write_document(RecordFiles& files, std::string_view name, const InvoiceSheet& sheet,
                    SerialNumber serial_number) {
  files.open_for_output(document_file_number, name);
  Line line{files};
  line.text(sheet.list_code);
  line.text(sheet.customer_name);
  line.text(sheet.customer_address);
  line.text(sheet.customer_city);
  line.number(sheet.item_count);
  line.number(sheet.item_capacity);
  line.serial(serial_number);
  line.end();
  for (int k = 1; k <= slots_of(sheet); ++k) {
    const InvoiceItem& item = sheet.items[static_cast<std::size_t>(k)];
    line.text(item.description);
    line.number(item.quantity);
    line.number(item.unit_price);
    line.text(item.non_taxable);
    line.number(item.quantity_given);
    line.end();
  }
  line.number(sheet.discount_percent);
  line.text(sheet.comment);
  line.text(sheet.city_tax_flag);
  line.text(sheet.state_tax_flag);
  line.text(sheet.third_tax_flag);
  line.number(sheet.shipping_charge);
  line.end();
  files.close_all_files();
}

}  // namespace korvane
