#pragma once
// `korvane pay N AMOUNT [--date YYYY-MM-DD] [--method TEXT] [--reference TEXT]`,
// `korvane pay N [AMOUNT] --credit M` and `korvane pay --reverse P --reason TEXT`:
// money recorded against an issued number, a credit memo applied to one, a
// payment reversed. Nothing recorded is ever changed or deleted.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "journal/journal.h"

namespace korvane {

struct PayCommand {
  std::optional<SerialNumber> number;
  std::optional<std::string> amount;  // as typed
  std::optional<SerialNumber> credit;
  std::optional<std::int64_t> reverse;
  std::string reason;
  std::optional<std::string> date;
  std::string method;
  std::string reference;
  std::optional<std::string> journal_path;  // --journal
  std::optional<std::string> dir;           // --dir
  bool help = false;
};

// Reads the words after "pay"; the one-line complaint about a bad one, if any.
std::optional<std::string> parse_pay_command(const std::vector<std::string>& args, PayCommand& c);

// Records it; `today` and `time` are the clock's (ISO); the journal notes
// the station that recorded it.
// 0, or 1 with one line on `err` for a payment refused (the balance said) or
// a journal that cannot be written.
int run_pay_command(Journal& journal, const PayCommand& c, const std::string& today,
                    const std::string& time, std::FILE* out, std::FILE* err);

extern const char* const pay_usage;

}  // namespace korvane
