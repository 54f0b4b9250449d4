// korvane-preview: turns a captured printer stream into a PDF of its forms
// and, if asked, one PNG per page.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <optional>
#include <string>
#include <string_view>

#include "base/errors.h"
#include "platform/paper_setting.h"
#include "platform/path_text.h"
#include "platform/posix_disk.h"
#include "platform/temp_files.h"
#include "platform/write_all.h"
#include "drawing/page_render.h"
#include "stream/stream_layout.h"
#include "setup/printer_codes.h"
#include "stream/printer_family.h"

namespace {

using namespace korvane;
namespace fs = std::filesystem;

// parse() problems print this to stderr after the reason, with exit status 2; --help prints it to
// stdout with status 0.
constexpr const char* usage =
    "usage: korvane-preview IN OUT.pdf [--png DIR] [--printer-type proprinter|tandy]\n"
    "                       [--paper letter|a4] [--title TEXT] [--created DATE]\n"
    "  Lays out the printer stream IN (for example PRINTER.PRN) as the pages of\n"
    "  continuous paper that a dot-matrix printer makes of it, one page per\n"
    "  66-line form, and writes them to the PDF file OUT.pdf. An IN or\n"
    "  OUT.pdf of - is the standard input or output. The stream is read as\n"
    "  it comes, and OUT.pdf appears once it is complete.\n"
    "  --png DIR                 also write each page as DIR/page-001.png, ... at\n"
    "                            150 dots per inch (the folder is made if missing)\n"
    "  --printer-type TYPE       read the letterhead codes as those of an IBM\n"
    "                            Proprinter (proprinter) or of a Tandy DMP in Tandy\n"
    "                            mode (tandy). Default: the printer chosen in the\n"
    "                            working folder's INVSETUP, or proprinter without one\n"
    "  --paper letter|a4         the paper, the 11-inch form centred on it. Default:\n"
    "                            the system's (PAPERSIZE, PAPERCONF, /etc/papersize),\n"
    "                            else letter\n"
    "  --title TEXT              the PDF's title\n"
    "  --created DATE            the PDF's creation date, YYYY-MM-DDTHH:MM:SS\n"
    "  --help                    show this help and exit\n"
    "  A missing or unreadable IN, an OUT that cannot be written and a stream that\n"
    "  holds no form are each reported on one line, with exit status 1.\n";

// An empty optional means the option was not given: main then takes the family from INVSETUP and
// the paper from system_paper(), and makes no PNG files.
struct Options {
  bool help = false;
  std::string in;
  std::string out;
  std::optional<std::string> png_dir;
  std::optional<PrinterFamily> family;
  std::optional<Paper> paper;
  PdfInfo info;
};

// Gives the problem as text, or nullopt when the arguments are good. The scan runs left to right
// and --help does not stop it, so a mistake after --help is still reported. An option given twice
// keeps its last value.
std::optional<std::string> parse(int argc, char** argv, Options& o) {
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::optional<std::string> value;
    // The split is at the first '=', so "--title=a=b" gives the title "a=b". Only arguments
    // starting with "--" are split, which leaves a file named "a=b.pdf" whole.
    if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
    }
    const bool takes_value = arg == "--png" || arg == "--printer-type" || arg == "--paper" ||
                             arg == "--title" || arg == "--created";
    if (takes_value && !value) {
      if (i + 1 >= argc) return arg + " needs a value";
      // The next argument is taken as it stands, even one that looks like an option: "--title
      // --help" sets the title to "--help".
      value = argv[++i];
    } else if (!takes_value && value) {
      return arg + " takes no value";
    }
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--png") {
      if (value->empty()) return "--png needs a folder";
      o.png_dir = *value;
    } else if (arg == "--printer-type") {
      o.family = printer_type_named(*value);
      if (!o.family) return "--printer-type is proprinter or tandy, not '" + *value + "'";
    } else if (arg == "--paper") {
      o.paper = paper_named(*value);
      if (!o.paper) return "--paper is letter or a4, not '" + *value + "'";
    } else if (arg == "--title") {
      o.info.title = *value;
    } else if (arg == "--created") {
      o.info.created = *value;
    } else if (arg.starts_with("-") && arg != "-") {
      return "unknown option '" + arg + "'";
    } else if (positional == 0) {
      o.in = arg;
      ++positional;
    } else if (positional == 1) {
      o.out = arg;
      ++positional;
    } else {
      return "unexpected argument '" + arg + "'";
    }
  }
  if (!o.help && positional < 2) return positional == 0 ? "needs IN and OUT.pdf" : "needs OUT.pdf";
  return std::nullopt;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "korvane-preview: %s\n", message.c_str());
  return 1;
}

std::string system_words(int e) {
  return std::strerror(e);
}

// The output, written as it comes: to the standard output, or to a
// temporary file beside OUT that becomes OUT only once it is complete, so
// that OUT never holds half a PDF.
class Output {
 public:
  // The reason when it cannot be made.
  std::optional<std::string> open(const std::string& path) {
    // temp_ stays empty here, which later tells close() and the destructor that there is nothing
    // to rename or remove.
    if (path == "-") {
      fd_ = STDOUT_FILENO;
      return std::nullopt;
    }
    path_ = path;
    const std::string folder = parent_folder(path);
    const std::size_t slash = path.find_last_of('/');
    // "out/a.pdf" leaves "a.pdf". The temporary file, the rename and the removal all use names
    // relative to folder_fd_, so they act in the same folder.
    leaf_ = slash == std::string::npos ? path : path.substr(slash + 1);
    folder_fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd_ < 0) return system_words(errno);
    fd_ = create_temp_file(folder_fd_, leaf_, temp_);
    if (fd_ < 0) return system_words(errno);
    return std::nullopt;
  }
  ~Output() {
    // temp_ still holds a name only when close() did not get as far as the rename, so the
    // unfinished file goes. This has to come before folder_fd_ is closed.
    if (!temp_.empty()) ::unlinkat(folder_fd_, temp_.c_str(), 0);
    // Leaves the standard output open and skips the -1 of an Output that was never opened.
    if (fd_ > STDOUT_FILENO) ::close(fd_);
    if (folder_fd_ >= 0) ::close(folder_fd_);
  }

  // True may only mean that the bytes are buffered; a failure can show up at a later write() or in
  // close(). Two writes of 40000 bytes: the first is kept, the second brings the buffer to 80000,
  // over 65536, and sends it all. On false, errno holds the reason.
  bool write(std::string_view bytes) {
    buffer_ += bytes;
    return buffer_.size() < (1 << 16) || flush();
  }
  // The reason when the file cannot be completed.
  std::optional<std::string> close() {
    // The sync comes before the rename, so OUT's name is not given to data that failed to reach
    // the disk. EINVAL is accepted because a pipe, as the standard output may be, cannot sync.
    if (!flush() || (::fsync(fd_) != 0 && errno != EINVAL)) return system_words(errno);
    if (temp_.empty()) return std::nullopt;
    if (::renameat(folder_fd_, temp_.c_str(), folder_fd_, leaf_.c_str()) != 0)
      return system_words(errno);
    // Without this the destructor would try to unlink a name that has been renamed away.
    temp_.clear();
    return std::nullopt;
  }

 private:
  bool flush() {
    // write_all gives its error as the result, while callers look in errno, so it is copied there
    // last, after clear(). The buffer is emptied on failure too: lost bytes are not sent again.
    const int e = write_all(fd_, buffer_.data(), buffer_.size());
    buffer_.clear();
    errno = e;
    return e == 0;
  }

  std::string path_, leaf_, temp_;
  int folder_fd_ = -1;
  int fd_ = -1;
  std::string buffer_;
};

// Writes a whole file; the reason when it cannot.
std::optional<std::string> write_file(const fs::path& path, std::string_view bytes) {
  // Each early return destroys `out`, which removes the temporary file, so a failed page leaves no
  // partial PNG under its final name.
  Output out;
  if (auto why = out.open(path.string())) return why;
  if (!out.write(bytes)) return system_words(errno);
  return out.close();
}

// The family of the working folder's INVSETUP; Proprinter when there is none.
std::optional<PrinterFamily> family_from_setup(std::string& problem) {
  PosixDisk disk;
  try {
    return read_printer_family(disk);
  } catch (const RunError& e) {
    // Only a missing INVSETUP falls back to Proprinter. Another error is reported instead of
    // guessing which codes the stream holds.
    if (e.number == err::file_not_found) return PrinterFamily::proprinter;
    problem = "cannot read the printer codes in INVSETUP (error " + std::to_string(e.number) +
              "); give --printer-type";
    return std::nullopt;
  }
}

std::string png_name(int page) {
  char name[32];
  // `page` counts from 0: 0 gives page-001.png and 999 gives page-1000.png, as %03d is a minimum
  // width.
  std::snprintf(name, sizeof name, "page-%03d.png", page + 1);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (const auto problem = parse(argc, argv, o)) {
    std::fprintf(stderr, "korvane-preview: %s\n%s", problem->c_str(), usage);
    return 2;
  }
  if (o.help) {
    std::fputs(usage, stdout);
    return 0;
  }

  std::string problem;
  const std::string in_name = o.in == "-" ? "the standard input" : o.in;
  const std::string out_name = o.out == "-" ? "the standard output" : o.out;
  const int in = o.in == "-" ? STDIN_FILENO : ::open(o.in.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail("cannot read " + in_name + ": " + system_words(errno));
  if (!o.family) o.family = family_from_setup(problem);
  if (!o.family) return fail(problem);
  const Paper paper = o.paper.value_or(system_paper());

  // Both live outside the try because the callbacks below refer to them and the catch reads
  // write_problem. Every return from here on destroys `out`, which discards an unfinished file.
  Output out;
  std::optional<std::string> write_problem;
  try {
    // Done before IN is read, so a missing font is reported before any output is begun.
    load_fonts();
    if (o.png_dir) {
      std::error_code ec;
      // `ec` keeps this from throwing; if the folder is still missing, write_file fails on the
      // first page and names the file.
      fs::create_directories(*o.png_dir, ec);
    }
    // The PDF is begun at its first page, so a stream without a form writes nothing.
    std::unique_ptr<PdfWriter> pdf;
    // Runs once for each page the layout hands over: the first opens OUT and starts the PDF, then
    // each page is added to it and, if asked, drawn as a PNG. A PreviewError thrown here ends up
    // in the catch below.
    StreamLayout layout(*o.family, paper, [&](int page, std::span<const PlacedGlyph> glyphs) {
      if (!pdf) {
        if (auto why = out.open(o.out)) throw PreviewError("cannot write " + out_name + ": " + *why);
        pdf = std::make_unique<PdfWriter>(paper, o.info, [&](std::string_view bytes) {
          if (out.write(bytes)) return true;
          // Saved at once, since later calls may change errno. The catch prefers this reason to
          // the text of the exception.
          write_problem = system_words(errno);
          return false;
        });
      }
      pdf->add_page(glyphs);
      if (o.png_dir) {
        const fs::path file = fs::path(*o.png_dir) / png_name(page);
        if (const auto why = write_file(file, render_png(glyphs, paper)))
          throw PreviewError("cannot write " + file.string() + ": " + *why);
      }
    });
    char chunk[65536];
    for (;;) {
      // A read may return fewer bytes than asked, as from a pipe, so a chunk can end anywhere in
      // the stream, even inside a printer code.
      const ssize_t n = ::read(in, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return fail("cannot read " + in_name + ": " + system_words(errno));
      if (n == 0) break;
      layout.feed({chunk, static_cast<std::size_t>(n)});
    }
    layout.finish();
    // This check must stay ahead of pdf->finish(): `pdf` is made by the first page and is null
    // without one.
    if (layout.page_count() == 0) return fail(in_name + " holds no form to preview");
    pdf->finish();
    // Comes after pdf->finish(), so that whatever it still writes is in the file before the
    // rename.
    if (const auto why = out.close()) return fail("cannot write " + out_name + ": " + *why);
  } catch (const PreviewError& e) {
    if (write_problem) return fail("cannot write " + out_name + ": " + *write_problem);
    return fail(e.what());
  }
  return 0;
}
