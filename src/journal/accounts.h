#pragma once
// What is owed: the rules of payments, credits, terms, due dates, open items,
// aging and statements, over what the journal stores. The databases store and
// find; every decision about money is made here, once for both.
//
// A document's kind decides what it is to the accounts: a credit memo is a
// credit, the kinds that bill nobody (a purchase order, a packing slip, a
// statement...) are nothing, every other kind (an invoice, a work order, a
// name of the operator's own) is a charge. A charge's balance is its total
// less what was paid; a credit memo's is minus its total plus what of it was
// applied, so an unapplied credit is a negative balance.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "journal/journal.h"

namespace korvane {

enum class AccountKind { none, charge, credit };
AccountKind account_kind(std::string_view print_name);

inline constexpr int default_terms_days = 30;

// Days from 1970-01-01 of an ISO date, and back.
long day_number(std::string_view iso_date);
std::string date_of_day(long day);
std::string add_days(std::string_view iso_date, long days);

// The customer's terms for a document printed on `date`: the latest setting
// for the customer made from a day on or before it, else the latest default
// such, else 30 days.
int terms_for(const std::vector<TermsSetting>& settings, const std::string& customer,
              std::string_view date);

// "$1,234.50", "-$20.00": amounts as the views and the counter say them.
std::string dollars(std::int64_t cents);
// "1234.50", "-20.00": as other programs read them.
std::string decimal_text(std::int64_t cents);
// "12.50", "12", "$1,000.5" -> cents; none for a text that is no amount of
// money above 0 with at most two decimals.
std::optional<std::int64_t> cents_of(std::string_view text);

// An entry's balance as the journal's list shows it; none for a number not
// issued or a kind that bills nobody.
std::optional<std::int64_t> entry_balance(const JournalEntry& entry);

// --- Recording

struct PaymentRequest {
  SerialNumber number;
  std::optional<std::int64_t> cents;  // without: all a credit memo can give (with `credit`)
  std::optional<SerialNumber> credit;  // a credit memo applied instead of money
  std::string date;                    // ISO
  std::string method;
  std::string reference;
};

struct PaymentOutcome {
  std::optional<std::int64_t> id;  // the record made
  std::string refusal;             // one line, when none was made
  std::int64_t balance = 0;        // the document's balance after it
};

PaymentOutcome record_payment(Journal& journal, const PaymentRequest& request,
                              const std::string& time);
PaymentOutcome reverse_payment(Journal& journal, std::int64_t payment, const std::string& reason,
                               const std::string& date, const std::string& time);

// A Cash Sale is paid in full as it is issued: once its number's entry is
// issued, a cash-sale record brings its balance to 0 (nothing for a
// customer's document, nor when it owes nothing).
void settle_cash_sale(Journal& journal, EntryId entry, SerialNumber number,
                      const std::string& date, const std::string& time);

// --- Reading

struct OpenItem {
  AccountItem item;
  AccountKind kind = AccountKind::charge;
  std::string customer;  // customer_identity's
  std::string due;       // the due date
  long days_overdue = 0;  // 0 or less: not yet due
  std::int64_t paid_cents = 0;  // as of the day
  std::int64_t balance_cents = 0;
};

// Ages: current, 1-30, 31-60, 61-90, over 90 days past due.
using AgingBuckets = std::array<std::int64_t, 5>;
int aging_bucket(long days_overdue);

// The documents with a balance on `as_of` (printed by then, paid by then),
// oldest first; `customer` (customer_identity's) keeps one customer's.
std::vector<OpenItem> open_items(Journal& journal, const std::optional<std::string>& customer,
                                 const std::string& as_of);

struct AgingRow {
  std::string customer;  // identity
  std::string name;      // as its latest document printed it
  AgingBuckets buckets{};
  std::int64_t total = 0;
};

// Per customer with a balance, in the order of their names; the Cash Sale
// and documents without a customer are left out.
std::vector<AgingRow> aging(Journal& journal, const std::string& as_of);

struct StatementLine {
  std::string date;
  SerialNumber number;
  std::string description;  // the document's kind, or the payment's words
  std::int64_t charge = 0;  // what it adds to the balance
  std::int64_t credit = 0;  // what it takes off
  std::int64_t balance = 0;  // running
};

struct Statement {
  std::string name, address, city;  // as the customer's latest document printed them
  std::string from, to, as_of;      // from empty: since the first document
  std::int64_t brought_forward = 0;
  std::vector<StatementLine> lines;
  std::int64_t balance_due = 0;
  AgingBuckets aging{};
};

// None when the journal has no document for the customer.
std::optional<Statement> statement_of(Journal& journal, const std::string& customer,
                                      const std::string& from, const std::string& to,
                                      const std::string& as_of);

// What the counter shows when a customer is taken: "Balance due $1,234.50,
// 45 days" (the oldest days past due; without them when nothing is overdue),
// or nothing when nothing is owed.
std::string customer_balance_line(Journal& journal, std::string_view name_line,
                                  const std::string& today);

// --check: no payment on a number that is not issued, no reversal of a
// reversal or of one reversed already, no charge below zero, no credit memo
// given more than it holds, every document's stored paid amount its payments'.
std::vector<std::string> check_payments(Journal& journal);

}  // namespace korvane
