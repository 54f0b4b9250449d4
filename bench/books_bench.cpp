// The books' benchmark (run by bench/books, never by the tests):
//
//   korvane_books_bench fill PATH N      a journal file whose books hold N
//       customers and N items of realistic shape (a few words each, uses and
//       last uses spread over years), imported in one commit
//   korvane_books_bench suggest PATH K   K suggestions drawn as the fields draw
//       them: for a random entry, each prefix of 1 to 12 characters of its
//       name or of one of its words, the best match and the rest shown
//       (what each key asks of the book); median and 99th percentile, ms
//   korvane_books_bench server N K       the same two on a PostgreSQL server
//       of the bench's own (initdb in a temporary folder, its socket there)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "journal/books.h"
#include "platform/sqlite_journal.h"
#ifdef KORVANE_BOOKS_BENCH_SERVER
#include "platform/pg_journal.h"
#include "support/pg_server.h"
#endif

namespace {

using namespace korvane;
using Clock = std::chrono::steady_clock;

const char* const first_words[] = {"Harbor", "Atlas",  "Summit", "Pioneer", "Coastal", "Granite",
                                   "Maple",  "Cedar",  "Union",  "Liberty", "Northern", "Valley",
                                   "Bright", "Keystone", "Prairie", "Riverside", "Metro", "Eagle"};
const char* const trades[] = {"Marine", "Tools", "Bakery", "Electric", "Plumbing", "Motors",
                              "Supply", "Printing", "Dental", "Farms", "Roofing", "Design"};
const char* const kinds[] = {"Repair", "Co", "Inc", "& Sons", "Ltd", "Works", "Shop", "Group"};
const char* const goods[] = {"Toner cartridge", "Paper", "Bolt", "Hinge", "Bracket", "Labour",
                             "Paint", "Cable", "Valve", "Pipe", "Gasket", "Filter", "Service"};
const char* const colours[] = {"black", "blue", "red", "white", "steel", "brass", "green"};
const char* const sizes[] = {"high yield", "small", "large", "per hour", "per box", "1/2 in"};

std::string pick(std::mt19937_64& rng, const char* const* list, std::size_t n) {
  return list[rng() % n];
}

std::string last_use(std::mt19937_64& rng) {
  char text[32];
  std::snprintf(text, sizeof text, "20%02d-%02d-%02dT%02d:%02d:00", static_cast<int>(17 + rng() % 10),
                static_cast<int>(1 + rng() % 12), static_cast<int>(1 + rng() % 28),
                static_cast<int>(8 + rng() % 10), static_cast<int>(rng() % 60));
  return text;
}

std::vector<BookRow> make_rows(int n) {
  std::mt19937_64 rng(20270103);
  std::vector<BookRow> rows;
  rows.reserve(static_cast<std::size_t>(n) * 2);
  for (int i = 0; i < n; ++i) {
    BookEntry c;
    c.kind = BookKind::customer;
    c.name = pick(rng, first_words, std::size(first_words)) + " " +
             pick(rng, trades, std::size(trades)) + " " + pick(rng, kinds, std::size(kinds)) +
             " " + std::to_string(i);
    c.address = std::to_string(1 + rng() % 900) + " Dock Street";
    c.city = "Astoria, OR 97103";
    c.uses = static_cast<std::int64_t>(1 + rng() % 40);
    c.last_used = last_use(rng);
    rows.push_back(book_row(c));
    BookEntry it;
    it.kind = BookKind::item;
    it.name = pick(rng, goods, std::size(goods)) + ", " + pick(rng, colours, std::size(colours)) +
              ", " + pick(rng, sizes, std::size(sizes)) + " #" + std::to_string(i);
    it.name.resize(std::min<std::size_t>(it.name.size(), 36));
    const std::int64_t cents = static_cast<std::int64_t>(50 + rng() % 20000);
    it.price = {cents, std::to_string(cents / 100) + "." + std::to_string(cents % 100 + 100).substr(1)};
    it.uses = static_cast<std::int64_t>(1 + rng() % 40);
    it.last_used = last_use(rng);
    rows.push_back(book_row(it));
  }
  return rows;
}

void fill(Books& books, int n) {
  const std::vector<BookRow> rows = make_rows(n);
  // In pieces, so that the server's transaction stays of a usual size.
  for (std::size_t at = 0; at < rows.size(); at += 20000)
    books.import_book(std::vector<BookRow>(rows.begin() + static_cast<std::ptrdiff_t>(at),
                                           rows.begin() + static_cast<std::ptrdiff_t>(
                                                              std::min(rows.size(), at + 20000))));
}

// Every key's work at a field: the best match of what is typed so far.
void suggest(Books& books, int n, int count, const char* label) {
  const std::vector<BookRow> rows = make_rows(n);
  std::mt19937_64 rng(7);
  std::vector<double> ms;
  std::vector<double> long_ms;
  int found = 0;
  while (static_cast<int>(ms.size()) < count) {
    const BookRow& row = rows[rng() % rows.size()];
    const std::string& name = row.entry.name;
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 1; i < name.size(); ++i)
      if (name[i - 1] == ' ') starts.push_back(i);
    const std::size_t start = starts[rng() % starts.size()];
    for (std::size_t length = 1; length <= 12 && start + length <= name.size(); ++length) {
      const std::string typed = name.substr(start, length);
      const auto t0 = Clock::now();
      const std::vector<BookEntry> best = book_suggestions(books, row.entry.kind, typed, 1);
      std::string rest;
      if (!best.empty()) rest = best[0].name.substr(*book_match_at(best[0].name, typed));
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      if (length > book_short_key) long_ms.push_back(ms.back());
      if (length > book_short_key) long_ms.push_back(ms.back());
      found += !best.empty();
    }
  }
  std::sort(ms.begin(), ms.end());
  std::sort(long_ms.begin(), long_ms.end());
  if (!long_ms.empty())
    std::printf("%s_long_median_ms %.4f\n%s_long_p99_ms %.4f\n", label,
                long_ms[long_ms.size() / 2], label, long_ms[long_ms.size() * 99 / 100]);
  std::printf("%s_median_ms %.4f\n%s_p99_ms %.4f\n%s_max_ms %.4f\n%s_keys %zu\n%s_found %d\n", label,
              ms[ms.size() / 2], label, ms[ms.size() * 99 / 100], label, ms.back(), label,
              ms.size(), label, found);
}

int usage() {
  std::fputs("usage: korvane_books_bench fill PATH N | suggest PATH N K | server N K\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string what = argv[1];
  if (what == "fill" && argc == 4) {
    OpenedJournal opened = open_sqlite_journal(argv[2], JournalAccess::bulk);
    if (!opened.journal) {
      std::fprintf(stderr, "%s\n", opened.refusal.c_str());
      return 1;
    }
    fill(opened.journal->books(), std::atoi(argv[3]));
    return 0;
  }
  if (what == "suggest" && argc == 5) {
    OpenedJournal opened = open_sqlite_journal(argv[2], JournalAccess::create);
    if (!opened.journal) {
      std::fprintf(stderr, "%s\n", opened.refusal.c_str());
      return 1;
    }
    suggest(opened.journal->books(), std::atoi(argv[3]), std::atoi(argv[4]), "file");
    return 0;
  }
#ifdef KORVANE_BOOKS_BENCH_SERVER
  if (what == "server" && argc == 4) {
    if (!korvane::testing::PgServer::binaries()) {
      std::fputs("no PostgreSQL binaries here\n", stderr);
      return 1;
    }
    korvane::testing::PgServer server(true);
    PgJournal j(server.conninfo(), "bench");
    j.init_server(SerialNumber(1001));
    j.open();
    fill(j.books(), std::atoi(argv[2]));
    // As the server's own autovacuum leaves tables that were just filled.
    j.connection().run("VACUUM ANALYZE");
    suggest(j.books(), std::atoi(argv[2]), std::atoi(argv[3]), "server");
    return 0;
  }
#endif
  return usage();
}
