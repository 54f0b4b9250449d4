#pragma once
// `korvane customers ...` and `korvane items ...`: the customer book and the
// item list from the shell. Listed within 80 columns, or as CSV or JSON with
// the same fields; a CSV of those columns imported (a shop moving from
// another program), every row or none; an entry forgotten (no longer
// suggested; the journal's documents stay as they are).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "journal/books.h"

namespace korvane {

struct BooksCommand {
  BookKind kind = BookKind::customer;
  enum class Format { lines, csv, json } format = Format::lines;
  std::optional<std::string> import_file;  // --import FILE.csv
  std::optional<std::string> forget;       // --forget NAME
  std::optional<std::string> journal_path;  // --journal
  std::optional<std::string> dir;           // --dir: the working folder
  bool help = false;
};

// Reads the words after "customers" or "items"; gives the one-line
// complaint about a bad one, if any.
std::optional<std::string> parse_books_command(BookKind kind, const std::vector<std::string>& args,
                                               BooksCommand& command);

// The rows of an imported CSV (UTF-8, the columns of --csv, a header line
// first), or the complaint about the first bad row with its line number.
// `time` stands for a row without its last use.
struct BookImport {
  std::vector<BookRow> rows;
  std::optional<std::string> problem;
};
BookImport read_book_csv(BookKind kind, const std::string& csv, const std::string& time);

// Lists, imports (`csv` holds the file read) or forgets; gives the exit
// status: 0, or 1 with a line on `err`.
int run_books_command(Books& books, const BooksCommand& command, const std::string& csv,
                      const std::string& time, std::FILE* out, std::FILE* err);

extern const char* const customers_usage;
extern const char* const items_usage;

}  // namespace korvane
