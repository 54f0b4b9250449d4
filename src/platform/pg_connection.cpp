#include "platform/pg_connection.h"

#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>

#include "base/errors.h"

namespace korvane {

namespace {

// How long a server may take: to answer a connection, and to finish a
// statement (the server gives up at statement_time_out itself; the client's
// own deadline covers a server or a line that says nothing at all).
constexpr const char* connect_time_out = "5";
constexpr const char* statement_time_out = "SET statement_timeout = 4000";
constexpr int statement_deadline_ms = 6000;
constexpr unsigned bytea_oid = 17;

// libpq's calls, found in libpq.so.5 when the first connection is made.
#define KORVANE_PQ_CALLS(X) \
  X(PQconnectdbParams) \
  X(PQstatus) \
  X(PQerrorMessage) \
  X(PQfinish) \
  X(PQhost) \
  X(PQport) \
  X(PQsocket) \
  X(PQsetnonblocking) \
  X(PQsendPrepare) \
  X(PQsendQueryPrepared) \
  X(PQflush) \
  X(PQisBusy) \
  X(PQconsumeInput) \
  X(PQgetResult) \
  X(PQresultStatus) \
  X(PQresultErrorMessage) \
  X(PQclear) \
  X(PQntuples) \
  X(PQnfields) \
  X(PQftype) \
  X(PQgetisnull) \
  X(PQgetvalue) \
  X(PQgetlength) \
  X(PQunescapeBytea) \
  X(PQfreemem) \
  X(PQsetNoticeProcessor)

struct Libpq {
#define KORVANE_PQ(name) decltype(&::name) name = nullptr;
  KORVANE_PQ_CALLS(KORVANE_PQ)
#undef KORVANE_PQ
};

const Libpq& libpq() {
  static const Libpq pq = [] {
    Libpq l;
    // A static program loads shared objects with the C library of the system
    // beside its own, which works only when the two are the same release.
    if (void* libc = ::dlopen("libc.so.6", RTLD_NOW | RTLD_LOCAL)) {
      using Version = const char* (*)();
      const auto theirs = reinterpret_cast<Version>(::dlsym(libc, "gnu_get_libc_version"));
      if (theirs != nullptr && std::strcmp(theirs(), ::gnu_get_libc_version()) != 0)
        throw RunError{err::journal_server, std::string("this korvane was built with glibc ") +
                                                ::gnu_get_libc_version() + ", the system has " +
                                                theirs() + ": libpq cannot be loaded"};
    }
    void* lib = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) {
      const char* why = ::dlerror();
      throw RunError{err::journal_server,
                     std::string("cannot load libpq.so.5 (Debian: libpq5): ") + (why ? why : "")};
    }
    bool all = true;
    auto find = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
      all = all && fn != nullptr;
    };
#define KORVANE_PQ(name) find(l.name, #name);
    KORVANE_PQ_CALLS(KORVANE_PQ)
#undef KORVANE_PQ
    if (!all) throw RunError{err::journal_server, "libpq.so.5 lacks a call this program needs"};
    return l;
  }();
  return pq;
}

// The server's notices ("relation already exists, skipping", ...) are its
// own: libpq would write them on the standard error, over the screen.
void drop_notice(void*, const char*) {}

}  // namespace

struct PgConnection::State {
  PGconn* conn = nullptr;
  std::map<std::string, std::string, std::less<>> prepared;  // statement text -> name
  bool in_transaction = false;
  std::string host;
  std::string port;
};

PgConnection::PgConnection(std::string conninfo)
    : conninfo_(std::move(conninfo)), s_(std::make_unique<State>()) {}

PgConnection::~PgConnection() {
  drop();
}

bool PgConnection::connected() const {
  return s_->conn != nullptr;
}

void PgConnection::drop() {
  if (s_->conn != nullptr) libpq().PQfinish(s_->conn);
  s_->conn = nullptr;
  s_->prepared.clear();
}

void PgConnection::fail(std::string what) {
  std::string detail = server_name() + ": " + masked_conninfo(what);
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
  if (s_->conn != nullptr && libpq().PQstatus(s_->conn) != CONNECTION_OK) drop();
  throw RunError{err::journal_server, detail};
}

std::string PgConnection::server_name() const {
  std::string name = s_->host.empty() ? std::string("localhost") : s_->host;
  if (!s_->port.empty() && s_->port != "5432") name += ":" + s_->port;
  return name;
}

void PgConnection::connect() {
  if (connected()) return;
  const Libpq& pq = libpq();
  // Ours come first, so that the connection string and the PG variables
  // override them; libpq takes the variables only where nothing was given.
  std::vector<const char*> keys = {"fallback_application_name", "keepalives", "keepalives_idle",
                                   "keepalives_interval", "keepalives_count", "tcp_user_timeout"};
  std::vector<const char*> values = {"korvane", "1", "5", "2", "2", "6000"};
  if (std::getenv("PGCONNECT_TIMEOUT") == nullptr) {
    keys.push_back("connect_timeout");
    values.push_back(connect_time_out);
  }
  keys.push_back("dbname");
  values.push_back(conninfo_.c_str());
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* conn = pq.PQconnectdbParams(keys.data(), values.data(), 1);
  if (conn == nullptr) throw RunError{err::journal_server, "out of memory"};
  const char* host = pq.PQhost(conn);
  const char* port = pq.PQport(conn);
  s_->host = host ? host : "";
  s_->port = port ? port : "";
  if (pq.PQstatus(conn) != CONNECTION_OK) {
    const std::string why = pq.PQerrorMessage(conn);
    pq.PQfinish(conn);
    fail(why);
  }
  if (pq.PQsetnonblocking(conn, 1) != 0) {
    pq.PQfinish(conn);
    fail("cannot make the connection non-blocking");
  }
  pq.PQsetNoticeProcessor(conn, drop_notice, nullptr);
  s_->conn = conn;
  run(statement_time_out);
  if (on_connect_) {
    try {
      on_connect_();
    } catch (...) {
      drop();
      throw;
    }
  }
}

namespace {

// Waits for what the statement sent gives back, up to the deadline; the
// last result, or nothing when the connection failed (its message says why).
PGresult* await_result(const Libpq& pq, PGconn* conn, std::string& why) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(statement_deadline_ms);
  auto wait = [&](short events) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{pq.PQsocket(conn), events, 0};
    return ::poll(&fd, 1, static_cast<int>(left.count())) > 0;
  };
  for (int f; (f = pq.PQflush(conn)) != 0;) {
    if (f < 0 || !wait(POLLIN | POLLOUT)) {
      why = f < 0 ? pq.PQerrorMessage(conn) : "the server did not answer in time";
      return nullptr;
    }
    if (!pq.PQconsumeInput(conn)) {
      why = pq.PQerrorMessage(conn);
      return nullptr;
    }
  }
  PGresult* last = nullptr;
  for (;;) {
    while (pq.PQisBusy(conn)) {
      if (!wait(POLLIN)) {
        why = "the server did not answer in time";
        if (last) pq.PQclear(last);
        return nullptr;
      }
      if (!pq.PQconsumeInput(conn)) {
        why = pq.PQerrorMessage(conn);
        if (last) pq.PQclear(last);
        return nullptr;
      }
    }
    PGresult* r = pq.PQgetResult(conn);
    if (r == nullptr) break;
    // The first failure is the one that says why; later results add nothing.
    if (last != nullptr) {
      const auto st = pq.PQresultStatus(last);
      if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        pq.PQclear(r);
        continue;
      }
      pq.PQclear(last);
    }
    last = r;
  }
  if (last == nullptr) why = pq.PQerrorMessage(conn);
  return last;
}

}  // namespace

std::vector<PgRow> PgConnection::run(std::string_view sql, std::initializer_list<PgParam> params) {
  return run(sql, std::vector<PgParam>(params));
}

std::vector<PgRow> PgConnection::run(std::string_view sql, const std::vector<PgParam>& params) {
  // An idle connection has nothing to say; one that does was ended by the
  // server (a restart sends its notice and closes): start afresh before
  // anything is sent, so that a restart between two statements costs nothing.
  if (connected() && !s_->in_transaction) {
    pollfd fd{libpq().PQsocket(s_->conn), POLLIN, 0};
    if (::poll(&fd, 1, 0) != 0) drop();
  }
  if (!connected()) {
    // A statement of a transaction that the break rolled back must not run alone.
    if (s_->in_transaction) fail("the connection broke within a transaction");
    connect();
  }
  const Libpq& pq = libpq();
  std::string why;
  auto check = [&](PGresult* r) {
    if (r == nullptr) {
      drop();
      fail(why);
    }
    const auto st = pq.PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
      const std::string message = pq.PQresultErrorMessage(r);
      pq.PQclear(r);
      fail(message);
    }
  };
  auto it = s_->prepared.find(sql);
  if (it == s_->prepared.end()) {
    const std::string name = "k" + std::to_string(s_->prepared.size() + 1);
    const std::string text(sql);
    if (!pq.PQsendPrepare(s_->conn, name.c_str(), text.c_str(), static_cast<int>(params.size()), nullptr)) {
      why = pq.PQerrorMessage(s_->conn);
      drop();
      fail(why);
    }
    PGresult* r = await_result(pq, s_->conn, why);
    check(r);
    pq.PQclear(r);
    it = s_->prepared.emplace(text, name).first;
  }
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const auto& p : params) {
    values.push_back(p.value ? p.value->data() : nullptr);
    lengths.push_back(p.value ? static_cast<int>(p.value->size()) : 0);
    formats.push_back(p.bytes ? 1 : 0);
  }
  if (!pq.PQsendQueryPrepared(s_->conn, it->second.c_str(), static_cast<int>(params.size()),
                              values.data(), lengths.data(), formats.data(), 0)) {
    why = pq.PQerrorMessage(s_->conn);
    drop();
    fail(why);
  }
  PGresult* r = await_result(pq, s_->conn, why);
  check(r);
  std::vector<PgRow> rows;
  const int n = pq.PQntuples(r);
  const int fields = pq.PQnfields(r);
  rows.reserve(static_cast<std::size_t>(n));
  for (int row = 0; row < n; ++row) {
    PgRow out;
    for (int f = 0; f < fields; ++f) {
      if (pq.PQgetisnull(r, row, f)) {
        out.emplace_back();
        continue;
      }
      const char* v = pq.PQgetvalue(r, row, f);
      if (pq.PQftype(r, f) == bytea_oid) {
        std::size_t length = 0;
        unsigned char* raw = pq.PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &length);
        out.emplace_back(std::string(reinterpret_cast<const char*>(raw), length));
        pq.PQfreemem(raw);
      } else {
        out.emplace_back(std::string(v, static_cast<std::size_t>(pq.PQgetlength(r, row, f))));
      }
    }
    rows.push_back(std::move(out));
  }
  pq.PQclear(r);
  return rows;
}

PgConnection::Transaction::Transaction(PgConnection& c) : c_(c) {
  c_.run("BEGIN");
  c_.s_->in_transaction = true;
}

PgConnection::Transaction::~Transaction() {
  if (done_) return;
  c_.s_->in_transaction = false;
  if (!c_.connected()) return;
  try {
    c_.run("ROLLBACK");
  } catch (const RunError&) {
    c_.drop();  // the next statement starts on a fresh connection
  }
}

void PgConnection::Transaction::commit() {
  done_ = true;
  // Sent as part of the transaction, on its own connection: were that gone, a
  // fresh one would take the COMMIT for nothing ("no transaction in
  // progress") and work the break rolled back would look done.
  try {
    c_.run("COMMIT");
  } catch (...) {
    c_.s_->in_transaction = false;
    throw;
  }
  c_.s_->in_transaction = false;
}

}  // namespace korvane
