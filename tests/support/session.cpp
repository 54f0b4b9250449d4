/*
 * Wires the real program loop to test ports and turns the way it stopped into values a test can
 * read. Script calls only queue keys and pauses; nothing runs until run() or call(), which open
 * the journal, enter the program and catch the exception the keyboard throws when its keys are
 * used up. Both check and set has_run, so a session serves one of them, once. The ports, the
 * program and the results live in Impl, and the accessors read those same objects before and after
 * the run.
 */
#include "support/session.h"

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/program_loop.h"
#include "platform/sqlite_journal.h"
#include "support/faulty_journal.h"
#ifdef KORVANE_POSTGRESQL
#include "platform/pg_journal.h"
#endif
#include "console/console.h"
#include "base/errors.h"
#include "platform/error_log_file.h"
#include "platform/posix_disk.h"
#include "support/captured_display.h"
#include "support/scripted_keyboard.h"
#include "support/temp_folder.h"
#include "support/virtual_clock.h"

namespace korvane::testing {

namespace {

constexpr double seconds_per_day = 24 * 60 * 60;

std::size_t drive_index(char letter) {
  // Either case is taken: 'b' becomes 'B' and gives index 1. A letter outside A to D throws, so
  // the result can index the four drives directly.
  const char upper =
      (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
  if (upper < 'A' || upper > 'D') throw std::logic_error(std::string("no drive ") + letter + ":");
  return static_cast<std::size_t>(upper - 'A');
}

// The folders of drives A: to D: under `root`; none for a drive not ready.
std::array<std::optional<std::filesystem::path>, 4> make_drives(const std::filesystem::path& root,
                                                                const std::string& not_ready) {
  // For "AD" this ends as false, true, true, false, and A: and D: get neither a path nor a folder.
  // Refusing to drop C: is what lets the rest of the code use drives[2] without a check.
  std::array<bool, 4> ready = {true, true, true, true};
  for (char letter : not_ready) ready[drive_index(letter)] = false;
  if (!ready[2]) throw std::logic_error("drive C: is the working folder");
  std::array<std::optional<std::filesystem::path>, 4> drives;
  for (std::size_t i = 0; i < drives.size(); ++i) {
    if (!ready[i]) continue;
    drives[i] = root / std::string(1, static_cast<char>('A' + i));
    std::filesystem::create_directory(*drives[i]);
  }
  return drives;
}

PosixDisk make_disk(const std::array<std::optional<std::filesystem::path>, 4>& drives) {
  PosixDisk disk;
  for (std::size_t i = 0; i < drives.size(); ++i) {
    if (drives[i]) disk.set_drive(static_cast<char>('A' + i), *drives[i]);
  }
  return disk;
}

DiskError disk_error_of(int number) {
  // Inverts error_number() by trying the three errors a test may ask for; another number throws
  // instead of being ignored.
  for (DiskError e : {DiskError::no_space, DiskError::read_only, DiskError::io_error}) {
    if (error_number(e) == number) return e;
  }
  throw std::invalid_argument("no disk error " + std::to_string(number));
}

}  // namespace

std::string setup_file_text(std::string_view colour_scheme, std::string_view screen_document_name) {
  std::string s;
  s += "\"" + std::string(colour_scheme) +
       "\",\"\",\"\",\"\",\"\",\"Thank you for your order\",\"COUNTY\",\"Y\",\"\"\r\n";
  s += "\"\",\"Y\",\"N\",\"Y\",\"N\"\r\n";
  // The two rates are 0.07 and 0.05 rounded to single precision and written out with sixteen
  // digits, which is why they are not round.
  s += "7.000000029802322E-002,5.000000074505806E-002,0,0,0,14,20,15,18\r\n";
  s += "1,196,\"I N V O I C E\",\"" + std::string(screen_document_name) + "\",1,40,\"Y\",\"Y\"\r\n";
  s += "\"Y\",\"Y\",\"N\",\"Y\",\"N\",\"Y\",\"N\"\r\n";
  for (int i = 0; i < 4; ++i) s += "\"\"\r\n";
  return s;
}

// Members are built in the order they are declared, and later ones are handed earlier ones: temp
// before drives, clock before keyboard, the disk and console before program. options is declared
// after these, so the initialisers read options_given instead. Keep this order when adding or
// moving a member.
struct Session::Impl {
  explicit Impl(const SessionOptions& options_given)
      : drives(make_drives(temp.path(), options_given.not_ready_drives)),
        clock(options_given.date, options_given.start_seconds),
        keyboard(clock),
        posix_disk(make_disk(drives)),
        disk(posix_disk),
        console(keyboard, display, clock),
        program(console, disk, printer),
        options(options_given),
        error_log(drives[2]->string()) {
    if (options.fail_writes_with != 0) disk.fail_create(disk_error_of(options.fail_writes_with));
    program.error_log = &error_log;
  }

  // The journal the program records into, opened as the program would open
  // it: a file once the first screen is out (`later`, for run()), or now.
  bool open_journal(bool later) {
#ifdef KORVANE_POSTGRESQL
    // The server is opened at once, even when later is true. journal is set only after open()
    // succeeds, so a refusal leaves it null and the caller does not enter the program.
    if (!options.journal_server.empty()) {
      auto server = std::make_unique<PgJournal>(options.journal_server, options.station);
      try {
        server->open();
      } catch (const RunError& e) {
        journal_refusal = e.detail;
        return false;
      }
      journal = std::move(server);
      program.journal = journal.get();
      program.printer_destination = "PRINTER.PRN";
      return true;
    }
#endif
    if (!options.journal) return true;
    program.printer_destination = "PRINTER.PRN";
    // Runs now or, for run(), when the program calls it, so it reports a refusal by throwing. The
    // program gets the fault-making wrapper while journal owns the SQLite one beneath; the wrapper
    // is declared after it and so is destroyed first.
    auto open_file = [this]() -> Journal* {
      OpenedJournal opened =
          open_sqlite_journal(temp.path() / "C" / "korvane.db", JournalAccess::create);
      if (!opened.journal) throw JournalRefused{opened.refusal};
      journal = std::move(opened.journal);
      faulty_journal = std::make_unique<FaultyJournal>(*journal);
      faulty_journal->fail_runs_with(options.journal_runs_fail_with);
      return faulty_journal.get();
    };
    if (later) {
      program.open_journal = open_file;
      return true;
    }
    try {
      program.journal = open_file();
    } catch (const JournalRefused& e) {
      journal_refusal = e.reason;
      return false;
    }
    return true;
  }

  // Drives A: to D: in folders of their own, so that no drive's files show in
  // another's folder.
  TempFolder temp{"korvane-session"};
  std::array<std::optional<std::filesystem::path>, 4> drives;
  VirtualClock clock;
  ScriptedKeyboard keyboard;
  CapturedDisplay display;
  FakePrinter printer;
  PosixDisk posix_disk;
  FaultyDisk disk;
  Console console;
  Program program;
  SessionOptions options;
  std::unique_ptr<Journal> journal;
  std::unique_ptr<FaultyJournal> faulty_journal;
  std::string journal_refusal;
  // The real log, in the working folder as the program keeps it.
  FileErrorLog error_log;
  bool has_run = false;
  bool ended = false;
  int fatal_error = 0;
};

Session::Session(SessionOptions options) : impl_(std::make_unique<Impl>(options)) {
  const std::filesystem::path data = KORVANE_DATA_DIR;
  auto deliver = [&](const char* name) {
    // A file missing from the data folder is skipped silently, and the session starts without it.
    if (std::filesystem::exists(data / name)) {
      std::filesystem::copy_file(data / name, folder() / name);
    }
  };
  if (options.deliver_invsetup) deliver("INVSETUP");
  if (options.deliver_invn) deliver("INVN");
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Session::~Session() = default;

Session& Session::type(std::string_view text) {
  impl_->keyboard.add_text(text);
  return *this;
}

Session& Session::press(Key key) {
  impl_->keyboard.add_key(key);
  return *this;
}

Session& Session::wait(double seconds) {
  impl_->keyboard.add_pause(seconds);
  return *this;
}

void Session::run() {
  if (impl_->has_run) throw std::logic_error("Session::run called twice");
  impl_->has_run = true;
  if (!impl_->open_journal(true)) return;
  try {
    // Only a normal return sets ended. A used-up script is an ordinary way for a test to stop and
    // leaves it false, with fatal_error still 0. JournalRefused can come from the deferred opener,
    // which is called inside the program.
    run_program(impl_->program);
    impl_->ended = true;
  } catch (const ScriptEnded&) {
  } catch (const RunError& e) {
    impl_->fatal_error = e.number;
  } catch (const JournalRefused& e) {
    impl_->journal_refusal = e.reason;
  }
}

bool Session::call(const std::function<void(Program&)>& procedure) {
  if (impl_->has_run) throw std::logic_error("Session::call after the session ran");
  impl_->has_run = true;
  // The journal is opened now, as no program loop will call an opener later. A refusal also gives
  // false, so journal_refusal() tells it from a used-up script.
  if (!impl_->open_journal(false)) return false;
  try {
    procedure(impl_->program);
    return true;
  } catch (const ScriptEnded&) {
    return false;
  }
}

bool Session::ended() const {
  return impl_->ended;
}
int Session::fatal_error() const {
  return impl_->fatal_error;
}
Program& Session::program() {
  return impl_->program;
}
const Screen& Session::screen() const {
  return impl_->console.screen;
}
std::string Session::row(int r) const {
  return screen().row_text(r);
}
std::string Session::text(int r, int c, int length) const {
  return screen().text_at(r, c, length);
}
const Cell& Session::cell(int r, int c) const {
  return screen().at(r, c);
}
int Session::beeps() const {
  return impl_->display.bells;
}
bool Session::was_shown(int r, int c, std::string_view text) const {
  return impl_->display.was_shown(r, c, text);
}
double Session::clock_seconds() const {
  // Wraps at midnight: a clock at 86410 seconds gives 10.
  return std::fmod(impl_->clock.now(), seconds_per_day);
}

FakePrinter& Session::printer() {
  return impl_->printer;
}
const std::string& Session::printer_bytes() const {
  return impl_->printer.bytes();
}
void Session::keep_file(const std::string& name) {
  impl_->posix_disk.keep_file(path_of(name).string());
}

FaultyDisk& Session::disk() {
  return impl_->disk;
}
Journal* Session::journal() {
  // Gives the SQLite or PostgreSQL journal itself, not the wrapper, so what a test does through it
  // bypasses the faults set for the program.
  return impl_->journal.get();
}
const std::string& Session::journal_refusal() const {
  return impl_->journal_refusal;
}
std::filesystem::path Session::journal_path() const {
  // Must name the same file that open_journal() creates under the C folder.
  return folder() / "korvane.db";
}

std::filesystem::path Session::drive(char letter) const {
  const auto& folder = impl_->drives[drive_index(letter)];
  if (!folder) throw std::logic_error(std::string("drive ") + letter + ": is not ready");
  return *folder;
}

std::filesystem::path Session::folder() const {
  return drive('C');
}

std::filesystem::path Session::path_of(const std::string& name) const {
  // "A:OLD.INV" becomes OLD.INV in the folder of A:, while "INVN" has no colon in second place and
  // lands on C:. A prefix for a drive that is not ready throws from drive().
  if (name.size() >= 2 && name[1] == ':') return drive(name[0]) / name.substr(2);
  return folder() / name;
}

void Session::write_file(const std::string& name, std::string_view bytes) {
  // Works on the path directly and not through the session's disk, so faults set there do not
  // affect a test's own files.
  put_file(path_of(name), bytes);
}

std::string Session::read_file(const std::string& name) const {
  return file_bytes(path_of(name));
}

bool Session::has_file(const std::string& name) const {
  return std::filesystem::exists(path_of(name));
}

}  // namespace korvane::testing
