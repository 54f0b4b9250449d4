#pragma once
// The four narrow ports between the program and the machine. The real ones live
// in platform/ (the keyboard and display in platform/terminal); tests supply
// scripted and captured ones.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/keys.h"

namespace korvane {

class Screen;

// Keys arrive already decoded into PC keys (base/keys.h).
class KeyboardPort {
 public:
  virtual ~KeyboardPort() = default;
  // The next waiting key, or nothing; returns at once.
  virtual std::optional<Key> take_key() = 0;
  // Sleeps until a key may be waiting or `max_seconds` have passed, whichever
  // comes first; `max_seconds` may be infinite. Consumes nothing.
  virtual void wait_for_input(double max_seconds) = 0;
};

class DisplayPort {
 public:
  virtual ~DisplayPort() = default;
  // Brings what the operator sees up to date with `screen`.
  virtual void show(const Screen& screen) = 0;
  // The speaker: one short beep.
  virtual void bell() = 0;
};

struct CalendarDate {
  int year = 1990;
  int month = 1;
  int day = 1;
};

class ClockPort {
 public:
  virtual ~ClockPort() = default;
  virtual CalendarDate today() = 0;
  // Seconds since midnight, with fractions.
  virtual double seconds_since_midnight() = 0;
  virtual void sleep(double seconds) = 0;
};

// refused: a destination the program will not write, such as a link put in
// the place of the printer file it keeps in its folder.
enum class PrinterStatus { ok, out_of_paper, io_error, time_out, refused };

// What a print run holds, told to the printer before its first byte, so that a
// destination that names or titles its runs (a PDF file) can say which
// document each is. Texts as the program shows them.
struct PrintRunTitle {
  std::string document;  // "INVOICE", "LABELS"; empty for a run of no document (a form feed)
  std::string number;    // the serial number in its file form, "1001"
  std::string customer;  // the customer's name; empty for a cash sale
  bool reprint = false;  // `korvane reprint`: the same run sent again
  // A run that names its own file ("STATEMENT-Harbor-Marine-2027-01-03"):
  // used instead of the document, the number and the time.
  std::string file_stem{};
};

// A print run is every byte from the first after the last end_run() (or
// cancel_run()) up to the next one: all copies and the labels of one Print
// Sheet, or one Labels and Insert, or one Form Feed.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // The next run is about to start; nothing is sent yet.
  virtual void begin_run(const PrintRunTitle& /*title*/) {}
  // Hands one byte to the printer and reports its status afterwards.
  virtual PrinterStatus send(std::uint8_t byte) = 0;
  // The run is over: a spooler gets its job, a file or device its last bytes.
  // Gives what went wrong doing so, so that the run that failed reports it;
  // the next run starts afresh either way.
  virtual PrinterStatus end_run() { return PrinterStatus::ok; }
  // The operator stopped the run: what a printer already put on paper stays,
  // but a job not yet handed on (a spooler's, a PDF) is dropped, never
  // submitted. The next run starts afresh.
  virtual void cancel_run() { end_run(); }
  // What the last failure met, for the error log: the destination and the
  // system's own reason ("spooler lp: ended with status 1: lp: no printer").
  virtual std::string failure() const { return {}; }
  // A spooler's job and a PDF reach paper only when their run ends well: a
  // run stopped, failed or killed put no copy on paper, whatever it sent.
  virtual bool hands_on_whole_runs() const { return false; }
};

// A file being written: bytes go to a temporary file beside the real one,
// which is replaced only by commit(). Destroying an uncommitted file removes
// the temporary file and leaves the old one as it was.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  virtual void write(std::string_view bytes) = 0;  // throws RunError (61, 70, 72...)
  virtual void commit() = 0;                       // flush, sync, rename; throws RunError
};

struct DirectoryEntry {
  std::string name;  // as the file system has it
  bool is_directory = false;
};

// Names are the operator's: an optional drive prefix "A:" to "D:", then a name
// that may hold subfolders (either slash) but never leaves the drive's folder
// (base/file_name.h). A drive is named by its text, "A:" to "D:".
class DiskPort {
 public:
  virtual ~DiskPort() = default;
  // The whole file; throws RunError 53, 64, 71, 75, 76...
  virtual std::string read_file(std::string_view name) = 0;
  virtual std::unique_ptr<OutputFile> create_file(std::string_view name) = 0;
  // The files and folders of the drive's folder, sorted by name, or of a
  // folder on it named as files are ("A:SUB/DEEP"). Hidden entries (a name
  // starting with a point, the program's temporary files among them) are
  // left out. Throws 71 for a drive that is not ready, 76 for a folder that
  // is not there.
  virtual std::vector<DirectoryEntry> list_drive(std::string_view drive) = 0;
  // The bytes free for files on the drive.
  virtual std::uint64_t free_bytes(std::string_view drive) = 0;
  // Deletes exactly the one file named; throws 53 missing, 75 a read-only
  // file or a folder, 70, 71...
  virtual void remove_file(std::string_view name) = 0;
  // Whether `name` is a file the program keeps under a name of the
  // operator's (the journal given with --journal): like the program's own
  // files, no dialog may save over it, load it or delete it. A name that
  // cannot be reached is none.
  virtual bool is_kept_file(std::string_view /*name*/) { return false; }
};

}  // namespace korvane
