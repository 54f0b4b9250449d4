#include "reliability/soak.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>

#include "ui/program.h"
#include "app/program_loop.h"
#include "console/console.h"
#include "base/errors.h"
#include "base/keys.h"
#include "console/screen_renderer.h"
#include "files/document_file.h"
#include "files/serial_file.h"
#include "platform/posix_disk.h"
#include "setup/setup_file.h"
#include "support/fake_printer.h"
#include "support/screen_check.h"
#include "support/temp_folder.h"
#include "support/virtual_clock.h"
#include "support/vt.h"

namespace korvane::testing {

namespace {

namespace fs = std::filesystem;

// Unwinds the program when the soak is over or an invariant failed; the
// program catches neither.
struct SoakDone {};
struct SoakFailure {
  std::string what;
};

// Set while the soak unwinds the program, so that a print run abandoned on
// the way out is not taken for one the program cut short.
bool unwinding = false;

[[noreturn]] void fail(std::string what) {
  unwinding = true;
  throw SoakFailure{std::move(what)};
}

// Every call the program makes on its ports is a step; taking a key starts
// the count again.
struct Steps {
  long since_key = 0;
  long budget = 0;
  void step() {
    if (++since_key > budget)
      fail("no key taken in " + std::to_string(budget) + " port calls: the program hangs");
  }
};

// ---- the keys -------------------------------------------------------------

// Kinds of key and how often each comes. Enter, the menu letters and Y come
// often and Esc seldom, so that dialogues are answered and go deep rather than
// being abandoned at their first field.
// A kind's keys as PC codes (Key::code()), or answers of several keys.
struct KeyKind {
  int weight;
  std::vector<std::string> keys;
};

std::vector<std::string> each_char(std::string_view text) {
  std::vector<std::string> keys;
  for (char c : text) keys.emplace_back(1, c);
  return keys;
}

std::vector<std::string> codes(std::initializer_list<Key> keys) {
  std::vector<std::string> out;
  for (const Key k : keys) out.push_back(k.code());
  return out;
}

Key key_of(const std::string& code) {
  if (code.size() == 2 && code[0] == '\0') return Key::extended(static_cast<std::uint8_t>(code[1]));
  return Key(code[0]);
}

const std::vector<KeyKind>& key_kinds() {
  static const std::vector<KeyKind> kinds = {
      {22, each_char("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")},
      {14, each_char("0123456789.")},
      {18, codes({key::enter})},
      {10, each_char("YYyNn")},
      {7, each_char("NPEADSCRLFQnpeadscrlfq")},  // the main menu's commands
      {5, codes({key::space})},
      {4, codes({key::backspace})},
      {2, codes({key::esc})},
      {6, codes({key::up, key::down, key::left, key::right})},
      {5, codes({key::f1, key::f2, key::f3, key::f4, key::f5, key::f6, key::f7, key::f8, key::f9,
                 key::f10})},
      {3, each_char(",-/:*?\"'\\&$%")},
      {2, codes({key::tab, Key('\x0c'), Key('\x07'), Key('\x1a'), key::home, key::end, key::del,
                 key::page_up})},
      // Whole answers, typed key by key: the names of files on the drives,
      // numbers, a customer.
      {4,
       {"OLD.INV\r", "JOB1.INV\r", "job1.inv\r", "SUB/OLD.INV\r", "../INVN\r", "500\r", "12.50\r",
        "30.25N\r", "Jane Doe\r", "3\r", "1E30\r"}},
  };
  return kinds;
}

// What the keyboard and the printer know of a print run: whether the printer
// is busy with one, whether the program waited for the operator since its
// last byte (a question in the run), and whether a key that may have stopped
// it was given.
struct PrintWatch {
  bool printing = false;
  bool waited = false;
  bool stop_key = false;
};

class RandomKeyboard : public KeyboardPort {
 public:
  RandomKeyboard(std::uint64_t seed, long keys, VirtualClock& clock, Steps& steps,
                 PrintWatch& watch)
      : random_(seed), keys_left_(keys), clock_(clock), steps_(steps), watch_(watch) {
    int total = 0;
    for (const KeyKind& kind : key_kinds()) total += kind.weight;
    total_weight_ = total;
  }

  // Called at every wait for the operator, before the clock moves on.
  std::function<void()> on_wait;
  // Called with every key taken.
  std::function<void(Key)> on_key;

  std::optional<Key> take_key() override {
    steps_.step();
    if (watch_.printing && !watch_.waited) {
      // Between the lines of a printout the operator types nothing but, now
      // and then or after a long wait, a key to stop it.
      if (steps_.since_key <= impatience && !chance(1.0 / 200)) return std::nullopt;
      watch_.stop_key = true;
      return give_key();
    }
    // An operator kept waiting presses a key.
    if (!due_ && pause_left_ <= 0 && steps_.since_key > impatience) due_ = true;
    if (!due_) return std::nullopt;
    return give_key();
  }

  void wait_for_input(double max_seconds) override {
    steps_.step();
    watch_.waited = true;
    if (on_wait) on_wait();
    if (pause_left_ > 0) {
      const double step = std::min(max_seconds, pause_left_);
      clock_.advance_to(clock_.now() + step);
      pause_left_ -= step;
      if (pause_left_ <= 1e-9) pause_left_ = 0, due_ = true;
      return;
    }
    clock_.advance_to(clock_.now() + std::min(max_seconds, 0.05 + 0.4 * unit()));
    due_ = true;
  }

 private:
  static constexpr long impatience = 20'000;

  Key give_key() {
    if (keys_left_ <= 0) {
      unwinding = true;
      throw SoakDone{};
    }
    --keys_left_;
    steps_.since_key = 0;
    // Now and then the next key is typed ahead, while the program is still busy.
    due_ = chance(0.1);
    if (chance(0.003)) pause_left_ = 181 + 30 * unit();  // long enough for the idle screen
    const Key key = key_of(next_key());
    if (on_key) on_key(key);
    return key;
  }

  double unit() { return std::uniform_real_distribution<double>(0, 1)(random_); }
  bool chance(double p) { return unit() < p; }

  std::string next_key() {
    if (!typing_.empty()) {
      std::string key = typing_.substr(0, 1);
      typing_.erase(0, 1);
      return key;
    }
    int pick = std::uniform_int_distribution<int>(0, total_weight_ - 1)(random_);
    for (const KeyKind& kind : key_kinds()) {
      if (pick < kind.weight) {
        const auto i = std::uniform_int_distribution<std::size_t>(0, kind.keys.size() - 1)(random_);
        const std::string& key = kind.keys[i];
        // A key code is one key; a longer text is an answer typed one key at a time.
        if (key.size() == 1 || key[0] == '\0') return key;
        typing_ = key.substr(1);
        return key.substr(0, 1);
      }
      pick -= kind.weight;
    }
    return key::enter.code();
  }

  std::mt19937_64 random_;
  long keys_left_;
  VirtualClock& clock_;
  Steps& steps_;
  PrintWatch& watch_;
  int total_weight_ = 0;
  bool due_ = true;
  double pause_left_ = 0;
  std::string typing_;  // the rest of an answer being typed
};

// ---- the other ports, each call a step ----------------------------------

class SoakClock : public ClockPort {
 public:
  SoakClock(VirtualClock& clock, Steps& steps) : clock_(clock), steps_(steps) {}
  CalendarDate today() override {
    steps_.step();
    return clock_.today();
  }
  double seconds_since_midnight() override {
    steps_.step();
    return clock_.seconds_since_midnight();
  }
  void sleep(double seconds) override {
    steps_.step();
    clock_.sleep(seconds);
  }

 private:
  VirtualClock& clock_;
  Steps& steps_;
};

// Replays every flush into a virtual terminal, which must then show exactly
// the screen: a renderer that let the terminal scroll or wrap shows at once.
class SoakDisplay : public DisplayPort {
 public:
  explicit SoakDisplay(Steps& steps) : steps_(steps) {}
  void show(const Screen& screen) override {
    steps_.step();
    vt_.feed(renderer_.render(screen));
    if (const auto same = shows(vt_, screen); !same)
      fail(std::string("the terminal does not show the screen: ") + same.message());
  }
  void bell() override { steps_.step(); }

 private:
  Steps& steps_;
  ScreenRenderer renderer_;
  VirtualTerminal vt_;
};

// The captured printer. A key can stop a run only between the lines of a
// copy; a run in which no such key was given must be whole 66-line forms.
class SoakPrinter : public PrinterPort {
 public:
  SoakPrinter(Steps& steps, PrintWatch& watch) : steps_(steps), watch_(watch) {}
  PrinterStatus send(std::uint8_t byte) override {
    steps_.step();
    const PrinterStatus status = printer_.send(byte);
    watch_.printing = true;
    watch_.waited = false;
    if (status == PrinterStatus::ok && byte == '\n') ++lines_;
    return status;
  }
  PrinterStatus end_run() override {
    steps_.step();
    const PrinterStatus status = printer_.end_run();
    if (!unwinding && !watch_.stop_key) {
      if (lines_ % 66 != 0)
        fail("a print run that no key stopped has " + std::to_string(lines_) +
             " lines, not whole 66-line forms");
      forms += lines_ / 66;
    }
    lines_ = 0;
    watch_ = {};
    ++runs;
    return status;
  }

  long runs = 0;
  long forms = 0;  // whole forms of the runs checked

 private:
  Steps& steps_;
  PrintWatch& watch_;
  FakePrinter printer_;
  long lines_ = 0;  // line feeds printed in this run
};

// ---- the folder ----------------------------------------------------------

class FolderCheck {
 public:
  explicit FolderCheck(const std::vector<fs::path>& drives) {
    for (const fs::path& d : drives) folders_[d] = Folder{d, {}};
  }

  // Looks again at each folder (a drive's, or one inside it) that changed
  // since the last look.
  void check(SoakResult& result) {
    for (auto it = folders_.begin(); it != folders_.end();) {
      Folder& f = it->second;
      std::error_code ec;
      const auto stamp = fs::last_write_time(it->first, ec);
      if (ec) {
        // A folder inside a drive may go; a drive's own may not.
        if (it->first == f.drive) fail("drive folder " + f.drive.string() + " is gone");
        it = folders_.erase(it);
        continue;
      }
      if (f.seen != stamp) {
        f.seen = stamp;
        look_into(it->first, f.drive, result);
      }
      ++it;
    }
  }

 private:
  struct Folder {
    fs::path drive;  // the drive's folder this one is in
    fs::file_time_type seen;
  };

  void look_into(const fs::path& folder, const fs::path& drive, SoakResult& result) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string leaf = entry.path().filename().string();
      if (leaf.starts_with(".") && leaf.find(".~") != std::string::npos)
        fail("a temporary file is left: " + entry.path().string());
      if (entry.is_directory() && !folders_.count(entry.path()))
        folders_[entry.path()] = Folder{drive, {}};
      else if (entry.is_regular_file())
        load(drive, entry.path().lexically_relative(drive).string(), result);
    }
  }

  // Each file must load with the loader of its kind.
  static void load(const fs::path& drive, const std::string& name, SoakResult& result) {
    PosixDisk disk;
    disk.set_drive('C', drive);
    try {
      if (name == "INVSETUP") {
        read_setup(disk);
      } else if (name == "INVN") {
        read_serial(disk);
      } else {
        // With its drive, so that a name such as "C:X" saved on A: is read as itself.
        read_document(disk, "C:" + name);
        ++result.documents_loaded;
      }
    } catch (const RunError& e) {
      fail(name + " in " + drive.string() + " no longer loads: error " + std::to_string(e.number) +
           " (" + e.detail + ")");
    }
    ++result.files_loaded;
  }

  std::map<fs::path, Folder> folders_;
};

void check_records(const Program& p) {
  const InvoiceSheet& s = p.sheet;
  if (s.item_capacity < 0 || s.item_capacity > item_slots)
    fail("item_capacity is " + std::to_string(s.item_capacity));
  if (!(s.item_count >= 0 && s.item_count <= s.item_capacity))
    fail("item_count is " + std::to_string(s.item_count) + " with item_capacity " +
         std::to_string(s.item_capacity));
}

void check_cursor(const Screen& screen) {
  if (screen.cursor_row() < 1 || screen.cursor_row() > screen_rows || screen.cursor_col() < 1 ||
      screen.cursor_col() > screen_cols)
    fail("the cursor is at " + std::to_string(screen.cursor_row()) + "," +
         std::to_string(screen.cursor_col()));
}

// A document of this program: two items, serial 990.
std::string old_document() {
  std::string file =
      "\"L\",\"Jane Doe\",\"1 Main St\",\"Springfield, IL\",2,25,990\r\n"
      "\"Widget\",10,2.490000009536743,\"\",1\r\n"
      "\"Labor\",2.5,30.25,\"N\",1\r\n";
  for (int k = 3; k <= 25; ++k) file += "\"\",0,0,\"\",0\r\n";
  return file + "0,\"Thank you for your order\",\"Y\",\"Y\",\"N\",0\r\n";
}

}  // namespace

std::string key_name(Key k) {
  static const std::pair<Key, const char*> names[] = {
      {key::enter, "Enter"},  {key::esc, "Esc"},        {key::backspace, "Backspace"},
      {key::tab, "Tab"},      {key::space, "Space"},    {key::up, "Up"},
      {key::down, "Down"},    {key::left, "Left"},      {key::right, "Right"},
      {key::home, "Home"},    {key::end, "End"},        {key::del, "Del"},
      {key::page_up, "PgUp"}, {key::page_down, "PgDn"}, {key::insert, "Ins"},
  };
  for (const auto& [named, name] : names)
    if (k == named) return name;
  if (k.scan >= key::f1.scan && k.scan <= key::f10.scan)
    return "F" + std::to_string(k.scan - key::f1.scan + 1);
  if (k.scan == 0 && static_cast<unsigned char>(k.character) < 32)
    return "^" + std::string(1, static_cast<char>(k.character + 64));
  return k.code();
}

SoakResult run_soak(const SoakOptions& options) {
  SoakResult result;
  unwinding = false;
  TempFolder temp("korvane-soak");
  std::vector<fs::path> drives;
  PosixDisk disk;
  for (char letter : std::string("ABCD")) {
    drives.push_back(temp / std::string(1, letter));
    fs::create_directory(drives.back());
    disk.set_drive(letter, drives.back());
  }
  const fs::path data = KORVANE_DATA_DIR;
  for (const char* name : {"INVSETUP", "INVN"}) fs::copy_file(data / name, drives[2] / name);
  // A document on A: and B:, one in a subfolder of A:, so that loads find files to load.
  for (const fs::path& folder : {drives[0], drives[1], drives[0] / "SUB"})
    put_file(folder / "OLD.INV", old_document());

  Steps steps{0, options.step_budget};
  VirtualClock virtual_clock;
  PrintWatch watch;
  RandomKeyboard keyboard(options.seed, options.keys, virtual_clock, steps, watch);
  SoakClock clock(virtual_clock, steps);
  SoakDisplay display(steps);
  SoakPrinter printer(steps, watch);
  Console console(keyboard, display, clock);
  FolderCheck folders(drives);

  std::deque<std::string> recent;
  const Program* running = nullptr;
  bool error_shown = false;
  keyboard.on_key = [&](Key key) {
    ++result.keys;
    recent.push_back(key_name(key));
    if (recent.size() > 60) recent.pop_front();
  };
  keyboard.on_wait = [&] {
    ++result.checks;
    check_records(*running);
    check_cursor(console.screen);
    folders.check(result);
    const bool error_now = console.screen.text_at(25, 1, 9) == "Error No.";
    if (error_now && !error_shown) ++result.errors_reported;
    error_shown = error_now;
  };

  for (;;) {
    Program program(console, disk, printer);
    running = &program;
    ++result.program_runs;
    try {
      run_program(program);
      continue;  // Quit: the operator starts it again
    } catch (const SoakDone&) {
    } catch (const SoakFailure& f) {
      result.failure = f.what;
    } catch (const RunError& e) {
      result.failure =
          "the program could not start: error " + std::to_string(e.number) + " (" + e.detail + ")";
    } catch (const std::exception& e) {
      result.failure = std::string("the program threw ") + e.what();
    }
    break;
  }
  result.print_runs = printer.runs;
  result.forms_checked = printer.forms;
  if (!result.failure.empty()) result.recent_keys.assign(recent.begin(), recent.end());
  return result;
}

}  // namespace korvane::testing
