/*
 * Turns the words after the command into a BooksCommand, then lists the customer book or item
 * list, imports rows into it, or drops one entry from it. parse_books_command comes first;
 * run_books_command expects the import file's contents already in `csv`. An import passes through
 * read_book_csv, read_record and entry_of, and reaches the Books object only when no row drew a
 * complaint. The columns of header() tie listing to import, so the first line of a CSV listing is
 * one the import accepts.
 */
#include "cli/books_command.h"

#include <cstdlib>

#include "cli/journal_text.h"
#include "console/cp437.h"
#include "base/numbers.h"
#include "journal/journal_time.h"

namespace korvane {

const char* const customers_usage =
    "usage: korvane customers [--csv | --json] [--journal J] [--dir D]\n"
    "       korvane customers --import FILE.csv | --forget NAME\n"
    "The customer book: name, address, city, uses, last used, best first.\n";
const char* const items_usage =
    "usage: korvane items [--csv | --json] [--journal J] [--dir D]\n"
    "       korvane items --import FILE.csv | --forget DESCRIPTION\n"
    "The item list: description, price, non-taxable, uses, last used, best first.\n";

namespace {

// The longest line of each field, as the sheet's fields take them.
constexpr std::size_t customer_line_chars = 54;
constexpr std::size_t description_chars = 36;

// The order matters: fields_of fills the same positions, entry_of reads them as f[0] to f[4], and
// read_book_csv wants exactly these names in its first line. list_json also finds "uses" by its
// name.
std::vector<std::string> header(BookKind kind) {
  if (kind == BookKind::customer) return {"name", "address", "city", "uses", "last_used"};
  return {"description", "price", "non_taxable", "uses", "last_used"};
}

std::vector<std::string> fields_of(const BookEntry& e) {
  if (e.kind == BookKind::customer)
    return {utf8(e.name), utf8(e.address), utf8(e.city), std::to_string(e.uses), e.last_used};
  // An empty price text marks an item without a price and gives an empty field; testing the cents
  // instead would blank out a price of zero.
  return {utf8(e.name), e.price.text.empty() ? "" : decimal(e.price.cents),
          e.non_taxable ? "yes" : "no", std::to_string(e.uses), e.last_used};
}

// One CSV record from `pos`: its fields, quotes undone; false at the end.
// A quoted field may hold commas, quotes doubled and line ends.
bool read_record(const std::string& csv, std::size_t& pos, std::vector<std::string>& fields,
                 int& line, std::string& problem) {
  fields.clear();
  if (pos >= csv.size()) return false;
  std::string field;
  bool quoted = false;
  bool was_quoted = false;
  for (;;) {
    // The last line may lack its line end, and what was gathered is still a record. An open quote
    // is reported through `problem` while the result stays true, so the caller must look at both.
    if (pos >= csv.size()) {
      if (quoted) problem = "a quoted field is not closed";
      fields.push_back(field);
      return true;
    }
    const char c = csv[pos++];
    if (quoted) {
      if (c == '"') {
        // Two quotes inside a quoted field stand for one, and a single one closes the quoting.
        if (pos < csv.size() && csv[pos] == '"') {
          field += '"';
          ++pos;
        } else {
          quoted = false;
        }
      } else {
        // A line end inside quotes is part of the field, yet it must be counted or the complaints
        // about later rows would give too low a line number.
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field only as its first character. In 5" pipe it stays in the text,
    // where bad_text later refuses it.
    if (c == '"' && field.empty() && !was_quoted) {
      quoted = was_quoted = true;
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
      was_quoted = false;
    } else if (c == '\r' && pos < csv.size() && csv[pos] == '\n') {
      // Drops the carriage return of a CRLF pair; the line feed after it ends the record. Without
      // this the last field of a row would keep the carriage return and fail its check.
      continue;
    } else if (c == '\n') {
      fields.push_back(field);
      return true;
    } else {
      field += c;
    }
  }
}

// What the keyboard refuses: control codes and the double quote no record
// file can hold; and a line longer than its field.
std::optional<std::string> bad_text(const std::string& text, std::size_t most,
                                    const char* what) {
  for (const char c : text) {
    // Where plain char is signed, the accented letters of code page 437 (128 and up) would be
    // negative and pass for control codes without this cast.
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) return std::string(what) + " holds a control code";
    if (c == '"') return std::string(what) + " holds a double quote";
  }
  if (text.size() > most)
    return std::string(what) + " is longer than " + std::to_string(most) + " characters";
  return std::nullopt;
}

// An empty field counts as one use. strtoll clamps a number too big for it, so the range test
// refuses that too, and `*end` catches both "12x" and text with no digits.
std::optional<std::int64_t> whole_number(const std::string& text) {
  if (text.empty()) return 1;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || v < 1 || v > 1000000000) return std::nullopt;
  return v;
}

// "89.95", "89.9", "89" -> cents; none for anything else.
std::optional<std::int64_t> cents_of(const std::string& text) {
  // Twelve characters hold at most 999999999999, so the sum below, times 100, cannot overflow 64
  // bits.
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::int64_t whole = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) whole = whole * 10 + (text[i] - '0');
  if (i == 0) return std::nullopt;
  std::int64_t frac = 0;
  int digits = 0;
  if (i < text.size() && text[i] == '.') {
    // Stops after two decimals; a third is left unread and fails the length test below, so
    // "89.955" gives none.
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 2; ++i, ++digits)
      frac = frac * 10 + (text[i] - '0');
  }
  if (i != text.size()) return std::nullopt;
  // One decimal means tenths: "89.9" leaves 9 here, which becomes 90, for 8990 cents.
  if (digits == 1) frac *= 10;
  return whole * 100 + frac;
}

// The length is settled before the fixed positions up to 18 are read, so no shorter text is
// indexed past its end.
bool is_last_used(const std::string& t) {
  if (t.size() == 10) return is_iso_date(t);
  if (t.size() != 19 || t[10] != 'T' || !is_iso_date(t.substr(0, 10))) return false;
  for (const std::size_t i : {11u, 12u, 14u, 15u, 17u, 18u})
    if (t[i] < '0' || t[i] > '9') return false;
  return t[13] == ':' && t[16] == ':';
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// `f` must hold five fields in header() order; read_book_csv checks the count before calling.
// Texts are converted to code page 437 first, so the length limits apply to what is stored. After
// a complaint `e` is only partly filled and must not be used.
std::optional<std::string> entry_of(BookKind kind, const std::vector<std::string>& f,
                                    const std::string& time, BookEntry& e) {
  e.kind = kind;
  e.name = utf8_text_to_cp437(f[0]);
  if (book_identity(kind, e.name).empty())
    return kind == BookKind::customer ? "the name is empty" : "the description is empty";
  if (kind == BookKind::customer) {
    e.address = utf8_text_to_cp437(f[1]);
    e.city = utf8_text_to_cp437(f[2]);
    for (const auto& [text, what] : {std::pair{&e.name, "the name"},
                                     std::pair{&e.address, "the address"},
                                     std::pair{&e.city, "the city"}})
      if (auto bad = bad_text(*text, customer_line_chars, what)) return bad;
  } else {
    if (auto bad = bad_text(e.name, description_chars, "the description")) return bad;
    if (!f[1].empty()) {
      const std::optional<std::int64_t> cents = cents_of(f[1]);
      if (!cents) return "the price '" + f[1] + "' is not an amount like 89.95";
      e.price.cents = *cents;
      // The cents keep the exact amount; the text is the printed form, and its not being empty is
      // what marks the item as priced in fields_of.
      e.price.text = trimmed(format_using(money_mask, static_cast<float>(*cents) / 100.0f));
    }
    if (f[2] == "yes" || f[2] == "no" || f[2].empty()) {
      e.non_taxable = f[2] == "yes";
    } else {
      return "non_taxable is '" + f[2] + "', not yes or no";
    }
  }
  const std::optional<std::int64_t> uses = whole_number(f[3]);
  if (!uses) return "uses is '" + f[3] + "', not a whole number from 1";
  e.uses = *uses;
  if (!f[4].empty() && !is_last_used(f[4]))
    return "last_used is '" + f[4] + "', not a date (2027-01-03) or time (2027-01-03T15:30:00)";
  // A bare date gets midnight, "2027-01-03" becoming "2027-01-03T00:00:00", so both accepted forms
  // are stored at the same length.
  e.last_used = f[4].empty() ? time : f[4].size() == 10 ? f[4] + "T00:00:00" : f[4];
  return std::nullopt;
}

// Widths with the spaces between come to 25+1+20+1+16+1+4+1+10 = 79 for customers and
// 36+1+11+1+3+1+5+1+10 = 69 for items. Widening a customer column by more than one breaks the
// 80-column limit.
void list_lines(Books& books, BookKind kind, std::FILE* out) {
  if (kind == BookKind::customer) {
    std::fprintf(out, "%s %s %s %s %s\n", padded("NAME", 25).c_str(), padded("ADDRESS", 20).c_str(),
                 padded("CITY", 16).c_str(), padded("USES", 4, true).c_str(), "LAST USED");
  } else {
    std::fprintf(out, "%s %s %s %s %s\n", padded("DESCRIPTION", 36).c_str(),
                 padded("PRICE", 11, true).c_str(), "NTX", padded("USES", 5, true).c_str(),
                 "LAST USED");
  }
  books.each_book_entry(kind, [&](const BookEntry& e) {
    const std::string date = e.last_used.substr(0, 10);
    if (kind == BookKind::customer) {
      std::fprintf(out, "%s %s %s %s %s\n", padded(utf8(e.name), 25).c_str(),
                   padded(utf8(e.address), 20).c_str(), padded(utf8(e.city), 16).c_str(),
                   padded(std::to_string(e.uses), 4, true).c_str(), date.c_str());
    } else {
      std::fprintf(out, "%s %s %s %s %s\n", padded(utf8(e.name), 36).c_str(),
                   padded(e.price.text, 11, true).c_str(), e.non_taxable ? "NTX" : "   ",
                   padded(std::to_string(e.uses), 5, true).c_str(), date.c_str());
    }
  });
}

// The comma goes before each entry but the first, so none trails. If `first` is still true at the
// end there were no entries, and the output is "[]".
void list_json(Books& books, BookKind kind, std::FILE* out) {
  const std::vector<std::string> names = header(kind);
  std::fputs("[", out);
  bool first = true;
  books.each_book_entry(kind, [&](const BookEntry& e) {
    const std::vector<std::string> f = fields_of(e);
    std::string line = first ? "\n  {" : ",\n  {";
    first = false;
    for (std::size_t i = 0; i < f.size(); ++i) {
      if (i) line += ", ";
      line += json_string(names[i]) + ": ";
      // The use count goes out as a bare JSON number; the price stays a string, which keeps its
      // decimals exact.
      line += names[i] == "uses" ? f[i] : json_string(f[i]);
    }
    std::fputs((line + "}").c_str(), out);
  });
  std::fputs(first ? "]\n" : "\n]\n", out);
}

}  // namespace

// `c` is filled as the words are read, so it may be half set when a complaint comes back. When an
// option is repeated, the later one wins. --help does not end the reading: a bad word after it
// still draws a complaint.
std::optional<std::string> parse_books_command(BookKind kind, const std::vector<std::string>& args,
                                               BooksCommand& c) {
  c.kind = kind;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves the loop's own `i` past the value, so it is not read again as an option. The next word
    // is taken whatever it looks like, even one starting with "--".
    auto value = [&](std::optional<std::string>& into) -> std::optional<std::string> {
      if (i + 1 >= args.size()) return a + " needs a value";
      into = args[++i];
      return std::nullopt;
    };
    std::optional<std::string> problem;
    if (a == "--csv") {
      c.format = BooksCommand::Format::csv;
    } else if (a == "--json") {
      c.format = BooksCommand::Format::json;
    } else if (a == "--import") {
      problem = value(c.import_file);
    } else if (a == "--forget") {
      problem = value(c.forget);
    } else if (a == "--journal") {
      problem = value(c.journal_path);
    } else if (a == "--dir") {
      problem = value(c.dir);
    } else if (a == "--help" || a == "-h") {
      c.help = true;
    } else {
      problem = (a.starts_with("-") ? "unknown option '" : "unexpected argument '") + a + "'";
    }
    if (problem) return problem;
  }
  // Tested after the loop so that the order of the words makes no difference.
  if (c.import_file && c.forget) return "--import and --forget cannot be used together";
  if ((c.import_file || c.forget) && c.format != BooksCommand::Format::lines)
    return "--csv and --json list; they do not go with --import or --forget";
  return std::nullopt;
}

BookImport read_book_csv(BookKind kind, const std::string& csv, const std::string& time) {
  BookImport out;
  std::size_t pos = 0;
  int line = 1;
  std::vector<std::string> fields;
  std::string problem;
  const std::vector<std::string> expected = header(kind);
  std::string columns;
  for (const std::string& h : expected) columns += (columns.empty() ? "" : ",") + h;
  if (!read_record(csv, pos, fields, line, problem) || fields != expected) {
    out.problem = "line 1: the first line must name the columns " + columns;
    return out;
  }
  for (;;) {
    const int at = ++line;
    if (!read_record(csv, pos, fields, line, problem)) break;
    if (fields.size() == 1 && fields[0].empty()) continue;  // a blank line
    BookEntry e;
    std::optional<std::string> bad;
    // Comes before the field count: an unclosed quote swallows the rest of the file, and a wrong
    // count would hide the real cause.
    if (!problem.empty()) {
      bad = problem;
    } else if (fields.size() != expected.size()) {
      bad = "has " + std::to_string(fields.size()) + " fields, not " +
            std::to_string(expected.size()) + " (" + columns + ")";
    } else {
      bad = entry_of(kind, fields, time, e);
    }
    if (bad) {
      // Rows already accepted are thrown away too, which is what makes the import all or nothing.
      out.rows.clear();
      out.problem = "line " + std::to_string(at) + ": " + *bad;
      return out;
    }
    out.rows.push_back(book_row(e));
  }
  return out;
}

int run_books_command(Books& books, const BooksCommand& c, const std::string& csv,
                      const std::string& time, std::FILE* out, std::FILE* err) {
  const char* what = c.kind == BookKind::customer ? "customers" : "items";
  if (c.import_file) {
    const BookImport imported = read_book_csv(c.kind, csv, time);
    if (imported.problem) {
      std::fprintf(err, "korvane %s: %s: %s; nothing was imported\n", what, c.import_file->c_str(),
                   imported.problem->c_str());
      return 1;
    }
    books.import_book(imported.rows);
    std::fprintf(out, "%zu %s imported\n", imported.rows.size(),
                 imported.rows.size() == 1 ? (c.kind == BookKind::customer ? "customer" : "item")
                                           : what);
    return 0;
  }
  if (c.forget) {
    // The entry is looked up by book_identity of the converted name, while the messages repeat the
    // name as typed.
    const std::string name = utf8_text_to_cp437(*c.forget);
    if (!books.forget_book_entry(c.kind, book_identity(c.kind, name))) {
      std::fprintf(err, "korvane %s: '%s' is not in the %s\n", what, c.forget->c_str(),
                   c.kind == BookKind::customer ? "customer book" : "item list");
      return 1;
    }
    std::fprintf(out, "'%s' is no longer suggested\n", c.forget->c_str());
    return 0;
  }
  switch (c.format) {
    case BooksCommand::Format::lines:
      list_lines(books, c.kind, out);
      break;
    case BooksCommand::Format::csv:
      csv_row(out, header(c.kind));
      books.each_book_entry(c.kind, [&](const BookEntry& e) { csv_row(out, fields_of(e)); });
      break;
    case BooksCommand::Format::json:
      list_json(books, c.kind, out);
      break;
  }
  return 0;
}

}  // namespace korvane
