#pragma once
// Who a customer is, for the customer book, statements and balances: the name
// line as printed, without regard to letter case or spacing. "Harbor  Marine
// repair " and "HARBOR MARINE REPAIR" are one customer. Cash Sale is none.
#include <string>
#include <string_view>

namespace korvane {

// The name line folded in case (every letter of the code page), runs of blanks
// made one space, blanks at either end dropped. Empty for a line of blanks.
std::string customer_identity(std::string_view name_line);

// Whether a sheet's name line is the cash sale's rather than a customer's.
bool is_cash_sale(std::string_view name_line);

}  // namespace korvane
