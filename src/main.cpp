// Korvane: reads the command line, builds the real ports, runs the program.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/program_loop.h"
#include "console/console.h"
#include "base/errors.h"
#include "base/own_files.h"
#include "files/serial_file.h"
#include "cli/books_command.h"
#include "cli/journal_command.h"
#include "cli/text_file.h"
#include "cli/pay_command.h"
#include "cli/statement_command.h"
#include "journal/journal_time.h"
#include "platform/error_log_file.h"
#include "platform/folder_identity.h"
#include "platform/folder_lock.h"
#include "platform/init_folder.h"
#include "platform/install_paths.h"
#include "platform/path_text.h"
#include "platform/posix_clock.h"
#include "platform/posix_disk.h"
#include "platform/printer_choice.h"
#include "platform/server_address.h"
#include "platform/program_pages.h"
#include "platform/sqlite_journal.h"
#ifdef KORVANE_POSTGRESQL
#include "platform/pg_journal.h"
#endif
#include "platform/temp_files.h"
#include "platform/terminal.h"
#include "setup/printer_codes.h"
#include "setup/setup_file.h"
#include "ui/program.h"

namespace {

using namespace korvane;

constexpr const char* usage =
    "usage: korvane [options]\n"
    "       korvane journal [options]   list, export, sum and check the journal\n"
    "       korvane reprint N [options] send number N's last print run again\n"
    "       korvane pay N AMOUNT [options]  record a payment against number N\n"
    "       korvane statement CUSTOMER [options]  print a statement of account\n"
    "  --help                  show this help and exit\n"
    "  --version               show the version and exit\n"
    "  --drive X=DIR           drive X: (A to D) is the folder DIR; may be repeated.\n"
    "                          C: is the working folder unless set; a drive without\n"
    "                          a folder is not ready\n"
    "  --printer PATH          printouts go to PATH: a file (appended) or a device\n"
    "                          such as /dev/usb/lp0 (default: PRINTER.PRN in the\n"
    "                          working folder)\n"
    "  --spool \"COMMAND ARGS\"  each print run goes to COMMAND, run without a shell,\n"
    "                          e.g. --spool \"lp -o raw\"\n"
    "  --dir DIR               DIR is the working folder: the home of INVSETUP, INVN\n"
    "                          and PRINTER.PRN, and drive C: unless set\n"
    "  --init [DIR]            copy the delivered files that DIR (default: the working\n"
    "                          folder) lacks, never replacing a file, and exit\n"
#ifdef KORVANE_PDF_PRINTER
    "  --pdf-dir DIR           each print run becomes one PDF file in the folder DIR,\n"
    "                          named by the document and its number\n"
    "  --pdf-spool \"COMMAND ARGS\"\n"
    "                          each print run's PDF goes to COMMAND, run without a\n"
    "                          shell, e.g. --pdf-spool \"lp -d Office\"; with --pdf-dir\n"
    "                          a copy is kept there too\n"
    "  --paper letter|a4       the PDFs' paper (default: the system's, as PAPERSIZE\n"
    "                          or /etc/papersize name it, else letter)\n"
#endif
    "  --journal PATH          the journal of every number and print run is the SQLite\n"
    "                          file PATH (default: korvane.db in the working folder)\n"
    "  --journal SERVER        the journal and the serial number on a PostgreSQL server,\n"
    "                          shared by several counters: postgresql://HOST/DB or\n"
    "                          \"host=HOST dbname=DB\" (libpq's PG variables honoured)\n"
    "  --no-journal            keep no journal\n"
    "`korvane journal --help` describes the journal's views and reprint;\n"
    "`korvane customers --help` and `korvane items --help` the customer book and item list;\n"
    "`korvane pay --help` payments, `korvane statement --help` statements.\n";

struct Options {
  bool help = false;
  bool version = false;
  std::vector<std::pair<char, std::string>> drives;
  PrinterChoice printer;
  std::optional<std::string> dir;
  bool init = false;
  std::optional<std::string> init_folder;
  std::optional<std::string> journal;
  bool no_journal = false;
};

// Fills `o`; gives the one-line complaint about a bad command line, if any.
// `first` is the first word that is an option.
std::optional<std::string> parse(int argc, char** argv, Options& o, int first = 1) {
  for (int i = first; i < argc; ++i) {
    std::string arg = argv[i];
    std::optional<std::string> value;
    if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
    }
    const bool takes_value =
        arg == "--drive" || arg == "--dir" || arg == "--journal" || is_printer_option(arg);
    // --init takes its folder when one follows that is not an option.
    const bool may_take_value = arg == "--init";
    if (may_take_value && !value && i + 1 < argc && argv[i + 1][0] != '-') value = argv[++i];
    if (takes_value && !value) {
      if (i + 1 >= argc) return arg + " needs a value";
      value = argv[++i];
    } else if (!takes_value && !may_take_value && value) {
      return arg + " takes no value";
    }

    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--drive") {
      const std::string& v = *value;
      const char letter = v.empty() ? '?' : static_cast<char>(v[0] & ~0x20);
      if (v.size() < 3 || v[1] != '=' || letter < 'A' || letter > 'D')
        return "--drive needs X=DIR with X a drive letter from A to D, not '" + v + "'";
      o.drives.emplace_back(letter, v.substr(2));
    } else if (arg == "--dir") {
      if (value->empty()) return "--dir needs a folder";
      o.dir = *value;
    } else if (arg == "--init") {
      if (value && value->empty()) return "--init needs a folder, or nothing";
      o.init = true;
      o.init_folder = value;
    } else if (is_printer_option(arg)) {
#ifndef KORVANE_PDF_PRINTER
      if (arg == "--pdf-dir" || arg == "--pdf-spool" || arg == "--paper")
        return arg + " is not available: this korvane was built without cairo";
#endif
      if (auto problem = take_printer_option(arg, *value, o.printer)) return problem;
    } else if (arg == "--journal") {
      if (value->empty()) return "--journal needs a path or a server";
      o.journal = *value;
    } else if (arg == "--no-journal") {
      o.no_journal = true;
    } else if (arg.starts_with("-")) {
      return "unknown option '" + arg + "'";
    } else {
      return "unexpected argument '" + arg + "'";
    }
  }
  if (auto problem = check_printer_choice(o.printer)) return problem;
  if (o.journal && o.no_journal) return "--journal and --no-journal cannot be used together";
  return std::nullopt;
}

// A failure before the program could show errors itself; the terminal is ours again.
// `folder` is where INVSETUP was looked for, as the operator named it ("": here).
void report_fatal(const RunError& e, const std::string& folder) {
  const std::string where = folder.empty() ? current_folder().value_or(".") : absolute_path(folder);
  std::printf("\x1b[37;40mError %d\x1b[0m\n", e.number);
  if (holds_no_serial_number(e)) {
    std::printf(
        "The serial-number file INVN in the working folder %s does not hold one number (%s).\n"
        "Put the number of the next document in it, or move it aside to count from 0.\n",
        where.c_str(), e.detail.c_str());
    std::fflush(stdout);
    return;
  }
  switch (e.number) {
    case err::file_not_found:
      std::printf("Korvane needs its setup file INVSETUP in the working folder %s.\n%s\n",
                  where.c_str(), init_hint(folder, false).c_str());
      break;
    case err::input_past_end:
      // What the file holds where it should not (a text with a double quote),
      // or the data running out.
      if (e.detail.starts_with(std::string(own_file::setup) + " holds"))
        std::printf("The setup file INVSETUP in the working folder %s is damaged (%s).\n%s\n",
                    where.c_str(), e.detail.c_str(), init_hint(folder, true).c_str());
      else
        std::printf("The setup file INVSETUP in the working folder %s ends too early.\n%s\n",
                    where.c_str(), init_hint(folder, true).c_str());
      break;
    default:
      std::printf("Korvane could not start in the working folder %s%s%s%s.\n", where.c_str(),
                  e.detail.empty() ? "" : " (", e.detail.c_str(), e.detail.empty() ? "" : ")");
  }
  std::fflush(stdout);
}

// Where the runs go, as the journal records it.
std::string destination_of(const PrinterChoice& c) {
  auto words = [](const std::vector<std::string>& command) {
    std::string text;
    for (const std::string& word : command) text += (text.empty() ? "" : " ") + word;
    return text;
  };
  if (c.pdf_spool) return "pdf-spool " + words(*c.pdf_spool);
  if (c.pdf_dir) return "pdf-dir " + *c.pdf_dir;
  if (c.spool) return "spool " + words(*c.spool);
  return c.printer.value_or("PRINTER.PRN");
}

std::string journal_path(const std::optional<std::string>& path, const std::string& working_folder) {
  return path.value_or(join_path(working_folder, std::string(own_file::journal)));
}

// korvane.db is the program's own file; a --journal PATH is the operator's.
JournalPlace journal_place(const std::optional<std::string>& path) {
  return path ? JournalPlace::named : JournalPlace::own_file;
}

// The journal --journal names: a file, or a PostgreSQL server when it reads
// as a connection string. On a server the program is known by its working
// folder (its station); `korvane journal` and `reprint` by a station of their
// own, so that a reprint never takes a running program's open run for one a
// killed program left.
OpenedJournal open_journal(const std::string& where, JournalAccess access,
                           const std::string& working_folder, JournalPlace place) {
  if (!is_server_address(where)) return open_sqlite_journal(where, access, place);
  OpenedJournal opened;
#ifdef KORVANE_POSTGRESQL
  const std::string folder = working_folder.empty() ? "." : working_folder;
  const bool program = access == JournalAccess::create;
  const FolderIdentity identity = folder_identity(folder, program);
  if (!identity.problem.empty()) {
    opened.refusal = identity.problem;
    opened.error_number = err::journal_server;
    return opened;
  }
  const std::string station = station_of(folder, identity.id);
  auto journal = program ? std::make_unique<PgJournal>(where, station, identity.id)
                         : std::make_unique<PgJournal>(where, station + " (command line)");
  try {
    journal->open();
    opened.journal = std::move(journal);
  } catch (const RunError& e) {
    // One line that names the server; no detail ever holds a password.
    opened.refusal = "the journal server " + e.detail.substr(0, e.detail.find('\n'));
    opened.error_number = e.number;
  }
#else
  opened.refusal = "this korvane was built without PostgreSQL (libpq-dev): --journal cannot name a server";
#endif
  return opened;
}

// `korvane journal --journal SERVER --init-server [--start N]`: the schema and
// the shared counter, at N or at the number in the working folder's INVN.
int init_server_main(const JournalCommand& c) {
  if (!c.journal_path || !is_server_address(*c.journal_path)) {
    std::fprintf(stderr, "korvane journal: --init-server needs --journal naming a server, "
                         "such as postgresql://HOST/DATABASE\n");
    return 2;
  }
#ifdef KORVANE_POSTGRESQL
  const std::string working = c.dir.value_or("");
  SerialNumber start;
  if (c.start) {
    start = *c.start;
  } else {
    PosixDisk disk;
    if (!working.empty()) disk.set_drive('C', working);
    try {
      start = read_serial(disk);
    } catch (const RunError& e) {
      std::fprintf(stderr,
                   "korvane journal: INVN in the working folder %s cannot be read (error %d); "
                   "give the first number with --start N\n",
                   absolute_path(working.empty() ? "." : working).c_str(), e.number);
      return 1;
    }
  }
  PgJournal journal(*c.journal_path, station_of(working.empty() ? "." : working,
                                                folder_identity(working.empty() ? "." : working, false).id));
  try {
    const bool made = journal.init_server(start);
    const std::string next = journal.next_number().file_form();
    if (made)
      std::printf("korvane journal: the journal server %s is ready; its first number is %s\n",
                  journal.connection().server_name().c_str(), next.c_str());
    else
      std::printf("korvane journal: the journal server %s keeps a journal already; its next "
                  "number stays %s\n",
                  journal.connection().server_name().c_str(), next.c_str());
  } catch (const RunError& e) {
    std::fprintf(stderr, "korvane journal: the journal server %s\n",
                 e.detail.substr(0, e.detail.find('\n')).c_str());
    return 1;
  }
  return 0;
#else
  std::fprintf(stderr, "korvane journal: this korvane was built without PostgreSQL (libpq-dev)\n");
  return 1;
#endif
}

// The clock's date as the program prints it (mm-dd-yyyy).
std::string clock_date(PosixClock& clock) {
  const CalendarDate d = clock.today();
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
  return date;
}

std::string clock_time(PosixClock& clock) {
  return iso_time(clock_date(clock), clock.seconds_since_midnight());
}

// The journal a shell command names (`--journal`, else the folder's), opened
// as it asks; a refusal is said on the standard error.
OpenedJournal open_command_journal(const std::optional<std::string>& named,
                                   const std::string& working, JournalAccess access) {
  OpenedJournal opened = open_journal(journal_path(named, working), access, working,
                                      journal_place(named));
  if (!opened.journal) std::fprintf(stderr, "korvane: %s\n", opened.refusal.c_str());
  return opened;
}

// `korvane journal ...`: no terminal, no folder lock, so it reads beside a
// running program.
int journal_main(int argc, char** argv) {
  JournalCommand command;
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (const auto problem = parse_journal_command(args, command)) {
    std::fprintf(stderr, "korvane journal: %s\n%s", problem->c_str(), journal_usage);
    return 2;
  }
  if (command.help) {
    std::fputs(journal_usage, stdout);
    return 0;
  }
  if (command.init_server) return init_server_main(command);
  PosixClock clock;
  command.today = iso_date(clock_date(clock));
  command.now = clock_time(clock);
  const OpenedJournal opened =
      open_command_journal(command.journal_path, command.dir.value_or(""), JournalAccess::read);
  if (!opened.journal) return 1;
  const int status =
      run_journal_command(*opened.journal, command, ::isatty(STDOUT_FILENO), stdout, stderr);
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "korvane: the standard output could not be written\n");
    return 1;
  }
  return status;
}

// `korvane pay ...`: a payment recorded beside a running program, which
// never holds the journal for long.
int pay_main(int argc, char** argv) {
  PayCommand command;
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (const auto problem = parse_pay_command(args, command)) {
    std::fprintf(stderr, "korvane pay: %s\n%s", problem->c_str(), pay_usage);
    return 2;
  }
  if (command.help) {
    std::fputs(pay_usage, stdout);
    return 0;
  }
  const std::string working = command.dir.value_or("");
  const OpenedJournal opened = open_command_journal(command.journal_path, working, JournalAccess::write);
  if (!opened.journal) return 1;
  PosixClock clock;
  return run_pay_command(*opened.journal, command, iso_date(clock_date(clock)), clock_time(clock),
                         stdout, stderr);
}

// `korvane statement CUSTOMER|--all [...] [printer options]`.
int statement_main(int argc, char** argv) {
  StatementCommand command;
  std::vector<std::string> printer_words;
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (const auto problem = parse_statement_command(
          args, command, printer_words, [](const std::string& a) { return is_printer_option(a); })) {
    std::fprintf(stderr, "korvane statement: %s\n%s", problem->c_str(), statement_usage);
    return 2;
  }
  if (command.help) {
    std::fputs(statement_usage, stdout);
    return 0;
  }
  std::vector<char*> words = {argv[0]};
  for (std::string& w : printer_words) words.push_back(w.data());
  Options options;
  if (const auto problem = parse(static_cast<int>(words.size()), words.data(), options, 1)) {
    std::fprintf(stderr, "korvane statement: %s\n", problem->c_str());
    return 2;
  }
  if (options.dir || options.journal || !options.drives.empty() || options.init || options.no_journal) {
    std::fprintf(stderr, "korvane statement: takes only printer options besides its own\n");
    return 2;
  }
  if (const auto problem = check_destinations(options.printer)) {
    std::fprintf(stderr, "korvane statement: %s\n", problem->c_str());
    return 2;
  }
  const std::string working = command.dir.value_or("");
  PosixDisk disk;
  if (!working.empty()) disk.set_drive('C', working);
  Setup setup;
  try {
    setup = read_setup(disk);
  } catch (const RunError& e) {
    std::fprintf(stderr,
                 "korvane statement: the setup file INVSETUP in the working folder %s cannot be "
                 "read (error %d); the statement's letterhead is the setup's\n",
                 absolute_path(working.empty() ? "." : working).c_str(), e.number);
    return 1;
  }
  const OpenedJournal opened = open_command_journal(command.journal_path, working, JournalAccess::write);
  if (!opened.journal) return 1;
  PosixClock clock;
  const std::unique_ptr<PrinterPort> printer =
      make_printer(options.printer, working, clock, [&setup] { return printer_family(setup); });
  return run_statement_command(*opened.journal, command, setup, *printer,
                               destination_of(options.printer), iso_date(clock_date(clock)),
                               [&clock] { return clock_time(clock); }, stdout, stderr);
}

// What both reprints share, from the options after the run's or number's
// argument on: the destination checked, the journal opened for writing, the
// printer made, and `send` run with them and the time now, its refusal or
// failure reported. `family` is the printer family a PDF is laid out in.
using ReprintSend = std::function<std::optional<std::string>(
    Journal&, PrinterPort&, const std::string& now, const std::string& destination)>;
int run_reprint(int argc, char** argv, int first, const std::function<PrinterFamily(PosixDisk&)>& family,
                const ReprintSend& send) {
  Options options;
  if (const auto problem = parse(argc, argv, options, first)) {
    std::fprintf(stderr, "korvane reprint: %s\n", problem->c_str());
    return 2;
  }
  if (const auto problem = check_destinations(options.printer)) {
    std::fprintf(stderr, "korvane reprint: %s\n", problem->c_str());
    return 2;
  }
  const std::string working = options.dir.value_or("");
  const OpenedJournal opened = open_command_journal(options.journal, working, JournalAccess::write);
  if (!opened.journal) return 1;
  PosixClock clock;
  PosixDisk disk;
  if (!working.empty()) disk.set_drive('C', working);
  const PrinterFamily f = family(disk);
  const std::unique_ptr<PrinterPort> printer =
      make_printer(options.printer, working, clock, [f] { return f; });
  try {
    if (const auto problem =
            send(*opened.journal, *printer, clock_time(clock), destination_of(options.printer))) {
      std::fprintf(stderr, "korvane: %s\n", problem->c_str());
      return 1;
    }
  } catch (const RunError& e) {
    std::fprintf(stderr, "korvane: the reprint failed with error %d (%s)\n", e.number,
                 e.detail.c_str());
    return 1;
  }
  return 0;
}

// `korvane reprint --statement RUN [printer options]`.
int reprint_statement_main(int argc, char** argv) {
  char* end = nullptr;
  const long long run = argc > 3 ? std::strtoll(argv[3], &end, 10) : 0;
  if (argc < 4 || *end != '\0' || run <= 0) {
    std::fprintf(stderr, "korvane reprint: --statement needs the run's number\n%s", journal_usage);
    return 2;
  }
  // The bytes are the original's; only a PDF's page layout needs the family.
  const auto family = [](PosixDisk& disk) {
    try {
      return read_printer_family(disk);
    } catch (const RunError&) {
      return PrinterFamily::proprinter;
    }
  };
  return run_reprint(argc, argv, 4, family,
                     [run](Journal& j, PrinterPort& printer, const std::string& now,
                           const std::string& destination) {
                       return reprint_statement(j, run, printer, now, destination);
                     });
}

// `korvane reprint N [--printer PATH | --spool CMD | --pdf-dir DIR ...]`.
int reprint_main(int argc, char** argv) {
  if (argc > 2 && std::string_view(argv[2]) == "--statement") return reprint_statement_main(argc, argv);
  if (argc < 3 || argv[2][0] == '-') {
    std::fprintf(stderr, "korvane reprint: needs the number to reprint\n%s", journal_usage);
    return 2;
  }
  const std::optional<SerialNumber> number = serial_number_of(argv[2]);
  if (!number) {
    std::fprintf(stderr, "korvane reprint: '%s' is not a number\n", argv[2]);
    return 2;
  }
  // The bytes are the original's; only a PDF's page layout needs a family.
  return run_reprint(argc, argv, 3, [](PosixDisk&) { return PrinterFamily::proprinter; },
                     [number](Journal& j, PrinterPort& printer, const std::string& now,
                              const std::string& destination) {
                       return reprint(j, *number, printer, now, destination);
                     });
}

// `korvane customers ...` and `korvane items ...`: the books, listed,
// imported from a CSV file or an entry forgotten.
int books_main(int argc, char** argv, BookKind kind) {
  const char* what = kind == BookKind::customer ? "customers" : "items";
  const char* usage_text = kind == BookKind::customer ? customers_usage : items_usage;
  BooksCommand command;
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (const auto problem = parse_books_command(kind, args, command)) {
    std::fprintf(stderr, "korvane %s: %s\n%s", what, problem->c_str(), usage_text);
    return 2;
  }
  if (command.help) {
    std::fputs(usage_text, stdout);
    return 0;
  }
  std::string csv;
  if (command.import_file) {
    const std::optional<std::string> text = read_text_file(*command.import_file);
    if (!text) {
      std::fprintf(stderr, "korvane %s: %s cannot be read\n", what, command.import_file->c_str());
      return 1;
    }
    csv = *text;
  }
  const std::string working = command.dir.value_or("");
  const std::string where = journal_path(command.journal_path, working);
  // An import may be a shop's first use: its journal file is made then. One
  // that is there is written beside a program that may be running on it.
  const bool make = command.import_file && !is_server_address(where) &&
                    ::access(where.c_str(), F_OK) != 0;
  const JournalAccess access = make                                   ? JournalAccess::create
                               : command.import_file || command.forget ? JournalAccess::write
                                                                       : JournalAccess::read;
  const OpenedJournal opened =
      open_journal(where, access, working, journal_place(command.journal_path));
  if (!opened.journal) {
    std::fprintf(stderr, "korvane: %s\n", opened.refusal.c_str());
    return 1;
  }
  PosixClock clock;
  const CalendarDate d = clock.today();
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
  int status = 1;
  try {
    status = run_books_command(opened.journal->books(), command, csv,
                               iso_time(date, clock.seconds_since_midnight()), stdout, stderr);
  } catch (const RunError& e) {
    std::fprintf(stderr, "korvane %s: the journal failed with error %d (%s)\n", what, e.number,
                 e.detail.c_str());
    return 1;
  }
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "korvane: the standard output could not be written\n");
    return 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // The command line as given, for reading; what ps shows loses its passwords.
  std::vector<std::string> given(argv, argv + argc);
  std::vector<char*> args;
  for (std::string& arg : given) args.push_back(arg.data());
  args.push_back(nullptr);
  for (int i = 1; i < argc; ++i) hide_password_in_argument(argv[i]);
  argv = args.data();
  if (argc > 1 && std::string_view(argv[1]) == "journal") return journal_main(argc, argv);
  if (argc > 1 && std::string_view(argv[1]) == "reprint") return reprint_main(argc, argv);
  if (argc > 1 && std::string_view(argv[1]) == "customers")
    return books_main(argc, argv, BookKind::customer);
  if (argc > 1 && std::string_view(argv[1]) == "items") return books_main(argc, argv, BookKind::item);
  if (argc > 1 && std::string_view(argv[1]) == "pay") return pay_main(argc, argv);
  if (argc > 1 && std::string_view(argv[1]) == "statement") return statement_main(argc, argv);
  Options options;
  if (const auto problem = parse(argc, argv, options)) {
    std::fprintf(stderr, "korvane: %s\n%s", problem->c_str(), usage);
    return 2;
  }
  if (options.help) {
    std::fputs(usage, stdout);
    return 0;
  }
  if (options.version) {
    std::puts("korvane " KORVANE_VERSION);
    return 0;
  }
  if (options.init) {
    const std::string folder = options.init_folder.value_or(options.dir.value_or("."));
    return init_folder(folder, delivered_folder(), stdout, stderr);
  }
  if (options.dir && !is_folder(*options.dir)) {
    std::fprintf(stderr, "korvane: --dir %s: there is no such folder\n", options.dir->c_str());
    return 1;
  }
  if (const auto problem = check_destinations(options.printer)) {
    std::fprintf(stderr, "korvane: %s\n", problem->c_str());
    return 2;
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "korvane: needs a terminal on its standard input and output\n");
    return 2;
  }

  // The folder of INVN and INVSETUP (drive C:), as the operator named it ("": here).
  std::string setup_folder = options.dir.value_or("");
  for (const auto& [letter, folder] : options.drives)
    if (letter == 'C') setup_folder = folder;
  // Held until the program ends; only then may the leftovers of a killed
  // program be cleared.
  const std::string working = setup_folder.empty() ? "." : setup_folder;
  const FolderLock folder_lock(working);
  if (folder_lock.taken_by_another()) {
    std::fprintf(stderr, "korvane: another Korvane is running in the working folder %s\n",
                 real_path(working).c_str());
    return 1;
  }

  PosixDisk disk;
  if (options.dir) disk.set_drive('C', *options.dir);
  for (const auto& [letter, folder] : options.drives) disk.set_drive(letter, folder);
  disk.remove_leftover_temporaries();
  PosixClock clock;
  const Setup* setup_in_use = nullptr;
  const std::unique_ptr<PrinterPort> printer =
      make_printer(options.printer, options.dir.value_or(""), clock, [&setup_in_use] {
        return setup_in_use ? printer_family(*setup_in_use) : PrinterFamily::proprinter;
      });
  // A PDF a killed program was writing never got its name; its temporary goes.
  if (options.printer.pdf_dir) remove_temporaries_in(*options.printer.pdf_dir);

  // A file that is not a journal, or of a newer version, ends the program
  // with one line, the file untouched. A server is asked before the terminal
  // is taken, as it gives the first screen's number; a file is opened once
  // that screen is out (Program::open_journal).
  std::unique_ptr<Journal> journal;
  const std::string journal_at = journal_path(options.journal, setup_folder);
  // A journal under a name of the operator's, in a drive's folder, is kept
  // from the dialogs as korvane.db is, with the files SQLite keeps beside it.
  if (!options.no_journal && !is_server_address(journal_at))
    for (const char* tail : {"", "-wal", "-shm", "-journal"}) disk.keep_file(journal_at + tail);
  auto open_the_journal = [&]() -> Journal* {
    // The first screen is out: start-up's code goes before the database's comes.
    release_program_pages();
    OpenedJournal opened =
        open_journal(journal_at, JournalAccess::create, setup_folder, journal_place(options.journal));
    if (!opened.journal) throw JournalRefused{opened.refusal};
    journal = std::move(opened.journal);
    return journal.get();
  };
  if (!options.no_journal && is_server_address(journal_at)) {
    try {
      open_the_journal();
    } catch (const JournalRefused& e) {
      std::fprintf(stderr, "korvane: %s\n", e.reason.c_str());
      return 1;
    }
  }

  Terminal terminal(STDIN_FILENO, STDOUT_FILENO);
  Console console(terminal, terminal, clock);
  Program program(console, disk, *printer);
  FileErrorLog error_log(setup_folder);
  program.error_log = &error_log;
  // The no-color.org convention: set and not empty.
  const char* no_colour = std::getenv("NO_COLOR");
  program.no_colour = no_colour != nullptr && *no_colour != '\0';
  program.journal = journal.get();
  if (!options.no_journal && !journal) program.open_journal = open_the_journal;
  program.printer_destination = destination_of(options.printer);
  setup_in_use = &program.setup;
  try {
    run_program(program);
  } catch (const RunError& e) {
    terminal.restore();
    report_fatal(e, setup_folder);
    error_log.record({e.number, program.state.doing, e.detail});
    return 1;
  } catch (const JournalRefused& e) {
    terminal.restore();
    std::fprintf(stderr, "korvane: %s\n", e.reason.c_str());
    return 1;
  }
  terminal.restore();
  return 0;
}
