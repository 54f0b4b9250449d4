// korvane-preview: turns a captured printer stream into a PDF of its forms
// and, if asked, one PNG per page.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "console/errors.h"
#include "platform/posix_disk.h"
#include "preview/file_output.h"
#include "preview/page_render.h"
#include "stream/preview.h"
#include "setup/printer_codes.h"
#include "stream/printer_family.h"

namespace {

using namespace korvane;
namespace fs = std::filesystem;

constexpr const char* usage =
    "usage: korvane-preview IN OUT.pdf [--png DIR] [--printer-type proprinter|tandy]\n"
    "  Lays out the printer stream IN (for example PRINTER.PRN) as the pages of\n"
    "  US letter continuous paper that a dot-matrix printer makes of it, one page\n"
    "  per 66-line form, and writes them to the PDF file OUT.pdf. An IN or\n"
    "  OUT.pdf of - is the standard input or output.\n"
    "  --png DIR                 also write each page as DIR/page-001.png, ... at\n"
    "                            150 dots per inch (the folder is made if missing)\n"
    "  --printer-type TYPE       read the letterhead codes as those of an IBM\n"
    "                            Proprinter (proprinter) or of a Tandy DMP in Tandy\n"
    "                            mode (tandy). Default: the printer chosen in the\n"
    "                            working folder's INVSETUP, or proprinter without one\n"
    "  --help                    show this help and exit\n"
    "  A missing or unreadable IN, an OUT that cannot be written and a stream that\n"
    "  holds no form are each reported on one line, with exit status 1.\n";

struct Options {
  bool help = false;
  std::string in;
  std::string out;
  std::optional<std::string> png_dir;
  std::optional<PrinterFamily> family;
};

std::optional<std::string> parse(int argc, char** argv, Options& o) {
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::optional<std::string> value;
    if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
    }
    const bool takes_value = arg == "--png" || arg == "--printer-type";
    if (takes_value && !value) {
      if (i + 1 >= argc) return arg + " needs a value";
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

// The whole file ("-": the standard input), or the reason it cannot be read.
std::optional<std::string> read_stream(const std::string& path, std::string& problem) {
  const int fd = path == "-" ? ::dup(STDIN_FILENO) : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    problem = system_words(errno);
    return std::nullopt;
  }
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = system_words(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

// Writes the whole file ("-": to the standard output); the reason when it
// cannot. A file left half-written is removed.
std::optional<std::string> write_file(const fs::path& path, std::string_view bytes) {
  if (path == "-") {
    if (!write_and_sync(STDOUT_FILENO, bytes)) return system_words(errno);
    return std::nullopt;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return system_words(errno);
  const bool written = write_and_sync(fd, bytes);
  const int e = errno;
  if (::close(fd) != 0 || !written) {
    ::unlink(path.c_str());
    return system_words(written ? errno : e);
  }
  return std::nullopt;
}

// The family of the working folder's INVSETUP; Proprinter when there is none.
std::optional<PrinterFamily> family_from_setup(std::string& problem) {
  PosixDisk disk;
  try {
    return read_printer_family(disk);
  } catch (const RunError& e) {
    if (e.number == err::file_not_found) return PrinterFamily::proprinter;
    problem = "cannot read the printer codes in INVSETUP (error " + std::to_string(e.number) +
              "); give --printer-type";
    return std::nullopt;
  }
}

std::string png_name(int page) {
  char name[32];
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
  const std::optional<std::string> stream = read_stream(o.in, problem);
  const std::string in_name = o.in == "-" ? "the standard input" : o.in;
  const std::string out_name = o.out == "-" ? "the standard output" : o.out;
  if (!stream) return fail("cannot read " + in_name + ": " + problem);
  if (!o.family) o.family = family_from_setup(problem);
  if (!o.family) return fail(problem);

  const PreviewLayout layout = lay_out_stream(*stream, *o.family);
  if (layout.page_count == 0) return fail(in_name + " holds no form to preview");

  try {
    if (const auto why = write_file(o.out, render_pdf(layout)))
      return fail("cannot write " + out_name + ": " + *why);
    if (o.png_dir) {
      const fs::path dir = *o.png_dir;
      std::error_code ec;
      fs::create_directories(dir, ec);
      for (int page = 0; page < layout.page_count; ++page) {
        const fs::path file = dir / png_name(page);
        if (const auto why = write_file(file, render_png(layout, page)))
          return fail("cannot write " + file.string() + ": " + *why);
      }
    }
  } catch (const PreviewError& e) {
    return fail(e.what());
  }
  return 0;
}
