// The journal on a PostgreSQL server beside the SQLite journal, in one run:
// taking a number, a print run's event (its start, its bytes, its end) and a
// sheet's end, each timed alone; then eight processes taking numbers from one
// counter at once, every number checked to be given once.
//
//   korvane_journal_server_bench [--takes N] [--results bench/RESULTS.md]
//
// The server is a real one of the bench's own (initdb in a temporary folder,
// reached through its socket there), syncing every commit as a real one does;
// the SQLite journal is a file in a temporary folder with its full sync.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/errors.h"
#include "journal/journal.h"
#include "platform/pg_journal.h"
#include "platform/sqlite_journal.h"
#include "support/pg_server.h"
#include "support/temp_folder.h"

namespace {

using namespace korvane;
using Clock = std::chrono::steady_clock;

// Milliseconds throughout, as figures() fills them from a list of timings.
struct Figures {
  double median = 0, p99 = 0, min = 0, max = 0;
};

// Takes the list by value because it sorts it. At least one timing must be there: an empty list
// has no middle, front or back to read.
Figures figures(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  Figures f;
  // For an even count this is the upper of the two middle values: of 300 timings, index 150, the
  // 151st.
  f.median = ms[ms.size() / 2];
  // Integer arithmetic picks the rank: 300 timings give index 297, and the 3,000 copy timings of
  // 300 sheets give 2970.
  f.p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  f.min = ms.front();
  f.max = ms.back();
  return f;
}

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A sheet of 25 items as a print run records it.
JournalDocument document(SerialNumber n) {
  JournalDocument d;
  d.number = n;
  d.date = "2026-12-24";
  d.screen_name = "INVOICE";
  d.print_name = "I N V O I C E";
  d.customer_name = "Acme Tools";
  d.customer_address = "12 Main Street";
  d.customer_city = "Springfield, IL 62701";
  for (int i = 0; i < 25; ++i)
    d.items.push_back({"10", true, "Widgets, blue, item " + std::to_string(i), {249, "2.49"}, false,
                       {2490, "24.90"}});
  // The 25 extensions of 2,490 cents make 62,250: 1.5 percent is 933.75, given as 934 cents, and
  // 6.25 percent is 3,890.6, given as 3,891.
  d.taxes = {{"City", "1.5", {934, "9.34"}}, {"State", "6.25", {3891, "38.91"}}};
  d.total = {66975, "669.75"};
  return d;
}

// Each sheet adds ten values to piece and one to each of the others, except take, which stays
// empty for a journal that does not own its counter.
struct Timings {
  std::vector<double> take, begin, piece, end, run, sheet_end;
};

// One sheet after another: its number (taken from the counter, or opened at
// the running number), a print run of ten copies and the labels, its end.
Timings time_sheets(Journal& j, int sheets) {
  Timings t;
  // 66 * 80 is 5,280 bytes, the piece size stated in the report; change both together.
  const std::string form(66 * 80, 'x');  // one copy's bytes
  SerialNumber running(1);
  for (int s = 0; s < sheets; ++s) {
    auto at = Clock::now();
    SerialNumber n = running;
    // A journal with its own counter gives the number and the step is timed. Otherwise the sheet
    // uses the running number, which starts at 1 and goes up by one per sheet.
    if (j.owns_counter()) {
      n = j.take_next_number();
      t.take.push_back(ms_since(at));
    }
    // Opening the number and building the document come before run_start, so no figure includes
    // them.
    const EntryId e = j.open_number(n, "2026-12-24T10:00:00");
    const JournalDocument d = document(n);
    const auto run_start = Clock::now();
    at = Clock::now();
    const RunId run = j.begin_run(e, d, {"2026-12-24T10:00:01", 10, false, "PRINTER.PRN"});
    t.begin.push_back(ms_since(at));
    for (int copy = 0; copy < 10; ++copy) {
      at = Clock::now();
      j.add_run_bytes(run, form, copy + 1);
      t.piece.push_back(ms_since(at));
    }
    at = Clock::now();
    // The same 5,280 bytes stand in for the labels, the eleventh piece of the run after the ten
    // copies.
    j.end_run(run, form, {"2026-12-24T10:00:02", 10, true, RunOutcome::complete, 0});
    t.end.push_back(ms_since(at));
    t.run.push_back(ms_since(run_start));
    at = Clock::now();
    j.end_number(e, NumberEnd::cleared, "2026-12-24T10:00:03", {});
    t.sheet_end.push_back(ms_since(at));
    running = running.next();
  }
  return t;
}

// Eight programs take numbers (and end each) for `seconds`; gives the
// numbers a second and whether every number was given once.
struct Together {
  int programs = 8;
  long numbers = 0;
  double seconds = 0;
  bool distinct = false;
};

// Forks the programs, holds them at a pipe until all should be connected, then lets them take
// numbers until their time is up. Each leaves its numbers in a file named by its index, which the
// parent reads once all have ended.
Together take_together(const std::string& conninfo, int programs, double seconds) {
  Together r;
  r.programs = programs;
  const testing::TempFolder out("korvane-bench-numbers");
  int go[2];
  // Without a pipe the result keeps distinct false, so the goal cannot show as met.
  if (::pipe(go) != 0) return r;
  std::vector<pid_t> children;
  for (int i = 0; i < programs; ++i) {
    // Each child opens its own journal after the fork, since a libpq connection must not be shared
    // between processes. It also closes its copy of the pipe's write end: a copy left open
    // anywhere would keep the readers waiting.
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      std::vector<double> mine;
      try {
        PgJournal j(conninfo, "bench:" + std::to_string(i));
        j.open();
        char c;
        // Nothing is ever written to the pipe. The read blocks until the last write end closes,
        // then returns 0 for end of file; only a negative result is an error.
        if (::read(go[0], &c, 1) < 0) ::_exit(2);  // all start together
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
          const SerialNumber n = j.take_next_number();
          j.end_number(j.open_number(n, "2026-12-24T10:00:00"), NumberEnd::cleared,
                       "2026-12-24T10:00:01", {});
          mine.push_back(n.value());
        }
      } catch (const RunError& e) {
        std::fprintf(stderr, "program %d: error %d: %s\n", i, e.number, e.detail.c_str());
        ::_exit(1);
      }
      std::ofstream f(out.path() / std::to_string(i));
      // Cast to a whole number because a stream prints a large double in short form: 1234567 would
      // become 1.23457e+06 and distinct numbers could look alike.
      for (double n : mine) f << static_cast<long long>(n) << '\n';
      // _exit runs no destructors, so the file must be closed here to reach the disk. For the same
      // reason the child leaves alone what it inherited, such as the parent's temporary folder.
      f.close();
      ::_exit(0);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::usleep(300000);  // every program connected
  // The clock starts just before the release and stops when the last child has exited, so the
  // seconds include writing the files and come out above the time asked.
  const auto start = Clock::now();
  ::close(go[1]);
  for (pid_t pid : children) ::waitpid(pid, nullptr, 0);
  r.seconds = ms_since(start) / 1000;
  std::set<long long> seen;
  long count = 0;
  for (int i = 0; i < programs; ++i) {
    std::ifstream f(out.path() / std::to_string(i));
    // The set drops repeats while count goes up for each number read: 5, 6 from one program and 6,
    // 7 from another give a count of 4 but a set of 3, so distinct is false.
    for (long long n; f >> n; ++count) seen.insert(n);
  }
  r.numbers = count;
  r.distinct = static_cast<long>(seen.size()) == count;
  return r;
}

std::string cell(const Figures& f) {
  char text[96];
  std::snprintf(text, sizeof text, "%.3f (%.3f–%.3f), p99 %.3f", f.median, f.min, f.max, f.p99);
  return text;
}

}  // namespace

// Times the sheets on the server, then on SQLite, then runs the eight programs, and builds the
// report from all three. An unknown argument, or an option without its value, is passed over.
int main(int argc, char** argv) {
  int sheets = 300;
  std::string results;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--takes") && i + 1 < argc) sheets = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--results") && i + 1 < argc) results = argv[++i];
  }
  if (!testing::PgServer::binaries()) {
    std::fprintf(stderr, "journal server bench: no PostgreSQL server binaries (Debian: postgresql)\n");
    return 1;
  }
  try {
    testing::PgServer server(std::getenv("KORVANE_BENCH_FAST") == nullptr);
    // Declared after the server so that it is destroyed first, while the server still exists.
    PgJournal pg(server.conninfo(), "bench:one");
    pg.init_server(SerialNumber(1));
    pg.open();
    const Timings p = time_sheets(pg, sheets);

    // The folder comes before the journal for the same reason: the journal goes first, then the
    // folder its file lies in.
    const testing::TempFolder folder("korvane-bench-sqlite");
    OpenedJournal sqlite = open_sqlite_journal((folder.path() / "korvane.db").string(), JournalAccess::create);
    if (!sqlite.journal) {
      std::fprintf(stderr, "journal server bench: %s\n", sqlite.refusal.c_str());
      return 1;
    }
    const Timings s = time_sheets(*sqlite.journal, sheets);

    // Run last, so the eight programs do not compete with the timings above. They go on from the
    // same server's counter, and only their own numbers are compared.
    const Together together = take_together(server.conninfo(), 8, 3.0);

    std::ostringstream md;
    md << "## The journal on a PostgreSQL server beside the SQLite journal\n\n";
    {
      char when[64];
      const std::time_t now = std::time(nullptr);
      std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
      std::ifstream load("/proc/loadavg");
      std::string one, five, fifteen;
      load >> one >> five >> fifteen;
      md << "Run of " << when << ", load average " << one << " " << five << " " << fifteen
         << " (" << ::sysconf(_SC_NPROCESSORS_ONLN) << " CPUs). ";
    }
    // The version shown is the name of the folder above the one that binaries() gives, as in
    // Debian's layout, where that folder is named for the version.
    md << sheets << " sheets one after another, each a print run of 10 copies and the labels "
          "(11 pieces of 5,280 bytes) of a 25-item document; milliseconds, median (min–max) and "
          "99th percentile. PostgreSQL " << server.binaries()->parent_path().filename().string()
       << " of the bench's own over its local socket, syncing every commit; SQLite in WAL "
          "with its full sync, on the same disk. The program loads libpq only for a server "
          "journal and stays statically linked, so its start-up and memory above are those of "
          "every program (docs/ARCHITECTURE.md, Linking).\n\n";
    md << "| figure | PostgreSQL | SQLite | goal (server) | met |\n|---|---|---|---|---|\n";
    const Figures take = figures(p.take), begin = figures(p.begin), end = figures(p.end);
    // The test uses the unrounded median: 1.9996 ms prints as 2.000 and still counts as met, while
    // exactly 2 does not.
    md << "| taking a number | " << cell(take) << " | — (INVN keeps it) | under 2 ms median | "
       << (take.median < 2 ? "yes" : "no") << " |\n";
    md << "| a print run's event written (before the first byte) | " << cell(begin) << " | "
       << cell(figures(s.begin)) << " | under 2 ms median | " << (begin.median < 2 ? "yes" : "no")
       << " |\n";
    md << "| a print run's event completed (last bytes and end) | " << cell(end) << " | "
       << cell(figures(s.end)) << " | under 2 ms median | " << (end.median < 2 ? "yes" : "no")
       << " |\n";
    md << "| one copy's bytes added | " << cell(figures(p.piece)) << " | " << cell(figures(s.piece))
       << " | reported | reported |\n";
    md << "| the whole run's journal work | " << cell(figures(p.run)) << " | "
       << cell(figures(s.run)) << " | reported | reported |\n";
    md << "| a number's end | " << cell(figures(p.sheet_end)) << " | " << cell(figures(s.sheet_end))
       << " | reported | reported |\n";
    // For example, 9,000 numbers in 3.2 seconds are about 2,812 a second. The goal needs both the
    // rate and no number given twice.
    const double rate = together.numbers / together.seconds;
    char line[256];
    std::snprintf(line, sizeof line,
                  "| %d programs taking numbers (each taken and ended) from one counter | %.0f a "
                  "second (%ld in %.2f s), %s | — | at least 2,000 a second, none twice | %s |\n",
                  together.programs, rate, together.numbers, together.seconds,
                  together.distinct ? "every number once" : "A NUMBER TWICE",
                  rate >= 2000 && together.distinct ? "yes" : "no");
    md << line << "\n";
    std::fputs(md.str().c_str(), stdout);

    if (!results.empty()) {
      // The section replaces the one before it, the rest of the file is kept.
      std::ifstream in(results);
      std::stringstream whole;
      whole << in.rdbuf();
      std::string text = whole.str();
      // Must stay the same as the heading written into md above; if they differ, the old section
      // is not found and a second one is added.
      const std::string head = "## The journal on a PostgreSQL server beside the SQLite journal\n";
      if (const std::size_t at = text.find(head); at != std::string::npos) {
        // The section ends before the next second-level heading, or at the end of the file. With
        // at 100 and next 500, 401 characters go, so the text resumes at the "##" at 501. The new
        // section is then added at the end of the file, wherever the old one stood.
        std::size_t next = text.find("\n## ", at + head.size());
        text.erase(at, next == std::string::npos ? std::string::npos : next + 1 - at);
      }
      while (text.ends_with("\n\n")) text.pop_back();
      // Leaves one blank line between the kept text and the section, and none at the top of a file
      // that was empty or did not exist.
      if (!text.empty() && text.back() != '\n') text += '\n';
      if (!text.empty()) text += '\n';
      text += md.str();
      std::ofstream(results, std::ios::trunc) << text;
    }
  } catch (const RunError& e) {
    std::fprintf(stderr, "journal server bench: error %d: %s\n", e.number, e.detail.c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "journal server bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
