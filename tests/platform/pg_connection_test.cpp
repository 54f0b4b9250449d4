/*
 * Checks how a PostgreSQL connection carries values and how it lives through errors and lost
 * servers. run() connects by itself when there is no connection, so most tests never call
 * connect(). Failures arrive as a RunError numbered err::journal_server, after which the same
 * object can be used again. A lost connection is replaced silently outside a transaction, but
 * within one it has to be an error.
 */
#include "platform/pg_connection.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "base/errors.h"
#include "support/pg_server.h"

namespace korvane {
namespace {

using testing::PgServer;

TEST(PgConnection, UnreachableServerIsErrorNamingItWithoutThePassword) {
  const testing::TempFolder nowhere("korvane-nopg");
  // libpq takes a host that starts with a slash as the folder of a Unix socket. This one is empty,
  // so connecting fails without touching the network.
  PgConnection c("host=" + nowhere.path().string() + " user=ann password=s3cret dbname=shop");
  try {
    c.connect();
    FAIL() << "connected to no server";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number, err::journal_server);
    EXPECT_EQ(e.detail.find("s3cret"), std::string::npos) << e.detail;
    EXPECT_NE(e.detail.find(nowhere.path().string()), std::string::npos) << e.detail;
  }
  EXPECT_FALSE(c.connected());
  EXPECT_EQ(c.server_name(), nowhere.path().string());
}

class PgConnectionOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    KORVANE_NEEDS_POSTGRESQL();
    server_ = std::make_unique<PgServer>();
  }
  std::unique_ptr<PgServer> server_;
};

TEST_F(PgConnectionOnServer, BoundParametersAndBytesComeBackAsSent) {
  PgConnection c(server_->uri());
  // The literal is split after \x1b because the E would otherwise be read as another hex digit.
  // The length of 24 is given since the zero byte would end the string early.
  const std::string bytes("\x1b" "E\0\x0c\xff'; drop table x; --", 24);
  const auto rows = c.run("SELECT $1::text, $2::bytea, $3::text IS NULL, length($2::bytea)",
                          {"it's 'quoted'", PgParam::binary(bytes), PgParam()});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "it's 'quoted'");
  EXPECT_EQ(rows[0][1], bytes);
  EXPECT_EQ(rows[0][2], "t");
  EXPECT_EQ(rows[0][3], std::to_string(bytes.size()));
  EXPECT_EQ(c.server_name(), server_->folder().string());
}

TEST_F(PgConnectionOnServer, StatementErrorIsErrorAndTheConnectionGoesOn) {
  PgConnection c(server_->conninfo());
  try {
    c.run("SELECT 1 / $1::int", {"0"});
    FAIL() << "division by zero went through";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number, err::journal_server);
    EXPECT_NE(e.detail.find("division by zero"), std::string::npos) << e.detail;
  }
  EXPECT_EQ(c.run("SELECT 2")[0][0], "2");
}

TEST_F(PgConnectionOnServer, TransactionLeftWithoutCommitIsRolledBack) {
  PgConnection c(server_->conninfo());
  c.run("CREATE TABLE t (n int)");
  {
    PgConnection::Transaction t(c);
    c.run("INSERT INTO t VALUES (1)");
  }
  {
    PgConnection::Transaction t(c);
    c.run("INSERT INTO t VALUES (2)");
    t.commit();
  }
  const auto rows = c.run("SELECT n FROM t");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "2");
}

TEST_F(PgConnectionOnServer, RestartedServerIsReconnectedWithoutAnError) {
  PgConnection c(server_->conninfo());
  EXPECT_EQ(c.run("SELECT 1")[0][0], "1");
  server_->restart();
  EXPECT_EQ(c.run("SELECT 2")[0][0], "2");
}

TEST_F(PgConnectionOnServer, ServerAwayIsErrorThenBackIsReconnected) {
  PgConnection c(server_->conninfo());
  c.run("SELECT 1");
  server_->stop();
  // The second attempt starts with the connection already lost and must give the same error.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      c.run("SELECT 1");
      FAIL() << "a stopped server answered";
    } catch (const RunError& e) {
      EXPECT_EQ(e.number, err::journal_server);
    }
  }
  server_->start();
  EXPECT_EQ(c.run("SELECT 3")[0][0], "3");
}

TEST_F(PgConnectionOnServer, ServerThatStopsAnsweringGivesErrorNotHang) {
  PgConnection c(server_->conninfo());
  // Asked for beforehand, as the backend cannot answer once stopped. SIGSTOP leaves its socket
  // open, so no disconnect is reported and only a time limit on the client's side can end the
  // wait.
  const std::string backend = *c.run("SELECT pg_backend_pid()")[0][0];
  ::kill(std::stoi(backend), SIGSTOP);
  try {
    c.run("SELECT 1");
    FAIL() << "a stopped backend answered";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number, err::journal_server);
  }
  ::kill(std::stoi(backend), SIGCONT);
  EXPECT_EQ(c.run("SELECT 4")[0][0], "4");
}

TEST_F(PgConnectionOnServer, BreakWithinTransactionDoesNotRunTheRestAlone) {
  PgConnection c(server_->conninfo());
  c.run("CREATE TABLE t (n int)");
  try {
    PgConnection::Transaction t(c);
    c.run("INSERT INTO t VALUES (1)");
    server_->restart();
    // Reconnecting silently here would commit this row on its own, outside the lost transaction.
    // The table must therefore be empty afterwards, with neither 1 nor 2 in it.
    c.run("INSERT INTO t VALUES (2)");
    t.commit();
    FAIL() << "the transaction outlived the restart";
  } catch (const RunError& e) {
    EXPECT_EQ(e.number, err::journal_server);
  }
  EXPECT_TRUE(c.run("SELECT n FROM t").empty());
}

}  // namespace
}  // namespace korvane
