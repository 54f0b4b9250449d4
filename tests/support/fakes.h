#pragma once
// The test doubles of the ports, and a Program built over them for unit tests
// of single procedures that need no folder. The scripted session (session.h)
// runs the whole program loop over the same keyboard, clock, display and
// printer, with the real disk over temporary folders.
#include "ui/program.h"
#include "console/console.h"
#include "support/captured_display.h"
#include "support/fake_printer.h"
#include "support/faulty_disk.h"
#include "support/memory_disk.h"
#include "support/scripted_keyboard.h"
#include "support/virtual_clock.h"

namespace korvane::testing {

// `disk` holds the files; the program writes through `faults`, where a test
// makes writes fail. A key read past the keys added throws ScriptEnded.
struct FakeProgram {
  VirtualClock clock;
  ScriptedKeyboard keyboard{clock};
  CapturedDisplay display;
  Console con{keyboard, display, clock};
  MemoryDisk disk;
  FaultyDisk faults{disk};
  FakePrinter printer;
  Program p{con, faults, printer};
};

}  // namespace korvane::testing
