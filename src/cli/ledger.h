#pragma once
// `korvane journal --ledger`: the selection as a plain-text accounting
// journal that hledger and ledger read. One transaction per issued document
// on its date, with its number as the code and its customer as the
// description: the receivable (cash for a Cash Sale) against the sales net of
// the discount, each tax on an account of its own and the shipping; a cent
// the printed amounts do not add up to goes to a rounding account. Void,
// spoilt and reset numbers are comments.
#include <cstdio>
#include <optional>
#include <string>

#include "journal/journal.h"

namespace korvane {

struct LedgerAccounts {
  std::string receivable = "assets:receivable";  // the customer's name below it
  std::string cash = "assets:cash";
  std::string sales = "revenue:sales";
  std::string tax = "liabilities:sales tax";  // the tax's name below it
  std::string shipping = "revenue:shipping";
  std::string rounding = "revenue:rounding";
};

// Sets the account `key` ("receivable", "cash", "sales", "tax", "shipping",
// "rounding"); gives the complaint for an unknown key or a name the ledger
// file could not carry.
std::optional<std::string> set_ledger_account(LedgerAccounts& accounts, const std::string& key,
                                              const std::string& name);
// A settings file of "key = account name" lines ("#" begins a comment).
std::optional<std::string> read_ledger_settings(const std::string& path, LedgerAccounts& accounts);

// A text made fit for an account name: no separator of the file's syntax,
// no two spaces in a row, nothing the programs read as a mark.
std::string ledger_name(const std::string& utf8_text);

void ledger_view(Journal& journal, const JournalFilter& filter, const LedgerAccounts& accounts,
                 std::FILE* out);

}  // namespace korvane
