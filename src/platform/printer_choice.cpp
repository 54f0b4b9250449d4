#include "platform/printer_choice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/install_paths.h"
#include "platform/paper_setting.h"
#include "platform/path_text.h"
#include "platform/pdf_printer.h"
#include "platform/printer_port.h"
#include "platform/temp_files.h"

namespace korvane {

// Blanks are the only separators and quotes have no meaning: "lp -d  office" gives three words,
// and text of blanks alone gives none.
std::vector<std::string> split_on_blanks(const std::string& text) {
  constexpr std::string_view blanks = " \t\n\v\f\r";
  const std::string_view all = text;
  std::vector<std::string> words;
  for (std::size_t start = all.find_first_not_of(blanks); start != std::string_view::npos;) {
    const std::size_t end = all.find_first_of(blanks, start);
    // For the last word `end` is npos; substr() cuts the oversized length to what is left, and the
    // next search from npos ends the loop.
    words.emplace_back(all.substr(start, end - start));
    start = all.find_first_not_of(blanks, end);
  }
  return words;
}

bool is_printer_option(const std::string& option) {
  return option == "--printer" || option == "--spool" || option == "--pdf-dir" ||
         option == "--pdf-spool" || option == "--paper";
}

// A repeated option overwrites the earlier value. An option not handled here returns no complaint
// either, so is_printer_option() has to be asked first.
std::optional<std::string> take_printer_option(const std::string& option, const std::string& value,
                                               PrinterChoice& choice) {
  if (option == "--printer") {
    if (value.empty()) return "--printer needs a path";
    choice.printer = value;
  } else if (option == "--spool" || option == "--pdf-spool") {
    auto words = split_on_blanks(value);
    if (words.empty()) return option + " needs a command";
    (option == "--spool" ? choice.spool : choice.pdf_spool) = std::move(words);
  } else if (option == "--pdf-dir") {
    if (value.empty()) return "--pdf-dir needs a folder";
    choice.pdf_dir = value;
  } else if (option == "--paper") {
    // The result is stored before it is tested, so an unknown name leaves the choice without a
    // paper.
    choice.paper = paper_named(value);
    if (!choice.paper) return "--paper is letter or a4, not '" + value + "'";
  }
  return std::nullopt;
}

std::optional<std::string> check_printer_choice(const PrinterChoice& c) {
  if (c.printer && c.spool) return "--printer and --spool cannot be used together";
  // At most one of the two is set by now, and `raw` names it for the messages. --pdf-dir and
  // --pdf-spool may be given together.
  const char* raw = c.printer ? "--printer" : c.spool ? "--spool" : nullptr;
  if (raw && c.pdf_dir) return std::string(raw) + " and --pdf-dir cannot be used together";
  if (raw && c.pdf_spool) return std::string(raw) + " and --pdf-spool cannot be used together";
  return std::nullopt;
}

namespace {

// The folder part of a path, "." for a bare name.
std::string folder_of(const std::string& path) {
  const std::string folder = parent_folder(path);
  return folder.empty() ? "." : folder;
}

// stat() follows links, so a link to a program counts. The regular-file test is needed because a
// folder can pass X_OK too.
bool is_program(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Why `command` cannot be run, if it cannot: a name with a slash is a path,
// any other is looked for in each folder of PATH (an empty entry is the
// current folder), the system's own search path when PATH is not set.
std::optional<std::string> command_problem(const std::string& option,
                                           const std::vector<std::string>& command) {
  // The command must have at least one word; take_printer_option() refuses an empty one.
  const std::string& name = command.front();
  if (name.find('/') != std::string::npos) {
    if (is_program(name)) return std::nullopt;
    const char* reason = ::access(name.c_str(), F_OK) != 0 ? "there is no such program"
                                                           : "it is not a program that may be run";
    return option + " " + name + ": " + reason;
  }
  std::string search;
  if (const char* path = std::getenv("PATH")) {
    search = path;
  } else {
    // The first call only asks for the size, which includes the closing null. That null is taken
    // off below, or it would become part of the last folder's name.
    search.resize(::confstr(_CS_PATH, nullptr, 0));
    ::confstr(_CS_PATH, search.data(), search.size());
    if (!search.empty() && search.back() == '\0') search.pop_back();
  }
  for (std::size_t start = 0;;) {
    const std::size_t end = search.find(':', start);
    // "/bin::/usr/bin" is tried as "/bin", the current folder and "/usr/bin". At the last entry
    // `end` is npos and substr() takes the rest.
    const std::string folder = search.substr(start, end == std::string::npos ? end : end - start);
    if (is_program(join_path(folder.empty() ? "." : folder, name))) return std::nullopt;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return option + " " + name + ": no such command on PATH";
}

std::optional<std::string> printer_problem(const std::string& path) {
  // Device paths are accepted without a look. For others only the folder has to exist, so the path
  // may name a file that is not there yet.
  if (path.starts_with("/dev/")) return std::nullopt;
  const std::string folder = folder_of(path);
  if (is_folder(folder)) return std::nullopt;
  return "--printer " + path + ": there is no folder " + folder;
}

// A folder, or one that can be made, in which a file can be made. Found by
// making them, and removing what was made: `access` goes by the permission
// bits alone and says yes to root where no file can ever be made (/proc).
std::optional<std::string> pdf_folder_problem(const std::string& folder) {
  std::string there = folder;  // the nearest that is there
  while (::access(there.c_str(), F_OK) != 0) {
    const std::string up = folder_of(there);
    if (up == there) break;
    there = up;
  }
  const std::string complaint = "--pdf-dir " + folder + ": ";
  if (!is_folder(there))
    return complaint + (there == folder ? "it is not a folder" : there + " is not a folder");
  int failed = make_folders(folder);
  if (failed == 0) {
    const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string name;
    // The leaf of the PDFs' own temporary files: one a kill leaves is removed
    // at the next start, as theirs are.
    const int file = folder_fd < 0 ? -1 : create_temp_file(folder_fd, "korvane.pdf", name);
    failed = file < 0 ? errno : 0;
    if (file >= 0) {
      ::unlinkat(folder_fd, name.c_str(), 0);
      ::close(file);
    }
    if (folder_fd >= 0) ::close(folder_fd);
  }
  // The folder is made when a run needs it, not by the check.
  for (std::string made = folder; made != there && made.size() > there.size();
       made = folder_of(made))
    ::rmdir(made.c_str());
  if (failed != 0)
    return complaint +
           (there == folder ? "it cannot be written: " : "cannot be made in " + there + ": ") +
           std::strerror(failed);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> check_destinations(const PrinterChoice& c) {
  if (c.spool)
    if (auto problem = command_problem("--spool", *c.spool)) return problem;
  if (c.pdf_spool)
    if (auto problem = command_problem("--pdf-spool", *c.pdf_spool)) return problem;
  if (c.printer)
    if (auto problem = printer_problem(*c.printer)) return problem;
  if (c.pdf_dir)
    if (auto problem = pdf_folder_problem(*c.pdf_dir)) return problem;
  // Either PDF option needs this program. When its path is known but no program is there, the
  // message also names the folder that was searched.
  const std::optional<std::string> preview = program_beside_me("korvane-preview");
  if ((c.pdf_dir || c.pdf_spool) && !(preview && is_program(*preview)))
    return std::string(c.pdf_dir ? "--pdf-dir" : "--pdf-spool") +
           ": print to PDF needs korvane-preview beside korvane" +
           (preview ? ", and there is none in " + folder_of(*preview) : std::string());
  return std::nullopt;
}

std::unique_ptr<PrinterPort> make_printer(const PrinterChoice& c,
                                          const std::string& working_folder, ClockPort& clock,
                                          std::function<PrinterFamily()> family) {
  // One PDF option is enough; the other stays empty in the destination.
  if (c.pdf_dir || c.pdf_spool) {
    PdfDestination d;
    d.folder = c.pdf_dir;
    d.command = c.pdf_spool;
    // value_or() evaluates its argument first, so system_paper() is called even when a paper was
    // chosen.
    d.paper = c.paper.value_or(system_paper());
    d.preview = program_beside_me("korvane-preview").value_or("");
    return std::make_unique<PdfPrinter>(std::move(d), clock, std::move(family));
  }
  if (c.spool) return std::make_unique<SpoolerPrinter>(*c.spool);
  if (c.printer) return printer_for_path(*c.printer);
  // With no destination chosen, output goes to PRINTER.PRN in the working folder.
  return std::make_unique<FilePrinter>(join_path(working_folder, "PRINTER.PRN"),
                                       FilePrinter::Kind::own_file);
}

}  // namespace korvane
