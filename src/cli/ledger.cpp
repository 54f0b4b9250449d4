/*
 * Writes a journal's entries as ledger text and checks the account names used for it.
 * read_ledger_settings splits a settings file into keys and names and hands each pair to
 * set_ledger_account, which lets a name into LedgerAccounts only once checked_account has passed
 * it. ledger_view then takes the entries one by one from Journal::list_entries: an issued entry
 * with a document becomes a transaction whose postings sum to zero, the others become comment
 * lines. Journal text is turned into UTF-8 first, then goes through line_text for free text or
 * ledger_name for a part of an account name.
 */
#include "cli/ledger.h"

#include <algorithm>
#include <optional>

#include "cli/journal_text.h"
#include "cli/text_file.h"
#include "journal/journal_names.h"

namespace korvane {

namespace {

bool plain_ascii(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == ',' || c == '-' || c == '\'' || c == '/' || c == '&' || c == '+';
}

// Spaces one at a time and none at either end.
std::string single_spaced(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // A space is dropped at the start or after another space, so a run of them shrinks to its
    // first and only one can be left to pop at the end.
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A line's text with nothing that ends or comments it.
std::string line_text(const std::string& utf8_text) {
  std::string out;
  for (const char c : utf8_text) {
    const auto b = static_cast<unsigned char>(c);
    // Compared as an unsigned byte, so the bytes of a UTF-8 character, all 0x80 or above, pass
    // unchanged. "A;B", a tab and "C" become "A,B C".
    if (b < 0x20 || b == 0x7F)
      out += ' ';
    else if (c == ';' || c == '#' || c == '|')
      out += ',';
    else
      out += c;
  }
  return single_spaced(out);
}

std::optional<std::string> checked_account(const std::string& name) {
  if (name.empty()) return "an account needs a name";
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || c == ';' || c == '(' || c == ')' || c == '[' || c == ']')
      return "the account '" + name + "' holds a character a ledger file cannot carry";
  }
  // Two spaces in a row would end the name early, and a colon at either end would leave an account
  // level without a name.
  if (name.find("  ") != std::string::npos || name.front() == ' ' || name.back() == ' ' ||
      name.front() == ':' || name.back() == ':')
    return "the account '" + name + "' has spaces or colons where a ledger file cannot carry them";
  return std::nullopt;
}

void posting(std::string& t, const std::string& account, std::int64_t cents) {
  t += "    " + account;
  // At least two spaces end the account's name.
  const std::string amount = decimal(cents);
  std::size_t used = 4;
  // Counts characters, not bytes: a UTF-8 continuation byte (10xxxxxx) adds nothing, so accented
  // names still line up.
  for (const char c : account)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++used;
  // Amounts end at column 60: "assets:cash" makes used 15, "12.50" takes 5, so 40 spaces go
  // between. The comparison comes first because the subtraction is unsigned and would wrap for a
  // long name; such a name gets just the two spaces.
  t += std::string(used + 2 + amount.size() < 60 ? 60 - used - amount.size() : 2, ' ');
  t += amount + "\n";
}

}  // namespace

std::string ledger_name(const std::string& utf8_text) {
  std::string out;
  for (const char c : utf8_text) {
    const auto b = static_cast<unsigned char>(c);
    // A colon becomes a dash like other marks, or it would open a further account level: "Smith:
    // Sons (NY)" gives "Smith- Sons -NY-". The result may be empty, which callers must handle.
    if (b >= 0x80 || plain_ascii(c))
      out += c;
    else if (c == ' ' || c == '\t')
      out += ' ';
    else
      out += '-';
  }
  return single_spaced(out);
}

std::optional<std::string> set_ledger_account(LedgerAccounts& a, const std::string& key,
                                              const std::string& name) {
  std::string* field = key == "receivable" ? &a.receivable
                       : key == "cash"     ? &a.cash
                       : key == "sales"    ? &a.sales
                       : key == "tax"      ? &a.tax
                       : key == "shipping" ? &a.shipping
                       : key == "rounding" ? &a.rounding
                                           : nullptr;
  if (!field)
    return "no account '" + key + "' (receivable, cash, sales, tax, shipping, rounding)";
  // Checked before the assignment, so a refused name leaves the account as it was.
  if (auto problem = checked_account(name)) return problem;
  *field = name;
  return std::nullopt;
}

std::optional<std::string> read_ledger_settings(const std::string& path, LedgerAccounts& accounts) {
  const std::optional<std::string> text = read_text_file(path);
  if (!text) return path + " cannot be read";
  std::string line;
  int number = 0;
  std::size_t at = 0;
  // One line at a time, the last without its line end too.
  auto next_line = [&](std::string& out) {
    if (at >= text->size()) return false;
    // Without a further line end, find gives npos and min turns that into the text's size; at then
    // lies past the end and the next call returns false.
    const std::size_t end = std::min(text->find('\n', at), text->size());
    out = text->substr(at, end - at);
    at = end + 1;
    return true;
  };
  auto trimmed = [](std::string s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
  };
  while (next_line(line)) {
    ++number;
    // The comment goes before the split, so a name from this file cannot hold '#'. Trimming also
    // removes the '\r' of a CRLF line end.
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos)
      return path + " line " + std::to_string(number) + ": needs key = account";
    // Splits at the first '=', so later ones belong to the name. The first complaint ends the
    // reading, with the accounts of earlier lines already set.
    if (auto problem = set_ledger_account(accounts, trimmed(line.substr(0, eq)),
                                          trimmed(line.substr(eq + 1))))
      return path + " line " + std::to_string(number) + ": " + *problem;
  }
  return std::nullopt;
}

void ledger_view(Journal& journal, const JournalFilter& filter, const LedgerAccounts& accounts,
                 std::FILE* out) {
  std::fprintf(out, "; %s: the documents of korvane's journal\n\n",
               line_text(utf8(journal.name())).c_str());
  JournalFilter every = filter;
  // Resets join only when every status is wanted; a narrower filter keeps its own with_resets.
  if (every.status == JournalFilter::Status::all) every.with_resets = true;
  journal.list_entries(every, EntryDetail::figures, [&](const JournalEntry& e) {
    const std::string number = number_text(e.number);
    if (e.status == EntryStatus::skipped) {
      std::fprintf(out, "; %s %s reset to %s at %s\n\n", e.date.c_str(), number.c_str(),
                   number_text(e.reset_to).c_str(), e.opened.c_str());
      return;
    }
    // An issued number without a document has no amounts to post, so it becomes a comment too,
    // with the name taken from its sheet.
    if (e.status != EntryStatus::issued || !e.document) {
      const std::string name = line_text(utf8(e.document ? e.document->customer_name : e.sheet.name));
      std::fprintf(out, "; %s %s %s%s%s%s\n\n", e.date.c_str(), number.c_str(),
                   status_word(e.status).c_str(), e.how_ended == NumberEnd::none ? "" : ", ended by ",
                   std::string(end_name(e.how_ended)).c_str(),
                   name.empty() ? "" : (": " + name).c_str());
      return;
    }
    const JournalDocument& d = *e.document;
    const std::string customer = utf8(d.customer_name);
    const bool cash = d.customer_name == "Cash Sale";
    const std::string who = ledger_name(customer);
    std::string t = e.date + " (" + number + ") " + line_text(customer.empty() ? "-" : customer) + "\n";
    t += "    ; " + line_text(utf8(d.screen_name.empty() ? d.print_name : d.screen_name)) + " " +
         number + "\n";
    // A name that ledger_name leaves empty posts to the receivable account itself, as a trailing
    // colon would name no account.
    posting(t, cash ? accounts.cash : who.empty() ? accounts.receivable : accounts.receivable + ":" + who,
            d.total.cents);
    // What the credits have not yet covered. With a total of 10800, net 10000, tax 499 and
    // shipping 300, rest ends at 1 and rounding is posted as -0.01, which brings the transaction
    // to zero.
    std::int64_t rest = d.total.cents;
    auto credit = [&](const std::string& account, std::int64_t cents) {
      if (cents == 0) return;
      posting(t, account, -cents);
      rest -= cents;
    };
    credit(accounts.sales, d.net_price.cents);
    for (const JournalTax& tax : d.taxes) {
      const std::string name = ledger_name(utf8(tax.name));
      credit(accounts.tax + ":" + (name.empty() ? std::string(place_name(tax.place)) : name),
             tax.amount.cents);
    }
    credit(accounts.shipping, d.shipping.cents);
    // Must come last: it posts whatever the credits above left over, and nothing when they add up
    // exactly.
    credit(accounts.rounding, rest);
    put_text(out, t + "\n");
  });
}

}  // namespace korvane
