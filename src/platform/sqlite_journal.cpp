#include "platform/sqlite_journal.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "console/cp437.h"
#include "journal/books.h"
#include "journal/customer_identity.h"
#include "journal/customer_key.h"
#include "journal/journal_check.h"
#include "journal/journal_names.h"
#include "platform/os_errors.h"
#include "platform/path_text.h"

namespace korvane {

namespace {

// The marker that tells a Korvane journal from any other SQLite file.
constexpr const char* format_marker = "korvane journal";
// The file's own mark in its header ("Korv"), set on every journal made, so
// that a file another program marked is never taken for a new journal.
constexpr std::int64_t korvane_application_id = 0x4B6F7276;

// The error number the operator sees for what SQLite met; the disk's own
// errno when there was one, as for a failed save.
int error_number_for(sqlite3* db, int code) {
  // The system's errno, when SQLite kept one, is more exact than the result code and wins. Without
  // a connection there is none to ask, and the code alone decides.
  const int sys = db ? sqlite3_system_errno(db) : 0;
  if (sys != 0) return error_number_for_errno(sys);
  // Extended codes carry the primary code in their low byte: SQLITE_IOERR_FSYNC is 1034, and 1034
  // & 0xFF is 10, SQLITE_IOERR. Without the mask such codes would fall to the default case.
  switch (code & 0xFF) {
    case SQLITE_FULL:
      return err::disk_full;
    case SQLITE_READONLY:
      return err::write_protected;
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
      return err::access_error;
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return err::disk_media_error;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return err::device_timeout;
    default:
      return err::device_io_error;
  }
}

// The text is the connection's last error, so this has to be called before another SQLite call on
// db replaces it. Without a connection only the general text of the code is left.
RunError db_error(sqlite3* db, int code, std::string_view what) {
  std::string detail = "journal ";
  detail += what;
  detail += ": ";
  detail += db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return RunError{error_number_for(db, code), detail};
}


// One prepared statement; values are bound, never written into the text.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    // When preparing fails SQLite leaves stmt_ null, and a constructor that throws gets no
    // destructor call, so there is nothing left to finalize.
    if (rc != SQLITE_OK) throw db_error(db, rc, "prepare");
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  // A copy would finalize the same sqlite3_stmt twice.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, std::int64_t v) {
    sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Statement& bind(int i, int v) { return bind(i, static_cast<std::int64_t>(v)); }
  Statement& bind(int i, bool v) { return bind(i, static_cast<std::int64_t>(v)); }
  Statement& bind(int i, double v) {
    sqlite3_bind_double(stmt_, i, v);
    return *this;
  }
  Statement& bind(int i, SerialNumber v) { return bind(i, v.value()); }
  // Texts are stored as UTF-8, so that every SQLite tool reads them.
  Statement& bind(int i, std::string_view v) {
    const std::string utf8 = cp437_text_to_utf8(v);
    sqlite3_bind_text(stmt_, i, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind(int i, const std::string& v) { return bind(i, std::string_view(v)); }
  Statement& bind(int i, const char* v) { return bind(i, std::string_view(v)); }
  // A text that is UTF-8 already, bound as it is (a bound of a range of texts).
  Statement& bind_utf8(int i, std::string_view v) {
    sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind_blob(int i, std::string_view v) {
    sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind_null(int i) {
    sqlite3_bind_null(stmt_, i);
    return *this;
  }

  // True while a row is there.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw db_error(db_, rc, "step");
  }
  void run() {
    step();
    reset();
  }
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

  std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
  double real(int col) const { return sqlite3_column_double(stmt_, col); }
  bool is_null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  std::string text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(stmt_, col));
    return p ? utf8_text_to_cp437(
                   std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col))))
             : std::string();
  }
  std::string_view blob(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(stmt_, col));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
             : std::string_view();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets the statement however the reading ends.
struct Rows {
  Statement& s;
  // A SELECT left unfinished keeps its read transaction open, and a later BEGIN IMMEDIATE could
  // then fail because its view of the file is out of date. Columns must be read before this object
  // goes.
  ~Rows() { s.reset(); }
};

void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  // The message is SQLite's allocation and is released here; db_error takes its text from the
  // connection instead.
  sqlite3_free(message);
  if (rc != SQLITE_OK) throw db_error(db, rc, "exec");
}

// The schema's first version. Each later version adds a step to `migrations`.
constexpr const char* schema_v1 = R"sql(
CREATE TABLE korvane_meta(key TEXT PRIMARY KEY, value) WITHOUT ROWID;
CREATE TABLE documents(
  id INTEGER PRIMARY KEY,
  number REAL NOT NULL, date TEXT NOT NULL,
  screen_name TEXT NOT NULL, print_name TEXT NOT NULL,
  customer_name TEXT NOT NULL, customer_address TEXT NOT NULL, customer_city TEXT NOT NULL,
  discount_percent TEXT NOT NULL, discount_cents INTEGER NOT NULL, discount_text TEXT NOT NULL,
  comment TEXT NOT NULL,
  shipping_cents INTEGER NOT NULL, shipping_text TEXT NOT NULL,
  taxable_cents INTEGER NOT NULL, taxable_text TEXT NOT NULL,
  non_taxable_cents INTEGER NOT NULL, non_taxable_text TEXT NOT NULL,
  subtotal_cents INTEGER NOT NULL, subtotal_text TEXT NOT NULL,
  net_cents INTEGER NOT NULL, net_text TEXT NOT NULL,
  total_cents INTEGER NOT NULL, total_text TEXT NOT NULL);
CREATE TABLE items(
  document INTEGER NOT NULL REFERENCES documents(id), line INTEGER NOT NULL,
  quantity TEXT NOT NULL, quantity_given INTEGER NOT NULL, description TEXT NOT NULL,
  unit_cents INTEGER NOT NULL, unit_text TEXT NOT NULL, non_taxable INTEGER NOT NULL,
  extension_cents INTEGER NOT NULL, extension_text TEXT NOT NULL,
  PRIMARY KEY(document, line)) WITHOUT ROWID;
CREATE TABLE taxes(
  document INTEGER NOT NULL REFERENCES documents(id), line INTEGER NOT NULL,
  name TEXT NOT NULL, rate TEXT NOT NULL, cents INTEGER NOT NULL, text TEXT NOT NULL,
  PRIMARY KEY(document, line)) WITHOUT ROWID;
CREATE TABLE entries(
  id INTEGER PRIMARY KEY,
  number REAL NOT NULL, reset_to REAL,
  status TEXT NOT NULL, how_ended TEXT NOT NULL DEFAULT '',
  in_sequence INTEGER NOT NULL DEFAULT 1,
  opened TEXT NOT NULL, ended TEXT NOT NULL DEFAULT '', date TEXT NOT NULL,
  copies REAL NOT NULL DEFAULT 0,
  document INTEGER REFERENCES documents(id),
  document_name TEXT NOT NULL DEFAULT '',
  customer_name TEXT NOT NULL DEFAULT '', customer_address TEXT NOT NULL DEFAULT '',
  customer_city TEXT NOT NULL DEFAULT '', customer_key TEXT NOT NULL DEFAULT '',
  total_cents INTEGER NOT NULL DEFAULT 0, total_text TEXT NOT NULL DEFAULT '',
  taxable_cents INTEGER NOT NULL DEFAULT 0, non_taxable_cents INTEGER NOT NULL DEFAULT 0,
  discount_cents INTEGER NOT NULL DEFAULT 0, shipping_cents INTEGER NOT NULL DEFAULT 0,
  tax1_name TEXT NOT NULL DEFAULT '', tax1_cents INTEGER NOT NULL DEFAULT 0,
  tax2_name TEXT NOT NULL DEFAULT '', tax2_cents INTEGER NOT NULL DEFAULT 0,
  tax3_name TEXT NOT NULL DEFAULT '', tax3_cents INTEGER NOT NULL DEFAULT 0);
CREATE INDEX entries_by_number ON entries(number);
CREATE INDEX entries_by_date ON entries(date);
CREATE TABLE runs(
  id INTEGER PRIMARY KEY,
  entry INTEGER NOT NULL REFERENCES entries(id),
  document INTEGER REFERENCES documents(id),
  started TEXT NOT NULL, ended TEXT NOT NULL DEFAULT '',
  copies_asked REAL NOT NULL, copies_completed REAL NOT NULL DEFAULT 0,
  labels_only INTEGER NOT NULL, labels INTEGER NOT NULL DEFAULT 0,
  reprint INTEGER NOT NULL, outcome TEXT NOT NULL DEFAULT 'open',
  printer_error INTEGER NOT NULL DEFAULT 0, destination TEXT NOT NULL,
  byte_count INTEGER NOT NULL DEFAULT 0, chunk_count INTEGER NOT NULL DEFAULT 0,
  checksum INTEGER NOT NULL);
CREATE INDEX runs_by_entry ON runs(entry);
CREATE INDEX runs_open ON runs(outcome) WHERE outcome = 'open';
CREATE TABLE run_bytes(
  run INTEGER NOT NULL REFERENCES runs(id), seq INTEGER NOT NULL, bytes BLOB NOT NULL,
  PRIMARY KEY(run, seq)) WITHOUT ROWID;
CREATE TABLE repairs(
  id INTEGER PRIMARY KEY, time TEXT NOT NULL, found REAL NOT NULL, expected REAL NOT NULL);
)sql";

// Version 2: the summary reads a covering index of the issued documents'
// figures in the order of their dates, not the wide rows.
constexpr const char* schema_v2 = R"sql(
CREATE INDEX entries_issued ON entries(status, date, tax1_name, tax2_name, tax3_name,
  taxable_cents, non_taxable_cents, discount_cents, shipping_cents, total_cents, tax1_cents,
  tax2_cents, tax3_cents);
)sql";

// Version 3: a customer search reads the customers' keys from an index of
// its own, a tenth of the rows' size, and only the rows it finds.
constexpr const char* schema_v3 = R"sql(
CREATE INDEX entries_by_customer ON entries(customer_key);
)sql";

// Version 4: a number whose print run began and that has no complete copy
// ends as 'spoilt'. No table changes; the version keeps an older Korvane,
// which would read the word as an open number and give it again, away.
constexpr const char* schema_v4 = "SELECT 1";

// Version 5: each tax knows its place in the setup and what it was reckoned
// on (for the journals before, the taxable sales less the discount's share);
// texts are UTF-8 (korvane_utf8 turns the code page's bytes into their
// glyphs). The summary's index goes: the views sum the rows they read.
constexpr const char* schema_v5 = R"sql(
ALTER TABLE taxes ADD COLUMN place TEXT NOT NULL DEFAULT '';
ALTER TABLE taxes ADD COLUMN base_cents INTEGER NOT NULL DEFAULT 0;
ALTER TABLE taxes ADD COLUMN base_text TEXT NOT NULL DEFAULT '';
UPDATE taxes SET
  place = CASE WHEN name = 'City' AND line = 1 THEN 'city'
               WHEN name = 'State' AND line <= 2 THEN 'state' ELSE 'third' END,
  base_cents = (SELECT CAST(round(d.taxable_cents -
                    d.taxable_cents * CAST(d.discount_percent AS REAL) / 100) AS INTEGER)
                FROM documents d WHERE d.id = taxes.document);
DROP INDEX IF EXISTS entries_issued;
UPDATE documents SET screen_name = korvane_utf8(screen_name),
  print_name = korvane_utf8(print_name), customer_name = korvane_utf8(customer_name),
  customer_address = korvane_utf8(customer_address), customer_city = korvane_utf8(customer_city),
  discount_percent = korvane_utf8(discount_percent), comment = korvane_utf8(comment)
  WHERE (screen_name || print_name || customer_name || customer_address || customer_city ||
         discount_percent || comment) GLOB '*[^ -~]*';
UPDATE items SET quantity = korvane_utf8(quantity), description = korvane_utf8(description)
  WHERE (quantity || description) GLOB '*[^ -~]*';
UPDATE taxes SET name = korvane_utf8(name), rate = korvane_utf8(rate)
  WHERE (name || rate) GLOB '*[^ -~]*';
UPDATE entries SET document_name = korvane_utf8(document_name),
  customer_name = korvane_utf8(customer_name), customer_address = korvane_utf8(customer_address),
  customer_city = korvane_utf8(customer_city), customer_key = korvane_utf8(customer_key),
  tax1_name = korvane_utf8(tax1_name), tax2_name = korvane_utf8(tax2_name),
  tax3_name = korvane_utf8(tax3_name)
  WHERE (document_name || customer_name || customer_address || customer_city || customer_key ||
         tax1_name || tax2_name || tax3_name) GLOB '*[^ -~]*';
UPDATE runs SET destination = korvane_utf8(destination) WHERE destination GLOB '*[^ -~]*';
)sql";

// The code page's text of a row written before version 5, as UTF-8.
void utf8_function(sqlite3_context* context, int, sqlite3_value** argv) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_value_blob(argv[0]));
  const std::string utf8 = cp437_text_to_utf8(
      p ? std::string_view(p, static_cast<std::size_t>(sqlite3_value_bytes(argv[0])))
        : std::string_view());
  sqlite3_result_text(context, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// Version 6: the customer book and the item list (journal/books.h), their
// texts UTF-8 as a server stores them; each entry is found by its keys in
// rank order, and a customer's documents by the entries they were issued as.
constexpr const char* schema_v6 = R"sql(
CREATE TABLE book_entries(
  id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, identity TEXT NOT NULL,
  name TEXT NOT NULL, address TEXT NOT NULL, city TEXT NOT NULL,
  price_cents INTEGER NOT NULL, price_text TEXT NOT NULL, non_taxable INTEGER NOT NULL,
  uses INTEGER NOT NULL, last_used TEXT NOT NULL, rank INTEGER NOT NULL,
  UNIQUE(kind, identity));
CREATE INDEX book_entries_by_rank ON book_entries(kind, rank);
CREATE TABLE book_keys(
  kind INTEGER NOT NULL, key TEXT NOT NULL, rank INTEGER NOT NULL,
  entry INTEGER NOT NULL REFERENCES book_entries(id),
  PRIMARY KEY(kind, key, rank, entry)) WITHOUT ROWID;
CREATE TABLE book_documents(
  customer INTEGER NOT NULL REFERENCES book_entries(id),
  entry INTEGER NOT NULL REFERENCES entries(id),
  PRIMARY KEY(customer, entry)) WITHOUT ROWID;
)sql";

// Version 7: what is owed. Each issued document keeps what its payments add
// up to and its customer as customer_identity gives it, in one index that
// holds all an aging reads; payments, terms and statements' runs.
constexpr const char* schema_v7 = R"sql(
ALTER TABLE entries ADD COLUMN paid_cents INTEGER NOT NULL DEFAULT 0;
ALTER TABLE entries ADD COLUMN customer_id TEXT NOT NULL DEFAULT '';
UPDATE entries SET customer_id = korvane_customer_identity(customer_name)
  WHERE document IS NOT NULL;
CREATE INDEX entries_owed ON entries(status, customer_id, date, number, document_name,
  total_cents, paid_cents, customer_name);
CREATE TABLE payments(
  id INTEGER PRIMARY KEY,
  entry INTEGER NOT NULL REFERENCES entries(id), number REAL NOT NULL,
  credit_entry INTEGER REFERENCES entries(id), credit_number REAL,
  customer TEXT NOT NULL, kind TEXT NOT NULL, cents INTEGER NOT NULL,
  reverses INTEGER REFERENCES payments(id),
  date TEXT NOT NULL, method TEXT NOT NULL, reference TEXT NOT NULL, reason TEXT NOT NULL,
  station TEXT NOT NULL, time TEXT NOT NULL);
CREATE INDEX payments_by_entry ON payments(entry);
CREATE INDEX payments_by_credit ON payments(credit_entry) WHERE credit_entry IS NOT NULL;
CREATE INDEX payments_by_customer ON payments(customer);
CREATE INDEX payments_by_date ON payments(date);
CREATE TABLE terms(
  id INTEGER PRIMARY KEY, customer TEXT NOT NULL, days INTEGER NOT NULL,
  from_date TEXT NOT NULL, time TEXT NOT NULL);
CREATE TABLE statement_runs(
  id INTEGER PRIMARY KEY, customer TEXT NOT NULL, period_from TEXT NOT NULL,
  period_to TEXT NOT NULL, as_of TEXT NOT NULL, started TEXT NOT NULL,
  ended TEXT NOT NULL DEFAULT '', outcome TEXT NOT NULL DEFAULT 'open',
  printer_error INTEGER NOT NULL DEFAULT 0, destination TEXT NOT NULL,
  byte_count INTEGER NOT NULL DEFAULT 0, bytes BLOB);
)sql";

// migrations[v] brings a journal of version v to v + 1.
constexpr const char* migrations[] = {schema_v1, schema_v2, schema_v3, schema_v4,
                                      schema_v5, schema_v6, schema_v7};

// customer_identity for the step that fills the customers of the documents
// a journal already holds.
void identity_function(sqlite3_context* context, int, sqlite3_value** values) {
  // The file's texts are UTF-8; who a customer is is told in the code page.
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_blob(values[0]));
  const std::string id = cp437_text_to_utf8(customer_identity(utf8_text_to_cp437(
      text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(values[0])))
           : std::string_view())));
  sqlite3_result_text(context, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
}
static_assert(std::size(migrations) == sqlite_journal_version);

// A stored text (UTF-8) as the search compares it: folded, UTF-8 again.
std::string folded_for_search(std::string_view utf8) {
  return cp437_text_to_utf8(customer_fold(utf8_text_to_cp437(utf8)));
}

// korvane_fold(X): the text X (UTF-8, as the journal stores texts) folded in
// case by the journal's rule, as a UTF-8 blob, so that a search compares
// bytes and finds a key written before the rule took in the letters beyond
// ASCII.
void fold_function(sqlite3_context* context, int, sqlite3_value** values) {
  const auto* bytes = static_cast<const char*>(sqlite3_value_blob(values[0]));
  const std::string folded = folded_for_search(
      std::string_view(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_value_bytes(values[0]))));
  sqlite3_result_blob(context, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
}

std::string key_of(const JournalDocument& d) {
  return customer_key(d.customer_name, d.customer_address, d.customer_city);
}


// --- The books: rows and keys stored as the rules (journal/books.h) make them ---

BookEntry book_entry_of(const Statement& s, BookKind kind, int first) {
  BookEntry e;
  e.kind = kind;
  e.name = s.text(first);
  e.address = s.text(first + 1);
  e.city = s.text(first + 2);
  e.price = {s.integer(first + 3), s.text(first + 4)};
  e.non_taxable = s.integer(first + 5) != 0;
  e.uses = s.integer(first + 6);
  e.last_used = s.text(first + 7);
  return e;
}

constexpr const char* book_entry_columns =
    "name, address, city, price_cents, price_text, non_taxable, uses, last_used";

// The keys of a stored entry, found by their own index: those of its name.
template <typename Prepare>
void delete_book_keys(Prepare&& prepare, std::int64_t id, const BookEntry& stored) {
  Statement& gone =
      prepare("DELETE FROM book_keys WHERE kind = ?1 AND key = ?2 AND rank = ?3 AND entry = ?4");
  const std::int64_t rank = book_rank(stored.uses, stored.last_used);
  for (const std::string& k : book_keys(stored.name))
    gone.bind(1, static_cast<std::int64_t>(stored.kind))
        .bind(2, k)
        .bind(3, rank)
        .bind(4, id)
        .run();
}

// The row merged into the stored entry of its identity, or added; its keys
// made again with the rank. Gives the entry's id. `prepare` gives a
// statement kept for the connection or one of the migration's own.
template <typename Prepare>
std::int64_t store_book_row(sqlite3* db, Prepare&& prepare, const BookRow& row) {
  const auto kind = static_cast<std::int64_t>(row.entry.kind);
  const std::string identity = row.identity;
  Statement& find = prepare(
      "SELECT id, name, address, city, price_cents, price_text, non_taxable, uses, last_used "
      "FROM book_entries WHERE kind = ?1 AND identity = ?2");
  std::int64_t id = 0;
  BookEntry merged = row.entry;
  std::optional<BookEntry> stored;
  {
    Rows r{find.bind(1, kind).bind(2, identity)};
    if (find.step()) {
      id = find.integer(0);
      stored = book_entry_of(find, row.entry.kind, 1);
      merged = book_merge(*stored, row.entry);
    }
  }
  const std::int64_t rank = book_rank(merged.uses, merged.last_used);
  if (id == 0) {
    prepare(
        "INSERT INTO book_entries(kind, identity, name, address, city, price_cents, price_text, "
        "non_taxable, uses, last_used, rank) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)")
        .bind(1, kind)
        .bind(2, identity)
        .bind(3, merged.name)
        .bind(4, merged.address)
        .bind(5, merged.city)
        .bind(6, merged.price.cents)
        .bind(7, merged.price.text)
        .bind(8, merged.non_taxable)
        .bind(9, merged.uses)
        .bind(10, merged.last_used)
        .bind(11, rank)
        .run();
    id = sqlite3_last_insert_rowid(db);
  } else {
    prepare(
        "UPDATE book_entries SET name = ?2, address = ?3, city = ?4, price_cents = ?5, "
        "price_text = ?6, non_taxable = ?7, uses = ?8, last_used = ?9, rank = ?10 WHERE id = ?1")
        .bind(1, id)
        .bind(2, merged.name)
        .bind(3, merged.address)
        .bind(4, merged.city)
        .bind(5, merged.price.cents)
        .bind(6, merged.price.text)
        .bind(7, merged.non_taxable)
        .bind(8, merged.uses)
        .bind(9, merged.last_used)
        .bind(10, rank)
        .run();
    delete_book_keys(prepare, id, *stored);
  }
  Statement& key = prepare("INSERT INTO book_keys(kind, key, rank, entry) VALUES(?1, ?2, ?3, ?4)");
  for (const std::string& k : book_keys(merged.name))
    key.bind(1, kind).bind(2, k).bind(3, rank).bind(4, id).run();
  return id;
}

// What an issued document does to the books: its customer and items, and
// the document under its customer.
template <typename Prepare>
void store_issue(sqlite3* db, Prepare&& prepare, EntryId entry, const JournalDocument& d,
                 std::string_view time) {
  for (const BookRow& row : book_rows_of(d, time)) {
    const std::int64_t id = store_book_row(db, prepare, row);
    if (row.entry.kind == BookKind::customer)
      prepare("INSERT OR IGNORE INTO book_documents(customer, entry) VALUES(?1, ?2)")
          .bind(1, id)
          .bind(2, entry)
          .run();
  }
}

// Which file a descriptor or a path reaches.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Who records into a file journal: the machine and the file's folder.
std::string station_of_file(const std::string& path) {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  const std::string folder = parent_folder(path);
  return std::string(host) + ":" + real_path(folder.empty() ? "." : folder);
}

class SqliteJournal final : public Journal, public Books {
 public:
  // `hold` is the program's descriptor of the file (see hold_journal_file),
  // or -1 for the command line's.
  SqliteJournal(std::string path, sqlite3* db, bool full_sync, int hold)
      : path_(std::move(path)),
        db_(db),
        full_sync_(full_sync),
        station_(station_of_file(path_)),
        hold_(hold) {
    struct stat st {};
    if (hold_ >= 0 && ::fstat(hold_, &st) == 0) held_ = {st.st_dev, st.st_ino};
  }
  ~SqliteJournal() override {
    statements_.clear();
    sqlite3_close_v2(db_);
    // Only now: closing any descriptor of the file drops SQLite's own locks on it.
    if (hold_ >= 0) ::close(hold_);
  }

  std::string name() const override { return path_; }

  Books& books() override { return *this; }

  std::vector<BookEntry> book_matches(BookKind kind, std::string_view key, bool whole,
                                      int limit) override {
    const std::string k(key);
    Statement& s =
        whole ? prepare("SELECT e.name, e.address, e.city, e.price_cents, e.price_text, "
                        "e.non_taxable, e.uses, e.last_used FROM book_keys k JOIN book_entries e "
                        "ON e.id = k.entry WHERE k.kind = ?1 AND k.key = ?2 "
                        "ORDER BY k.rank DESC LIMIT ?3")
              // The best keys first, from the index alone; only their entries are read.
              : prepare("SELECT e.name, e.address, e.city, e.price_cents, e.price_text, "
                        "e.non_taxable, e.uses, e.last_used FROM (SELECT entry, rank FROM "
                        "book_keys WHERE kind = ?1 AND key >= ?2 AND key < ?4 "
                        "ORDER BY rank DESC LIMIT ?3) k JOIN book_entries e ON e.id = k.entry "
                        "ORDER BY k.rank DESC");
    s.bind(1, static_cast<std::int64_t>(kind)).bind(2, k).bind(3, limit);
    // Above every key that starts with it: no UTF-8 text holds the byte 0xFF.
    if (!whole) s.bind_utf8(4, cp437_text_to_utf8(k) + "\xff");
    Rows r{s};
    std::vector<BookEntry> out;
    while (s.step()) out.push_back(book_entry_of(s, kind, 0));
    return out;
  }

  std::vector<BookDocument> customer_documents(std::string_view identity, int limit) override {
    Statement& s = prepare(
        "SELECT d.entry, x.number, x.date, x.total_cents, x.total_text FROM book_entries b "
        "JOIN book_documents d ON d.customer = b.id JOIN entries x ON x.id = d.entry "
        "WHERE b.kind = 1 AND b.identity = ?1 AND x.status = 'issued' "
        "ORDER BY d.entry DESC LIMIT ?2");
    Rows r{s.bind(1, identity).bind(2, limit)};
    std::vector<BookDocument> out;
    while (s.step())
      out.push_back({s.integer(0), SerialNumber(s.real(1)), s.text(2), {s.integer(3), s.text(4)}});
    return out;
  }

  void each_book_entry(BookKind kind, const std::function<void(const BookEntry&)>& each) override {
    Statement s(db_, (std::string("SELECT ") + book_entry_columns +
                      " FROM book_entries WHERE kind = ?1 ORDER BY rank DESC, id")
                         .c_str());
    s.bind(1, static_cast<std::int64_t>(kind));
    while (s.step()) each(book_entry_of(s, kind, 0));
  }

  void import_book(const std::vector<BookRow>& rows) override {
    Transaction t(*this);
    for (const BookRow& row : rows) store_book_row(db_, preparer(), row);
    t.commit();
  }

  bool forget_book_entry(BookKind kind, std::string_view identity) override {
    Transaction t(*this);
    Statement& find = prepare((std::string("SELECT id, ") + book_entry_columns +
                               " FROM book_entries WHERE kind = ?1 AND identity = ?2")
                                  .c_str());
    std::int64_t id = 0;
    BookEntry stored;
    {
      Rows r{find.bind(1, static_cast<std::int64_t>(kind)).bind(2, identity)};
      if (!find.step()) return false;
      id = find.integer(0);
      stored = book_entry_of(find, kind, 1);
    }
    delete_book_keys(preparer(), id, stored);
    prepare("DELETE FROM book_documents WHERE customer = ?1").bind(1, id).run();
    prepare("DELETE FROM book_entries WHERE id = ?1").bind(1, id).run();
    t.commit();
    return true;
  }

  // Once, as this version first opens a journal: the books from every
  // document issued before it. The mark is written in the same commit.
  void fill_books_once() {
    {
      Statement& done = prepare("SELECT 1 FROM korvane_meta WHERE key = 'books_filled'");
      Rows r{done};
      if (done.step()) return;
    }
    Transaction t(*this);
    struct Issued {
      EntryId entry;
      std::int64_t doc;
      std::string time;
    };
    std::vector<Issued> issued;
    {
      // A document's time is its run's end; in the order they were issued,
      // so that the latest address wins. A document is printed by its own
      // entry's runs: found through their index, not a scan of every run.
      Statement s(db_,
                  "SELECT e.id, e.document, coalesce((SELECT max(r.ended) FROM runs r WHERE "
                  "r.entry = e.id AND r.document = e.document), e.date) FROM entries e "
                  "WHERE e.status = 'issued' AND e.document IS NOT NULL ORDER BY e.id");
      while (s.step()) issued.push_back({s.integer(0), s.integer(1), s.text(2)});
    }
    for (const Issued& i : issued) store_issue(db_, preparer(), i.entry, read_document(i.doc), i.time);
    prepare("INSERT INTO korvane_meta(key, value) VALUES('books_filled', 1)").run();
    t.commit();
  }

  int close_interrupted_runs(std::string_view time) override {
    // Most starts find none; they then write nothing, and wait for no disk.
    {
      Statement& any = prepare("SELECT 1 FROM runs WHERE outcome = 'open' LIMIT 1");
      Rows r{any};
      if (!any.step()) return 0;
    }
    Transaction t(*this);
    struct Left {
      RunId run;
      EntryId entry;
      std::int64_t doc;
      double copies;
    };
    std::vector<Left> left;
    {
      Statement& s = prepare(
          "UPDATE runs SET outcome = 'interrupted', ended = ?1 WHERE outcome = 'open' "
          "RETURNING id, entry, document, copies_completed");
      Rows r{s.bind(1, time)};
      while (s.step()) left.push_back({s.integer(0), s.integer(1), s.integer(2), s.real(3)});
    }
    // In the order they ran, so that an entry's document is its last run's.
    std::sort(left.begin(), left.end(),
              [](const Left& a, const Left& b) { return a.run < b.run; });
    for (const Left& l : left) count_complete_copies(l.entry, l.doc, l.copies, time);
    t.commit();
    for (const Left& l : left) running_.erase(l.run);
    return static_cast<int>(left.size());
  }

  EntryId open_number(SerialNumber number, std::string_view time) override {
    // An entry that has ended is not taken up again: the same number then gets a second entry,
    // marked as part of the sequence.
    return latest_or_new(number, time, true);
  }

  EntryId entry_for_loaded(SerialNumber number, std::string_view time) override {
    // A loaded number takes its latest entry even after the end. If there is none, the new one is
    // marked out of sequence, so last_in_sequence passes over it.
    return latest_or_new(number, time, false);
  }

  RunId begin_run(EntryId entry, const JournalDocument& document,
                  const RunStart& start) override {
    still_at_its_path();
    Transaction t(*this);
    Statement& status = prepare("SELECT status FROM entries WHERE id = ?1");
    bool reprint = false;
    {
      Rows r{status.bind(1, entry)};
      if (!status.step()) throw RunError{err::illegal_function_call, "journal: no entry"};
      reprint = start.reprint || status.text(0) == "issued";
    }
    const std::int64_t doc = insert_document(document);
    Statement& s = prepare(
        "INSERT INTO runs(entry, document, started, copies_asked, labels_only, reprint, "
        "destination, checksum) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    s.bind(1, entry)
        .bind(2, doc)
        .bind(3, start.time)
        .bind(4, start.copies_asked)
        .bind(5, start.labels_only)
        .bind(6, reprint)
        .bind(7, start.destination)
        .bind(8, static_cast<std::int64_t>(run_checksum_start))
        .run();
    const RunId run = sqlite3_last_insert_rowid(db_);
    t.commit();
    running_[run] = RunningRun{};
    return run;
  }

  void add_run_bytes(RunId run, std::string_view bytes, double copies_completed) override {
    // A piece in the middle of a run waits for no disk: the log is written
    // in order, so the next sync makes every piece before it lasting too,
    // and a killed program's pieces are in the system's hands already. A
    // higher count of complete copies waits: it is stored before the copy's
    // last line goes out, and a power cut must not leave fewer copies in the
    // journal than on paper.
    const bool more_copies = copies_completed > running_[run].copies;
    Transaction t(*this, more_copies ? Wait::for_disk : Wait::not_for_disk);
    store_bytes(run, bytes, copies_completed);
    t.commit();
    commit_running(run, bytes);
    running_[run].copies = copies_completed;
  }

  void end_run(RunId run, std::string_view last_bytes, const RunFinish& end) override {
    Transaction t(*this);
    if (!last_bytes.empty()) store_bytes(run, last_bytes, end.copies_completed);
    Statement& s = prepare(
        "UPDATE runs SET ended = ?2, copies_completed = ?3, labels = ?4, outcome = ?5, "
        "printer_error = ?6 WHERE id = ?1 RETURNING entry, document");
    s.bind(1, run)
        .bind(2, end.time)
        .bind(3, end.copies_completed)
        .bind(4, end.labels)
        .bind(5, outcome_name(end.outcome))
        .bind(6, end.printer_error);
    EntryId entry = 0;
    std::int64_t doc = 0;
    {
      Rows r{s};
      if (!s.step()) throw RunError{err::illegal_function_call, "journal: no run"};
      entry = s.integer(0);
      doc = s.integer(1);
    }
    count_complete_copies(entry, doc, end.copies_completed, end.time);
    t.commit();
    commit_running(run, last_bytes);
    running_.erase(run);
  }

  void end_number(EntryId entry, NumberEnd how, std::string_view time,
                  const SheetCustomer& sheet) override {
    still_at_its_path();
    Transaction t(*this);
    // An issued entry keeps its printed document's customer; a void one
    // takes the sheet's, so that the list says whom it was for. A number of
    // which a print run began is spent even without a copy: spoilt, it takes
    // the document its last run began to print.
    Statement& s = prepare(
        "UPDATE entries SET status = CASE WHEN copies > 0 THEN 'issued' "
        "WHEN EXISTS (SELECT 1 FROM runs WHERE runs.entry = entries.id AND NOT labels_only) "
        "THEN 'spoilt' ELSE 'void' END, "
        "how_ended = ?2, ended = ?3, "
        "document_name = CASE WHEN copies > 0 THEN document_name ELSE ?4 END, "
        "customer_name = CASE WHEN copies > 0 THEN customer_name ELSE ?5 END, "
        "customer_address = CASE WHEN copies > 0 THEN customer_address ELSE ?6 END, "
        "customer_city = CASE WHEN copies > 0 THEN customer_city ELSE ?7 END, "
        "customer_key = CASE WHEN copies > 0 THEN customer_key ELSE ?8 END "
        "WHERE id = ?1 AND ended = '' RETURNING status, document IS NULL");
    s.bind(1, entry)
        .bind(2, end_name(how))
        .bind(3, time)
        .bind(4, sheet.print_name)
        .bind(5, sheet.name)
        .bind(6, sheet.address)
        .bind(7, sheet.city)
        .bind(8, customer_key(sheet.name, sheet.address, sheet.city));
    bool spoilt = false;
    {
      Rows r{s};
      spoilt = s.step() && s.text(0) == status_name(EntryStatus::spoilt) && s.integer(1) != 0;
    }
    if (spoilt) {
      Statement& last = prepare(
          "SELECT document FROM runs WHERE entry = ?1 AND NOT labels_only AND document IS NOT NULL "
          "ORDER BY id DESC LIMIT 1");
      std::optional<std::int64_t> doc;
      {
        Rows r{last.bind(1, entry)};
        if (last.step()) doc = last.integer(0);
      }
      if (doc) adopt_document(entry, *doc);
    }
    t.commit();
    // The log is copied into the database between sheets, so that a print
    // run seldom meets a checkpoint of its own.
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

  void record_reset(SerialNumber from, SerialNumber to, std::string_view time) override {
    Transaction t(*this);
    // A reset is kept as an entry with status 'skipped', whose number is the old value and
    // reset_to the new one. It is opened and ended at the same time, and its date is the first ten
    // characters of that time. The listings and number lookups leave such rows out.
    Statement& s = prepare(
        "INSERT INTO entries(number, reset_to, status, opened, ended, date) "
        "VALUES(?1, ?2, 'skipped', ?3, ?3, substr(?3, 1, 10))");
    s.bind(1, from).bind(2, to).bind(3, time).run();
    t.commit();
  }

  void record_repair(SerialNumber found, SerialNumber expected, std::string_view time) override {
    Transaction t(*this);
    prepare("INSERT INTO repairs(time, found, expected) VALUES(?1, ?2, ?3)")
        .bind(1, time)
        .bind(2, found)
        .bind(3, expected)
        .run();
    t.commit();
  }

  bool owns_counter() const override { return false; }
  SerialNumber take_next_number() override {
    throw RunError{err::illegal_function_call, "journal: INVN keeps the number"};
  }
  SerialNumber set_counter(SerialNumber, std::string_view, const SheetCustomer&) override {
    throw RunError{err::illegal_function_call, "journal: INVN keeps the number"};
  }

  std::optional<SerialNumber> last_number_written() override {
    Statement& s = prepare("SELECT value FROM korvane_meta WHERE key = 'last_written'");
    Rows r{s};
    // Covers both a journal in which no number was noted yet and a row whose value is NULL.
    if (!s.step() || s.is_null(0)) return std::nullopt;
    return SerialNumber(s.real(0));
  }

  void note_number_written(SerialNumber number) override {
    Transaction t(*this);
    // The key is the table's primary key, so REPLACE keeps one row and the newest number takes the
    // place of the one before.
    prepare("INSERT OR REPLACE INTO korvane_meta(key, value) VALUES('last_written', ?1)")
        .bind(1, number)
        .run();
    t.commit();
  }

  void list_entries(const JournalFilter& filter, EntryDetail detail,
                    const std::function<void(const JournalEntry&)>& each) override {
    // The figures come with the entry's row: its document's and its
    // taxes' rows are found by their keys in the same statement.
    std::string sql = std::string(entry_columns_of_e) +
                      ", e.document_name, e.customer_name, e.customer_address, e.customer_city, "
                      "e.total_cents, e.total_text";
    if (detail == EntryDetail::figures)
      sql +=
          ", d.screen_name, d.discount_percent, d.discount_cents, d.shipping_cents, "
          "d.taxable_cents, d.non_taxable_cents, d.subtotal_cents, d.net_cents, "
          "t1.place, t1.name, t1.rate, t1.cents, t1.base_cents, "
          "t2.place, t2.name, t2.rate, t2.cents, t2.base_cents, "
          "t3.place, t3.name, t3.rate, t3.cents, t3.base_cents, e.paid_cents FROM entries e "
          "LEFT JOIN documents d ON d.id = e.document "
          "LEFT JOIN taxes t1 ON t1.document = e.document AND t1.line = 1 "
          "LEFT JOIN taxes t2 ON t2.document = e.document AND t2.line = 2 "
          "LEFT JOIN taxes t3 ON t3.document = e.document AND t3.line = 3 WHERE 1";
    else
      sql += ", (SELECT screen_name FROM documents WHERE id = e.document), e.paid_cents FROM entries e "
             "WHERE 1";
    const int binds = add_filter(sql, filter);
    sql += " ORDER BY e.id";
    Statement s(db_, sql.c_str());
    bind_filter(s, filter, binds);
    while (s.step()) {
      JournalEntry e = entry_of(s);
      e.paid_cents = s.integer(detail == EntryDetail::figures ? 40 : 18);
      if (keeps_sheet(e.status)) e.sheet = {s.text(11), s.text(12), s.text(13), s.text(14)};
      if (!s.is_null(entry_document_column)) {
        if (detail == EntryDetail::whole) {
          e.document = read_document(s.integer(entry_document_column));
        } else {
          JournalDocument& d = e.document.emplace();
          d.number = e.number;
          d.date = e.date;
          d.print_name = s.text(11);
          d.customer_name = s.text(12);
          d.customer_address = s.text(13);
          d.customer_city = s.text(14);
          d.total = {s.integer(15), s.text(16)};
          d.screen_name = s.text(17);
          if (detail == EntryDetail::figures) {
            d.discount_percent = s.text(18);
            d.discount_amount.cents = s.integer(19);
            d.shipping.cents = s.integer(20);
            d.taxable_sales.cents = s.integer(21);
            d.non_taxable_sales.cents = s.integer(22);
            d.subtotal.cents = s.integer(23);
            d.net_price.cents = s.integer(24);
            for (int t = 0; t < tax_places; ++t) {
              const int c = 25 + 5 * t;
              if (s.is_null(c)) break;
              JournalTax& tax = d.taxes.emplace_back();
              tax.place = place_from_name(s.text(c)).value_or(TaxPlace::third);
              tax.name = s.text(c + 1);
              tax.rate = s.text(c + 2);
              tax.amount.cents = s.integer(c + 3);
              tax.base.cents = s.integer(c + 4);
            }
          }
        }
      }
      each(e);
    }
  }

  std::optional<JournalEntry> last_in_sequence() override {
    // Newest by id, not highest by number, since a reset may set the numbers back. Reset rows are
    // found too: record_reset leaves in_sequence at its default of 1.
    Statement& s = prepare(
        "SELECT id, number, reset_to, status, how_ended, in_sequence, opened, ended, date, "
        "copies, document FROM entries WHERE in_sequence = 1 ORDER BY id DESC LIMIT 1");
    Rows r{s};
    if (!s.step()) return std::nullopt;
    return entry_of(s);
  }

  void each_in_order(const std::function<void(const JournalEntry&)>& each) override {
    // Gives every entry, skipped ones and those out of sequence included, with neither document
    // nor sheet filled in.
    Statement s(db_, (std::string(entry_columns) + " FROM entries ORDER BY id").c_str());
    while (s.step()) each(entry_of(s));
  }

  std::vector<JournalEntry> entries_of(SerialNumber number) override {
    Statement s(db_, (std::string(entry_columns) +
                      ", document_name, customer_name, customer_address, customer_city,"
                      " paid_cents FROM entries WHERE number = ?1 AND status <> 'skipped'"
                      " ORDER BY id")
                         .c_str());
    s.bind(1, number);
    std::vector<JournalEntry> out;
    while (s.step()) {
      out.push_back(entry_of(s));
      out.back().paid_cents = s.integer(15);
      if (keeps_sheet(out.back().status))
        out.back().sheet = {s.text(11), s.text(12), s.text(13), s.text(14)};
      if (!s.is_null(entry_document_column))
        out.back().document = read_document(s.integer(entry_document_column));
    }
    return out;
  }

  std::vector<JournalRun> runs_of(EntryId entry) override {
    Statement& s = prepare(
        "SELECT id, entry, started, ended, copies_asked, copies_completed, labels_only, labels, "
        "reprint, outcome, printer_error, destination, byte_count FROM runs WHERE entry = ?1 "
        "ORDER BY id");
    Rows r{s.bind(1, entry)};
    std::vector<JournalRun> out;
    while (s.step()) {
      JournalRun run;
      run.id = s.integer(0);
      run.entry = s.integer(1);
      run.started = s.text(2);
      run.ended = s.text(3);
      run.copies_asked = s.real(4);
      run.copies_completed = s.real(5);
      run.labels_only = s.integer(6) != 0;
      run.labels = s.integer(7) != 0;
      run.reprint = s.integer(8) != 0;
      // A name this program does not know is read as open instead of failing the whole list.
      run.outcome = outcome_from_name(s.text(9)).value_or(RunOutcome::open);
      run.printer_error = static_cast<int>(s.integer(10));
      run.destination = s.text(11);
      run.byte_count = s.integer(12);
      out.push_back(std::move(run));
    }
    return out;
  }

  void read_run_bytes(RunId run, const std::function<void(std::string_view)>& each) override {
    // The statement is a cached one, so `each` must not call read_run_bytes on the same journal:
    // that would reset this reading half-way. The view it is given holds only during the call.
    Statement& s = prepare("SELECT bytes FROM run_bytes WHERE run = ?1 ORDER BY seq");
    Rows r{s.bind(1, run)};
    while (s.step()) each(s.blob(0));
  }

  void each_stored_run(const std::function<void(const StoredRun&)>& each) override {
    Statement s(db_,
                "SELECT runs.id, entries.number, runs.outcome, runs.byte_count, "
                "runs.chunk_count, runs.checksum FROM runs JOIN entries ON entries.id = "
                "runs.entry ORDER BY runs.id");
    while (s.step())
      each({s.integer(0), SerialNumber(s.real(1)),
            outcome_from_name(s.text(2)).value_or(RunOutcome::open), s.integer(3), s.integer(4),
            s.integer(5)});
  }

  void read_run_pieces(
      RunId run,
      const std::function<void(std::int64_t, std::string_view)>& each) override {
    // Prepared once for all the runs a check reads.
    Statement& s = prepare("SELECT seq, bytes FROM run_bytes WHERE run = ?1 ORDER BY seq");
    Rows rows{s.bind(1, run)};
    while (s.step()) each(s.integer(0), s.blob(1));
  }

  std::optional<std::int64_t> add_payment(const PaymentRecord& p, std::int64_t seen) override {
    Transaction t(*this);
    {
      Statement& last = prepare(
          "SELECT max(id) FROM (SELECT max(id) AS id FROM payments WHERE entry IN (?1, ?2) "
          "UNION ALL SELECT max(id) FROM payments WHERE credit_entry IN (?1, ?2))");
      Rows r{last.bind(1, p.entry).bind(2, p.credit_entry ? p.credit_entry : p.entry)};
      if (last.step() && !last.is_null(0) && last.integer(0) > seen) return std::nullopt;
    }
    Statement& s = prepare(
        "INSERT INTO payments(entry, number, credit_entry, credit_number, customer, kind, cents, "
        "reverses, date, method, reference, reason, station, time) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
    s.bind(1, p.entry).bind(2, p.number);
    if (p.credit_entry)
      s.bind(3, p.credit_entry).bind(4, p.credit_number);
    else
      s.bind_null(3).bind_null(4);
    s.bind(5, p.customer).bind(6, payment_kind_name(p.kind)).bind(7, p.cents);
    if (p.reverses)
      s.bind(8, p.reverses);
    else
      s.bind_null(8);
    s.bind(9, p.date)
        .bind(10, p.method)
        .bind(11, p.reference)
        .bind(12, p.reason)
        .bind(13, p.station.empty() ? station_ : p.station)
        .bind(14, p.time)
        .run();
    const std::int64_t id = sqlite3_last_insert_rowid(db_);
    Statement& paid = prepare("UPDATE entries SET paid_cents = paid_cents + ?2 WHERE id = ?1");
    paid.bind(1, p.entry).bind(2, p.cents).run();
    if (p.credit_entry) paid.bind(1, p.credit_entry).bind(2, -p.cents).run();
    t.commit();
    return id;
  }

  std::vector<PaymentRecord> payments_of(EntryId entry) override {
    Statement& s = prepare((std::string(payment_columns) +
                            " WHERE entry = ?1 UNION SELECT" + (payment_columns + 6) +
                            " WHERE credit_entry = ?1 ORDER BY 1")
                               .c_str());
    Rows r{s.bind(1, entry)};
    std::vector<PaymentRecord> out;
    while (s.step()) out.push_back(payment_of(s));
    return out;
  }

  std::optional<PaymentRecord> payment(std::int64_t id) override {
    Statement& s = prepare((std::string(payment_columns) + " WHERE id = ?1").c_str());
    Rows r{s.bind(1, id)};
    if (!s.step()) return std::nullopt;
    return payment_of(s);
  }

  void payments_of_customer(const std::string& customer,
                            const std::function<void(const PaymentRecord&)>& each) override {
    Statement s(db_, (std::string(payment_columns) + " WHERE customer = ?1 ORDER BY id").c_str());
    s.bind(1, customer);
    while (s.step()) each(payment_of(s));
  }

  void each_payment(std::string_view after,
                    const std::function<void(const PaymentRecord&)>& each) override {
    Statement s(db_, (std::string(payment_columns) +
                      (after.empty() ? " ORDER BY id" : " WHERE date > ?1 ORDER BY id"))
                         .c_str());
    if (!after.empty()) s.bind(1, after);
    while (s.step()) each(payment_of(s));
  }

  void each_account_item(const std::optional<std::string>& customer,
                         const std::function<void(const AccountItem&)>& each) override {
    Statement s(db_, customer
                         ? "SELECT id, number, date, document_name, customer_name, total_cents, "
                           "paid_cents, customer_id FROM entries INDEXED BY entries_owed "
                           "WHERE status = 'issued' AND customer_id = ?1 "
                           "ORDER BY customer_id, date, number"
                         : "SELECT id, number, date, document_name, customer_name, total_cents, "
                           "paid_cents, customer_id FROM entries INDEXED BY entries_owed "
                           "WHERE status = 'issued' ORDER BY status, customer_id, date, number");
    if (customer) s.bind(1, *customer);
    AccountItem a;
    while (s.step()) {
      a.entry = s.integer(0);
      a.number = SerialNumber(s.real(1));
      a.date = s.text(2);
      a.print_name = s.text(3);
      a.customer_name = s.text(4);
      a.total_cents = s.integer(5);
      a.paid_cents = s.integer(6);
      a.customer = s.text(7);
      each(a);
    }
  }

  void set_terms(const TermsSetting& t) override {
    Transaction tx(*this);
    prepare("INSERT INTO terms(customer, days, from_date, time) VALUES(?1, ?2, ?3, ?4)")
        .bind(1, t.customer)
        .bind(2, t.days)
        .bind(3, t.from)
        .bind(4, t.time)
        .run();
    tx.commit();
  }

  std::vector<TermsSetting> terms_settings() override {
    Statement& s = prepare("SELECT customer, days, from_date, time FROM terms ORDER BY id");
    Rows r{s};
    std::vector<TermsSetting> out;
    while (s.step())
      out.push_back({s.text(0), static_cast<int>(s.integer(1)), s.text(2), s.text(3)});
    return out;
  }

  RunId begin_statement_run(const StatementRunStart& start) override {
    Transaction t(*this);
    prepare(
        "INSERT INTO statement_runs(customer, period_from, period_to, as_of, started, destination) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6)")
        .bind(1, start.customer)
        .bind(2, start.period_from)
        .bind(3, start.period_to)
        .bind(4, start.as_of)
        .bind(5, start.time)
        .bind(6, start.destination)
        .run();
    const RunId id = sqlite3_last_insert_rowid(db_);
    t.commit();
    return id;
  }

  void end_statement_run(RunId run, std::string_view bytes, const RunFinish& end) override {
    Transaction t(*this);
    prepare(
        "UPDATE statement_runs SET ended = ?2, outcome = ?3, printer_error = ?4, "
        "byte_count = ?5, bytes = ?6 WHERE id = ?1")
        .bind(1, run)
        .bind(2, end.time)
        .bind(3, outcome_name(end.outcome))
        .bind(4, end.printer_error)
        .bind(5, static_cast<std::int64_t>(bytes.size()))
        .bind_blob(6, bytes)
        .run();
    t.commit();
  }

  std::vector<StatementRun> statement_runs() override {
    Statement s(db_, (std::string(statement_columns) + " ORDER BY id").c_str());
    std::vector<StatementRun> out;
    while (s.step()) out.push_back(statement_of(s));
    return out;
  }

  std::optional<StatementRun> statement_run(RunId run) override {
    Statement s(db_, (std::string(statement_columns) + " WHERE id = ?1").c_str());
    s.bind(1, run);
    if (!s.step()) return std::nullopt;
    return statement_of(s);
  }

  std::string statement_bytes(RunId run) override {
    Statement s(db_, "SELECT bytes FROM statement_runs WHERE id = ?1");
    s.bind(1, run);
    if (!s.step()) return "";
    return std::string(s.blob(0));
  }

 private:
  static constexpr const char* payment_columns =
      "SELECT id, entry, number, credit_entry, credit_number, customer, kind, cents, reverses, "
      "date, method, reference, reason, station, time FROM payments";
  static constexpr const char* statement_columns =
      "SELECT id, customer, period_from, period_to, as_of, started, ended, outcome, "
      "printer_error, destination, byte_count FROM statement_runs";

  static PaymentRecord payment_of(const Statement& s) {
    PaymentRecord p;
    p.id = s.integer(0);
    p.entry = s.integer(1);
    p.number = SerialNumber(s.real(2));
    if (!s.is_null(3)) {
      p.credit_entry = s.integer(3);
      p.credit_number = SerialNumber(s.real(4));
    }
    p.customer = s.text(5);
    p.kind = payment_kind_from_name(s.text(6)).value_or(PaymentKind::payment);
    p.cents = s.integer(7);
    p.reverses = s.is_null(8) ? 0 : s.integer(8);
    p.date = s.text(9);
    p.method = s.text(10);
    p.reference = s.text(11);
    p.reason = s.text(12);
    p.station = s.text(13);
    p.time = s.text(14);
    return p;
  }

  static StatementRun statement_of(const Statement& s) {
    StatementRun r;
    r.id = s.integer(0);
    r.customer = s.text(1);
    r.period_from = s.text(2);
    r.period_to = s.text(3);
    r.as_of = s.text(4);
    r.started = s.text(5);
    r.ended = s.text(6);
    r.outcome = outcome_from_name(s.text(7)).value_or(RunOutcome::open);
    r.printer_error = static_cast<int>(s.integer(8));
    r.destination = s.text(9);
    r.byte_count = s.integer(10);
    return r;
  }

  // The journal deleted, moved away or replaced while the program runs:
  // what it would record next would go to a file no one reads, or the next
  // start would make a new journal over numbers already given. Nothing more
  // is printed or ended until the file the program opened is at its path again.
  void still_at_its_path() const {
    if (hold_ < 0) return;
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
      const int e = errno;
      throw RunError{e == ENOENT ? err::file_not_found : error_number_for_errno(e),
                     "journal " + path_ + ": no longer there (deleted or moved away while "
                     "the program ran)"};
    }
    if (!(FileIdentity{st.st_dev, st.st_ino} == held_))
      throw RunError{err::access_error, "journal " + path_ +
                                            ": another file is there now, not the journal "
                                            "the program opened"};
  }

  struct RunningRun {
    std::uint64_t hash = run_checksum_start;
    std::int64_t chunks = 0;
    double copies = 0;  // the count of complete copies committed
  };

  // The entries whose customer columns hold the sheet as the number ended.
  static bool keeps_sheet(EntryStatus status) { return status == EntryStatus::voided; }

  // BEGIN IMMEDIATE: the write lock is taken at once, so a second writer (a
  // reprint beside a running program) waits for it rather than failing half-way.
  enum class Wait { for_disk, not_for_disk };

  // Every write is one of these. Its commit waits for the disk unless it is
  // a piece in the middle of a run; the setting changes only when the kind
  // of commit does, so a run's pieces one after another pay for none of it.
  class Transaction {
   public:
    explicit Transaction(SqliteJournal& j, Wait wait = Wait::for_disk) : j_(j) {
      if (j_.full_sync_ && wait != j_.waiting_) {
        j_.prepare(wait == Wait::for_disk ? "PRAGMA synchronous = FULL"
                                          : "PRAGMA synchronous = NORMAL")
            .run();
        j_.waiting_ = wait;
      }
      j_.prepare("BEGIN IMMEDIATE").run();
    }
    ~Transaction() {
      if (!done_) sqlite3_exec(j_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
      j_.prepare("COMMIT").run();
      done_ = true;
    }

   private:
    SqliteJournal& j_;
    bool done_ = false;
  };

  static constexpr const char* entry_columns =
      "SELECT id, number, reset_to, status, how_ended, in_sequence, opened, ended, date, "
      "copies, document";
  static constexpr int entry_document_column = 10;
  static constexpr const char* entry_columns_of_e =
      "SELECT e.id, e.number, e.reset_to, e.status, e.how_ended, e.in_sequence, e.opened, "
      "e.ended, e.date, e.copies, e.document";

  std::function<Statement&(const char*)> preparer() {
    return [this](const char* sql) -> Statement& { return prepare(sql); };
  }

  Statement& prepare(const char* sql) {
    // Each text is prepared once and its statement lives as long as the journal, so the reference
    // stays good. Two callers with the same text share one statement: it must not be asked for
    // again while its rows are still being read.
    auto it = statements_.find(sql);
    if (it == statements_.end())
      it = statements_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
    return *it->second;
  }

  // The latest entry of the number when it fits (for the running number:
  // not yet ended, printed or not; for a loaded one: any), else a new one. Found without a
  // write, so that a start that shows the same number again waits for no disk.
  EntryId latest_or_new(SerialNumber number, std::string_view time, bool running) {
    Statement& latest = prepare(
        "SELECT id, ended FROM entries WHERE number = ?1 AND status <> 'skipped' "
        "ORDER BY id DESC LIMIT 1");
    latest.bind(1, number);
    {
      // The inner block ends the reading before the transaction begins, so that BEGIN IMMEDIATE
      // does not start from an old view of the file.
      Rows r{latest};
      if (latest.step() && (!running || latest.text(1).empty())) return latest.integer(0);
    }
    Transaction t(*this);
    // Only a running number is in the sequence, so the same flag that chose the search also marks
    // the new entry.
    const EntryId id = insert_entry(number, time, running);
    t.commit();
    return id;
  }

  EntryId insert_entry(SerialNumber number, std::string_view time, bool in_sequence) {
    // The entry's date starts as the day it was opened; adopt_document later puts the printed
    // document's date in its place.
    prepare(
        "INSERT INTO entries(number, status, in_sequence, opened, date) "
        "VALUES(?1, 'open', ?2, ?3, substr(?3, 1, 10))")
        .bind(1, number)
        .bind(2, in_sequence)
        .bind(3, time)
        .run();
    return sqlite3_last_insert_rowid(db_);
  }

  std::int64_t insert_document(const JournalDocument& d) {
    Statement& s = prepare(
        "INSERT INTO documents(number, date, screen_name, print_name, customer_name, "
        "customer_address, customer_city, discount_percent, discount_cents, discount_text, "
        "comment, shipping_cents, shipping_text, taxable_cents, taxable_text, "
        "non_taxable_cents, non_taxable_text, subtotal_cents, subtotal_text, net_cents, "
        "net_text, total_cents, total_text) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
        "?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23)");
    s.bind(1, d.number)
        .bind(2, d.date)
        .bind(3, d.screen_name)
        .bind(4, d.print_name)
        .bind(5, d.customer_name)
        .bind(6, d.customer_address)
        .bind(7, d.customer_city)
        .bind(8, d.discount_percent)
        .bind(9, d.discount_amount.cents)
        .bind(10, d.discount_amount.text)
        .bind(11, d.comment)
        .bind(12, d.shipping.cents)
        .bind(13, d.shipping.text)
        .bind(14, d.taxable_sales.cents)
        .bind(15, d.taxable_sales.text)
        .bind(16, d.non_taxable_sales.cents)
        .bind(17, d.non_taxable_sales.text)
        .bind(18, d.subtotal.cents)
        .bind(19, d.subtotal.text)
        .bind(20, d.net_price.cents)
        .bind(21, d.net_price.text)
        .bind(22, d.total.cents)
        .bind(23, d.total.text)
        .run();
    const std::int64_t doc = sqlite3_last_insert_rowid(db_);
    Statement& item = prepare(
        "INSERT INTO items(document, line, quantity, quantity_given, description, unit_cents, "
        "unit_text, non_taxable, extension_cents, extension_text) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    for (std::size_t i = 0; i < d.items.size(); ++i) {
      const JournalItem& it = d.items[i];
      item.bind(1, doc)
          .bind(2, static_cast<std::int64_t>(i + 1))
          .bind(3, it.quantity)
          .bind(4, it.quantity_given)
          .bind(5, it.description)
          .bind(6, it.unit_price.cents)
          .bind(7, it.unit_price.text)
          .bind(8, it.non_taxable)
          .bind(9, it.extension.cents)
          .bind(10, it.extension.text)
          .run();
    }
    Statement& tax = prepare(
        "INSERT INTO taxes(document, line, name, rate, cents, text, place, base_cents, "
        "base_text) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    for (std::size_t i = 0; i < d.taxes.size(); ++i) {
      const JournalTax& t = d.taxes[i];
      tax.bind(1, doc)
          .bind(2, static_cast<std::int64_t>(i + 1))
          .bind(3, t.name)
          .bind(4, t.rate)
          .bind(5, t.amount.cents)
          .bind(6, t.amount.text)
          .bind(7, place_name(t.place))
          .bind(8, t.base.cents)
          .bind(9, t.base.text)
          .run();
    }
    return doc;
  }

  // A run's complete copies are its entry's: at least one makes it issued,
  // with the run's document (adopt_document). For a run that ended and for
  // one a killed program left open alike.
  void count_complete_copies(EntryId entry, std::int64_t doc, double copies,
                             std::string_view time) {
    if (!(copies >= 1)) return;
    // The books count a document once: as it is first issued.
    bool first_issue = false;
    {
      Statement& status = prepare("SELECT status FROM entries WHERE id = ?1");
      Rows r{status.bind(1, entry)};
      first_issue = status.step() && status.text(0) != "issued";
    }
    prepare(
        "UPDATE entries SET copies = copies + ?2, "
        "status = CASE WHEN status IN ('open', 'void', 'spoilt') THEN 'issued' ELSE status END "
        "WHERE id = ?1")
        .bind(1, entry)
        .bind(2, copies)
        .run();
    adopt_document(entry, doc);
    if (first_issue) store_issue(db_, preparer(), entry, read_document(doc), time);
  }

  // While the entry is not yet ended, the document of its last complete run
  // is its own; a reprint after the end keeps what was first issued. An
  // entry ended without one (its successor not yet saved) takes its first.
  void adopt_document(EntryId entry, std::int64_t doc) {
    const JournalDocument d = read_document(doc);
    std::string tax_names[3];
    std::int64_t tax_cents[3] = {0, 0, 0};
    for (std::size_t i = 0; i < d.taxes.size() && i < 3; ++i) {
      tax_names[i] = d.taxes[i].name;
      tax_cents[i] = d.taxes[i].amount.cents;
    }
    Statement& s = prepare(
        "UPDATE entries SET document = ?2, date = ?3, document_name = ?4, customer_name = ?5, "
        "customer_address = ?6, customer_city = ?7, customer_key = ?8, total_cents = ?9, "
        "total_text = ?10, taxable_cents = ?11, non_taxable_cents = ?12, discount_cents = ?13, "
        "shipping_cents = ?14, tax1_name = ?15, tax1_cents = ?16, tax2_name = ?17, "
        "tax2_cents = ?18, tax3_name = ?19, tax3_cents = ?20, customer_id = ?21 WHERE id = ?1 "
        "AND (ended = '' OR document IS NULL)");
    s.bind(1, entry)
        .bind(2, doc)
        .bind(3, d.date)
        .bind(4, d.print_name)
        .bind(5, d.customer_name)
        .bind(6, d.customer_address)
        .bind(7, d.customer_city)
        .bind(8, key_of(d))
        .bind(9, d.total.cents)
        .bind(10, d.total.text)
        .bind(11, d.taxable_sales.cents)
        .bind(12, d.non_taxable_sales.cents)
        .bind(13, d.discount_amount.cents)
        .bind(14, d.shipping.cents)
        .bind(15, tax_names[0])
        .bind(16, tax_cents[0])
        .bind(17, tax_names[1])
        .bind(18, tax_cents[1])
        .bind(19, tax_names[2])
        .bind(20, tax_cents[2])
        .bind(21, customer_identity(d.customer_name))
        .run();
  }

  JournalDocument read_document(std::int64_t doc) {
    JournalDocument d;
    Statement& s = prepare(
        "SELECT number, date, screen_name, print_name, customer_name, customer_address, "
        "customer_city, discount_percent, discount_cents, discount_text, comment, "
        "shipping_cents, shipping_text, taxable_cents, taxable_text, non_taxable_cents, "
        "non_taxable_text, subtotal_cents, subtotal_text, net_cents, net_text, total_cents, "
        "total_text FROM documents WHERE id = ?1");
    {
      Rows r{s.bind(1, doc)};
      if (!s.step()) return d;
      d.number = SerialNumber(s.real(0));
      d.date = s.text(1);
      d.screen_name = s.text(2);
      d.print_name = s.text(3);
      d.customer_name = s.text(4);
      d.customer_address = s.text(5);
      d.customer_city = s.text(6);
      d.discount_percent = s.text(7);
      d.discount_amount = {s.integer(8), s.text(9)};
      d.comment = s.text(10);
      d.shipping = {s.integer(11), s.text(12)};
      d.taxable_sales = {s.integer(13), s.text(14)};
      d.non_taxable_sales = {s.integer(15), s.text(16)};
      d.subtotal = {s.integer(17), s.text(18)};
      d.net_price = {s.integer(19), s.text(20)};
      d.total = {s.integer(21), s.text(22)};
    }
    Statement& items = prepare(
        "SELECT quantity, quantity_given, description, unit_cents, unit_text, non_taxable, "
        "extension_cents, extension_text FROM items WHERE document = ?1 ORDER BY line");
    {
      Rows r{items.bind(1, doc)};
      while (items.step()) {
        JournalItem it;
        it.quantity = items.text(0);
        it.quantity_given = items.integer(1) != 0;
        it.description = items.text(2);
        it.unit_price = {items.integer(3), items.text(4)};
        it.non_taxable = items.integer(5) != 0;
        it.extension = {items.integer(6), items.text(7)};
        d.items.push_back(std::move(it));
      }
    }
    Statement& taxes = prepare(
        "SELECT name, rate, cents, text, place, base_cents, base_text FROM taxes "
        "WHERE document = ?1 ORDER BY line");
    Rows r{taxes.bind(1, doc)};
    while (taxes.step())
      d.taxes.push_back({taxes.text(0), taxes.text(1), {taxes.integer(2), taxes.text(3)},
                         place_from_name(taxes.text(4)).value_or(TaxPlace::third),
                         {taxes.integer(5), taxes.text(6)}});
    return d;
  }

  // Expects the columns in the order of entry_columns and leaves document and sheet unset for the
  // caller to fill.
  JournalEntry entry_of(const Statement& s) {
    JournalEntry e;
    e.id = s.integer(0);
    e.number = SerialNumber(s.real(1));
    // Set by record_reset only, so other entries leave the optional empty instead of showing a
    // number 0.
    if (!s.is_null(2)) e.reset_to = SerialNumber(s.real(2));
    // Unknown names for the status or the end fall back to open and none, so one odd row does not
    // stop a reading.
    e.status = status_from_name(s.text(3)).value_or(EntryStatus::open);
    e.how_ended = end_from_name(s.text(4)).value_or(NumberEnd::none);
    e.in_sequence = s.integer(5) != 0;
    e.opened = s.text(6);
    e.ended = s.text(7);
    e.date = s.text(8);
    e.copies = s.real(9);
    return e;
  }

  // The run's next piece, if any, and its count of complete copies so far.
  void store_bytes(RunId run, std::string_view bytes, double copies_completed) {
    const RunningRun& r = running_[run];
    if (!bytes.empty())
      prepare("INSERT INTO run_bytes(run, seq, bytes) VALUES(?1, ?2, ?3)")
          .bind(1, run)
          .bind(2, r.chunks)
          .bind_blob(3, bytes)
          .run();
    prepare(
        "UPDATE runs SET byte_count = byte_count + ?2, chunk_count = chunk_count + ?3, "
        "checksum = ?4, copies_completed = ?5 WHERE id = ?1")
        .bind(1, run)
        .bind(2, static_cast<std::int64_t>(bytes.size()))
        .bind(3, bytes.empty() ? 0 : 1)
        .bind(4, static_cast<std::int64_t>(run_checksum(r.hash, bytes)))
        .bind(5, copies_completed)
        .run();
  }

  // What is kept in memory follows what was committed.
  void commit_running(RunId run, std::string_view bytes) {
    if (bytes.empty()) return;
    RunningRun& r = running_[run];
    r.hash = run_checksum(r.hash, bytes);
    ++r.chunks;
  }

  // The filter's conditions, each a fixed piece of text with its own
  // parameters (numbered from `first`); gives the number of parameters.
  // The filter's conditions on the entries `e`, each a fixed piece of text
  // with its own parameters (numbered from `first`); gives the number of
  // parameters.
  static int add_filter(std::string& sql, const JournalFilter& f, int first = 1) {
    int n = first;
    auto cond = [&](const char* column_op) {
      sql += " AND ";
      sql += column_op;
      sql += " ?" + std::to_string(n++);
    };
    if (f.from) cond("e.date >=");
    if (f.to) cond("e.date <=");
    if (f.number_from) cond("e.number >=");
    if (f.number_to) cond("e.number <=");
    if (f.customer) {
      // Found in the narrow index of the keys, then read by id.
      sql += " AND e.id IN (SELECT id FROM entries WHERE instr(korvane_fold(customer_key), ?" +
             std::to_string(n++) + ") > 0)";
    }
    if (f.status == JournalFilter::Status::all && !f.with_resets)
      sql += " AND e.status <> 'skipped'";
    else if (selected_status(f.status))
      cond("e.status =");
    return n - first;
  }

  static void bind_filter(Statement& s, const JournalFilter& f, int, int first = 1) {
    int n = first;
    if (f.from) s.bind(n++, *f.from);
    if (f.to) s.bind(n++, *f.to);
    if (f.number_from) s.bind(n++, *f.number_from);
    if (f.number_to) s.bind(n++, *f.number_to);
    if (f.customer) s.bind_blob(n++, cp437_text_to_utf8(customer_fold(*f.customer)));
    if (const auto status = selected_status(f.status)) s.bind(n++, status_name(*status));
  }

  std::string path_;
  sqlite3* db_;
  bool full_sync_;
  std::string station_;  // this machine and the journal's folder
  int hold_;
  FileIdentity held_;
  Wait waiting_ = Wait::for_disk;  // as the connection was opened
  // Keyed by a copy of the SQL text, so equal texts in different methods meet in one statement.
  // Must be emptied before db_ is closed.
  std::map<std::string, std::unique_ptr<Statement>> statements_;
  // Runs begun through this object and not yet ended, by run id.
  std::map<RunId, RunningRun> running_;
};

// What the file holds before anything is changed: nothing is written to a
// file that turns out not to be ours.
struct Inspection {
  bool ours = false;
  bool empty = false;  // a database without tables: new
  bool foreign = false;  // marked as another program's
  int version = 0;
};

std::int64_t pragma_value(sqlite3* db, const char* pragma) {
  Statement s(db, pragma);
  s.step();
  return s.integer(0);
}

Inspection inspect(sqlite3* db) {
  Inspection in;
  const std::int64_t application_id = pragma_value(db, "PRAGMA application_id");
  in.version = static_cast<int>(pragma_value(db, "PRAGMA user_version"));
  {
    Statement tables(db, "SELECT count(*) FROM sqlite_master");
    tables.step();
    in.empty = tables.integer(0) == 0;
  }
  // Another program's file, even one without a table yet, carries its own
  // mark or version; an empty file of ours carries neither.
  if (application_id != 0 && application_id != korvane_application_id) in.foreign = true;
  if (in.empty && in.version != 0) in.foreign = true;
  if (in.empty || in.foreign) return in;
  Statement marker(db,
                   "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                   "name = 'korvane_meta'");
  marker.step();
  if (marker.integer(0) == 0) return in;
  Statement format(db, "SELECT value FROM korvane_meta WHERE key = 'format'");
  in.ours = format.step() && format.text(0) == format_marker;
  return in;
}

void migrate(sqlite3* db, int from) {
  sqlite3_create_function_v2(db, "korvane_customer_identity", 1,
                             SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, identity_function,
                             nullptr, nullptr, nullptr);
  sqlite3_create_function(db, "korvane_utf8", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          utf8_function, nullptr, nullptr);
  exec(db, "BEGIN IMMEDIATE");
  try {
    for (int v = from; v < sqlite_journal_version; ++v) exec(db, migrations[v]);
    if (from == 0) {
      Statement marker(db, "INSERT INTO korvane_meta(key, value) VALUES('format', ?1)");
      marker.bind(1, format_marker).run();
    }
    // PRAGMA takes no parameters; the version and the mark are this program's constants.
    exec(db, ("PRAGMA user_version = " + std::to_string(sqlite_journal_version)).c_str());
    exec(db, ("PRAGMA application_id = " + std::to_string(korvane_application_id)).c_str());
    exec(db, "COMMIT");
    // A migration may have written much: the log goes into the database at
    // once, so that no later start has to read it.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// The program's hold on its journal: an advisory lock (flock) on a
// descriptor of its own, so that one journal file serves one program at a
// time, whichever folder it runs in. On Linux flock and the fcntl locks
// SQLite takes on the same file do not meet. Gives the descriptor, or -1
// with `out` saying why not.
int hold_journal_file(const std::string& path, JournalPlace place, OpenedJournal& out) {
  const int nofollow = place == JournalPlace::own_file ? O_NOFOLLOW : 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | nofollow);
  if (fd < 0 && errno == ENOENT)
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | nofollow, 0644);
  if (fd < 0) {
    const int e = errno;
    out.error_number = e == ELOOP ? err::access_error : error_number_for_errno(e);
    out.refusal = e == ELOOP ? path + " is a symbolic link, never followed for the program's "
                                      "own journal (error 75)"
                             : path + ": the journal cannot be opened (" + std::strerror(e) + ")";
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    out.refusal = "another Korvane is running with the journal " + real_path(path);
    return -1;
  }
  return fd;
}

// A path as an SQLite URI, for the parameters a plain name cannot carry.
std::string file_uri(const std::string& path, const char* parameters) {
  std::string uri = path.starts_with('/') ? "file://" : "file:";
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 0x7F || c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", u);
      uri += hex;
    } else {
      uri += c;
    }
  }
  return uri + "?" + parameters;
}

}  // namespace

OpenedJournal open_sqlite_journal(const std::string& path, JournalAccess access,
                                  JournalPlace place) {
  OpenedJournal out;
  struct stat st {};
  const bool own_file = place == JournalPlace::own_file;
  const int found = own_file ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
  const bool exists = found == 0;
  const bool makes = access == JournalAccess::create || access == JournalAccess::bulk;
  if (!exists && !makes) {
    out.refusal = path + ": there is no journal here";
    out.error_number = err::file_not_found;
    return out;
  }
  if (exists && S_ISLNK(st.st_mode)) {
    // The journal would be made or kept wherever the link leads.
    out.refusal = path + " is a symbolic link, never followed for the program's own journal "
                         "(error 75)";
    out.error_number = err::access_error;
    return out;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    out.refusal = path + " is not a Korvane journal (not a file)";
    return out;
  }
  // The program holds its journal for its whole run; `korvane journal` and
  // reprint read and write beside it.
  int hold = -1;
  if (access == JournalAccess::create) {
    hold = hold_journal_file(path, place, out);
    if (hold < 0) return out;
  }
  // A refused file is closed by SQLite before the program lets go of it.
  auto refuse = [&](sqlite3* db) -> OpenedJournal {
    sqlite3_close_v2(db);
    if (hold >= 0) ::close(hold);
    return std::move(out);
  };
  // A reader opens a journal it may write as a writer would, so that one of
  // an older version is brought up to date; a file it may not write, or one
  // in a folder it may not write (no log can be made beside it: a read-only
  // mount, an archive), read-only. Without a log beside it, nothing is
  // writing it, and it is read as it stands (immutable): SQLite then needs
  // no file of its own there.
  const std::string folder = parent_folder(path).empty() ? "." : parent_folder(path);
  const bool folder_writable = ::access(folder.c_str(), W_OK) == 0;
  const bool read_only =
      access == JournalAccess::read && (::access(path.c_str(), W_OK) != 0 || !folder_writable);
  const bool immutable =
      read_only && !folder_writable && ::access((path + "-wal").c_str(), F_OK) != 0;
  int flags = read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (!exists) flags |= SQLITE_OPEN_CREATE;
  if (own_file) flags |= SQLITE_OPEN_NOFOLLOW;
  if (immutable) flags |= SQLITE_OPEN_URI;
  const std::string name = immutable ? file_uri(path, "immutable=1") : path;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    out.error_number = error_number_for(db, rc);
    out.refusal = path + ": the journal cannot be opened (" + sqlite3_errstr(rc) + ")";
    return refuse(db);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_create_function(db, "korvane_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                          fold_function, nullptr, nullptr);
  // The program only appends and looks up single rows: a small page cache
  // and no lookaside keep it within a few hundred kB of memory, also while a
  // run of any length is stored.
  if (access != JournalAccess::read) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_LOOKASIDE, nullptr, 0, 0);
    sqlite3_exec(db, "PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
  }
  // A reprint or a reader beside a running program waits for its commit.
  sqlite3_busy_timeout(db, 5000);
  bool upgrading = false;
  try {
    const Inspection in = inspect(db);
    if (in.foreign || (!in.ours && !in.empty)) {
      out.refusal = path + " is not a Korvane journal";
    } else if (!in.empty && in.version < 1) {
      // Ours by its marker, yet of no version any Korvane wrote: damaged.
      out.refusal = path + " is a damaged Korvane journal (version " +
                    std::to_string(in.version) + ")";
    } else if (in.version > sqlite_journal_version) {
      out.refusal = path + " is a journal of a newer Korvane (version " +
                    std::to_string(in.version) + "; this one reads up to " +
                    std::to_string(sqlite_journal_version) + ")";
    } else if (in.empty && access == JournalAccess::read) {
      out.refusal = path + " is an empty journal";
    }
    if (!out.refusal.empty()) return refuse(db);
    if (!read_only) {
      // The schema first, in one transaction of its own: a file that turns
      // out not to take it is left as it was, its header too. Bringing a
      // large journal up to date rewrites most of it: that one start gets a
      // page cache the size of the work, given back once it is done.
      upgrading = !in.empty && in.version < sqlite_journal_version;
      if (upgrading) sqlite3_exec(db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
      if (in.version < sqlite_journal_version) migrate(db, in.empty ? 0 : in.version);
      exec(db, "PRAGMA journal_mode = WAL");
    } else if (in.version < sqlite_journal_version) {
      out.refusal = path + " is a journal of an older Korvane; it is brought up to date when "
                    "it may be written";
      return refuse(db);
    }
    exec(db, access == JournalAccess::bulk ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = FULL");
    exec(db, "PRAGMA foreign_keys = ON");
    // A checkpoint cuts the log back to 1 MB, so that a start after a killed
    // program, which reads the log again, stays quick.
    if (!read_only) exec(db, "PRAGMA journal_size_limit = 1048576");
  } catch (const RunError& e) {
    const bool foreign = sqlite3_errcode(db) == SQLITE_NOTADB;
    out.error_number = foreign ? 0 : e.number;
    // SQLite's words, as the failing call had them (a rollback since has
    // cleared them), may quote a damaged schema, line ends and all: the
    // refusal stays one line.
    std::string why = e.detail.substr(e.detail.find(": ") == std::string::npos ? 0 : e.detail.find(": ") + 2);
    for (char& c : why)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    out.refusal = foreign ? path + " is not a Korvane journal"
                          : path + ": the journal cannot be read (" + why + ")";
    return refuse(db);
  }
  auto journal =
      std::make_unique<SqliteJournal>(path, db, access != JournalAccess::bulk, hold);
  if (!read_only) {
    // The books are what the program suggests, filled once from the documents
    // an older journal holds. A fill that fails (a damaged page among the old
    // documents) is rolled back whole and tried again at the next open: the
    // journal, already brought up to date, is not refused for it.
    try {
      journal->fill_books_once();
    } catch (const RunError&) {
    }
    if (upgrading) {
      sqlite3_exec(db, "PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
      sqlite3_db_release_memory(db);
    }
  }
  out.journal = std::move(journal);
  return out;
}

}  // namespace korvane
