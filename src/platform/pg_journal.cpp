#include "platform/pg_journal.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console/errors.h"
#include "platform/path_text.h"

namespace korvane {

namespace {

constexpr int schema_version = 1;

// The journal lives in a schema of its own, so that it can share a database.
constexpr const char* schema_statements[] = {
    "CREATE SCHEMA IF NOT EXISTS korvane",
    "CREATE TABLE IF NOT EXISTS korvane.meta (version integer NOT NULL)",
    // One row. highest_given is the last number given out (NULL: none yet).
    "CREATE TABLE IF NOT EXISTS korvane.counter ("
    " one boolean PRIMARY KEY DEFAULT true CHECK (one),"
    " next_number double precision NOT NULL,"
    " highest_given double precision)",
    "CREATE TABLE IF NOT EXISTS korvane.entry ("
    " id bigserial PRIMARY KEY,"
    " number double precision NOT NULL,"
    " station text NOT NULL,"
    " status text NOT NULL DEFAULT 'open',"
    " opened_at timestamptz NOT NULL DEFAULT now(),"
    " ended_at timestamptz)",
    "CREATE INDEX IF NOT EXISTS entry_open ON korvane.entry (station) WHERE status = 'open'",
    "CREATE INDEX IF NOT EXISTS entry_number ON korvane.entry (number)",
};

std::string number_text(SerialNumber n) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", n.value());
  return text;
}

SerialNumber number_of(const std::optional<std::string>& text) {
  return SerialNumber(text ? std::strtod(text->c_str(), nullptr) : 0.0);
}

}  // namespace

std::string station_of(const std::string& working_folder) {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return std::string(host) + ":" + real_path(working_folder);
}

PgJournal::PgJournal(std::string conninfo, std::string station)
    : c_(std::move(conninfo)), station_(std::move(station)) {}

void PgJournal::open() {
  c_.connect();
  if (c_.run("SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = 'korvane' AND "
             "tablename = 'meta'")
          .empty())
    throw RunError{err::journal_server, c_.server_name() +
                                            " holds no Korvane journal (korvane journal "
                                            "--init-server makes one)"};
  const auto rows = c_.run("SELECT max(version) FROM korvane.meta");
  if (!rows[0][0] || std::atoi(rows[0][0]->c_str()) != schema_version)
    throw RunError{err::journal_server,
                   c_.server_name() + " holds a Korvane journal of another version (" +
                       rows[0][0].value_or("none") + ")"};
}

bool PgJournal::init_server(SerialNumber start) {
  PgConnection::Transaction t(c_);
  // Two programs making the schema at once wait for each other here.
  c_.run("SELECT pg_advisory_xact_lock(7262031)");
  for (const char* statement : schema_statements) c_.run(statement);
  c_.run("INSERT INTO korvane.meta (version) SELECT $1::integer "
         "WHERE NOT EXISTS (SELECT 1 FROM korvane.meta)",
         {std::to_string(schema_version)});
  const bool made = !c_.run("INSERT INTO korvane.counter (next_number) VALUES ($1::float8) "
                            "ON CONFLICT DO NOTHING RETURNING next_number",
                            {number_text(start)})
                         .empty();
  t.commit();
  return made;
}

SerialNumber PgJournal::take_number() {
  // The counter advances as the program's own numbers do: by one, whole
  // numbers exact, any other value kept in single precision.
  const auto rows = c_.run(
      "WITH mine AS ("
      "  SELECT number FROM korvane.entry WHERE station = $1 AND status = 'open'"
      "  ORDER BY id LIMIT 1),"
      " taken AS ("
      "  UPDATE korvane.counter SET highest_given = next_number, next_number ="
      "   CASE WHEN next_number + 1 = trunc(next_number + 1)"
      "         AND abs(next_number + 1) <= 9007199254740992"
      "    THEN next_number + 1 ELSE ((next_number + 1)::real)::double precision END"
      "  WHERE NOT EXISTS (SELECT 1 FROM mine) RETURNING highest_given),"
      " opened AS ("
      "  INSERT INTO korvane.entry (number, station) SELECT highest_given, $1 FROM taken"
      "  RETURNING number)"
      " SELECT number FROM mine UNION ALL SELECT number FROM opened",
      {station_});
  if (rows.empty()) throw RunError{err::journal_server, c_.server_name() + ": the counter is missing"};
  return number_of(rows[0][0]);
}

void PgJournal::end_number(SerialNumber number, const std::string& fate) {
  c_.run("UPDATE korvane.entry SET status = $3, ended_at = now() "
         "WHERE station = $1 AND number = $2::float8 AND status = 'open'",
         {station_, number_text(number), fate});
}

bool PgJournal::set_counter(SerialNumber next) {
  return !c_.run("UPDATE korvane.counter SET next_number = $1::float8 "
                 "WHERE highest_given IS NULL OR $1::float8 > highest_given RETURNING 1",
                 {number_text(next)})
              .empty();
}

std::optional<SerialNumber> PgJournal::last_number() {
  const auto rows = c_.run("SELECT highest_given FROM korvane.counter");
  if (rows.empty() || !rows[0][0]) return std::nullopt;
  return number_of(rows[0][0]);
}

SerialNumber PgJournal::next_number() {
  const auto rows = c_.run("SELECT next_number FROM korvane.counter");
  if (rows.empty()) throw RunError{err::journal_server, c_.server_name() + ": the counter is missing"};
  return number_of(rows[0][0]);
}

}  // namespace korvane
