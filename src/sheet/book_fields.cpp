/*
 * Links the sheet's fields to the journal's customer book and item list. While the operator types,
 * the editor asks a suggestions object for the rest of the best match or for list rows; the object
 * remembers what it offered, and `taken` later turns the editor's answer back into that entry. The
 * answer must therefore go to the same object that made the offer. Book reads pass through
 * from_books, which turns a missing or unreadable journal into an empty result. The remaining
 * functions put a taken customer, price or past document into a form the sheet can use.
 */
#include "sheet/book_fields.h"

#include "base/errors.h"
#include "base/numbers.h"
#include "journal/accounts.h"
#include "journal/customer_identity.h"
#include "ui/colour_pairs.h"
#include "ui/journal_clock.h"

namespace korvane {

namespace {

constexpr int list_matches = 8;
constexpr int documents_shown = 3;

// The book, if the program has a journal; a book that cannot be read
// suggests nothing rather than stopping the typing.
template <typename Read>
auto from_books(Program& p, Read&& read) -> decltype(read(std::declval<Books&>())) {
  // The empty value is of whatever type `read` returns: no entries, no documents or an empty line,
  // so callers need no separate error path. Only RunError is caught below; other exceptions pass
  // through.
  if (!p.journal) return {};
  try {
    return read(p.journal->books());
  } catch (const RunError&) {
    return {};
  }
}

// The part of the name from the position book_match_at gives to its end; empty when the typed text
// does not match.
std::string rest_of(const BookEntry& e, std::string_view typed) {
  const std::optional<std::size_t> at = book_match_at(e.name, typed);
  return at ? e.name.substr(*at) : std::string();
}

// "2027-01-03" as the program shows dates, "01-03-2027".
std::string shown_date(const std::string& iso) {
  // The cuts below fit only a ten-character date; a text of another length is shown unchanged.
  if (iso.size() != 10) return iso;
  return iso.substr(5, 2) + "-" + iso.substr(8, 2) + "-" + iso.substr(0, 4);
}

// For quantities the journal holds as text: "1,250" becomes "1250" before it is read as a number.
std::string without_commas(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c != ',') out += c;
  return out;
}

}  // namespace

std::string CustomerSuggestions::rest_of_best(std::string_view typed) {
  const auto found = from_books(p_, [&](Books& b) {
    return book_suggestions(b, BookKind::customer, typed, 1);
  });
  // Forget the earlier offer first, so that when nothing matches now, `taken` cannot return a
  // customer suggested for other typing.
  best_.reset();
  if (found.empty()) return "";
  best_ = found.front();
  return rest_of(*best_, typed);
}

std::vector<std::string> CustomerSuggestions::list_rows(std::string_view typed) {
  listed_ = from_books(p_, [&](Books& b) {
    return book_suggestions(b, BookKind::customer, typed, list_matches);
  });
  rows_.clear();
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < listed_.size(); ++i) {
    const BookEntry& c = listed_[i];
    std::string line = c.name;
    if (!c.address.empty()) line += ", " + c.address;
    if (!c.city.empty()) line += ", " + c.city;
    shown.push_back(line);
    rows_.push_back({i, std::nullopt});
    if (!with_documents_) continue;
    // A separate read for each customer: if it fails, the customer's own line stays and just the
    // documents are left out.
    const auto documents = from_books(p_, [&](Books& b) {
      return b.customer_documents(book_identity(BookKind::customer, c.name), documents_shown);
    });
    for (const BookDocument& d : documents) {
      shown.push_back("   No." + d.number.plain_form() + "  " + shown_date(d.date) + "  " +
                      d.total.text);
      rows_.push_back({i, d});
    }
  }
  return shown;
}

std::optional<CustomerSuggestions::Taken> CustomerSuggestions::taken(
    const FieldAnswer& answer) const {
  if (answer.taken == FieldAnswer::Taken::best && best_) return Taken{*best_, std::nullopt};
  // The row number comes from the editor, so it is checked against the latest list before it is
  // used as an index.
  if (answer.taken == FieldAnswer::Taken::row && answer.row >= 0 &&
      static_cast<std::size_t>(answer.row) < rows_.size()) {
    const Row& row = rows_[static_cast<std::size_t>(answer.row)];
    return Taken{listed_[row.customer], row.document};
  }
  return std::nullopt;
}

std::string ItemSuggestions::rest_of_best(std::string_view typed) {
  const auto found =
      from_books(p_, [&](Books& b) { return book_suggestions(b, BookKind::item, typed, 1); });
  best_.reset();
  if (found.empty()) return "";
  best_ = found.front();
  return rest_of(*best_, typed);
}

std::vector<std::string> ItemSuggestions::list_rows(std::string_view typed) {
  listed_ = from_books(p_, [&](Books& b) {
    return book_suggestions(b, BookKind::item, typed, list_matches);
  });
  std::vector<std::string> shown;
  for (const BookEntry& e : listed_) {
    std::string line = e.name;
    // Pads or cuts the name to 37 characters so that the prices line up from the 38th.
    line.resize(37, ' ');
    line += e.price.text;
    if (e.non_taxable) line += " NTX";
    shown.push_back(line);
  }
  return shown;
}

std::optional<BookEntry> ItemSuggestions::taken(const FieldAnswer& answer) const {
  // best_ may itself be empty, in which case nothing was taken.
  if (answer.taken == FieldAnswer::Taken::best) return best_;
  if (answer.taken == FieldAnswer::Taken::row && answer.row >= 0 &&
      static_cast<std::size_t>(answer.row) < listed_.size())
    return listed_[static_cast<std::size_t>(answer.row)];
  return std::nullopt;
}

void put_customer(InvoiceSheet& sheet, const BookEntry& customer) {
  sheet.customer_name = customer.name;
  sheet.customer_address = customer.address;
  sheet.customer_city = customer.city;
}

std::string customer_taken(Program& p, const std::string& identity) {
  // Like a suggestion, the balance is a courtesy: a journal that cannot say
  // it says nothing here, and the print run reports the fault where it matters.
  return from_books(p, [&](Books&) {
    // from_books has already checked that there is a journal, so it can be dereferenced here. Of
    // the clock's text only the first ten characters are passed on.
    return customer_balance_line(*p.journal, identity, journal_now(p).substr(0, 10));
  });
}

void show_customer_note(Program& p, std::string_view note) {
  if (note.empty()) return;
  use_accent(p);
  p.con.print_stored_at(25, 1, std::string(note), 79);
  // Back to the normal pair, or whatever is printed next would appear in the accent colours.
  use_normal(p);
}

std::string offered_price(const BookEntry& item) {
  if (item.price.text.empty()) return "";
  // From the cents: the printed text may carry a dollar sign and commas.
  const std::int64_t c = item.price.cents;
  // The sign is kept apart because dividing would lose it for small amounts: -5 cents has
  // magnitude 5, gives "0" and "05", and becomes "-0.05".
  const std::int64_t magnitude = c < 0 ? -c : c;
  std::string cents = std::to_string(magnitude % 100);
  // 1205 cents leave a remainder of 5, which must read "05" to give "12.05" and not "12.5".
  if (cents.size() < 2) cents.insert(0, "0");
  std::string text = (c < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." + cents;
  if (item.non_taxable) text += "N";
  return text;
}

bool copy_document_to_sheet(Program& p, const BookDocument& document) {
  if (!p.journal) return false;
  std::optional<JournalDocument> found;
  try {
    // The number may have several entries; the one wanted has the same id as the document picked
    // and still carries its contents.
    for (const JournalEntry& e : p.journal->entries_of(document.number))
      if (e.id == document.entry && e.document) found = e.document;
  } catch (const RunError&) {
    return false;
  }
  // Nothing on the sheet has changed up to this point, so a false result leaves it as it was.
  if (!found) return false;
  InvoiceSheet& s = p.sheet;
  s.customer_name = found->customer_name;
  s.customer_address = found->customer_address;
  s.customer_city = found->customer_city;
  // Empties the slots beyond the copied lines too, so no item of the previous sheet remains.
  for (InvoiceItem& item : s.items) item = {};
  int n = 0;
  for (const JournalItem& j : found->items) {
    // Lines that do not fit the sheet's capacity or its slots are left out, and the copy still
    // counts as done.
    if (n == s.item_capacity || n == item_slots) break;
    // Items are numbered from 1, so n is raised before it is used and slot 0 stays empty.
    InvoiceItem& item = s.items[static_cast<std::size_t>(++n)];
    item.description = j.description;
    // A line without a quantity gets 0; normalise_quantity then runs on the item as it does after
    // a typed quantity.
    item.quantity = j.quantity_given ? text_value(without_commas(j.quantity)) : 0;
    normalise_quantity(item);
    // The price is taken from the cents, 1999 giving 19.99; a line without a price gets 0.
    item.unit_price = j.unit_price.text.empty()
                          ? 0.0f
                          : static_cast<float>(static_cast<double>(j.unit_price.cents) / 100.0);
    if (j.non_taxable) item.non_taxable = "N";
  }
  // Set last, to the number of lines really copied.
  s.item_count = static_cast<float>(n);
  return true;
}

}  // namespace korvane
