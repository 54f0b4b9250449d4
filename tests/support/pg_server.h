#pragma once
// A real PostgreSQL server of the test's own: a cluster made by initdb in a
// fresh temporary folder, reached only through a socket in that folder (no
// TCP), with settings that trade durability for speed. Stopped and removed
// with the object. Run as root (CI), the server runs as the unprivileged user
// nobody, since initdb and postgres refuse root.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace korvane::testing {

class PgServer {
 public:
  // The folder of initdb and postgres: $KORVANE_PG_BINDIR, the newest
  // /usr/lib/postgresql/*/bin, or PATH; nothing where they are missing.
  static std::optional<std::filesystem::path> binaries();

  // Makes the cluster and starts the server; throws std::runtime_error (with
  // the server's log) when either fails. Check binaries() first. A durable
  // server syncs every commit as a real one does (for the benchmarks).
  explicit PgServer(bool durable = false);
  ~PgServer();
  PgServer(const PgServer&) = delete;
  PgServer& operator=(const PgServer&) = delete;

  // A libpq connection string for the server's database.
  std::string conninfo() const;
  // The same as a URI, the socket folder given as the host parameter.
  std::string uri() const;
  const std::filesystem::path& folder() const { return folder_.path(); }

  // How the server stops. fast: every connection is cut, as a restart of a
  // real server does. immediate: `pg_ctl -m immediate`, as a crash: nothing
  // is written at the stop, and the next start replays the log, so only what
  // a commit made durable is there (with a durable server: what it synced).
  enum class Stop { fast, immediate };
  void stop(Stop how = Stop::fast);
  void start();
  void restart(Stop how = Stop::fast) {
    stop(how);
    start();
  }
  bool running() const { return pid_ > 0; }

 private:
  std::filesystem::path bin_;
  TempFolder folder_{"korvane-pg"};
  bool durable_ = false;
  pid_t pid_ = -1;
};

}  // namespace korvane::testing

// Skips the test, saying why, where the server binaries are not installed.
#define KORVANE_NEEDS_POSTGRESQL()                                                  \
  do {                                                                              \
    if (!::korvane::testing::PgServer::binaries())                                  \
      GTEST_SKIP() << "PostgreSQL server binaries not found (Debian: postgresql)"; \
  } while (false)
