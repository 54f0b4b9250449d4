#pragma once
// The books the journal keeps beside its documents: the customers the
// program printed for (their three lines as printed, the latest address
// winning) and the items it sold (the description, the last unit price and
// the non-taxable mark), each with how often and when it was last used.
// Filled from every document as it is first issued, and once from the
// documents already in a journal when this version first opens it.
//
// The rules live here, once: who an entry is, the keys a typed text is
// found by, the order of the matches. The databases store the rows and the
// keys they are given and find the keys by prefix, best rank first.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/serial_value.h"
#include "journal/journal.h"

namespace korvane {

enum class BookKind { customer = 1, item = 2 };

struct BookEntry {
  BookKind kind = BookKind::customer;
  std::string name;     // the customer's name line, or the item's description
  std::string address;  // customers only
  std::string city;
  PrintedAmount price;  // items only: the last unit price printed (text empty: none)
  bool non_taxable = false;
  std::int64_t uses = 0;
  std::string last_used;  // ISO time
  bool operator==(const BookEntry&) const = default;
};

// A document issued to a customer of the book.
struct BookDocument {
  EntryId entry = 0;
  SerialNumber number;
  std::string date;  // ISO
  PrintedAmount total;
};

// What storing an entry takes: the entry, who it is and the keys it is found by.
struct BookRow {
  BookEntry entry;
  std::string identity;
  std::vector<std::string> keys;
};

class Books {
 public:
  virtual ~Books() = default;

  // Up to `limit` entries with the key `key` (`whole`: a short key, stored
  // as it is) or with a key that starts with it, best rank first. Several
  // keys of one entry may match: it may then come more than once.
  virtual std::vector<BookEntry> book_matches(BookKind kind, std::string_view key, bool whole,
                                              int limit) = 0;
  // The customer's last documents, newest first.
  virtual std::vector<BookDocument> customer_documents(std::string_view identity, int limit) = 0;
  // Every entry of the kind, best rank first.
  virtual void each_book_entry(BookKind kind,
                               const std::function<void(const BookEntry&)>& each) = 0;
  // The rows in one commit, each merged into an entry of the same identity
  // (book_merge) or added.
  virtual void import_book(const std::vector<BookRow>& rows) = 0;
  // The entry is no longer suggested; false when there was none. The
  // journal's documents stay as they are.
  virtual bool forget_book_entry(BookKind kind, std::string_view identity) = 0;
};

// --- The rules ---

// Keys this short are stored as keys of their own, so that the first few
// letters of a word find the best entries through the index in rank order,
// however many entries they match; a longer text matches few, which are
// found as a range of the keys and put in order.
inline constexpr std::size_t book_short_key = 8;

// Who an entry is: a customer by customer_identity, an item by its
// description folded the same way.
std::string book_identity(BookKind kind, std::string_view name);

// The text a key is made of and typed text is matched as: letter case
// folded, runs of blanks one space, leading blanks dropped (a trailing one
// kept: "harbor " is on its way to the next word).
std::string book_fold(std::string_view text);

// The keys of a name: from the start of each of its words to the end, and
// the first 1 to book_short_key characters of each.
std::vector<std::string> book_keys(std::string_view name);

// The order of the matches: most often used first, then most recently.
// The databases keep it as one number.
std::int64_t book_rank(std::int64_t uses, std::string_view last_used);

// `row` (one use at its time, or an import's uses) into the stored `into`:
// the uses added, the later lines and price winning.
BookEntry book_merge(const BookEntry& into, const BookEntry& row);

// What an issued document puts in the books: its customer (not a cash
// sale, not an empty name) and each item with a description.
std::vector<BookRow> book_rows_of(const JournalDocument& document, std::string_view time);

// The row stored for an entry.
BookRow book_row(const BookEntry& entry);

// The best matches of what is typed, each entry once, at most `limit`.
std::vector<BookEntry> book_suggestions(Books& books, BookKind kind, std::string_view typed,
                                        int limit);

// Where in `name` the typed text matches (the start of the name or of one
// of its words), so that the rest can be shown; none when it does not.
std::optional<std::size_t> book_match_at(std::string_view name, std::string_view typed);

}  // namespace korvane
