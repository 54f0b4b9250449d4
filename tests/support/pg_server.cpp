/*
 * Finds PostgreSQL's programs, makes a cluster with initdb and runs postgres on it as a child
 * process, polling its pid file until it takes connections. The child processes go through
 * spawn(), which appends their output to one log, and failures quote that log in their exceptions.
 * pid_ ties start() and stop() together: it is positive from the spawn until the server has been
 * waited for, and either call returns at once when there is nothing to do.
 */
#include "support/pg_server.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

namespace korvane::testing {

namespace fs = std::filesystem;

namespace {

bool has_server(const fs::path& bin) {
  return ::access((bin / "initdb").c_str(), X_OK) == 0 &&
         ::access((bin / "postgres").c_str(), X_OK) == 0;
}

// initdb and postgres refuse to run as root: as root they run as nobody.
struct RunAs {
  bool change = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

RunAs run_as() {
  RunAs who;
  if (::geteuid() != 0) return who;
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) throw std::runtime_error("running as root, and there is no user nobody");
  who = {true, nobody->pw_uid, nobody->pw_gid};
  return who;
}

// Starts `args` with its output in `log`, as the server's user; gives its pid.
pid_t spawn(const std::vector<std::string>& args, const fs::path& log, bool die_with_parent) {
  // The user lookup and the argv array are done before the fork, since both may allocate or throw,
  // which the child should not do. The array points into args, which must stay alive until the
  // exec.
  const RunAs who = run_as();
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // Groups go first and the user last, because after setuid() the process may no longer change
    // its groups. The death signal below is set after this step, as Linux clears it when the user
    // changes.
    if (who.change && (::setgroups(0, nullptr) != 0 || ::setgid(who.gid) != 0 ||
                       ::setuid(who.uid) != 0))
      ::_exit(126);
    // A test that crashes takes its server with it.
    if (die_with_parent) ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// A file that cannot be opened reads as empty text. ready() depends on that while it polls before
// the pid file exists.
std::string read_text(const fs::path& file) {
  std::string text;
  if (FILE* f = std::fopen(file.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

// postmaster.pid's eighth line says "ready" once connections are taken.
bool ready(const fs::path& data) {
  const std::string pid_file = read_text(data / "postmaster.pid");
  std::size_t at = 0;
  for (int line = 1; line < 8 && at != std::string::npos; ++line) {
    at = pid_file.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  return at != std::string::npos && pid_file.compare(at, 5, "ready") == 0;
}

}  // namespace

std::optional<fs::path> PgServer::binaries() {
  if (const char* bin = std::getenv("KORVANE_PG_BINDIR"); bin && has_server(bin)) return fs::path(bin);
  std::vector<fs::path> versions;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
    if (has_server(entry.path() / "bin")) versions.push_back(entry.path() / "bin");
  // The newest: "15" after "9.6" needs a numeric order.
  std::sort(versions.begin(), versions.end(), [](const fs::path& a, const fs::path& b) {
    return std::atof(a.parent_path().filename().c_str()) <
           std::atof(b.parent_path().filename().c_str());
  });
  if (!versions.empty()) return versions.back();
  if (const char* path = std::getenv("PATH")) {
    std::string_view rest = path;
    while (!rest.empty()) {
      // With "/a:/b" the first pass takes "/a" and leaves "/b"; the second finds no colon, takes
      // the whole rest and ends the loop.
      const std::size_t colon = rest.find(':');
      const fs::path dir(std::string(rest.substr(0, colon)));
      if (!dir.empty() && has_server(dir)) return dir;
      rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
  }
  return std::nullopt;
}

PgServer::PgServer(bool durable) : durable_(durable) {
  const auto bin = binaries();
  if (!bin) throw std::runtime_error("PostgreSQL server binaries not found");
  bin_ = *bin;
  // initdb creates data inside this folder and postgres puts its socket there, so the folder must
  // change owner before either starts.
  const RunAs who = run_as();
  if (who.change && ::chown(folder().c_str(), who.uid, who.gid) != 0)
    throw std::runtime_error("cannot hand " + folder().string() + " to nobody");
  const fs::path log = folder() / "server.log";
  const pid_t initdb = spawn({(bin_ / "initdb").string(), "-D", (folder() / "data").string(),
                              "-A", "trust", "-U", "korvane", "--no-sync", "-E", "UTF8",
                              "--locale=C"},
                             log, false);
  int status = 0;
  ::waitpid(initdb, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("initdb failed:\n" + read_text(log));
  start();
}

PgServer::~PgServer() {
  stop();
}

void PgServer::start() {
  if (running()) return;
  const fs::path data = folder() / "data";
  std::vector<std::string> args = {(bin_ / "postgres").string(), "-D", data.string(),
                                   "-k", folder().string(), "-c", "listen_addresses=",
                                   "-c", "max_connections=60", "-c", "shared_buffers=16MB",
                                   "-c", "max_wal_size=256MB"};
  if (!durable_)
    for (const char* fast : {"fsync=off", "synchronous_commit=off", "full_page_writes=off"})
      args.insert(args.end(), {"-c", fast});
  pid_ = spawn(args, folder() / "server.log", true);
  // A limit on the wait for a server that will not come up, not a timing.
  for (int tries = 0; tries < 3000; ++tries) {
    if (ready(data)) return;
    int status = 0;
    // This call already reaps a server that has ended, so pid_ is cleared before the throw;
    // otherwise a later stop() would signal a pid that may belong to another process.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("postgres ended at start:\n" + read_text(folder() / "server.log"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // When the constructor called start(), a throw means the destructor never runs, so the server
  // must be stopped here.
  stop();
  throw std::runtime_error("postgres did not come up:\n" + read_text(folder() / "server.log"));
}

void PgServer::stop(Stop how) {
  if (!running()) return;
  if (how == Stop::immediate) {
    const pid_t ctl = spawn({(bin_ / "pg_ctl").string(), "-D", (folder() / "data").string(), "-m",
                             "immediate", "-w", "stop"},
                            folder() / "server.log", false);
    int status = 0;
    ::waitpid(ctl, &status, 0);
    // If pg_ctl fails, SIGQUIT asks postgres directly for the same immediate shutdown; SIGINT
    // below asks for the fast one.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ::kill(pid_, SIGQUIT);
  } else {
    ::kill(pid_, SIGINT);
  }
  // Blocks until the server is really gone, which restart() needs before it starts another on the
  // same data folder.
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string PgServer::conninfo() const {
  return "host=" + folder().string() + " dbname=postgres user=korvane";
}

std::string PgServer::uri() const {
  return "postgresql://korvane@/postgres?host=" + folder().string();
}

}  // namespace korvane::testing
