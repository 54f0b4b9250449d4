/*
 * Keeps a journal of numbered documents, their print runs, the customer and item books, payments
 * and statements in a PostgreSQL schema that several programs share, each over a connection of its
 * own. open() or init_server() first brings the schema to this version, and the other calls rely
 * on its tables. A number goes from the counter's row to an open entry; a run is begun on the
 * entry, fed bytes and ended, and its complete copies mark the entry issued and, at the first
 * issue, feed the books. The end of a run waits in pending_end_ until its transaction has
 * committed, and many of the writing calls first try to write it. held_ and checksums_ spare the
 * server questions, so they change only beside the statement they belong to. Program text is
 * CP437, server text UTF-8, and the long listings are read in pages by key.
 */
#include "platform/pg_journal.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <utility>

#include "console/cp437.h"
#include "base/errors.h"
#include "journal/customer_key.h"
#include "journal/journal_check.h"
#include "journal/books.h"
#include "journal/customer_identity.h"
#include "journal/journal_names.h"
#include "platform/path_text.h"

namespace korvane {

namespace {

// Version 2 keeps the sheet of a void number (whom it was for). Version 3
// keeps the checksum of each run's bytes, and a number whose print run began
// and that has no complete copy ends as 'spoilt': a program of version 2
// would read the word as an open number and give it again, so it is kept away.
// Version 4 gives each tax its place and its base. Version 5 adds the books;
// 6 keeps what is owed.
constexpr int schema_version = 6;
// Rows fetched at a time by the views, which stream.
constexpr int page_rows = 500;

// A void number's sheet as it ended, added by version 2.
constexpr const char* sheet_columns =
    "ALTER TABLE korvane.entry"
    " ADD COLUMN IF NOT EXISTS sheet_print_name text NOT NULL DEFAULT '',"
    " ADD COLUMN IF NOT EXISTS sheet_name text NOT NULL DEFAULT '',"
    " ADD COLUMN IF NOT EXISTS sheet_address text NOT NULL DEFAULT '',"
    " ADD COLUMN IF NOT EXISTS sheet_city text NOT NULL DEFAULT ''";

// A run's checksum of its bytes, added by version 3; none in a run before it.
constexpr const char* checksum_column =
    "ALTER TABLE korvane.run ADD COLUMN IF NOT EXISTS checksum bigint";

// Each tax's place in the setup and what it was reckoned on, added by version 4.
constexpr const char* tax_columns =
    "ALTER TABLE korvane.run_tax"
    " ADD COLUMN IF NOT EXISTS place text NOT NULL DEFAULT '',"
    " ADD COLUMN IF NOT EXISTS base_cents bigint NOT NULL DEFAULT 0,"
    " ADD COLUMN IF NOT EXISTS base_text text NOT NULL DEFAULT ''";

// The taxes written before version 4: the place from the name and the
// order, the base from the taxable sales less the discount's share.
constexpr const char* tax_places_of_old =
    "UPDATE korvane.run_tax t SET"
    " place = CASE WHEN t.name = 'City' AND t.position = 1 THEN 'city'"
    "  WHEN t.name = 'State' AND t.position <= 2 THEN 'state' ELSE 'third' END,"
    " base_cents = round(r.taxable_cents - r.taxable_cents *"
    "  coalesce(nullif(substring(r.discount_percent from '^-?[0-9.]+'), '')::numeric, 0) / 100)"
    " FROM korvane.run r WHERE r.id = t.run AND t.place = ''";

// Version 5: the customer book and the item list (journal/books.h). The
// keys compare byte by byte, so that a prefix is a range of the index.
constexpr const char* book_statements[] = {
    "CREATE TABLE IF NOT EXISTS korvane.book_entry ("
    " id bigserial PRIMARY KEY, kind integer NOT NULL, identity text NOT NULL,"
    " name text NOT NULL, address text NOT NULL, city text NOT NULL,"
    " price_cents bigint NOT NULL, price_text text NOT NULL, non_taxable boolean NOT NULL,"
    " uses bigint NOT NULL, last_used text NOT NULL, rank bigint NOT NULL,"
    " UNIQUE (kind, identity))",
    "CREATE INDEX IF NOT EXISTS book_entry_rank ON korvane.book_entry (kind, rank)",
    // The one index holds the whole row, so a range of keys is read from it
    // alone; an entry's keys are found by its name's keys.
    "CREATE TABLE IF NOT EXISTS korvane.book_key ("
    " kind integer NOT NULL, key text COLLATE \"C\" NOT NULL, rank bigint NOT NULL,"
    " entry bigint NOT NULL)",
    "CREATE INDEX IF NOT EXISTS book_key_find ON korvane.book_key (kind, key, rank, entry)",
    "CREATE TABLE IF NOT EXISTS korvane.book_document ("
    " customer bigint NOT NULL REFERENCES korvane.book_entry (id) ON DELETE CASCADE,"
    " entry bigint NOT NULL REFERENCES korvane.entry (id), PRIMARY KEY (customer, entry))",
};

// Version 6: payments, terms and statements' runs; each entry keeps what its
// payments add up to, each run its customer as customer_identity gives it.
constexpr const char* accounts_statements[] = {
    "ALTER TABLE korvane.entry ADD COLUMN IF NOT EXISTS paid_cents bigint NOT NULL DEFAULT 0",
    "ALTER TABLE korvane.run ADD COLUMN IF NOT EXISTS customer_id text NOT NULL DEFAULT ''",
    "CREATE INDEX IF NOT EXISTS run_customer ON korvane.run (customer_id)",
    "CREATE TABLE IF NOT EXISTS korvane.payment ("
    " id bigserial PRIMARY KEY,"
    " entry bigint NOT NULL REFERENCES korvane.entry (id), number double precision NOT NULL,"
    " credit_entry bigint REFERENCES korvane.entry (id), credit_number double precision,"
    " customer text NOT NULL, kind text NOT NULL, cents bigint NOT NULL,"
    " reverses bigint REFERENCES korvane.payment (id),"
    " date text NOT NULL, method text NOT NULL, reference text NOT NULL, reason text NOT NULL,"
    " station text NOT NULL, time text NOT NULL)",
    "CREATE INDEX IF NOT EXISTS payment_entry ON korvane.payment (entry)",
    "CREATE INDEX IF NOT EXISTS payment_credit ON korvane.payment (credit_entry)",
    "CREATE INDEX IF NOT EXISTS payment_customer ON korvane.payment (customer)",
    "CREATE INDEX IF NOT EXISTS payment_date ON korvane.payment (date)",
    "CREATE TABLE IF NOT EXISTS korvane.terms ("
    " id bigserial PRIMARY KEY, customer text NOT NULL, days integer NOT NULL,"
    " from_date text NOT NULL, time text NOT NULL)",
    "CREATE TABLE IF NOT EXISTS korvane.statement_run ("
    " id bigserial PRIMARY KEY, customer text NOT NULL, period_from text NOT NULL,"
    " period_to text NOT NULL, as_of text NOT NULL, started text NOT NULL,"
    " ended text NOT NULL DEFAULT '', outcome text NOT NULL DEFAULT 'open',"
    " printer_error integer NOT NULL DEFAULT 0, destination text NOT NULL,"
    " station text NOT NULL, byte_count bigint NOT NULL DEFAULT 0, bytes bytea)",
};

// The journal lives in a schema of its own, so that it can share a database.
// Times and dates are the programs' own local-time texts, numbers doubles
// (whole serial numbers exact), amounts cents beside the text printed.
constexpr const char* schema_statements[] = {
    "CREATE SCHEMA IF NOT EXISTS korvane",
    "CREATE TABLE IF NOT EXISTS korvane.meta (version integer NOT NULL)",
    // One row. highest_given: the last number given out (NULL: none yet).
    "CREATE TABLE IF NOT EXISTS korvane.counter ("
    " one boolean PRIMARY KEY DEFAULT true CHECK (one),"
    " next_number double precision NOT NULL,"
    " highest_given double precision,"
    " last_written double precision)",
    // kind 'number': a number's time on a sheet; 'reset': a Reset Serial No.
    // from `number` to `reset_to`. ended = '' while the number is on a sheet.
    "CREATE TABLE IF NOT EXISTS korvane.entry ("
    " id bigserial PRIMARY KEY,"
    " kind text NOT NULL DEFAULT 'number',"
    " number double precision NOT NULL,"
    " reset_to double precision NOT NULL DEFAULT 0,"
    " status text NOT NULL DEFAULT 'open',"
    " how_ended text NOT NULL DEFAULT '',"
    " in_sequence boolean NOT NULL DEFAULT true,"
    " station text NOT NULL,"
    " opened text NOT NULL DEFAULT '',"
    " ended text NOT NULL DEFAULT '',"
    " date text NOT NULL DEFAULT '',"
    " copies double precision NOT NULL DEFAULT 0,"
    " document_run bigint)",
    "CREATE INDEX IF NOT EXISTS entry_held ON korvane.entry (station) WHERE ended = ''",
    sheet_columns,
    "CREATE INDEX IF NOT EXISTS entry_number ON korvane.entry (number)",
    "CREATE INDEX IF NOT EXISTS entry_date ON korvane.entry (date)",
    "CREATE TABLE IF NOT EXISTS korvane.run ("
    " id bigserial PRIMARY KEY,"
    " entry bigint NOT NULL REFERENCES korvane.entry (id),"
    " station text NOT NULL,"
    " started text NOT NULL, ended text NOT NULL DEFAULT '',"
    " copies_asked double precision NOT NULL, copies_completed double precision NOT NULL DEFAULT 0,"
    " labels_only boolean NOT NULL, labels boolean NOT NULL DEFAULT false,"
    " reprint boolean NOT NULL, outcome text NOT NULL DEFAULT 'open',"
    " printer_error integer NOT NULL DEFAULT 0, destination text NOT NULL,"
    " byte_count bigint NOT NULL DEFAULT 0, pieces integer NOT NULL DEFAULT 0,"
    " doc_number double precision NOT NULL, doc_date text NOT NULL,"
    " screen_name text NOT NULL, print_name text NOT NULL,"
    " customer_name text NOT NULL, customer_address text NOT NULL, customer_city text NOT NULL,"
    " discount_percent text NOT NULL, discount_cents bigint NOT NULL, discount_text text NOT NULL,"
    " comment text NOT NULL, shipping_cents bigint NOT NULL, shipping_text text NOT NULL,"
    " taxable_cents bigint NOT NULL, taxable_text text NOT NULL,"
    " non_taxable_cents bigint NOT NULL, non_taxable_text text NOT NULL,"
    " subtotal_cents bigint NOT NULL, subtotal_text text NOT NULL,"
    " net_cents bigint NOT NULL, net_text text NOT NULL,"
    " total_cents bigint NOT NULL, total_text text NOT NULL)",
    "CREATE INDEX IF NOT EXISTS run_entry ON korvane.run (entry)",
    "CREATE TABLE IF NOT EXISTS korvane.run_item ("
    " run bigint NOT NULL REFERENCES korvane.run (id), position integer NOT NULL,"
    " quantity text NOT NULL, quantity_given boolean NOT NULL, description text NOT NULL,"
    " unit_cents bigint NOT NULL, unit_text text NOT NULL, non_taxable boolean NOT NULL,"
    " extension_cents bigint NOT NULL, extension_text text NOT NULL,"
    " PRIMARY KEY (run, position))",
    "CREATE TABLE IF NOT EXISTS korvane.run_tax ("
    " run bigint NOT NULL REFERENCES korvane.run (id), position integer NOT NULL,"
    " name text NOT NULL, rate text NOT NULL, cents bigint NOT NULL, amount_text text NOT NULL,"
    " PRIMARY KEY (run, position))",
    tax_columns,
    "CREATE TABLE IF NOT EXISTS korvane.run_bytes ("
    " run bigint NOT NULL REFERENCES korvane.run (id), piece integer NOT NULL,"
    " bytes bytea NOT NULL, PRIMARY KEY (run, piece))",
    "CREATE TABLE IF NOT EXISTS korvane.repair ("
    " id bigserial PRIMARY KEY, station text NOT NULL, found double precision NOT NULL,"
    " expected double precision NOT NULL, time text NOT NULL)",
    checksum_column,
};

// Seventeen significant digits bring a double back exactly: 0.1 goes as 0.10000000000000001 and is
// read as the same value, while a whole 1234 stays "1234". Fewer digits could make a number miss
// its own row, as entries are found by equality on the number.
std::string number_text(double n) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", n);
  return text;
}

std::string number_text(SerialNumber n) {
  return number_text(n.value());
}

// NULL reads as 0 here, so a caller for which the two differ looks at the optional first, as
// highest_given() does.
double double_of(const std::optional<std::string>& text) {
  return text ? std::strtod(text->c_str(), nullptr) : 0.0;
}

// NULL reads as 0, which serves as "none" for ids, since the tables' bigserial ids start at 1. A
// column where 0 is a value of its own, such as a run's checksum, is tested for NULL before this
// is called.
std::int64_t int_of(const std::optional<std::string>& text) {
  return text ? std::strtoll(text->c_str(), nullptr, 10) : 0;
}

// The server writes a boolean in text form as "t" or "f"; NULL counts as false.
bool bool_of(const std::optional<std::string>& text) {
  return text && *text == "t";
}

// Gives a reference, not a copy: into the row itself, or to one shared empty text for NULL. It
// holds only as long as the row does, so a value needed after the rows are gone must be copied.
const std::string& text_of(const std::optional<std::string>& text) {
  static const std::string none;
  return text ? *text : none;
}

// Names, descriptions and printed texts pass through here on the way out and through from_server
// on the way back. A column written with this conversion must be read with the other one, or
// letters beyond ASCII change.
std::string to_server(std::string_view cp437) { return cp437_text_to_utf8(cp437); }

std::string from_server(std::string_view utf8) { return utf8_text_to_cp437(utf8); }

// NULL becomes an empty text, so the result alone does not tell a missing value from an empty one.
std::string from_server(const std::optional<std::string>& text) {
  return from_server(std::string_view(text_of(text)));
}

// A text[] parameter: {"a","b"}, every element quoted.
std::string text_array(const std::vector<std::string>& texts) {
  // No elements give {}, which unnest turns into no rows, so a document without lines or taxes
  // needs no case of its own. The quotes keep an empty element, a comma or the word NULL inside a
  // text from being read as array syntax.
  std::string out = "{";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += ',';
    out += '"';
    for (const char ch : texts[i]) {
      // A description such as 3" pipe goes out as "3\" pipe". Without the backslash the quote
      // would end the element early, and the array would be refused or its later elements shifted
      // against the other columns.
      if (ch == '"' || ch == '\\') out += '\\';
      out += ch;
    }
    out += '"';
  }
  return out + "}";
}

// For numbers and the letters t and f only, as nothing is quoted: 100 and 250 give {100,250}. A
// value holding a comma or a brace would break the array apart; such texts belong in text_array.
std::string plain_array(const std::vector<std::string>& values) {
  std::string out = "{";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + values[i];
  return out + "}";
}

// Local time as year, month, day, the letter T and the time to the second, in fixed widths, so
// that comparing two as text compares them in time. The first ten characters are the date, which
// statements cut off with substr(..., 1, 10).
std::string now_text() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// Keeps "not given" apart from an empty text: the first ends as NULL and switches a filter's test
// off, the second is a value to compare with.
std::optional<PgParam> maybe_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return PgParam(*text);
}

// A PgParam made without a value is bound as NULL.
PgParam or_null(const std::optional<PgParam>& p) {
  return p ? *p : PgParam();
}

// The filter's parameters, $2 to $10, as every view's statement takes them;
// a customer is found by the journal's one rule (journal/customer_key), the
// server's own idea of case left out.
std::vector<PgParam> filter_params(const JournalFilter& f) {
  // Narrowing by status is done through $7; where no status is selected it is bound as NULL and
  // the test passes each entry.
  const std::optional<EntryStatus> status = selected_status(f.status);
  // This flag lets the rows of kind 'reset' through and shuts out nothing else. They appear when
  // resets are asked for by themselves, or in the list of every status when with_resets is set.
  const bool resets = f.status == JournalFilter::Status::reset ||
                      (f.status == JournalFilter::Status::all && f.with_resets);
  // The place in this list decides the parameter's number: the first is $2, because list_entries
  // puts the id its page starts after in front as $1. A new condition goes at the end, with its
  // number in filter_clause. The customer is folded here and the columns are folded on the server
  // by the same pairs of letters, so both sides of the search agree.
  return {or_null(maybe_text(f.from)),
          or_null(maybe_text(f.to)),
          f.number_from ? PgParam(number_text(*f.number_from)) : PgParam(),
          f.number_to ? PgParam(number_text(*f.number_to)) : PgParam(),
          f.customer ? PgParam(to_server(customer_fold(*f.customer))) : PgParam(),
          status ? PgParam(std::string(status_name(*status))) : PgParam(),
          PgParam(resets ? "t" : "f"),
          PgParam(to_server(customer_fold_pairs().from)),
          PgParam(to_server(customer_fold_pairs().to))};
}

// Needs the entry as e and its document's run as r, joined with LEFT JOIN, since an entry without
// a document has no run and is then searched by its sheet. The line feeds between name, address
// and city keep a search from matching across two fields: with the name ANN and the address LEE
// ST, NLEE finds nothing. Each test whose parameter is NULL passes.
constexpr const char* filter_clause =
    " AND ($2::text IS NULL OR e.date >= $2) AND ($3::text IS NULL OR e.date <= $3)"
    " AND ($4::float8 IS NULL OR e.number >= $4) AND ($5::float8 IS NULL OR e.number <= $5)"
    " AND ($6::text IS NULL OR strpos(translate(coalesce(r.customer_name, e.sheet_name) ||"
    "  E'\\n' || coalesce(r.customer_address, e.sheet_address) || E'\\n' ||"
    "  coalesce(r.customer_city, e.sheet_city), $9::text, $10::text), $6) > 0)"
    " AND ($7::text IS NULL OR e.status = $7) AND (e.kind = 'number' OR $8::boolean)";

// The number after `n` (an SQL expression), as the program's own numbers
// advance: by one, whole numbers exact, any other value kept in single precision.
std::string advanced(const std::string& n) {
  // The text of `n` is put in five times with no parentheses around it, so it must be a plain
  // column or a cast parameter. 41 gives 42. 1.5 gives 2.5 by the other branch, and 0.1 gives 1.1
  // rounded to single precision. 9007199254740992 is 2 to the power 53, up to which a double holds
  // each whole number.
  return " CASE WHEN " + n + " + 1 = trunc(" + n + " + 1) AND abs(" + n +
         " + 1) <= 9007199254740992 THEN " + n + " + 1 ELSE ((" + n +
         " + 1)::real)::double precision END";
}

// What a run's complete copies do to its entry, for a run that ended and
// for one found open alike: issued, the copies counted, and while the entry
// is not ended the run's document is its own. `counted` gives one row per
// entry: run, entry, doc_date, copies (at least 1).
constexpr const char* issue_counted =
    "UPDATE korvane.entry e SET status = 'issued', copies = e.copies + c.copies,"
    " document_run = CASE WHEN e.ended = '' THEN c.run ELSE e.document_run END,"
    " date = CASE WHEN e.ended = '' THEN c.doc_date ELSE e.date END"
    " FROM counted c WHERE e.id = c.entry"
    // The subquery reads the entry as it was before this statement.
    " RETURNING e.id AS entry, c.run,"
    " (SELECT s.status FROM korvane.entry s WHERE s.id = e.id) AS before";

// A number's end, for Clear Sheet and the like and for a reset alike ($1 the
// entry, $2 how it ended, $3 when, $4 to $7 its sheet). A void number keeps
// the sheet, so that the list says whom it was for. A number of which a print
// run began is spent even without a copy: spoilt, it takes the document its
// last run began to print.
constexpr const char* end_entry =
    "WITH last AS (SELECT id, doc_date FROM korvane.run"
    "  WHERE entry = $1::bigint AND NOT labels_only ORDER BY id DESC LIMIT 1)"
    " UPDATE korvane.entry e SET how_ended = $2, ended = $3,"
    " document_run = CASE WHEN status = 'open' THEN (SELECT id FROM last)"
    "  ELSE document_run END,"
    " date = CASE WHEN status = 'open' THEN coalesce((SELECT doc_date FROM last), date)"
    "  ELSE date END,"
    " sheet_print_name = CASE WHEN status = 'open' THEN $4 ELSE '' END,"
    " sheet_name = CASE WHEN status = 'open' THEN $5 ELSE '' END,"
    " sheet_address = CASE WHEN status = 'open' THEN $6 ELSE '' END,"
    " sheet_city = CASE WHEN status = 'open' THEN $7 ELSE '' END,"
    " status = CASE WHEN status <> 'open' THEN status"
    "  WHEN EXISTS (SELECT 1 FROM last) THEN 'spoilt' ELSE 'void' END"
    " WHERE id = $1::bigint AND ended = ''";

// entry_of reads these by position, and list_entries and entries_of take position 11 as the
// document's run, so a new column goes at the end, after paid_cents at 16. The table must be
// called e in the statement, and the space at the end separates the list from the FROM that
// follows.
#define KORVANE_ENTRY_COLUMNS                                                            \
  "e.id, e.kind, e.number, e.reset_to, e.status, e.how_ended, e.in_sequence, e.opened, " \
  "e.ended, e.date, e.copies, e.document_run, e.sheet_print_name, e.sheet_name, "   \
  "e.sheet_address, e.sheet_city, e.paid_cents "

}  // namespace

// The name under which this program's entries and runs are kept: host, real path of the folder,
// and the identity if there is one, as in till2:/srv/shop#ab12. Finding the number held and the
// runs left open depends on it, so a changed form would leave those rows without an owner.
std::string station_of(const std::string& working_folder, const std::string& identity) {
  char host[256] = {};
  // The buffer starts as zeros and its last byte is never offered, so a host name that was cut
  // still ends in a zero. A failed call gives an empty host, and the station then begins with the
  // colon.
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  std::string station = std::string(host) + ":" + real_path(working_folder);
  if (!identity.empty()) station += "#" + identity;
  return station;
}

// Nothing is connected here; the address goes to the connection and the lock is set up as a
// callback. Without an identity there is no lock, and earlier_station_ stays empty, so open() has
// no rows to take over.
PgJournal::PgJournal(std::string conninfo, std::string station, std::string identity)
    : c_(std::move(conninfo)), station_(std::move(station)) {
  if (identity.empty()) return;
  const std::string suffix = "#" + identity;
  // The station as it was named before the folder had an identity, which open() looks for in the
  // tables. A station that does not end in this identity has no such earlier name, and nothing is
  // taken over for it.
  if (station_.ends_with(suffix)) earlier_station_ = station_.substr(0, station_.size() - suffix.size());
  // Held by the connection, so it goes with a program however it ends, and
  // taken again on each new connection; the key is the identity's first 64 bits.
  const std::string key = std::to_string(
      static_cast<std::int64_t>(std::strtoull(identity.substr(0, 16).c_str(), nullptr, 16)));
  // The key is read as sixteen hexadecimal digits without a sign and cast, because the server's
  // bigint has one: sixteen times f becomes -1. The callback uses `this`, which holds because the
  // connection is a member of the journal and does not outlive it.
  c_.set_on_connect([this, key] {
    const auto rows = c_.run("SELECT pg_try_advisory_lock($1::bigint)", {key});
    // The try form answers at once instead of waiting for the other program to leave. Throwing
    // from the callback makes the connection drop, so no statement runs on a connection that did
    // not get the lock.
    if (rows.empty() || !bool_of(rows[0][0]))
      throw RunError{err::journal_server,
                     c_.server_name() + ": another Korvane with the identity of this working "
                                        "folder is connected (a copy of the folder? remove "
                                        ".korvane.id in the copy to give it one of its own)"};
  });
}

std::string PgJournal::name() const {
  return "the journal server " + c_.server_name();
}

namespace {

// The version the server's journal is of; none where it holds no journal.
std::optional<int> stored_version(PgConnection& c) {
  // The catalog is asked first because reading a table that does not exist is an error, and inside
  // a transaction, where init_server calls this, an error would spoil the statements after it too.
  if (c.run("SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = 'korvane' AND "
            "tablename = 'meta'")
          .empty())
    return std::nullopt;
  // An aggregate over no rows still gives one row, holding NULL, so rows[0] is there to be read. A
  // meta table without a version counts as no journal.
  const auto rows = c.run("SELECT max(version) FROM korvane.meta");
  if (!rows[0][0]) return std::nullopt;
  return std::atoi(rows[0][0]->c_str());
}

// Two programs making or upgrading the schema at once wait for each other.
constexpr const char* schema_lock = "SELECT pg_advisory_xact_lock(7262031)";

}  // namespace

// Brings a journal of an older version up to this one's, every row kept;
// refuses one of a newer version. Within the caller's transaction, which
// holds the schema's lock: the first program of this version does it, the
// others wait for it at the lock and find it done.
void PgJournal::upgrade_from(int version) {
  // Refused before the first change, so that a program which does not know the newer columns and
  // words neither reads nor alters them.
  if (version > schema_version)
    throw RunError{err::journal_server,
                   c_.server_name() + " holds a journal of a newer Korvane (version " +
                       std::to_string(version) + "; this one knows up to " +
                       std::to_string(schema_version) + ")"};
  // Also reached with 0, which open() passes when the version seen at first is no longer found
  // under the lock.
  if (version < 1)
    throw RunError{err::journal_server, c_.server_name() +
                                            " holds a Korvane journal of an unknown version (" +
                                            std::to_string(version) + ")"};
  // Another program did the upgrade while this one waited for the lock; the caller still commits,
  // which gives the lock back.
  if (version == schema_version) return;
  // Each step is guarded by the version that brought it in, and they run from old to new: a
  // journal of version 1 goes through all of them, one of version 4 starts at the books. Later
  // steps count on the columns of earlier ones.
  if (version < 2) c_.run(sheet_columns);
  if (version < 4) {
    c_.run(tax_columns);
    // Needs the columns just added, and touches only rows whose place is still empty. With taxable
    // sales of 10000 cents and a discount of 10 the base becomes 10000 - 10000 * 10 / 100 = 9000.
    // A discount text that does not begin with a number counts as 0.
    c_.run(tax_places_of_old);
  }
  if (version < 5) {
    for (const char* statement : book_statements) c_.run(statement);
    // Reads whole documents through document_of, which selects the place and base columns of
    // run_tax, so it has to come after the step for version 4 and after the book tables are made.
    fill_books();
  }
  if (version < 6) add_accounts();
  // The runs' checksum belongs to version 3; a journal of version 3 to 5 made
  // before it was kept gains it here as well.
  c_.run(checksum_column);
  // Comes last and in the same transaction as the steps: if one of them fails, the old version
  // stands with the old tables, and the next open() starts over.
  c_.run("UPDATE korvane.meta SET version = $1::integer", {std::to_string(schema_version)});
}

// Never makes a journal, it only upgrades one or takes over rows. An address that leads to the
// wrong server therefore ends in an error rather than in a new, empty journal there.
void PgJournal::open() {
  c_.connect();
  const std::optional<int> version = stored_version(c_);
  if (!version)
    throw RunError{err::journal_server, c_.server_name() +
                                            " holds no Korvane journal (korvane journal "
                                            "--init-server makes one)"};
  // The first look takes no lock, so a program that finds its own version goes on without waiting.
  // Otherwise the version is read again under the lock, because another program may have finished
  // the upgrade in between.
  if (*version != schema_version) {
    PgConnection::Transaction t(c_);
    c_.run(schema_lock);
    upgrade_from(stored_version(c_).value_or(0));
    t.commit();
  }
  // A program whose folder had no identity yet was known by its machine and
  // folder alone: the number it held and a run it left open are its own still.
  if (!earlier_station_.empty()) {
    // Only what is unfinished moves to the new station name: numbers not ended and runs still
    // open. Finished rows keep the name they were written under. Both updates commit together, so
    // a number is not taken over without its open run.
    PgConnection::Transaction t(c_);
    c_.run("UPDATE korvane.entry SET station = $2 WHERE station = $1 AND kind = 'number'"
           " AND ended = ''",
           {earlier_station_, station_});
    c_.run("UPDATE korvane.run SET station = $2 WHERE station = $1 AND outcome = 'open'",
           {earlier_station_, station_});
    t.commit();
  }
}

// True when the counter was made by this call, false when one was there; `start` is then ignored
// and the numbering goes on. Running it again on a working journal therefore does not move the
// counter.
bool PgJournal::init_server(SerialNumber start) {
  PgConnection::Transaction t(c_);
  // Taken before the first look, so that of two programs starting at once the second sees the
  // finished journal. The server gives the lock back when the transaction ends, whether it commits
  // or not.
  c_.run(schema_lock);
  // A journal there already is brought up to this version, never made over.
  if (const std::optional<int> version = stored_version(c_)) {
    upgrade_from(*version);
  } else {
    // The order of the lists matters, since a table must exist before another refers to it: entry
    // before run, run before its items, taxes and bytes. The books and accounts follow because
    // they refer to entry or add columns to entry and run.
    for (const char* statement : schema_statements) c_.run(statement);
    for (const char* statement : book_statements) c_.run(statement);
    add_accounts();
    c_.run("INSERT INTO korvane.meta (version) VALUES ($1::integer)",
           {std::to_string(schema_version)});
  }
  // The table's key is a column that can only be true, so a second row collides and is skipped,
  // and RETURNING then gives no row. highest_given stays NULL until a first number is taken.
  const bool made = !c_.run("INSERT INTO korvane.counter (next_number) VALUES ($1::float8) "
                            "ON CONFLICT DO NOTHING RETURNING next_number",
                            {number_text(start)})
                         .empty();
  t.commit();
  return made;
}

// Runs in the caller's transaction, from init_server or from an upgrade. On a new journal there
// are no runs yet and the loop does nothing.
void PgJournal::add_accounts() {
  for (const char* statement : accounts_statements) c_.run(statement);
  // The customers of the runs already there, as this program tells them.
  for (const auto& row :
       c_.run("SELECT DISTINCT customer_name FROM korvane.run WHERE customer_id = ''"))
    c_.run("UPDATE korvane.run SET customer_id = $2 WHERE customer_name = $1 AND customer_id = ''",
           {text_of(row[0]), to_server(customer_identity(from_server(row[0])))});
}

// Gives the station the number it already holds, if there is one, so that a program started again
// does not use up a second. Otherwise it takes the counter's number and opens an entry for it. If
// the pending end of a run cannot be written, it throws before the counter is touched.
SerialNumber PgJournal::take_next_number() {
  write_pending_end();
  // The counter's row is locked from the take to its commit, so the takes of
  // all programs follow one another: that commit does not wait for the disk.
  // The entry's opening, a commit of its own that does wait, makes the take
  // durable with it (the log is written in order), and the waits of several
  // programs are one write of the log. A server that fails between the two
  // has either both or neither; the program uses the number only once the
  // second has returned.
  std::vector<PgRow> rows;
  {
    PgConnection::Transaction t(c_);
    // LOCAL limits this to the one transaction; the statements after it wait for the disk as
    // usual.
    c_.run("SET LOCAL synchronous_commit TO off");
    // One statement looks, takes and opens. With next_number at 42 the update gives highest_given
    // 42 and next_number 43, since both right-hand sides read the row as it was, and the new entry
    // gets 42. If `mine` finds an entry, the update matches nothing, `opened` stays empty, and the
    // counter does not move.
    rows = c_.run(
        "WITH mine AS ("
        "  SELECT id, number FROM korvane.entry"
        "  WHERE station = $1 AND kind = 'number' AND ended = '' AND in_sequence"
        "  ORDER BY id LIMIT 1),"
        " taken AS ("
        "  UPDATE korvane.counter SET highest_given = next_number, next_number = " +
            advanced("next_number") +
            "  WHERE NOT EXISTS (SELECT 1 FROM mine) RETURNING highest_given),"
        " opened AS ("
        "  INSERT INTO korvane.entry (number, station) SELECT highest_given, $1 FROM taken"
        "  RETURNING id, number)"
        " SELECT id, number FROM mine UNION ALL SELECT id, number FROM opened",
        {station_});
    // No row means that the station held no number and the counter's row is absent too. The throw
    // leaves the transaction without its commit, which rolls it back.
    if (rows.empty())
      throw RunError{err::journal_server, c_.server_name() + ": the counter is missing"};
    t.commit();
  }
  const std::string time = now_text();
  // Fills only what is still empty, so a number taken up again after a restart keeps the time and
  // the date it was first opened with.
  c_.run("UPDATE korvane.entry SET opened = CASE WHEN opened = '' THEN $2 ELSE opened END,"
         " date = CASE WHEN date = '' THEN substr($2, 1, 10) ELSE date END WHERE id = $1::bigint",
         {text_of(rows[0][0]), time});
  const SerialNumber number(double_of(rows[0][1]));
  // Lets open_number answer without a statement when it is asked for this number at this same
  // second. For a number taken up again the row may hold an earlier time; the one kept here only
  // says that nothing is left to write.
  held_ = Held{number, int_of(rows[0][0]), time};
  return number;
}

// Moves the counter to `next` and takes that number for this station in the same step. The number
// it held before ends as reset, with the sheet given, and a row of kind 'reset' records the jump.
SerialNumber PgJournal::set_counter(SerialNumber next, std::string_view time,
                                     const SheetCustomer& sheet) {
  write_pending_end();
  // The look, the end of the number held, the jump and the take of `next`
  // are one transaction, the counter's row locked throughout: a reset of
  // another program's either comes first, and this one is then refused, or
  // after, and is refused itself. No program is shown a number it did not set.
  PgConnection::Transaction t(c_);
  // FOR UPDATE makes other takes and resets wait from here to the commit, so the highest number
  // compared below cannot grow in the meantime.
  const auto counter =
      c_.run("SELECT next_number, highest_given FROM korvane.counter FOR UPDATE");
  if (counter.empty()) throw RunError{err::journal_server, c_.server_name() + ": the counter is missing"};
  // With no number given yet, the one before the next stands in: a counter at 100 that gave
  // nothing is recorded as a jump from 99, so the numbers from 100 on count as passed over.
  const double from = counter[0][1] ? double_of(counter[0][1]) : double_of(counter[0][0]) - 1;
  // Written as "not greater" so that a value which compares with nothing is refused as well. The
  // test is left out until a first number has been given; until then the counter may also be set
  // lower.
  if (counter[0][1] && !(next.value() > from))
    throw RunError{err::illegal_function_call, "at or below the highest number given out"};
  // The jump is recorded from the highest number given, so that every number
  // the counter passes over is accounted for.
  const std::string when(time);
  // Entries out of sequence are left alone, since those stand for loaded documents and not for a
  // number taken from the counter.
  for (const auto& held : c_.run("SELECT id FROM korvane.entry WHERE station = $1 AND"
                                 " kind = 'number' AND ended = '' AND in_sequence",
                                 {station_}))
    c_.run(end_entry, {text_of(held[0]), std::string(end_name(NumberEnd::reset)), when,
                       to_server(sheet.print_name), to_server(sheet.name),
                       to_server(sheet.address), to_server(sheet.city)});
  // The row is opened and ended at the same moment. An empty end would mark it as still on a
  // sheet.
  c_.run("INSERT INTO korvane.entry (kind, number, reset_to, status, station, opened, ended, date)"
         " VALUES ('reset', $1::float8, $2::float8, 'skipped', $3, $4, $4, substr($4, 1, 10))",
         {number_text(from), number_text(next), station_, when});
  // `next` becomes the highest number given because this program takes it just below: after a
  // reset to 200 the counter holds 200 as given and 201 as the next for whoever asks.
  c_.run("UPDATE korvane.counter SET highest_given = $1::float8, next_number = " +
             advanced("$1::float8"),
         {number_text(next)});
  const auto rows = c_.run("INSERT INTO korvane.entry (number, station, opened, date)"
                           " VALUES ($1::float8, $2, $3, substr($3, 1, 10)) RETURNING id",
                           {number_text(next), station_, when});
  t.commit();
  // Set only after the commit, so a reset that failed leaves the number held before in place.
  held_ = Held{next, int_of(rows.at(0)[0]), std::string(time)};
  return next;
}

// Nothing both when no number has been given and when the counter has no row; unlike next_number()
// it does not throw for a missing row.
std::optional<SerialNumber> PgJournal::highest_given() {
  const auto rows = c_.run("SELECT highest_given FROM korvane.counter");
  if (rows.empty() || !rows[0][0]) return std::nullopt;
  return SerialNumber(double_of(rows[0][0]));
}

// Only a look: nothing is reserved, and another program may take this number before the caller
// does. take_next_number() is what makes it the caller's own.
SerialNumber PgJournal::next_number() {
  const auto rows = c_.run("SELECT next_number FROM korvane.counter");
  if (rows.empty()) throw RunError{err::journal_server, c_.server_name() + ": the counter is missing"};
  return SerialNumber(double_of(rows[0][0]));
}

std::optional<SerialNumber> PgJournal::last_number_written() {
  const auto rows = c_.run("SELECT last_written FROM korvane.counter");
  if (rows.empty() || !rows[0][0]) return std::nullopt;
  return SerialNumber(double_of(rows[0][0]));
}

// One value for the whole journal, not one per station: the program that writes last decides what
// last_number_written() gives to the others.
void PgJournal::note_number_written(SerialNumber number) {
  c_.run("UPDATE korvane.counter SET last_written = $1::float8", {number_text(number)});
}

// Closes what this station left open and gives the number of runs closed. begin_run does the same
// on its own before a new run.
int PgJournal::close_interrupted_runs(std::string_view time) {
  return close_open_runs(time);
}

int PgJournal::close_open_runs(std::string_view time) {
  // The copies a run completed before it was cut short count for its entry,
  // as at its end; the document is that of the entry's last such run.
  PgConnection::Transaction t(c_);
  // One statement closes the runs and adds their copies to the entries. Two open runs of one entry
  // with 1 and 2 complete copies add 3, and the later run gives the document. A run without a
  // complete copy is closed but leaves its entry as it was. The first row is read as the count of
  // runs, the others as entry, run and the status before.
  const auto rows = c_.run(
      "WITH p AS (UPDATE korvane.run SET outcome = 'interrupted', ended = $2"
      "  WHERE outcome = 'open' AND station = $1"
      "  RETURNING id, entry, copies_completed, doc_date),"
      " counted AS (SELECT DISTINCT ON (entry) id AS run, entry, doc_date,"
      "  sum(copies_completed) OVER (PARTITION BY entry) AS copies"
      "  FROM p WHERE copies_completed >= 1 ORDER BY entry, id DESC),"
      " issued AS (" + std::string(issue_counted) + ")"
      " SELECT count(*)::text, NULL, NULL FROM p"
      " UNION ALL SELECT entry::text, run::text, before FROM issued",
      {station_, std::string(time)});
  // Starts at 1 to step over the row with the count. Only an entry that was not issued before goes
  // to the books, so a reprint does not count as another use of the customer and the items.
  for (std::size_t i = 1; i < rows.size(); ++i)
    if (text_of(rows[i][2]) != "issued")
      store_issue(text_of(rows[i][0]), text_of(rows[i][1]), time);
  t.commit();
  return static_cast<int>(int_of(rows.at(0)[0]));
}

// Gives the station's newest entry for the number that has not ended, or makes one. Asking again
// gives the same entry, and its opening time and date are filled in only where they are empty.
EntryId PgJournal::open_number(SerialNumber number, std::string_view time) {
  write_pending_end();
  // The number just taken, opened at this second already: nothing to write.
  if (held_ && held_->number == number && held_->opened == time) return held_->entry;
  const auto rows = c_.run(
      "WITH found AS ("
      "  UPDATE korvane.entry SET"
      "   opened = CASE WHEN opened = '' THEN $3 ELSE opened END,"
      "   date = CASE WHEN date = '' THEN substr($3, 1, 10) ELSE date END"
      "  WHERE id = (SELECT id FROM korvane.entry WHERE kind = 'number' AND station = $1"
      "   AND number = $2::float8 AND ended = '' ORDER BY id DESC LIMIT 1) RETURNING id),"
      " made AS ("
      "  INSERT INTO korvane.entry (number, station, opened, date)"
      "  SELECT $2::float8, $1, $3, substr($3, 1, 10) WHERE NOT EXISTS (SELECT 1 FROM found)"
      "  RETURNING id)"
      " SELECT id FROM found UNION ALL SELECT id FROM made",
      {station_, number_text(number), std::string(time)});
  return int_of(rows.at(0)[0]);
}

// Takes the newest entry of the number whichever station made it, ended or not, so a document
// printed again joins the history it has. A number the journal does not know gets an entry marked
// out of sequence, which keeps take_next_number and set_counter from taking it for the number
// held.
EntryId PgJournal::entry_for_loaded(SerialNumber number, std::string_view time) {
  write_pending_end();
  const auto rows = c_.run(
      "WITH latest AS (SELECT id FROM korvane.entry WHERE kind = 'number' AND number = $2::float8"
      "  ORDER BY id DESC LIMIT 1),"
      " made AS ("
      "  INSERT INTO korvane.entry (number, station, in_sequence, opened, date)"
      "  SELECT $2::float8, $1, false, $3, substr($3, 1, 10) WHERE NOT EXISTS (SELECT 1 FROM latest)"
      "  RETURNING id)"
      " SELECT id FROM latest UNION ALL SELECT id FROM made",
      {station_, number_text(number), std::string(time)});
  return int_of(rows.at(0)[0]);
}

// Closing the open runs has to come before the insert, because the insert looks at the entry's
// status: if a run that was cut short had completed a copy, its entry becomes issued, and the new
// run is then marked as a reprint even when the caller did not ask for one.
RunId PgJournal::begin_run(EntryId entry, const JournalDocument& d, const RunStart& start) {
  write_pending_end();
  // A station prints one run at a time: a run of its own still open is one
  // whose end was lost with the connection.
  close_open_runs(start.time);
  // One array per column, all filled in the same loop so that they have the same length. unnest
  // sets them side by side again as rows, and WITH ORDINALITY numbers the rows from 1, which
  // becomes the position. The statement's text thus stays the same for any number of lines.
  std::vector<std::string> quantity, given, description, unit_cents, unit_text, non_taxable,
      extension_cents, extension_text;
  for (const auto& item : d.items) {
    quantity.push_back(to_server(item.quantity));
    given.push_back(item.quantity_given ? "t" : "f");
    description.push_back(to_server(item.description));
    unit_cents.push_back(std::to_string(item.unit_price.cents));
    unit_text.push_back(to_server(item.unit_price.text));
    non_taxable.push_back(item.non_taxable ? "t" : "f");
    extension_cents.push_back(std::to_string(item.extension.cents));
    extension_text.push_back(to_server(item.extension.text));
  }
  // These are bound as $38 to $41 and $43 to $45, with the reprint flag between them at $42 and
  // the customer's identity last at $46. The list of values below must keep that order, as nothing
  // but the position ties a value to its column.
  std::vector<std::string> tax_name, tax_rate, tax_cents, tax_text, tax_place, tax_base_cents,
      tax_base_text;
  for (const auto& tax : d.taxes) {
    tax_place.emplace_back(place_name(tax.place));
    tax_base_cents.push_back(std::to_string(tax.base.cents));
    tax_base_text.push_back(to_server(tax.base.text));
    tax_name.push_back(to_server(tax.name));
    tax_rate.push_back(to_server(tax.rate));
    tax_cents.push_back(std::to_string(tax.amount.cents));
    tax_text.push_back(to_server(tax.amount.text));
  }
  // Amounts go out as whole cents beside the text that was printed, so that sums are exact and the
  // document can still be shown as it was.
  auto cents = [](const PrintedAmount& a) { return std::to_string(a.cents); };
  // The run, its item lines and its taxes in one statement: one commit, one
  // round trip.
  const auto rows = c_.run(
      "WITH r AS ("
      "  INSERT INTO korvane.run (entry, station, started, copies_asked, labels_only, destination,"
      "   reprint, doc_number, doc_date, screen_name, print_name, customer_name, customer_address,"
      "   customer_city, discount_percent, discount_cents, discount_text, comment, shipping_cents,"
      "   shipping_text, taxable_cents, taxable_text, non_taxable_cents, non_taxable_text,"
      "   subtotal_cents, subtotal_text, net_cents, net_text, total_cents, total_text,"
      "   customer_id)"
      "  SELECT $1::bigint, $2, $3, $4::float8, $5::boolean, $6,"
      "   $42::boolean OR"
      "   coalesce((SELECT status = 'issued' FROM korvane.entry WHERE id = $1::bigint), false),"
      "   $7::float8, $8, $9, $10, $11, $12, $13, $14, $15::bigint, $16, $17, $18::bigint, $19,"
      "   $20::bigint, $21, $22::bigint, $23, $24::bigint, $25, $26::bigint, $27, $28::bigint, $29,"
      "   $46"
      "  RETURNING id),"
      " i AS ("
      "  INSERT INTO korvane.run_item (run, position, quantity, quantity_given, description,"
      "   unit_cents, unit_text, non_taxable, extension_cents, extension_text)"
      "  SELECT r.id, u.ord, u.q, u.g, u.d, u.uc, u.ut, u.nt, u.ec, u.et FROM r,"
      "   unnest($30::text[], $31::boolean[], $32::text[], $33::bigint[], $34::text[],"
      "    $35::boolean[], $36::bigint[], $37::text[])"
      "   WITH ORDINALITY AS u(q, g, d, uc, ut, nt, ec, et, ord)),"
      " t AS ("
      "  INSERT INTO korvane.run_tax (run, position, name, rate, cents, amount_text, place,"
      "   base_cents, base_text)"
      "  SELECT r.id, u.ord, u.n, u.ra, u.c, u.a, u.p, u.bc, u.bt FROM r,"
      "   unnest($38::text[], $39::text[], $40::bigint[], $41::text[], $43::text[],"
      "    $44::bigint[], $45::text[])"
      "   WITH ORDINALITY AS u(n, ra, c, a, p, bc, bt, ord))"
      " SELECT id FROM r",
      std::vector<PgParam>{std::to_string(entry),
                           station_,
                           start.time,
                           number_text(start.copies_asked),
                           start.labels_only ? "t" : "f",
                           to_server(start.destination),
                           number_text(d.number),
                           d.date,
                           to_server(d.screen_name),
                           to_server(d.print_name),
                           to_server(d.customer_name),
                           to_server(d.customer_address),
                           to_server(d.customer_city),
                           to_server(d.discount_percent),
                           cents(d.discount_amount),
                           to_server(d.discount_amount.text),
                           to_server(d.comment),
                           cents(d.shipping),
                           to_server(d.shipping.text),
                           cents(d.taxable_sales),
                           to_server(d.taxable_sales.text),
                           cents(d.non_taxable_sales),
                           to_server(d.non_taxable_sales.text),
                           cents(d.subtotal),
                           to_server(d.subtotal.text),
                           cents(d.net_price),
                           to_server(d.net_price.text),
                           cents(d.total),
                           to_server(d.total.text),
                           text_array(quantity),
                           plain_array(given),
                           text_array(description),
                           plain_array(unit_cents),
                           text_array(unit_text),
                           plain_array(non_taxable),
                           plain_array(extension_cents),
                           text_array(extension_text),
                           text_array(tax_name),
                           text_array(tax_rate),
                           plain_array(tax_cents),
                           text_array(tax_text),
                           start.reprint ? "t" : "f",
                           text_array(tax_place),
                           plain_array(tax_base_cents),
                           text_array(tax_base_text),
                           to_server(customer_identity(d.customer_name))});
  return int_of(rows.at(0)[0]);
}

// Works out the checksum with `bytes` added to what the run has so far, beginning at the fixed
// start for a run not seen yet. It stores nothing: the callers do that after the server has taken
// the bytes, so a statement that threw does not count its bytes twice.
std::uint64_t PgJournal::checksum_after(RunId run, std::string_view bytes) {
  const auto it = checksums_.find(run);
  return run_checksum(it == checksums_.end() ? run_checksum_start : it->second, bytes);
}

// `copies_completed` is the total so far and replaces the stored one, while the bytes are added
// on. With no bytes only the run's row changes and no piece is stored.
void PgJournal::add_run_bytes(RunId run, std::string_view bytes, double copies_completed) {
  write_pending_end();
  const std::uint64_t checksum = checksum_after(run, bytes);
  // The piece's number comes from the run's own count, raised in the same statement, so the pieces
  // are numbered 1, 2, 3 in the order written. The checksum is cast because bigint has a sign; its
  // 64 bits stay the same.
  c_.run("WITH p AS (UPDATE korvane.run SET byte_count = byte_count + $3::bigint,"
         "  pieces = pieces + CASE WHEN $3::bigint > 0 THEN 1 ELSE 0 END,"
         "  copies_completed = $4::float8, checksum = $5::bigint"
         "  WHERE id = $1::bigint RETURNING id, pieces)"
         " INSERT INTO korvane.run_bytes (run, piece, bytes) SELECT id, pieces, $2 FROM p"
         " WHERE $3::bigint > 0",
         {std::to_string(run), PgParam::binary(std::string(bytes)), std::to_string(bytes.size()),
          number_text(copies_completed), std::to_string(static_cast<std::int64_t>(checksum))});
  checksums_[run] = checksum;
}

// Writes an earlier end first, as there is room for only one. This end is then set aside before it
// is tried: if the server is away, the call throws, but the end is kept and the next call that
// writes pending work tries it again.
void PgJournal::end_run(RunId run, std::string_view last_bytes, const RunFinish& end) {
  write_pending_end();
  pending_end_ = PendingEnd{run, std::string(last_bytes), end};
  write_pending_end();
}

// Does nothing when no end is waiting. If a statement or the commit throws, pending_end_ and the
// checksum stay as they are, so the whole step can be tried again.
void PgJournal::write_pending_end() {
  if (!pending_end_) return;
  const RunId run = pending_end_->run;
  // This and `end` refer into pending_end_, so it must not be reset before the last use of them
  // below.
  const std::string& last_bytes = pending_end_->last_bytes;
  const RunFinish& end = pending_end_->end;
  // The last bytes, the end, and what a complete copy does to the entry: one
  // statement; a first issue's books in the same transaction.
  PgConnection::Transaction t(c_);
  // copies_completed is the run's final total, and `counted` passes the run on only if it is at
  // least 1. A run without a complete copy is thus ended and leaves its entry alone, so the result
  // has no rows and the books are not touched.
  const auto issued = c_.run(
      "WITH p AS ("
      "  UPDATE korvane.run SET byte_count = byte_count + $3::bigint,"
      "   pieces = pieces + CASE WHEN $3::bigint > 0 THEN 1 ELSE 0 END,"
      "   ended = $4, copies_completed = $5::float8, labels = $6::boolean, outcome = $7,"
      "   printer_error = $8::integer, checksum = $9::bigint"
      "  WHERE id = $1::bigint RETURNING id, entry, pieces, doc_date, copies_completed),"
      " b AS (INSERT INTO korvane.run_bytes (run, piece, bytes)"
      "  SELECT id, pieces, $2 FROM p WHERE $3::bigint > 0),"
      " counted AS (SELECT id AS run, entry, doc_date, copies_completed AS copies FROM p"
      "  WHERE copies_completed >= 1) " +
          std::string(issue_counted),
      std::vector<PgParam>{std::to_string(run), PgParam::binary(std::string(last_bytes)),
                           std::to_string(last_bytes.size()), end.time,
                           number_text(end.copies_completed), end.labels ? "t" : "f",
                           std::string(outcome_name(end.outcome)),
                           std::to_string(end.printer_error),
                           std::to_string(static_cast<std::int64_t>(checksum_after(run, last_bytes)))});
  // The third value is the entry's status before this statement. Only the change to issued feeds
  // the books; a later run of the same number adds its copies and nothing more.
  for (const PgRow& row : issued)
    if (text_of(row[2]) != "issued") store_issue(text_of(row[0]), text_of(row[1]), end.time);
  t.commit();
  checksums_.erase(run);
  pending_end_.reset();
}

// Ending a number a second time changes nothing, because the statement matches only an entry whose
// end is still empty. The first reason, time and sheet stand.
void PgJournal::end_number(EntryId entry, NumberEnd how, std::string_view time,
                           const SheetCustomer& sheet) {
  write_pending_end();
  // Forgotten even before the statement runs, so that open_number asks the server about this
  // number again and does not answer from memory.
  if (held_ && held_->entry == entry) held_.reset();
  c_.run(end_entry, {std::to_string(entry), std::string(end_name(how)), std::string(time),
                     to_server(sheet.print_name), to_server(sheet.name),
                     to_server(sheet.address), to_server(sheet.city)});
}

// Leaves the counter as it is and only adds the row. Its end is set at once, like that of the row
// set_counter writes, so it does not pass for a number on a sheet.
void PgJournal::record_reset(SerialNumber from, SerialNumber to, std::string_view time) {
  // A reset of the counter is recorded with it (set_counter); this is one
  // the program made itself.
  c_.run("INSERT INTO korvane.entry (kind, number, reset_to, status, station, opened, ended, date)"
         " VALUES ('reset', $2::float8, $3::float8, 'skipped', $1, $4, $4, substr($4, 1, 10))",
         {station_, number_text(from), number_text(to), std::string(time)});
}

// A note only: neither the counter nor an entry changes.
void PgJournal::record_repair(SerialNumber found, SerialNumber expected, std::string_view time) {
  c_.run("INSERT INTO korvane.repair (station, found, expected, time)"
         " VALUES ($1, $2::float8, $3::float8, $4)",
         {station_, number_text(found), number_text(expected), std::string(time)});
}

// Puts a document together from the run's row, its item lines and its taxes, with one statement
// for each. `run` is the id as text, just as the server gave it.
JournalDocument PgJournal::document_of(const std::string& run) {
  JournalDocument d;
  const auto rows = c_.run(
      "SELECT doc_number, doc_date, screen_name, print_name, customer_name, customer_address,"
      " customer_city, discount_percent, discount_cents, discount_text, comment, shipping_cents,"
      " shipping_text, taxable_cents, taxable_text, non_taxable_cents, non_taxable_text,"
      " subtotal_cents, subtotal_text, net_cents, net_text, total_cents, total_text"
      " FROM korvane.run WHERE id = $1::bigint",
      {run});
  // A run that is not there gives an empty document and no error.
  if (rows.empty()) return d;
  const PgRow& r = rows[0];
  // Takes the positions of an amount's cents and of its printed text in the select list above. A
  // column added there must go at the end, or the pairs of numbers below point at the wrong
  // columns.
  auto amount = [&](int cents, int text) { return PrintedAmount{int_of(r[cents]), from_server(r[text])}; };
  d.number = SerialNumber(double_of(r[0]));
  d.date = text_of(r[1]);
  d.screen_name = from_server(r[2]);
  d.print_name = from_server(r[3]);
  d.customer_name = from_server(r[4]);
  d.customer_address = from_server(r[5]);
  d.customer_city = from_server(r[6]);
  d.discount_percent = from_server(r[7]);
  d.discount_amount = amount(8, 9);
  d.comment = from_server(r[10]);
  d.shipping = amount(11, 12);
  d.taxable_sales = amount(13, 14);
  d.non_taxable_sales = amount(15, 16);
  d.subtotal = amount(17, 18);
  d.net_price = amount(19, 20);
  d.total = amount(21, 22);
  for (const auto& i : c_.run("SELECT quantity, quantity_given, description, unit_cents, unit_text,"
                              " non_taxable, extension_cents, extension_text"
                              " FROM korvane.run_item WHERE run = $1::bigint ORDER BY position",
                              {run}))
    d.items.push_back({from_server(i[0]), bool_of(i[1]), from_server(i[2]),
                       {int_of(i[3]), from_server(i[4])}, bool_of(i[5]),
                       {int_of(i[6]), from_server(i[7])}});
  // ORDER BY position keeps the taxes in the order they were printed. A place the program does not
  // know is read as the third.
  for (const auto& t : c_.run("SELECT name, rate, cents, amount_text, place, base_cents, base_text"
                              " FROM korvane.run_tax WHERE run = $1::bigint ORDER BY position",
                              {run}))
    d.taxes.push_back({from_server(t[0]), from_server(t[1]), {int_of(t[2]), from_server(t[3])},
                       place_from_name(text_of(t[4])).value_or(TaxPlace::third),
                       {int_of(t[5]), from_server(t[6])}});
  return d;
}

// Fills in an entry without its document; a caller that wants one reads position 11 of the same
// row and asks document_of.
JournalEntry PgJournal::entry_of(const PgRow& row) {
  JournalEntry e;
  e.id = int_of(row[0]);
  const bool reset = text_of(row[1]) == "reset";
  e.number = SerialNumber(double_of(row[2]));
  // Set for resets only. The column is 0 in the other rows, and that 0 is not a number the counter
  // was moved to.
  if (reset) e.reset_to = SerialNumber(double_of(row[3]));
  // A word this program does not know reads as open rather than as an error.
  e.status = status_from_name(text_of(row[4])).value_or(EntryStatus::open);
  e.how_ended = end_from_name(text_of(row[5])).value_or(NumberEnd::none);
  e.in_sequence = bool_of(row[6]);
  // Only these two ends keep a sheet; end_entry blanks it for an entry that was already issued,
  // whose customer is in its document.
  if (e.status == EntryStatus::voided || e.status == EntryStatus::spoilt)
    e.sheet = {from_server(row[12]), from_server(row[13]), from_server(row[14]),
               from_server(row[15])};
  e.opened = text_of(row[7]);
  e.ended = text_of(row[8]);
  e.date = text_of(row[9]);
  e.copies = double_of(row[10]);
  e.paid_cents = int_of(row[16]);
  return e;
}

void PgJournal::list_entries(const JournalFilter& filter, EntryDetail /*detail*/,
                             const std::function<void(const JournalEntry&)>& each) {
  // Each page starts after the last id of the one before and does not count rows to skip, so
  // entries added while the list runs neither repeat a row nor push one out.
  const std::string sql = std::string("SELECT ") + KORVANE_ENTRY_COLUMNS +
                          "FROM korvane.entry e LEFT JOIN korvane.run r ON r.id = e.document_run"
                          " WHERE e.id > $1::bigint" +
                          filter_clause + " ORDER BY e.id LIMIT " + std::to_string(page_rows);
  std::vector<PgParam> params = filter_params(filter);
  // Goes in front as $1, so the filter's values line up with $2 to $10.
  params.insert(params.begin(), PgParam("0"));
  for (;;) {
    // The page is held complete in memory and no transaction is open here while `each` runs, so a
    // slow reader does not hold locks on the server.
    const auto rows = c_.run(sql, params);
    for (const auto& row : rows) {
      JournalEntry e = entry_of(row);
      // A list needs the print name, the customer and the total even without
      // the documents; the whole document gives them.
      if (row[11]) e.document = document_of(*row[11]);
      each(e);
    }
    // A page that is not full is the last. With exactly 1000 entries there are three queries, the
    // third giving none.
    if (rows.size() < static_cast<std::size_t>(page_rows)) return;
    params[0] = PgParam(text_of(rows.back()[0]));
  }
}

// Looks over all stations and does not ask for the kind, so a reset can be the answer, since its
// row is in sequence by default. The document is not filled in.
std::optional<JournalEntry> PgJournal::last_in_sequence() {
  const auto rows = c_.run(std::string("SELECT ") + KORVANE_ENTRY_COLUMNS +
                           "FROM korvane.entry e WHERE e.in_sequence ORDER BY e.id DESC LIMIT 1");
  if (rows.empty()) return std::nullopt;
  return entry_of(rows[0]);
}

// Goes through the entire table by id, resets and numbers out of sequence included, without
// documents. It reads in pages, so the size of the journal does not decide how much memory is
// used.
void PgJournal::each_in_order(const std::function<void(const JournalEntry&)>& each) {
  std::string last = "0";
  for (;;) {
    const auto rows = c_.run(std::string("SELECT ") + KORVANE_ENTRY_COLUMNS +
                                 "FROM korvane.entry e WHERE e.id > $1::bigint ORDER BY e.id LIMIT " +
                                 std::to_string(page_rows),
                             {last});
    for (const auto& row : rows) each(entry_of(row));
    if (rows.size() < static_cast<std::size_t>(page_rows)) return;
    last = text_of(rows.back()[0]);
  }
}

// A number can have several entries, for instance when it was opened again after its earlier entry
// ended; they come oldest first, with documents. Resets that started from this number are left
// out.
std::vector<JournalEntry> PgJournal::entries_of(SerialNumber number) {
  std::vector<JournalEntry> entries;
  for (const auto& row : c_.run(std::string("SELECT ") + KORVANE_ENTRY_COLUMNS +
                                    "FROM korvane.entry e WHERE e.kind = 'number'"
                                    " AND e.number = $1::float8 ORDER BY e.id",
                                {number_text(number)})) {
    JournalEntry e = entry_of(row);
    if (row[11]) e.document = document_of(*row[11]);
    entries.push_back(std::move(e));
  }
  return entries;
}

// Lists the entry's runs from first to last, those for labels only and those still open among
// them. The bytes are not read here, only their count.
std::vector<JournalRun> PgJournal::runs_of(EntryId entry) {
  std::vector<JournalRun> runs;
  for (const auto& r :
       c_.run("SELECT id, entry, started, ended, copies_asked, copies_completed, labels_only,"
              " labels, reprint, outcome, printer_error, destination, byte_count"
              " FROM korvane.run WHERE entry = $1::bigint ORDER BY id",
              {std::to_string(entry)})) {
    JournalRun run;
    run.id = int_of(r[0]);
    run.entry = int_of(r[1]);
    run.started = text_of(r[2]);
    run.ended = text_of(r[3]);
    run.copies_asked = double_of(r[4]);
    run.copies_completed = double_of(r[5]);
    run.labels_only = bool_of(r[6]);
    run.labels = bool_of(r[7]);
    run.reprint = bool_of(r[8]);
    run.outcome = outcome_from_name(text_of(r[9])).value_or(RunOutcome::open);
    run.printer_error = static_cast<int>(int_of(r[10]));
    run.destination = from_server(r[11]);
    run.byte_count = int_of(r[12]);
    runs.push_back(std::move(run));
  }
  return runs;
}

// Gives the pieces in the order they were written, at most 64 in memory at a time. The view handed
// to `each` points into the page and is gone after the call, so bytes to be kept must be copied.
void PgJournal::read_run_bytes(RunId run, const std::function<void(std::string_view)>& each) {
  std::string last = "0";
  for (;;) {
    const auto rows = c_.run("SELECT piece, bytes FROM korvane.run_bytes WHERE run = $1::bigint"
                             " AND piece > $2::integer ORDER BY piece LIMIT 64",
                             {std::to_string(run), last});
    for (const auto& row : rows) each(text_of(row[1]));
    if (rows.size() < 64) return;
    last = text_of(rows.back()[0]);
  }
}

// Gives what is needed to compare each run with its stored pieces, in the order of the ids: the
// entry's number, the outcome, the counts and the checksum, but no bytes.
void PgJournal::each_stored_run(const std::function<void(const StoredRun&)>& each) {
  std::string last = "0";
  for (;;) {
    const auto rows = c_.run(
        "SELECT r.id, e.number, r.outcome, r.byte_count, r.pieces, r.checksum"
        " FROM korvane.run r JOIN korvane.entry e ON e.id = r.entry"
        " WHERE r.id > $1::bigint ORDER BY r.id LIMIT " + std::to_string(page_rows),
        {last});
    for (const auto& r : rows) {
      StoredRun run{int_of(r[0]), SerialNumber(double_of(r[1])),
                    outcome_from_name(text_of(r[2])).value_or(RunOutcome::open), int_of(r[3]),
                    int_of(r[4]), std::nullopt};
      // Left empty for a run stored before checksums were kept, so that a missing checksum is not
      // taken for one whose value is 0.
      if (r[5]) run.checksum = int_of(r[5]);
      each(run);
    }
    if (rows.size() < static_cast<std::size_t>(page_rows)) return;
    last = text_of(rows.back()[0]);
  }
}

void PgJournal::read_run_pieces(
    RunId run, const std::function<void(std::int64_t, std::string_view)>& each) {
  // Starts below 0, so that no piece number from 0 up is passed over. The caller is given numbers
  // from 0: the piece stored as 3 arrives as 2.
  std::string last = "-1";
  for (;;) {
    const auto rows = c_.run("SELECT piece, bytes FROM korvane.run_bytes WHERE run = $1::bigint"
                             " AND piece > $2::integer ORDER BY piece LIMIT 64",
                             {std::to_string(run), last});
    // Pieces are stored from 1 here.
    for (const auto& row : rows) each(int_of(row[0]) - 1, text_of(row[1]));
    if (rows.size() < 64) return;
    last = text_of(rows.back()[0]);
  }
}

// --- The books ---

namespace {

// `first` is where the book's columns begin in the row: 1 when the statement selects the id before
// them, 0 when it does not. The price's text is stored and read without conversion, unlike the
// name and the address, so writing and reading must change together.
BookEntry book_entry_of(const PgRow& row, BookKind kind, std::size_t first) {
  BookEntry e;
  e.kind = kind;
  e.name = from_server(row[first]);
  e.address = from_server(row[first + 1]);
  e.city = from_server(row[first + 2]);
  e.price = {int_of(row[first + 3]), text_of(row[first + 4])};
  e.non_taxable = bool_of(row[first + 5]);
  e.uses = int_of(row[first + 6]);
  e.last_used = text_of(row[first + 7]);
  return e;
}

// The order is the one book_entry_of counts on, and the table must be called e in the statement.
#define KORVANE_BOOK_COLUMNS \
  "e.name, e.address, e.city, e.price_cents, e.price_text, e.non_taxable, e.uses, e.last_used"

}  // namespace

// The journal is its own book store, so the books share its connection and its transactions, and
// the reference lasts only as long as the journal.
Books& PgJournal::books() {
  return *this;
}

// Merges one row into the book and gives its id as text. It must run inside a transaction, as in
// each caller here: the lock on the entry is needed until the new values and keys are written, and
// it ends with the transaction.
std::string PgJournal::store_book_row(const BookRow& row) {
  const std::string kind = std::to_string(static_cast<int>(row.entry.kind));
  const std::string identity = to_server(row.identity);
  // Made first if missing, so that two programs storing the same entry at
  // once wait for each other at its row.
  c_.run("INSERT INTO korvane.book_entry (kind, identity, name, address, city, price_cents,"
         " price_text, non_taxable, uses, last_used, rank)"
         " VALUES ($1::integer, $2, '', '', '', 0, '', false, 0, '', 0) ON CONFLICT DO NOTHING",
         {kind, identity});
  // Finds either the entry as it was or the blank one just made, with no uses. FOR UPDATE waits
  // for another program's merge to commit, so that merge is in the values read here and is not
  // lost.
  const auto found = c_.run("SELECT e.id, " KORVANE_BOOK_COLUMNS
                            " FROM korvane.book_entry e WHERE kind = $1::integer AND"
                            " identity = $2 FOR UPDATE",
                            {kind, identity});
  const std::string id = text_of(found.at(0)[0]);
  const BookEntry stored = book_entry_of(found[0], row.entry.kind, 1);
  std::vector<std::string> old_keys;
  // The keys are worked out again from the stored name because the index leads with kind and key,
  // not with the entry. This counts on book_keys giving the same keys for a name as when they were
  // written; a change to it needs the table filled anew.
  for (const std::string& k : book_keys(stored.name)) old_keys.push_back(to_server(k));
  const BookEntry merged = book_merge(stored, row.entry);
  // Kept in the entry and repeated in each of its keys, so that the best matches can be picked
  // from the key index without reading entries.
  const std::string rank = std::to_string(book_rank(merged.uses, merged.last_used));
  c_.run("UPDATE korvane.book_entry SET name = $2, address = $3, city = $4,"
         " price_cents = $5::bigint, price_text = $6, non_taxable = $7::boolean,"
         " uses = $8::bigint, last_used = $9, rank = $10::bigint WHERE id = $1::bigint",
         {id, to_server(merged.name), to_server(merged.address), to_server(merged.city),
          std::to_string(merged.price.cents), merged.price.text, merged.non_taxable ? "t" : "f",
          std::to_string(merged.uses), merged.last_used, rank});
  std::vector<std::string> keys;
  for (const std::string& k : book_keys(merged.name)) keys.push_back(to_server(k));
  // Both parts see the table as it was before the statement, so the delete does not reach the keys
  // just inserted. When the name is unchanged, the same keys are taken out and put back with the
  // new rank.
  c_.run("WITH gone AS (DELETE FROM korvane.book_key WHERE kind = $2::integer"
         "  AND key = ANY ($5::text[]) AND entry = $1::bigint)"
         " INSERT INTO korvane.book_key (kind, key, rank, entry)"
         " SELECT $2::integer, k, $3::bigint, $1::bigint FROM unnest($4::text[]) AS k",
         {id, kind, rank, text_array(keys), text_array(old_keys)});
  return id;
}

// Puts the customer and the items of a run's document into the books and ties the customer to the
// entry. It is called inside the transaction that marks the entry issued, so the two stand or fall
// together.
void PgJournal::store_issue(const std::string& entry, const std::string& run,
                            std::string_view time) {
  for (const BookRow& row : book_rows_of(document_of(run), time)) {
    const std::string id = store_book_row(row);
    if (row.entry.kind == BookKind::customer)
      c_.run("INSERT INTO korvane.book_document (customer, entry)"
             " VALUES ($1::bigint, $2::bigint) ON CONFLICT DO NOTHING",
             {id, entry});
  }
}

// Used once, when a journal from before the books is upgraded. Each document goes in with the time
// its run ended, so the last use is that of the printing and not that of the upgrade.
void PgJournal::fill_books() {
  // In the order they were issued, so that the latest address wins.
  const auto issued = c_.run(
      "SELECT e.id::text, e.document_run::text, r.ended FROM korvane.entry e"
      " JOIN korvane.run r ON r.id = e.document_run"
      " WHERE e.kind = 'number' AND e.status = 'issued' ORDER BY e.id");
  for (const PgRow& row : issued)
    store_issue(text_of(row[0]), text_of(row[1]), text_of(row[2]));
}

std::vector<BookEntry> PgJournal::book_matches(BookKind kind, std::string_view key, bool whole,
                                               int limit) {
  // With `whole` the key must be equal; otherwise it is a beginning, looked up as a range: SM
  // takes in the keys from SM up to below SM followed by U+FFFF, so SMITH is found and SNOW is
  // not. That works because the key column compares byte by byte. `limit` counts the keys found,
  // not the different entries.
  const std::string k = to_server(key);
  const std::string kind_text = std::to_string(static_cast<int>(kind));
  // Above every key that starts with it: U+FFFF is above every glyph.
  const auto rows =
      whole ? c_.run("SELECT " KORVANE_BOOK_COLUMNS " FROM korvane.book_key k"
                     " JOIN korvane.book_entry e ON e.id = k.entry"
                     " WHERE k.kind = $1::integer AND k.key = $2"
                     " ORDER BY k.rank DESC LIMIT $3::integer",
                     {kind_text, k, std::to_string(limit)})
            // The best keys first, from the index alone; only their entries are read.
            : c_.run("SELECT " KORVANE_BOOK_COLUMNS " FROM (SELECT entry, rank"
                     " FROM korvane.book_key WHERE kind = $1::integer AND key >= $2"
                     " AND key < $4 ORDER BY rank DESC LIMIT $3::integer) k"
                     " JOIN korvane.book_entry e ON e.id = k.entry ORDER BY k.rank DESC",
                     {kind_text, k, std::to_string(limit), k + "\xef\xbf\xbf"});
  std::vector<BookEntry> out;
  for (const PgRow& row : rows) out.push_back(book_entry_of(row, kind, 0));
  return out;
}

// The newest documents of one customer, each with the total of the run that is now the entry's
// document. The kind is written as a plain 1 here, while store_book_row writes the value of
// BookKind, so the two must agree if the enumeration changes.
std::vector<BookDocument> PgJournal::customer_documents(std::string_view identity, int limit) {
  const auto rows = c_.run(
      "SELECT x.id, x.number, x.date, r.total_cents, r.total_text FROM korvane.book_entry b"
      " JOIN korvane.book_document d ON d.customer = b.id"
      " JOIN korvane.entry x ON x.id = d.entry JOIN korvane.run r ON r.id = x.document_run"
      " WHERE b.kind = 1 AND b.identity = $1 AND x.status = 'issued'"
      " ORDER BY x.id DESC LIMIT $2::integer",
      {to_server(identity), std::to_string(limit)});
  std::vector<BookDocument> out;
  for (const PgRow& row : rows)
    out.push_back({int_of(row[0]), SerialNumber(double_of(row[1])), text_of(row[2]),
                   {int_of(row[3]), text_of(row[4])}});
  return out;
}

void PgJournal::each_book_entry(BookKind kind,
                                const std::function<void(const BookEntry&)>& each) {
  // Reads the entire book of this kind in one result, unlike the paged lists. The id settles the
  // order of entries with equal rank.
  const auto rows = c_.run("SELECT " KORVANE_BOOK_COLUMNS " FROM korvane.book_entry e"
                           " WHERE kind = $1::integer ORDER BY rank DESC, id",
                           {std::to_string(static_cast<int>(kind))});
  for (const PgRow& row : rows) each(book_entry_of(row, kind, 0));
}

// All rows go in or none: a failure on the way rolls back those already merged. Rows are merged
// with what the book holds, so an entry that is there already is not replaced outright.
void PgJournal::import_book(const std::vector<BookRow>& rows) {
  write_pending_end();
  PgConnection::Transaction t(c_);
  for (const BookRow& row : rows) store_book_row(row);
  t.commit();
}

// Removes the entry, its keys and its ties to documents; the documents themselves stay in the
// journal. A later issue to the same customer makes a new entry that starts from no uses.
bool PgJournal::forget_book_entry(BookKind kind, std::string_view identity) {
  write_pending_end();
  PgConnection::Transaction t(c_);
  const std::string kind_text = std::to_string(static_cast<int>(kind));
  const auto found = c_.run("SELECT e.id, " KORVANE_BOOK_COLUMNS
                            " FROM korvane.book_entry e WHERE kind = $1::integer AND"
                            " identity = $2 FOR UPDATE",
                            {kind_text, to_server(identity)});
  // Leaves without a commit, so the transaction is rolled back; there was nothing to write.
  if (found.empty()) return false;
  const std::string id = text_of(found[0][0]);
  std::vector<std::string> keys;
  // The keys come from the name as stored, read under the lock, so a merge by another program just
  // before is taken into account and no key is left pointing at a missing entry.
  for (const std::string& k : book_keys(book_entry_of(found[0], kind, 1).name))
    keys.push_back(to_server(k));
  c_.run("WITH d AS (DELETE FROM korvane.book_document WHERE customer = $1::bigint),"
         " k AS (DELETE FROM korvane.book_key WHERE kind = $2::integer"
         "  AND key = ANY ($3::text[]) AND entry = $1::bigint)"
         " DELETE FROM korvane.book_entry WHERE id = $1::bigint",
         {id, kind_text, text_array(keys)});
  t.commit();
  return true;
}

namespace {

// payment_of reads these by position, and the payment queries add their own conditions after this
// text, so it ends without a WHERE.
constexpr const char* pg_payment_columns =
    "SELECT id, entry, number, credit_entry, credit_number, customer, kind, cents, reverses,"
    " date, method, reference, reason, station, time FROM korvane.payment";

// A payment without a credit memo keeps the credit fields at their defaults, and `reverses` is 0
// when it undoes nothing. A kind the program does not know is read as an ordinary payment.
PaymentRecord payment_of(const PgRow& r) {
  PaymentRecord p;
  p.id = int_of(r[0]);
  p.entry = int_of(r[1]);
  p.number = SerialNumber(double_of(r[2]));
  if (r[3]) {
    p.credit_entry = int_of(r[3]);
    p.credit_number = SerialNumber(double_of(r[4]));
  }
  p.customer = from_server(r[5]);
  p.kind = payment_kind_from_name(text_of(r[6])).value_or(PaymentKind::payment);
  p.cents = int_of(r[7]);
  p.reverses = int_of(r[8]);
  p.date = text_of(r[9]);
  p.method = from_server(r[10]);
  p.reference = from_server(r[11]);
  p.reason = from_server(r[12]);
  p.station = from_server(r[13]);
  p.time = text_of(r[14]);
  return p;
}

// Leaves the bytes out, so that listing the statements does not fetch them; statement_bytes()
// reads them for one run.
constexpr const char* pg_statement_columns =
    "SELECT id, customer, period_from, period_to, as_of, started, ended, outcome, printer_error,"
    " destination, station, byte_count FROM korvane.statement_run";

StatementRun statement_run_of(const PgRow& r) {
  StatementRun s;
  s.id = int_of(r[0]);
  s.customer = from_server(r[1]);
  s.period_from = text_of(r[2]);
  s.period_to = text_of(r[3]);
  s.as_of = text_of(r[4]);
  s.started = text_of(r[5]);
  s.ended = text_of(r[6]);
  s.outcome = outcome_from_name(text_of(r[7])).value_or(RunOutcome::open);
  s.printer_error = static_cast<int>(int_of(r[8]));
  s.destination = from_server(r[9]);
  s.station = from_server(r[10]);
  s.byte_count = int_of(r[11]);
  return s;
}

}  // namespace

// `seen` is the highest payment id the caller knew for these documents. If a later one exists,
// nothing is written and nothing is returned, so the caller can look again before deciding: with 7
// seen and 9 stored the payment is refused.
std::optional<std::int64_t> PgJournal::add_payment(const PaymentRecord& p, std::int64_t seen) {
  write_pending_end();
  // One lock for every payment of the journal: the look at the document's
  // payments and the new one follow each other with nothing between, on
  // every counter. The commit waits for the disk.
  PgConnection::Transaction t(c_);
  // Differs from the number of the schema's lock, so payments and upgrades do not wait for each
  // other by it. It is given back when the transaction ends, also on the early return below.
  c_.run("SELECT pg_advisory_xact_lock(7262032)");
  const std::string entry = std::to_string(p.entry);
  // Without a credit memo this repeats the entry itself, so the query below can look for two ids
  // in either case.
  const std::string memo = std::to_string(p.credit_entry ? p.credit_entry : p.entry);
  const auto last = c_.run(
      "SELECT coalesce(max(id), 0) FROM korvane.payment WHERE entry IN ($1::bigint, $2::bigint)"
      " OR credit_entry IN ($1::bigint, $2::bigint)",
      {entry, memo});
  if (int_of(last.at(0)[0]) > seen) return std::nullopt;
  const auto rows = c_.run(
      "INSERT INTO korvane.payment (entry, number, credit_entry, credit_number, customer, kind,"
      " cents, reverses, date, method, reference, reason, station, time)"
      " VALUES ($1::bigint, $2::float8, $3::bigint, $4::float8, $5, $6, $7::bigint, $8::bigint,"
      " $9, $10, $11, $12, $13, $14) RETURNING id",
      std::vector<PgParam>{entry, number_text(p.number),
                           p.credit_entry ? PgParam(std::to_string(p.credit_entry)) : PgParam(),
                           p.credit_entry ? PgParam(number_text(p.credit_number)) : PgParam(),
                           to_server(p.customer), std::string(payment_kind_name(p.kind)),
                           std::to_string(p.cents),
                           p.reverses ? PgParam(std::to_string(p.reverses)) : PgParam(), p.date,
                           to_server(p.method), to_server(p.reference), to_server(p.reason),
                           to_server(p.station.empty() ? station_ : p.station), p.time});
  // The entry keeps the running sum of its payments, changed in the same transaction as the new
  // row so that the two do not drift apart. With a credit of 500 cents the document gains 500 here
  // and the memo loses 500 below, which moves the amount without making any.
  c_.run("UPDATE korvane.entry SET paid_cents = paid_cents + $2::bigint WHERE id = $1::bigint",
         {entry, std::to_string(p.cents)});
  if (p.credit_entry)
    c_.run("UPDATE korvane.entry SET paid_cents = paid_cents - $2::bigint WHERE id = $1::bigint",
           {memo, std::to_string(p.cents)});
  t.commit();
  return int_of(rows.at(0)[0]);
}

// Finds payments from both sides: those made on the entry and those that drew on it as a credit
// memo. The caller tells them apart by which of the two fields holds the entry.
std::vector<PaymentRecord> PgJournal::payments_of(EntryId entry) {
  std::vector<PaymentRecord> out;
  for (const auto& r : c_.run(std::string(pg_payment_columns) +
                                  " WHERE entry = $1::bigint OR credit_entry = $1::bigint ORDER BY id",
                              {std::to_string(entry)}))
    out.push_back(payment_of(r));
  return out;
}

std::optional<PaymentRecord> PgJournal::payment(std::int64_t id) {
  const auto rows =
      c_.run(std::string(pg_payment_columns) + " WHERE id = $1::bigint", {std::to_string(id)});
  if (rows.empty()) return std::nullopt;
  return payment_of(rows[0]);
}

// Gives one customer's payments by id, in pages. `customer` is compared as stored, with no folding
// here, so it must be in the same form as when the payment was added.
void PgJournal::payments_of_customer(const std::string& customer,
                                     const std::function<void(const PaymentRecord&)>& each) {
  std::string last = "0";
  for (;;) {
    const auto rows = c_.run(std::string(pg_payment_columns) +
                                 " WHERE customer = $1 AND id > $2::bigint ORDER BY id LIMIT " +
                                 std::to_string(page_rows),
                             {to_server(customer), last});
    for (const auto& r : rows) each(payment_of(r));
    if (rows.size() < static_cast<std::size_t>(page_rows)) return;
    last = text_of(rows.back()[0]);
  }
}

// Takes payments dated later than `after`; that day itself is left out. They come in the order
// they were entered, not by date, because the id is what the next page starts from.
void PgJournal::each_payment(std::string_view after,
                             const std::function<void(const PaymentRecord&)>& each) {
  std::string last = "0";
  for (;;) {
    const auto rows = c_.run(std::string(pg_payment_columns) +
                                 " WHERE date > $1 AND id > $2::bigint ORDER BY id LIMIT " +
                                 std::to_string(page_rows),
                             {std::string(after), last});
    for (const auto& r : rows) each(payment_of(r));
    if (rows.size() < static_cast<std::size_t>(page_rows)) return;
    last = text_of(rows.back()[0]);
  }
}

// Gives each issued document with its total and what has been paid on it, for one customer or,
// with none named, for all. Documents paid in full are included.
void PgJournal::each_account_item(const std::optional<std::string>& customer,
                                  const std::function<void(const AccountItem&)>& each) {
  // Pages in the order of customer, date, number and entry, the last row's
  // four the next page's start.
  std::vector<PgParam> params = {customer ? PgParam(to_server(*customer)) : PgParam(),
                                 PgParam(""), PgParam(""), PgParam("-Infinity"), PgParam("0")};
  for (;;) {
    const auto rows = c_.run(
        "SELECT e.id, e.number, e.date, r.print_name, r.customer_name, r.total_cents,"
        " e.paid_cents, r.customer_id FROM korvane.entry e JOIN korvane.run r ON r.id = e.document_run"
        " WHERE e.kind = 'number' AND e.status = 'issued'"
        " AND ($1::text IS NULL OR r.customer_id = $1)"
        " AND (r.customer_id, e.date, e.number, e.id) > ($2, $3, $4::float8, $5::bigint)"
        " ORDER BY r.customer_id, e.date, e.number, e.id LIMIT " + std::to_string(page_rows),
        params);
    // The identity comes from the run, as it was worked out when the run began, and the documents
    // of one customer therefore follow one another.
    for (const auto& r : rows) {
      AccountItem a;
      a.entry = int_of(r[0]);
      a.number = SerialNumber(double_of(r[1]));
      a.date = text_of(r[2]);
      a.print_name = from_server(r[3]);
      a.customer_name = from_server(r[4]);
      a.total_cents = int_of(r[5]);
      a.paid_cents = int_of(r[6]);
      a.customer = from_server(r[7]);
      each(a);
    }
    if (rows.size() < static_cast<std::size_t>(page_rows)) return;
    // The four values go back exactly as the server sent them, without conversion, so that they
    // compare as stored. Their order must be that of the ORDER BY, or rows would be skipped or
    // given twice. The id at the end tells apart documents that agree in the rest.
    params[1] = PgParam(text_of(rows.back()[7]));
    params[2] = PgParam(text_of(rows.back()[2]));
    params[3] = PgParam(text_of(rows.back()[1]));
    params[4] = PgParam(text_of(rows.back()[0]));
  }
}

// Adds a row and changes none, so earlier terms stay on record with the day they applied from.
void PgJournal::set_terms(const TermsSetting& t) {
  c_.run("INSERT INTO korvane.terms (customer, days, from_date, time) VALUES ($1, $2::integer, $3, $4)",
         {to_server(t.customer), std::to_string(t.days), t.from, t.time});
}

// In the order they were set, so that of two settings for the same customer and day the later one
// comes last.
std::vector<TermsSetting> PgJournal::terms_settings() {
  std::vector<TermsSetting> out;
  for (const auto& r : c_.run("SELECT customer, days, from_date, time FROM korvane.terms ORDER BY id"))
    out.push_back({from_server(r[0]), static_cast<int>(int_of(r[1])), text_of(r[2]), text_of(r[3])});
  return out;
}

// Starts the row with the outcome 'open' and no end, both from the table's defaults;
// end_statement_run fills them in.
RunId PgJournal::begin_statement_run(const StatementRunStart& s) {
  write_pending_end();
  const auto rows = c_.run(
      "INSERT INTO korvane.statement_run (customer, period_from, period_to, as_of, started,"
      " destination, station) VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
      {to_server(s.customer), s.period_from, s.period_to, s.as_of, s.time, to_server(s.destination),
       station_});
  return int_of(rows.at(0)[0]);
}

// Stores a statement's bytes whole in its row, unlike a print run, whose bytes arrive in pieces.
// The end is written directly and is not set aside for another try, so a caller that gets an error
// has to deal with it.
void PgJournal::end_statement_run(RunId run, std::string_view bytes, const RunFinish& end) {
  c_.run("UPDATE korvane.statement_run SET ended = $2, outcome = $3, printer_error = $4::integer,"
         " byte_count = $5::bigint, bytes = $6 WHERE id = $1::bigint",
         {std::to_string(run), end.time, std::string(outcome_name(end.outcome)),
          std::to_string(end.printer_error), std::to_string(bytes.size()),
          PgParam::binary(std::string(bytes))});
}

std::vector<StatementRun> PgJournal::statement_runs() {
  std::vector<StatementRun> out;
  for (const auto& r : c_.run(std::string(pg_statement_columns) + " ORDER BY id"))
    out.push_back(statement_run_of(r));
  return out;
}

// Nothing when there is no such run; the details come without the bytes.
std::optional<StatementRun> PgJournal::statement_run(RunId run) {
  const auto rows =
      c_.run(std::string(pg_statement_columns) + " WHERE id = $1::bigint", {std::to_string(run)});
  if (rows.empty()) return std::nullopt;
  return statement_run_of(rows[0]);
}

// Empty both for a run that does not exist and for one not ended yet, whose bytes are still NULL.
std::string PgJournal::statement_bytes(RunId run) {
  const auto rows = c_.run("SELECT bytes FROM korvane.statement_run WHERE id = $1::bigint",
                           {std::to_string(run)});
  if (rows.empty()) return "";
  return text_of(rows[0][0]);
}

}  // namespace korvane
