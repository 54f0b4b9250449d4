#pragma once
// One connection to a PostgreSQL server through libpq, for the journal on a
// server. Statements are prepared once per connection and run with bound
// parameters only. No call waits longer than a few seconds on a server that
// is gone: connecting has a time-out, every statement a deadline of its own
// (the server is told one too), and TCP keepalives find a dead line. A
// connection that broke is made again by the next statement. Failures throw
// RunError{err::journal_server} whose detail never holds a password.
//
// libpq is loaded when the first connection is made, so a program that keeps
// its journal in a file never loads it or the libraries it needs, and the
// program itself stays statically linked.
#include <initializer_list>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/server_address.h"

namespace korvane {

// A bound parameter: text, raw bytes, or NULL.
struct PgParam {
  std::optional<std::string> value;
  bool bytes = false;

  PgParam() = default;
  PgParam(std::string text) : value(std::move(text)) {}  // NOLINT: parameters read as text
  PgParam(const char* text) : value(std::string(text)) {}  // NOLINT
  static PgParam binary(std::string data) {
    PgParam p(std::move(data));
    p.bytes = true;
    return p;
  }
};

// A row of a result, as text (bytea columns already turned back into bytes);
// nothing for NULL.
using PgRow = std::vector<std::optional<std::string>>;

class PgConnection {
 public:
  // Keeps the address; connects at the first statement or at connect().
  explicit PgConnection(std::string conninfo);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Connects now unless connected; throws RunError{journal_server}.
  void connect();
  bool connected() const;
  // The server as an operator names it: its host, or the socket folder, and
  // the port when it is not the usual one. Never the user or a password.
  std::string server_name() const;

  // Runs after each connection is made (the first, and each after a break):
  // what the connection must hold, such as a lock. A throw drops it.
  void set_on_connect(std::function<void()> f) { on_connect_ = std::move(f); }

  // Runs one statement with `params` bound ($1, $2, ...), gives its rows.
  std::vector<PgRow> run(std::string_view sql, std::initializer_list<PgParam> params = {});
  std::vector<PgRow> run(std::string_view sql, const std::vector<PgParam>& params);

  // Statements between begin() and commit() are one transaction; a failure
  // in between, or a Transaction left without commit(), rolls it back.
  class Transaction {
   public:
    explicit Transaction(PgConnection& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

   private:
    PgConnection& c_;
    bool done_ = false;
  };

 private:
  struct State;
  void drop();
  [[noreturn]] void fail(std::string what);
  std::string conninfo_;
  std::unique_ptr<State> s_;
  std::function<void()> on_connect_;
};

}  // namespace korvane
