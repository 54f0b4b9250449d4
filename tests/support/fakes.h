#pragma once
// Small fakes of the console's ports, enough to build a Program in a unit test.
// The scripted session (session.h) is the tool for running the program loop.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "app/program.h"
#include "console/console.h"
#include "console/ports.h"
#include "support/fake_disk.h"

namespace korvane::testing {

// Keys queued in advance; an empty queue means no key is waiting.
class FakeKeyboard : public KeyboardPort {
 public:
  std::deque<std::string> keys;
  // Every byte of the text is one key.
  void type(std::string_view text);
  std::optional<std::string> take_key() override;
  void wait_for_input(double) override {}
};

class NullDisplay : public DisplayPort {
 public:
  int shows = 0;
  int bells = 0;
  void show(const Screen&) override { ++shows; }
  void bell() override { ++bells; }
};

// A clock that stands still except when the program sleeps.
class FixedClock : public ClockPort {
 public:
  CalendarDate date{1990, 3, 5};
  double seconds = 10 * 3600;
  CalendarDate today() override { return date; }
  double seconds_since_midnight() override { return seconds; }
  void sleep(double s) override { seconds += s; }
};

class CapturePrinter : public PrinterPort {
 public:
  std::string bytes;
  int runs_ended = 0;
  PrinterStatus send(std::uint8_t byte) override {
    bytes += static_cast<char>(byte);
    return PrinterStatus::ok;
  }
  void end_run() override { ++runs_ended; }
};

// A Program over the fakes and a FakeDisk, for tests of single procedures.
struct FakeProgram {
  FakeKeyboard keyboard;
  NullDisplay display;
  FixedClock clock;
  Console con{keyboard, display, clock};
  FakeDisk disk;
  CapturePrinter printer;
  Program p{con, disk, printer};
};

}  // namespace korvane::testing
