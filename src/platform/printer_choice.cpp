#include "platform/printer_choice.h"

#include <string_view>
#include <utility>

#include "platform/install_paths.h"
#include "platform/paper_setting.h"
#include "platform/path_text.h"
#include "platform/pdf_printer.h"
#include "platform/printer_port.h"

namespace korvane {

std::vector<std::string> split_on_blanks(const std::string& text) {
  constexpr std::string_view blanks = " \t\n\v\f\r";
  const std::string_view all = text;
  std::vector<std::string> words;
  for (std::size_t start = all.find_first_not_of(blanks); start != std::string_view::npos;) {
    const std::size_t end = all.find_first_of(blanks, start);
    words.emplace_back(all.substr(start, end - start));
    start = all.find_first_not_of(blanks, end);
  }
  return words;
}

bool is_printer_option(const std::string& option) {
  return option == "--printer" || option == "--spool" || option == "--pdf-dir" ||
         option == "--pdf-spool" || option == "--paper";
}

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
    choice.paper = paper_named(value);
    if (!choice.paper) return "--paper is letter or a4, not '" + value + "'";
  }
  return std::nullopt;
}

std::optional<std::string> check_printer_choice(const PrinterChoice& c) {
  if (c.printer && c.spool) return "--printer and --spool cannot be used together";
  const char* raw = c.printer ? "--printer" : c.spool ? "--spool" : nullptr;
  if (raw && c.pdf_dir) return std::string(raw) + " and --pdf-dir cannot be used together";
  if (raw && c.pdf_spool) return std::string(raw) + " and --pdf-spool cannot be used together";
  return std::nullopt;
}

std::unique_ptr<PrinterPort> make_printer(const PrinterChoice& c,
                                          const std::string& working_folder, ClockPort& clock,
                                          std::function<PrinterFamily()> family) {
  if (c.pdf_dir || c.pdf_spool) {
    PdfDestination d;
    d.folder = c.pdf_dir;
    d.command = c.pdf_spool;
    d.paper = c.paper.value_or(system_paper());
    d.preview = program_beside_me("korvane-preview").value_or("");
    return std::make_unique<PdfPrinter>(std::move(d), clock, std::move(family));
  }
  if (c.spool) return std::make_unique<SpoolerPrinter>(*c.spool);
  if (c.printer) return printer_for_path(*c.printer);
  return std::make_unique<FilePrinter>(join_path(working_folder, "PRINTER.PRN"),
                                       FilePrinter::Kind::own_file);
}

}  // namespace korvane
