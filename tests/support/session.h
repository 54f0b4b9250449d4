#pragma once
// A scripted session: the real program loop over a scripted keyboard (keys
// and pauses), a virtual clock, a captured display, a fake printer, and the
// real disk over fresh temporary folders for drives A: to D:, C: holding the
// delivered files, and the real error log there (korvane.log). run() goes until the script is used up (or the program
// ends); then the test reads the screen, the printer bytes and the folders. Keys typed together
// arrive together; wait() lets virtual time pass, which the program's waiting key reads and delays
// also advance. The script is used up at the first key read after its last key was taken and its
// last pause has passed: end a script with a short wait() when the program must see an empty read
// first.
//
//   Session s;
//   s.type("N").type("Jane Doe\r").press(key::f1).wait(181);
//   s.run();
//   EXPECT_EQ(s.text(17, 19, 8), "Jane Doe");
//
// Faults are set before run(): s.printer().fail_at(120, PrinterStatus::out_of_paper);
// s.disk().fail_write_at(10, DiskError::no_space, {.file = "INVN", .once = true}).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/program.h"
#include "base/keys.h"
#include "console/screen.h"
#include "support/fake_printer.h"
#include "support/faulty_disk.h"

namespace korvane::testing {

struct SessionOptions {
  bool deliver_invsetup = true;
  bool deliver_invn = true;
  CalendarDate date{1990, 3, 5};
  double start_seconds = 10 * 3600;  // 10:00:00
  // Drives A: to D: are temporary folders of their own, C: the working folder.
  // The drives named here (say "B" or "AD") have no folder and are not ready
  // (71); C: is always there.
  std::string not_ready_drives{};
  // Shorthand for disk().fail_create(): when not 0, creating any file fails
  // with this number (61 no space, 70 read-only, 72 I/O error), so every
  // write fails and the old file stays as it was.
  int fail_writes_with = 0;
  // The program records into a real SQLite journal, korvane.db in the
  // working folder, opened (made when missing) as the program opens it: by
  // run() once the first screen is out, by call() before the procedure. A
  // test may put a file there first.
  bool journal = false;
  // With `journal`: every print run's record fails with this number (61 a
  // full disk, 70 a read-only journal), as a disk that refuses them would.
  int journal_runs_fail_with = 0;
  // Instead: the journal on this PostgreSQL server (a connection string),
  // the program known there as `station`, as its working folder names it.
  std::string journal_server{};
  std::string station = "test:/session";
};

// A setup file of nine lines as the program writes it: the example invoice
// setup (third tax "COUNTY", 7% city and 5% state tax, every prompt asked),
// with the colour scheme and the screen document name given.
std::string setup_file_text(std::string_view colour_scheme = "3",
                            std::string_view screen_document_name = "INVOICE");

class Session {
 public:
  explicit Session(SessionOptions options = {});
  ~Session();

  // Script. type(): every byte of the text is one key, code 0 and a scan
  // code one key (Key::code()). press(): one key
  // (the constants of base/keys.h). wait(): no key for that long.
  Session& type(std::string_view text);
  Session& press(Key key);
  Session& wait(double seconds);

  // Runs the program from start-up until the script is used up or the program
  // ends. May be called once.
  void run();
  // Instead of run(): calls one procedure over the session's ports and
  // records, for a test of a single dialog. Gives true when it returned, false
  // when the script was used up first; Abandon and RunError reach the caller.
  bool call(const std::function<void(Program&)>& procedure);

  // After run(). program() may also be used before run() to put the records
  // into a state no key script can reach yet (a loaded document, say); start-up
  // fills only what it reads from the files.
  bool ended() const;       // the program ended itself (Quit)
  int fatal_error() const;  // error number of a failure before the handler was armed, else 0
  Program& program();
  const Screen& screen() const;
  std::string row(int r) const;  // 80 characters
  std::string text(int r, int c, int length) const;
  const Cell& cell(int r, int c) const;
  int beeps() const;
  // Whether the display was ever brought up to date while `text` stood at
  // (r, c): what the operator could see, not merely what was drawn over.
  bool was_shown(int r, int c, std::string_view text) const;
  double clock_seconds() const;  // virtual time of day at the end

  // The printer: set its faults before run(), read its bytes and runs after.
  FakePrinter& printer();
  const std::string& printer_bytes() const;
  // The disk the program writes through (the real disk over the drives'
  // folders): set its faults before run().
  FaultyDisk& disk();
  // The file `name` (a drive prefix, subfolders) is kept from the dialogs, as
  // main keeps a journal given under a name of the operator's. Before run().
  void keep_file(const std::string& name);
  // With SessionOptions::journal: the program's journal once it was opened
  // (null before, or when it was refused), and why it was refused.
  Journal* journal();
  const std::string& journal_refusal() const;
  std::filesystem::path journal_path() const;  // korvane.db in the working folder

  // The folder of drive `letter` (A to D, either case); throws
  // std::logic_error for a drive that is not ready.
  std::filesystem::path drive(char letter) const;
  // The working folder, drive C:.
  std::filesystem::path folder() const;
  // Files by name, on C: or with a drive prefix ("A:OLD.INV", "B:SUB/X").
  void write_file(const std::string& name, std::string_view bytes);
  std::string read_file(const std::string& name) const;  // "" when it cannot be read
  bool has_file(const std::string& name) const;

 private:
  std::filesystem::path path_of(const std::string& name) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace korvane::testing
