#pragma once
// The customer book and the item list at the fields that can use them: what
// the field editor suggests, and what taking a suggestion puts on the sheet.
// Without a journal, or with an empty book, the fields are as they always
// were. A suggestion changes nothing by itself: only what is taken is stored.
#include <optional>
#include <string>
#include <vector>

#include "journal/books.h"
#include "ui/field_editor.h"
#include "ui/program.h"

namespace korvane {

// The customers, best first; with `with_documents` each followed in the
// list by its last documents, one of which may be taken as a new sheet's start.
class CustomerSuggestions final : public FieldSuggestions {
 public:
  CustomerSuggestions(Program& p, bool with_documents)
      : p_(p), with_documents_(with_documents) {}
  std::string rest_of_best(std::string_view typed) override;
  std::vector<std::string> list_rows(std::string_view typed) override;

  // What an answer took: the customer, and the document when one was taken.
  struct Taken {
    BookEntry customer;
    std::optional<BookDocument> document;
  };
  std::optional<Taken> taken(const FieldAnswer& answer) const;

 private:
  struct Row {
    std::size_t customer;
    std::optional<BookDocument> document;
  };
  Program& p_;
  bool with_documents_;
  std::optional<BookEntry> best_;
  std::vector<BookEntry> listed_;
  std::vector<Row> rows_;
};

class ItemSuggestions final : public FieldSuggestions {
 public:
  explicit ItemSuggestions(Program& p) : p_(p) {}
  std::string rest_of_best(std::string_view typed) override;
  std::vector<std::string> list_rows(std::string_view typed) override;
  std::optional<BookEntry> taken(const FieldAnswer& answer) const;

 private:
  Program& p_;
  std::optional<BookEntry> best_;
  std::vector<BookEntry> listed_;
};

// The three lines of a customer taken from the book, on the sheet.
void put_customer(InvoiceSheet& sheet, const BookEntry& customer);

// A customer from the book was taken at a field: the one place where what
// the program knows of that customer (by its identity) is brought to the
// screen as it is taken. Gives the line the next question shows on row 25,
// "Balance due $1,234.50, 45 days", or nothing when nothing is owed.
std::string customer_taken(Program& p, const std::string& identity);

// That line on row 25, in the accent pair; nothing for an empty line.
void show_customer_note(Program& p, std::string_view note);

// The price field's offered answer for an item taken from the book: its
// last unit price, and "N" when it was not taxable; empty without a price.
std::string offered_price(const BookEntry& item);

// A past document as the start of a new sheet: its customer and item lines
// copied under the running number; false when the journal no longer has it.
bool copy_document_to_sheet(Program& p, const BookDocument& document);

}  // namespace korvane
