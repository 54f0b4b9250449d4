#include "journal/books.h"

#include <algorithm>

#include "base/text_case.h"
#include "journal/customer_identity.h"

namespace korvane {

std::string book_identity(BookKind, std::string_view name) {
  // One rule for both books: an item is its description as a customer is
  // its name line.
  return customer_identity(name);
}

std::string book_fold(std::string_view text) {
  // Who the text is, and the blank it ends with once it has begun: what is
  // typed so far may stop between two words.
  std::string out = customer_identity(text);
  if (!out.empty() && (text.back() == ' ' || text.back() == '\t')) out += ' ';
  return out;
}

std::vector<std::string> book_keys(std::string_view name) {
  const std::string folded = customer_identity(name);
  std::vector<std::string> keys;
  auto add = [&](std::string key) {
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
  };
  for (std::size_t i = 0; i < folded.size(); ++i) {
    if (i > 0 && folded[i - 1] != ' ') continue;
    const std::string rest = folded.substr(i);
    // What is typed is looked up without a trailing blank: no key ends in one.
    for (std::size_t n = 1; n <= book_short_key && n < rest.size(); ++n)
      if (rest[n - 1] != ' ') add(rest.substr(0, n));
    add(rest);
  }
  return keys;
}

std::int64_t book_rank(std::int64_t uses, std::string_view last_used) {
  // "2027-01-03T15:07:06" as 20270103150706: fourteen digits below the uses.
  std::int64_t stamp = 0;
  int digits = 0;
  for (const char c : last_used) {
    if (c < '0' || c > '9') continue;
    if (digits++ == 14) break;
    stamp = stamp * 10 + (c - '0');
  }
  for (; digits < 14; ++digits) stamp *= 10;
  constexpr std::int64_t per_use = 100000000000000;  // 10^14
  constexpr std::int64_t most_uses = 90000;          // within 63 bits
  return std::clamp<std::int64_t>(uses, 0, most_uses) * per_use + stamp;
}

BookEntry book_merge(const BookEntry& into, const BookEntry& row) {
  BookEntry out = row.last_used >= into.last_used ? row : into;
  out.uses = into.uses + row.uses;
  return out;
}

BookRow book_row(const BookEntry& entry) {
  return {entry, book_identity(entry.kind, entry.name), book_keys(entry.name)};
}

std::vector<BookRow> book_rows_of(const JournalDocument& d, std::string_view time) {
  std::vector<BookRow> rows;
  if (!customer_identity(d.customer_name).empty() && !is_cash_sale(d.customer_name)) {
    BookEntry c;
    c.kind = BookKind::customer;
    c.name = d.customer_name;
    c.address = d.customer_address;
    c.city = d.customer_city;
    c.uses = 1;
    c.last_used = std::string(time);
    rows.push_back(book_row(c));
  }
  for (const JournalItem& item : d.items) {
    if (customer_identity(item.description).empty()) continue;
    BookEntry e;
    e.kind = BookKind::item;
    e.name = item.description;
    e.price = item.unit_price;
    e.non_taxable = item.non_taxable;
    e.uses = 1;
    e.last_used = std::string(time);
    BookRow row = book_row(e);
    // One document names an item once, however many lines it fills.
    const auto same = std::find_if(rows.begin(), rows.end(), [&](const BookRow& r) {
      return r.entry.kind == BookKind::item && r.identity == row.identity;
    });
    if (same == rows.end()) {
      rows.push_back(std::move(row));
    } else {
      same->entry = e;  // the later line's price
    }
  }
  return rows;
}

std::optional<std::size_t> book_match_at(std::string_view name, std::string_view typed) {
  const std::string key = book_fold(typed);
  if (key.empty()) return std::nullopt;
  auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (is_blank(name[i]) || (i > 0 && !is_blank(name[i - 1]))) continue;
    std::size_t j = i;
    std::size_t k = 0;
    for (; k < key.size(); ++k) {
      if (key[k] == ' ') {
        if (j >= name.size() || !is_blank(name[j])) break;
        while (j < name.size() && is_blank(name[j])) ++j;
        continue;
      }
      if (j >= name.size() || folded_letter(static_cast<unsigned char>(name[j])) !=
                                  static_cast<unsigned char>(key[k]))
        break;
      ++j;
    }
    if (k == key.size()) return j;
  }
  return std::nullopt;
}

std::vector<BookEntry> book_suggestions(Books& books, BookKind kind, std::string_view typed,
                                        int limit) {
  std::vector<BookEntry> out;
  std::string key = book_fold(typed);
  if (key.empty() || limit <= 0) return out;
  // A stored key has no trailing blank: "harbor " is found among "harbor"'s
  // keys and kept where the name goes on after it.
  const bool trailing_blank = key.back() == ' ';
  std::string stored_key = key;
  if (trailing_blank) stored_key.pop_back();
  // Enough rows for the repeats of entries matched by several keys.
  const int fetch = limit * 4 + 8;
  std::vector<std::string> seen;
  for (BookEntry& e : books.book_matches(kind, stored_key, stored_key.size() <= book_short_key, fetch)) {
    if (static_cast<int>(out.size()) == limit) break;
    const std::string id = book_identity(kind, e.name);
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    if (!book_match_at(e.name, typed)) continue;
    seen.push_back(id);
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace korvane
