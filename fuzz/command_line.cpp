// Any command line: the words (split at NUL bytes of the input) as the
// journal's options, each word as the value of every printer option and as a
// journal address. A bad command line is a complaint, never a crash; a
// command given to --spool comes apart into words that hold no blank and go
// together again into themselves; the masking of a server address shows no
// password the hiding of it covers, and hiding a password in an argument only
// turns bytes into asterisks, in place.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "cli/journal_command.h"
#include "platform/printer_choice.h"
#include "platform/server_address.h"

using korvane::fuzz::check;
using namespace korvane;

namespace {

constexpr std::string_view blanks = " \t\n\v\f\r";

std::size_t count_of(std::string_view text, std::string_view word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1))
    ++n;
  return n;
}

void check_printer_options(const std::string& value) {
  for (const char* option : {"--printer", "--spool", "--pdf-dir", "--pdf-spool", "--paper"}) {
    PrinterChoice choice;
    if (take_printer_option(option, value, choice)) continue;
    check_printer_choice(choice);
    for (const auto* command : {&choice.spool, &choice.pdf_spool}) {
      if (!*command) continue;
      std::string joined;
      std::size_t letters = 0;
      for (const std::string& word : **command) {
        check(!word.empty() && word.find_first_of(blanks) == std::string::npos,
              "a command's words are not empty and hold no blank");
        letters += word.size();
        joined += (joined.empty() ? "" : " ") + word;
      }
      std::size_t given = 0;
      for (const char c : value) given += blanks.find(c) == std::string_view::npos ? 1 : 0;
      check(letters == given, "a command's words hold every byte given but the blanks");
      check(split_on_blanks(joined) == **command, "a command's words go together into themselves");
    }
  }
}

void check_address(const std::string& text) {
  is_server_address(text);
  const std::string masked = masked_conninfo(text);
  check(masked.size() <= text.size() + 4 * (count_of(text, "password") + 1),
        "a masked address is never longer than its passwords made ****");
  for (const std::string& argument : {text, "--journal=" + text}) {
    std::string hidden = argument;
    hide_password_in_argument(hidden.data());
    check(hidden.size() == argument.size(), "hiding a password keeps the argument's length");
    for (std::size_t i = 0; i < hidden.size(); ++i)
      check(hidden[i] == argument[i] || hidden[i] == '*', "hiding a password only writes *");
  }
  // A password the hiding covers is not in the masked text either, unless
  // the same bytes stand elsewhere in the address in the clear. (An argument
  // --NAME=VALUE is hidden in its value alone; an address is never one.)
  if (text.starts_with("--")) return;
  std::string hidden = text;
  hide_password_in_argument(hidden.data());
  for (std::size_t i = 0; i < text.size();) {
    if (hidden[i] == text[i]) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && hidden[end] != text[end]) ++end;
    const std::string secret = text.substr(i, end - i);
    if (secret.size() >= 6 && hidden.find(secret) == std::string::npos)
      check(masked.find(secret) == std::string::npos, "a masked address shows no password");
    i = end;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\0', start);
    words.push_back(input.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  JournalCommand command;
  parse_journal_command(words, command);
  for (const std::string& word : words) {
    check_printer_options(word);
    check_address(word);
  }
  return 0;
}
