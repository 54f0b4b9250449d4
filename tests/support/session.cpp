#include "support/session.h"

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/program_loop.h"
#include "console/console.h"
#include "console/errors.h"
#include "platform/posix_disk.h"
#include "support/temp_folder.h"

namespace korvane::testing {

namespace {

constexpr double seconds_per_day = 24 * 60 * 60;

// Thrown from the keyboard when the script is used up; only Session::run
// catches it, so it unwinds the whole program loop.
struct ScriptEnded {};

// Days from 1970-01-01 and back (proleptic Gregorian), so the date rolls over
// correctly at midnight.
long days_from_civil(int y, int m, int d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CalendarDate civil_from_days(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
  return {y, m, d};
}

// Time counted from midnight of the start date; delays return at once.
class VirtualClock : public ClockPort {
 public:
  VirtualClock(CalendarDate date, double start_seconds)
      : start_day_(days_from_civil(date.year, date.month, date.day)), now_(start_seconds) {}

  CalendarDate today() override {
    return civil_from_days(start_day_ + static_cast<long>(std::floor(now_ / seconds_per_day)));
  }
  double seconds_since_midnight() override { return std::fmod(now_, seconds_per_day); }
  void sleep(double seconds) override {
    if (seconds > 0) now_ += seconds;
  }

  double now() const { return now_; }
  void advance_to(double t) {
    if (t > now_) now_ = t;
  }

 private:
  long start_day_;
  double now_;
};

// Keys with the virtual time at which they are typed. A key is there to take
// once the clock has reached its time.
class ScriptedKeyboard : public KeyboardPort {
 public:
  explicit ScriptedKeyboard(VirtualClock& clock) : clock_(clock), script_time_(clock.now()) {}

  void add_key(std::string code) { keys_.push_back({std::move(code), script_time_}); }
  void add_pause(double seconds) { script_time_ += seconds; }

  std::optional<std::string> take_key() override {
    if (next_ < keys_.size()) {
      if (keys_[next_].time > clock_.now()) return std::nullopt;
      return keys_[next_++].code;
    }
    if (clock_.now() >= script_time_) throw ScriptEnded{};
    return std::nullopt;
  }

  void wait_for_input(double max_seconds) override {
    const double due = next_ < keys_.size() ? keys_[next_].time : script_time_;
    if (next_ == keys_.size() && clock_.now() >= due) throw ScriptEnded{};
    // Land exactly on the key's time, so no rounding can keep it from arriving.
    clock_.advance_to(due - clock_.now() <= max_seconds ? due : clock_.now() + max_seconds);
  }

 private:
  struct ScriptKey {
    std::string code;
    double time;
  };
  VirtualClock& clock_;
  std::vector<ScriptKey> keys_;
  std::size_t next_ = 0;
  double script_time_;
};

bool same_cells(const Screen& a, const Screen& b) {
  for (int r = 1; r <= screen_rows; ++r)
    for (int c = 1; c <= screen_cols; ++c)
      if (!(a.at(r, c) == b.at(r, c))) return false;
  return true;
}

// Keeps every screen the operator was shown: a copy at each flush that
// brought new cells.
class CapturedDisplay : public DisplayPort {
 public:
  void show(const Screen& screen) override {
    if (!shown.empty() && same_cells(shown.back(), screen)) return;
    shown.push_back(screen);
  }
  void bell() override { ++bells; }
  int bells = 0;
  std::vector<Screen> shown;
};

class CapturedPrinter : public PrinterPort {
 public:
  PrinterStatus send(std::uint8_t byte) override {
    bytes += static_cast<char>(byte);
    return PrinterStatus::ok;
  }
  std::string bytes;
};

// Every write fails with one error number; reads pass through.
class FailingWritesDisk : public DiskPort {
 public:
  FailingWritesDisk(DiskPort& inner, int error) : inner_(inner), error_(error) {}
  std::string read_file(std::string_view name) override { return inner_.read_file(name); }
  std::unique_ptr<OutputFile> create_file(std::string_view name) override {
    if (error_ != 0) throw RunError{error_, "injected failure writing " + std::string(name)};
    return inner_.create_file(name);
  }

 private:
  DiskPort& inner_;
  int error_;
};

// Drive C: is the session's folder; the other drives are not ready.
PosixDisk make_disk(const std::filesystem::path& folder) {
  PosixDisk disk;
  disk.set_drive('C', folder);
  return disk;
}

}  // namespace

std::string setup_file_text(std::string_view colour_scheme, std::string_view screen_document_name) {
  std::string s;
  s += "\"" + std::string(colour_scheme) +
       "\",\"\",\"\",\"\",\"\",\"Thank you for your order\",\"COUNTY\",\"Y\",\"\"\r\n";
  s += "\"\",\"Y\",\"N\",\"Y\",\"N\"\r\n";
  s += "7.000000029802322E-002,5.000000074505806E-002,0,0,0,14,20,15,18\r\n";
  s += "1,196,\"I N V O I C E\",\"" + std::string(screen_document_name) + "\",1,40,\"Y\",\"Y\"\r\n";
  s += "\"Y\",\"Y\",\"N\",\"Y\",\"N\",\"Y\",\"N\"\r\n";
  for (int i = 0; i < 4; ++i) s += "\"\"\r\n";
  return s;
}

struct Session::Impl {
  explicit Impl(const SessionOptions& options)
      : folder(temp.path()),
        clock(options.date, options.start_seconds),
        keyboard(clock),
        disk(make_disk(folder)),
        failing_disk(disk, options.fail_writes_with),
        console(keyboard, display, clock),
        program(console, failing_disk, printer) {}

  TempFolder temp{"korvane-session"};
  std::filesystem::path folder;
  VirtualClock clock;
  ScriptedKeyboard keyboard;
  CapturedDisplay display;
  CapturedPrinter printer;
  PosixDisk disk;
  FailingWritesDisk failing_disk;
  Console console;
  Program program;
  bool has_run = false;
  bool ended = false;
  int fatal_error = 0;
};

Session::Session(SessionOptions options) : impl_(std::make_unique<Impl>(options)) {
  const std::filesystem::path data = KORVANE_DATA_DIR;
  auto deliver = [&](const char* name) {
    if (std::filesystem::exists(data / name)) {
      std::filesystem::copy_file(data / name, impl_->folder / name);
    }
  };
  if (options.deliver_invsetup) deliver("INVSETUP");
  if (options.deliver_invn) deliver("INVN");
}

Session::~Session() = default;

Session& Session::type(std::string_view text) {
  for (char c : text) impl_->keyboard.add_key(std::string(1, c));
  return *this;
}

Session& Session::press(const std::string& key_code) {
  impl_->keyboard.add_key(key_code);
  return *this;
}

Session& Session::wait(double seconds) {
  impl_->keyboard.add_pause(seconds);
  return *this;
}

void Session::run() {
  if (impl_->has_run) throw std::logic_error("Session::run called twice");
  impl_->has_run = true;
  try {
    run_program(impl_->program);
    impl_->ended = true;
  } catch (const ScriptEnded&) {
  } catch (const RunError& e) {
    impl_->fatal_error = e.number;
  }
}

bool Session::call(const std::function<void(Program&)>& procedure) {
  if (impl_->has_run) throw std::logic_error("Session::call after the session ran");
  impl_->has_run = true;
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
  for (const Screen& shown : impl_->display.shown) {
    if (shown.text_at(r, c, static_cast<int>(text.size())) == text) return true;
  }
  return false;
}
const std::string& Session::printer_bytes() const {
  return impl_->printer.bytes;
}
double Session::clock_seconds() const {
  return std::fmod(impl_->clock.now(), seconds_per_day);
}

std::filesystem::path Session::folder() const {
  return impl_->folder;
}

void Session::write_file(const std::string& name, std::string_view bytes) {
  put_file(impl_->folder / name, bytes);
}

std::string Session::read_file(const std::string& name) const {
  return file_bytes(impl_->folder / name);
}

bool Session::has_file(const std::string& name) const {
  return std::filesystem::exists(impl_->folder / name);
}

}  // namespace korvane::testing
