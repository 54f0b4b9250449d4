// Any rows in a journal file, as another program or a damaged disk could
// leave them: the input's bytes become the values of an entry, its document
// with items and taxes, and a run with its stored bytes, written with SQLite
// itself. Every view of `korvane journal` and a reprint then read them back:
// they end with status 0 or 1, or refuse with a RunError, and never crash;
// what the CSV and JSON views write is read by strict readers, a row for
// every entry listed, each with the header's fields.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/errors.h"
#include "fuzz_check.h"
#include "cli/journal_command.h"
#include "platform/sqlite_journal.h"
#include "support/read_back.h"

using korvane::fuzz::check;
using namespace korvane;

namespace {

// The input read as a stream of values.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  std::int64_t number() {
    std::int64_t v = 0;
    for (int i = 0; i < 8 && at < size; ++i) v = (v << 8) | data[at++];
    return v;
  }
  std::string text() {
    const std::size_t length = at < size ? data[at++] % 48 : 0;
    std::string t;
    for (std::size_t i = 0; i < length && at < size; ++i) t += static_cast<char>(data[at++]);
    return t;
  }
};

struct NullPrinter final : PrinterPort {
  PrinterStatus send(std::uint8_t) override { return PrinterStatus::ok; }
};

const std::string& journal_path() {
  static const std::string path = "/tmp/korvane-fuzz-journal-" + std::to_string(::getpid()) + ".db";
  return path;
}

// The journal file and SQLite's files beside it go when the fuzzer ends.
void remove_journal() {
  for (const char* tail : {"", "-wal", "-shm"}) std::remove((journal_path() + tail).c_str());
}

void bind_value(sqlite3_stmt* s, int i, Input& in) {
  switch (in.number() & 3) {
    case 0:
      sqlite3_bind_null(s, i);
      break;
    case 1:
      sqlite3_bind_int64(s, i, in.number());
      break;
    case 2: {
      const std::int64_t bits = in.number();
      double d;
      static_assert(sizeof d == sizeof bits);
      __builtin_memcpy(&d, &bits, sizeof d);
      sqlite3_bind_double(s, i, d);
      break;
    }
    default: {
      const std::string t = in.text();
      sqlite3_bind_text(s, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
  }
}

// One row of `table` with every column from the input (rowid columns too).
void insert_row(sqlite3* db, const char* table, int columns, Input& in) {
  std::string sql = std::string("INSERT OR IGNORE INTO ") + table + " VALUES(";
  for (int i = 1; i <= columns; ++i) sql += (i > 1 ? ",?" : "?") + std::to_string(i);
  sql += ")";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return;
  for (int i = 1; i <= columns; ++i) bind_value(s, i, in);
  sqlite3_step(s);
  sqlite3_finalize(s);
}

int columns_of(sqlite3* db, const char* table) {
  sqlite3_stmt* s = nullptr;
  const std::string sql = std::string("SELECT count(*) FROM pragma_table_info('") + table + "')";
  sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
  sqlite3_finalize(s);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static OpenedJournal opened = [] {
    // The name first, so that it is still there when the handler runs.
    journal_path();
    std::atexit(remove_journal);
    return open_sqlite_journal(journal_path(), JournalAccess::bulk);
  }();
  check(opened.journal != nullptr, "a fresh journal opens");
  static sqlite3* raw = [] {
    sqlite3* db = nullptr;
    sqlite3_open(journal_path().c_str(), &db);
    return db;
  }();
  sqlite3_exec(raw,
               "PRAGMA foreign_keys = OFF; DELETE FROM run_bytes; DELETE FROM runs; DELETE FROM "
               "taxes; DELETE FROM items; DELETE FROM documents; DELETE FROM entries;",
               nullptr, nullptr, nullptr);
  Input in{data, size};
  const char* const tables[] = {"entries", "documents", "items", "taxes", "runs", "run_bytes"};
  while (in.at < in.size) {
    const char* table = tables[in.data[in.at++] % 6];
    insert_row(raw, table, columns_of(raw, table), in);
  }

  Journal& j = *opened.journal;
  std::FILE* null = std::fopen("/dev/null", "w");
  const char* views[][3] = {{nullptr, nullptr, nullptr},   {"--csv", nullptr, nullptr},
                            {"--json", nullptr, nullptr},  {"--summary", "month", nullptr},
                            {"--summary", "day", "--csv"}, {"--summary", "year", "--json"},
                            {"--check", nullptr, nullptr}};
  std::size_t listed = 0;
  bool listed_whole = false;
  for (const auto& v : views) {
    std::vector<std::string> args;
    for (const char* a : v)
      if (a) args.emplace_back(a);
    JournalCommand command;
    check(!parse_journal_command(args, command), "the views' options are taken");
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* out = open_memstream(&text, &length);
    const int status = run_journal_command(j, command, false, out, null);
    std::fclose(out);
    const std::string written(text, length);
    std::free(text);
    check(status == 0 || status == 1, "a view ends with 0 or 1");
    if (status != 0) continue;
    if (command.format == JournalCommand::Format::csv) {
      const auto rows = korvane::testing::parse_csv(written);
      check(rows.has_value() && !rows->empty(), "a CSV view is CSV with a header");
      for (const auto& row : *rows) check(row.size() == rows->front().size(), "every CSV row has the header's fields");
      if (!command.summary) {
        listed = rows->size() - 1;
        listed_whole = true;
      }
    } else if (command.format == JournalCommand::Format::json) {
      check(korvane::testing::is_json(written), "a JSON view is JSON");
    }
  }
  if (listed_whole) {
    std::size_t entries = 0;
    try {
      j.list_entries({}, EntryDetail::list, [&](const JournalEntry&) { ++entries; });
      check(entries == listed, "the CSV list has a row for every entry");
    } catch (const RunError&) {
    }
  }
  std::vector<JournalEntry> all;
  try {
    j.each_in_order([&](const JournalEntry& entry) { all.push_back(entry); });
  } catch (const RunError&) {
    // A number no serial number can be (beyond range) is refused as such.
  }
  for (const JournalEntry& e : all) {
    JournalCommand show;
    show.show = e.number;
    const int status = run_journal_command(j, show, true, null, null);
    check(status == 0 || status == 1, "--show ends with 0 or 1");
    NullPrinter printer;
    try {
      reprint(j, e.number, printer, "2026-12-25T10:00:00", "null");
    } catch (const RunError&) {
    }
  }
  std::fclose(null);
  return 0;
}
