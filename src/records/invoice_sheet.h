#pragma once
// The one document the program holds, its computed totals and the control
// state shared by the entry and edit flows. Plain records: every part of the
// program reads and writes them in place.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvane {

inline constexpr int item_slots = 40;  // slots 1-40; slot 0 is never used

struct InvoiceItem {
  std::string description;
  float quantity = 0;
  float quantity_given = 0;  // 1: a quantity was typed and is shown
  float unit_price = 0;      // 0: a description-only line
  std::string non_taxable;   // "N": not taxable
  float taxable_extension = 0;
  float non_taxable_extension = 0;
};

struct InvoiceSheet {
  std::string customer_name;
  std::string customer_address;
  std::string customer_city;
  float item_count = 0;
  std::int16_t item_capacity = 0;  // start-up sets 25
  std::string list_code;           // start-up sets "L"
  std::array<InvoiceItem, item_slots + 1> items{};
  float discount_percent = 0;
  std::string comment;
  std::string city_tax_flag;
  std::string state_tax_flag;
  std::string third_tax_flag;
  float shipping_charge = 0;
};

struct SheetTotals {
  float taxable_subtotal = 0;
  float non_taxable_subtotal = 0;
  float subtotal = 0;
  float discount_amount = 0;
  float net_price = 0;
  float taxable_net = 0;
  float city_tax = 0;
  float state_tax = 0;
  float third_tax = 0;
  float total = 0;
  // Taken at the end of each complete sheet display; the printout reads these.
  float shown_total = 0;
  float shown_city_tax = 0;
  float shown_state_tax = 0;
  float shown_third_tax = 0;
};

// The edit screen's line of the sales-tax flags.
inline constexpr int tax_status_line = 8;

// What the entry and edit flows keep between the steps of the control loop.
struct SheetControl {
  // The line last chosen on the edit screen, as typed; every sheet display
  // sets it back to 0 (none). While it is the tax status line the tax
  // questions are all asked and end after the taxes, also in an entry run
  // started before the next display.
  float edit_line = 0;
  std::string use_defaults;    // "Y", "N", or empty until first answered in the run
  bool customer_kept = false;  // the next New Sheet skips the customer prompts

  bool tax_status_chosen() const { return edit_line == tax_status_line; }
};

// 0 becomes quantity 1 with quantity_given 0; anything else is kept and shown.
void normalise_quantity(InvoiceItem& item);

// The last slot of lines 1 to `count` (a count held as a number, perhaps
// fractional or from a data file), never past the 40 slots: 0 for no lines.
int last_slot(float count);

// A city or state tax applies for "Y" or "y"; the third tax needs the capital.
bool tax_flag_on(const std::string& flag);

// A price typed with "N" or "n" at its end marks the line not taxable.
bool marks_non_taxable(std::string_view price_answer);

}  // namespace korvane
