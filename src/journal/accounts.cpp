/*
 * Works out what customers owe from the journal's issued documents and the payments recorded
 * against them, and makes payment records, agings and statements from that. Amounts are whole
 * cents: a charge counts as positive, a credit memo as negative, and a balance is that signed
 * total less what was paid. record_payment, reverse_payment and settle_cash_sale each hand
 * store_decided a decision, which rereads the journal on every try until the record is taken.
 * open_items, aging and the aging part of a statement share each_owed, which winds payments back
 * to a given day. No state is kept here between calls; the journal holds it.
 */
#include "journal/accounts.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "journal/customer_identity.h"
#include "journal/journal_names.h"

namespace korvane {

namespace {

// The preset kinds that bill nobody, by their print names without blanks.
constexpr std::string_view unbilled_kinds[] = {
    "STATEMENT", "PURCHASEORDER", "RECEIVERSLIP", "REQUISITION",
    "STOCKREQUEST", "INVENTORY", "PACKINGSLIP", "RECEIPT",
};

// Drops blanks and raises ASCII letters only, so "Credit Memo" and "CREDIT MEMO" both become
// "CREDITMEMO". Other characters, tabs and hyphens among them, pass through and would keep a name
// from matching.
std::string squeezed_upper(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ') continue;
    out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

std::string number_words(SerialNumber n) { return n.file_form(); }

// Gives the total its sign for the balance sums: a charge of 5000 stays 5000, a credit memo of
// 5000 becomes -5000, and a kind that bills nobody counts as 0 whatever its document says.
std::int64_t signed_total(AccountKind kind, std::int64_t total) {
  return kind == AccountKind::charge ? total : kind == AccountKind::credit ? -total : 0;
}

// The latest issued entry of the number, with its document.
struct Found {
  // Set when an issued entry with its document was found, and then the refusal is empty. Otherwise
  // this is empty and the refusal says why, so callers test this before they read the document.
  std::optional<JournalEntry> entry;
  std::string refusal;
};

Found issued_entry(Journal& journal, SerialNumber number) {
  // A number can have several entries, so the search runs from the last one back. If none is
  // issued with a document, the status of the last entry chooses the wording of the refusal.
  const std::vector<JournalEntry> entries = journal.entries_of(number);
  for (auto e = entries.rbegin(); e != entries.rend(); ++e)
    if (e->status == EntryStatus::issued && e->document) return {*e, ""};
  const std::string n = number_words(number);
  if (entries.empty()) return {std::nullopt, journal.name() + " has no number " + n};
  switch (entries.back().status) {
    case EntryStatus::voided:
      return {std::nullopt, "number " + n + " is void: nothing is owed on it"};
    case EntryStatus::spoilt:
      return {std::nullopt, "number " + n + " is spoilt: no copy of it was printed whole"};
    case EntryStatus::open:
      return {std::nullopt, "number " + n + " is still on a sheet and was never printed"};
    default:
      return {std::nullopt, "number " + n + " was never issued"};
  }
}

// A balance together with the mark that store_decided hands to the journal, so that a payment
// arriving after the read is noticed.
struct Balance {
  std::int64_t balance = 0;
  std::int64_t last_id = 0;  // the highest payment id that touched it
};

// Sums the payments afresh instead of using the entry's stored paid_cents. The entry must have its
// document, as issued_entry ensures.
Balance balance_of(Journal& journal, const JournalEntry& e, AccountKind kind) {
  Balance b;
  std::int64_t paid = 0;
  for (const PaymentRecord& p : journal.payments_of(e.id)) {
    // One credit record touches two documents: it adds to what is paid on the charge and takes
    // from the memo. A memo of 5000 with 2000 applied has paid -2000, so its balance is -5000 +
    // 2000 = -3000, which means 3000 is left to apply.
    if (p.entry == e.id) paid += p.cents;
    if (p.credit_entry == e.id) paid -= p.cents;
    b.last_id = std::max(b.last_id, p.id);
  }
  b.balance = signed_total(kind, e.document->total.cents) - paid;
  return b;
}

// Stores the record while nothing touched its documents since they were
// read; `decide` reads and fills the record, or refuses. A few tries: other
// counters paying the same document at the same moment are rare.
template <typename Decide>
PaymentOutcome store_decided(Journal& journal, Decide&& decide) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Both start fresh on each try, so nothing decided from outdated payments gets into the next
    // record.
    PaymentRecord record;
    std::int64_t seen = 0;
    PaymentOutcome outcome = decide(record, seen);
    // An empty refusal is the sign to store; any text ends the tries with nothing written.
    if (!outcome.refusal.empty()) return outcome;
    // `seen` is the highest payment id the decision read. When the journal returns no id, the loop
    // decides again from a new reading.
    if (const auto id = journal.add_payment(record, seen)) {
      outcome.id = id;
      return outcome;
    }
  }
  return {std::nullopt, "the document's payments kept changing; try again", 0};
}

}  // namespace

// An unknown print name counts as a charge, so a new kind that bills nobody must be added to
// unbilled_kinds or its documents will show up as owed.
AccountKind account_kind(std::string_view print_name) {
  const std::string kind = squeezed_upper(print_name);
  if (kind == "CREDITMEMO") return AccountKind::credit;
  for (const std::string_view k : unbilled_kinds)
    if (kind == k) return AccountKind::none;
  return AccountKind::charge;
}

// Turns YYYY-MM-DD into days since 1970-01-01, so that due dates are plain sums. Text shorter than
// ten characters gives 0. The digits and separators are not checked, so callers must pass a
// well-formed date.
long day_number(std::string_view iso) {
  if (iso.size() < 10) return 0;
  auto part = [&](std::size_t at, std::size_t n) {
    long v = 0;
    for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (iso[i] - '0');
    return v;
  };
  long y = part(0, 4);
  const long m = part(5, 2);
  const long d = part(8, 2);
  // Days from the civil calendar, counted from 0000-03-01 and moved to 1970.
  y -= m <= 2;
  // The year starts in March here, which puts the leap day at its end; January and February belong
  // to the year before. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 *
  // 146097 + 135080 - 719468 is 0. An era is 400 years, or 146097 days.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of day_number. Day 0 becomes 719468, giving era 4, doe 135080, yoe 369 and doy 306;
// then mp 10 is January of the following year, so the result is 1970-01-01.
std::string date_of_day(long z) {
  z += 719468;
  // Division in C++ rounds toward zero, so a negative day is moved down first to land in the right
  // era.
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long y = yoe + era * 400;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp + (mp < 10 ? 3 : -9);
  y += m <= 2;
  char text[64];
  std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", y % 10000, m % 100, d % 100);
  return text;
}

std::string add_days(std::string_view iso, long days) { return date_of_day(day_number(iso) + days); }

// Finds the days allowed on a document of that date. A customer's own setting beats the general
// one even when the general one is newer; without either, default_terms_days holds. An empty
// customer can match the general settings only.
int terms_for(const std::vector<TermsSetting>& settings, const std::string& customer,
              std::string_view date) {
  const TermsSetting* own = nullptr;
  const TermsSetting* general = nullptr;
  for (const TermsSetting& s : settings) {
    // A setting that begins after the document's date does not touch it, so new terms leave older
    // documents' due dates alone.
    if (s.from > date) continue;
    // Settings come in the order made: a later one from the same day or
    // an earlier day stands over the ones before it.
    auto later = [&](const TermsSetting* was) { return !was || s.from >= was->from; };
    if (s.customer.empty() && later(general)) general = &s;
    if (!customer.empty() && s.customer == customer && later(own)) own = &s;
  }
  return own ? own->days : general ? general->days : default_terms_days;
}

// Prints cents with a dollar sign and commas: -123456 gives whole "1234", a comma goes in at place
// 1, and the result is "-$1,234.56".
std::string dollars(std::int64_t cents) {
  const bool negative = cents < 0;
  // Negating as unsigned keeps the lowest int64 value defined, where a plain minus would overflow.
  std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  std::string whole = std::to_string(m / 100);
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ",");
  char frac[4];
  std::snprintf(frac, sizeof frac, "%02u", static_cast<unsigned>(m % 100));
  return (negative ? "-$" : "$") + whole + "." + frac;
}

// The plain form, without dollar sign or commas: -123456 gives "-1234.56" and 5 gives "0.05".
std::string decimal_text(std::int64_t cents) {
  const bool negative = cents < 0;
  std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  char text[40];
  std::snprintf(text, sizeof text, "%s%llu.%02u", negative ? "-" : "",
                static_cast<unsigned long long>(m / 100), static_cast<unsigned>(m % 100));
  return text;
}

// Reads a typed amount into cents, or nothing if it is malformed or not above zero. "$1,234.5"
// gives whole 1234 and frac 5, which one decimal place turns into 50, so 123450. ".50" and "5."
// are accepted; "." alone, a minus sign and a third decimal place are refused.
std::optional<std::int64_t> cents_of(std::string_view text) {
  if (!text.empty() && text.front() == '$') text.remove_prefix(1);
  std::int64_t whole = 0;
  int digits = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != '.'; ++i) {
    if (text[i] == ',') continue;
    // The count is tested before it goes up, so thirteen digits pass and a fourteenth is refused.
    // That keeps whole * 100 far inside an int64. Leading zeros count as digits too.
    if (text[i] < '0' || text[i] > '9' || digits > 12) return std::nullopt;
    whole = whole * 10 + (text[i] - '0');
    ++digits;
  }
  std::int64_t frac = 0;
  int places = 0;
  if (i < text.size()) {
    for (++i; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9' || places == 2) return std::nullopt;
      frac = frac * 10 + (text[i] - '0');
      ++places;
    }
    if (places == 0 && digits == 0) return std::nullopt;
  }
  if (digits == 0 && places == 0) return std::nullopt;
  if (places == 1) frac *= 10;
  const std::int64_t cents = whole * 100 + frac;
  if (cents <= 0) return std::nullopt;
  return cents;
}

// Unlike balance_of, this trusts the paid_cents stored with the entry and reads no payments. No
// value means the entry owes nothing by its nature, which differs from a balance of 0.
std::optional<std::int64_t> entry_balance(const JournalEntry& e) {
  if (e.status != EntryStatus::issued || !e.document) return std::nullopt;
  const AccountKind kind = account_kind(e.document->print_name);
  if (kind == AccountKind::none) return std::nullopt;
  return signed_total(kind, e.document->total.cents) - e.paid_cents;
}

// Records money or a credit memo against an issued charge. The checks run inside the decision,
// because another payment may change either balance between two tries. On success the outcome
// carries the balance left after this payment.
PaymentOutcome record_payment(Journal& journal, const PaymentRequest& r, const std::string& time) {
  return store_decided(journal, [&](PaymentRecord& record, std::int64_t& seen) -> PaymentOutcome {
    const Found doc = issued_entry(journal, r.number);
    if (!doc.entry) return {std::nullopt, doc.refusal, 0};
    const JournalEntry& e = *doc.entry;
    const std::string n = number_words(r.number);
    const AccountKind kind = account_kind(e.document->print_name);
    if (kind == AccountKind::credit)
      return {std::nullopt, "number " + n + " is a credit memo: apply it to a document with --credit", 0};
    if (kind == AccountKind::none)
      return {std::nullopt, "number " + n + " is a " + e.document->print_name + ": it bills nobody", 0};
    const Balance owed = balance_of(journal, e, kind);
    // Covers the charge's payments; the credit branch raises it to cover the memo's as well.
    seen = owed.last_id;
    record.entry = e.id;
    record.number = r.number;
    record.customer = customer_identity(e.document->customer_name);
    record.kind = PaymentKind::payment;
    record.date = r.date;
    record.method = r.method;
    record.reference = r.reference;
    record.time = time;
    std::int64_t cents = r.cents.value_or(0);
    if (r.credit) {
      // With a credit, both documents must be issued and belong to the same customer identity,
      // because the one record lowers both balances.
      const Found memo = issued_entry(journal, *r.credit);
      const std::string m = number_words(*r.credit);
      if (!memo.entry) return {std::nullopt, memo.refusal, 0};
      if (account_kind(memo.entry->document->print_name) != AccountKind::credit)
        return {std::nullopt, "number " + m + " is not a credit memo", 0};
      if (customer_identity(memo.entry->document->customer_name) != record.customer)
        return {std::nullopt, "credit memo " + m + " is for another customer", 0};
      const Balance held = balance_of(journal, *memo.entry, AccountKind::credit);
      seen = std::max(seen, held.last_id);
      // A memo's balance is negative while credit remains, so the sign is turned to get the amount
      // that can still be applied.
      const std::int64_t left = -held.balance;
      if (left <= 0) return {std::nullopt, "credit memo " + m + " has no credit left", 0};
      // Without a stated amount the credit goes as far as it can: 3000 left against 2000 owed
      // applies 2000, and 3000 left against 4500 owed applies 3000. If the document owes nothing,
      // the balance check after this block refuses.
      if (!r.cents) cents = std::min(left, owed.balance);
      if (cents > left)
        return {std::nullopt, "credit memo " + m + " has " + dollars(left) + " left, not " + dollars(cents), 0};
      record.kind = PaymentKind::credit;
      record.credit_entry = memo.entry->id;
      record.credit_number = *r.credit;
      if (record.method.empty()) record.method = "credit memo";
    }
    if (owed.balance <= 0) return {std::nullopt, "number " + n + " has no balance: " + dollars(owed.balance), 0};
    if (cents > owed.balance)
      return {std::nullopt,
              "the balance of number " + n + " is " + dollars(owed.balance) + ", less than " + dollars(cents), 0};
    record.cents = cents;
    return {std::nullopt, "", owed.balance - cents};
  });
}

// Undoes a payment by adding an opposite record; the original stays in the journal. A reversal
// cannot itself be reversed, and a payment can be reversed once.
PaymentOutcome reverse_payment(Journal& journal, std::int64_t id, const std::string& reason,
                               const std::string& date, const std::string& time) {
  if (reason.empty()) return {std::nullopt, "a reversal needs its reason (--reason TEXT)", 0};
  return store_decided(journal, [&](PaymentRecord& record, std::int64_t& seen) -> PaymentOutcome {
    const std::optional<PaymentRecord> original = journal.payment(id);
    const std::string p = std::to_string(id);
    if (!original) return {std::nullopt, journal.name() + " has no payment " + p, 0};
    if (original->kind == PaymentKind::reversal)
      return {std::nullopt, "payment " + p + " is a reversal itself", 0};
    std::int64_t paid = 0;
    // One pass gathers the mark, looks for an earlier reversal and sums what is paid. The reversal
    // copies the original's entry, which is why it turns up among these payments.
    for (const PaymentRecord& q : journal.payments_of(original->entry)) {
      seen = std::max(seen, q.id);
      if (q.kind == PaymentKind::reversal && q.reverses == id)
        return {std::nullopt, "payment " + p + " was reversed already, by " + std::to_string(q.id), 0};
      if (q.entry == original->entry) paid += q.cents;
      if (q.credit_entry == original->entry) paid -= q.cents;
    }
    // Reversing a credit gives it back to the memo, so the memo's payments must be unchanged too.
    if (original->credit_entry)
      for (const PaymentRecord& q : journal.payments_of(original->credit_entry)) seen = std::max(seen, q.id);
    // The copy keeps the entry, credit entry, number and customer, so the negated cents undo the
    // payment on both documents it touched.
    record = *original;
    record.id = 0;
    record.kind = PaymentKind::reversal;
    record.cents = -original->cents;
    record.reverses = id;
    record.reason = reason;
    record.date = date;
    record.time = time;
    record.method.clear();
    record.reference.clear();
    const std::vector<JournalEntry> entries = journal.entries_of(original->number);
    std::int64_t total = 0;
    for (const JournalEntry& e : entries)
      if (e.id == original->entry && e.document) total = e.document->total.cents;
    // `paid` does not yet hold this reversal, so its negative cents are added: a total of 10000
    // with 4000 paid, all of it now reversed, leaves 10000 - (4000 - 4000) = 10000.
    return {std::nullopt, "", total - (paid + record.cents)};
  });
}

// Pays off an issued charge to the Cash Sale in full, with the balance as the amount. A second
// call finds a balance of 0 and stores nothing.
void settle_cash_sale(Journal& journal, EntryId entry, SerialNumber number,
                      const std::string& date, const std::string& time) {
  store_decided(journal, [&](PaymentRecord& record, std::int64_t& seen) -> PaymentOutcome {
    for (const JournalEntry& e : journal.entries_of(number)) {
      // The number may have other entries, so the entry id must match as well.
      if (e.id != entry || e.status != EntryStatus::issued || !e.document) continue;
      // Leaving the loop reaches the "nothing to settle" refusal, which stops store_decided
      // without a record. It is an ordinary ending here, and the caller is not told.
      if (!is_cash_sale(e.document->customer_name)) break;
      const AccountKind kind = account_kind(e.document->print_name);
      const Balance owed = balance_of(journal, e, kind);
      if (kind != AccountKind::charge || owed.balance == 0) break;
      seen = owed.last_id;
      record.entry = e.id;
      record.number = number;
      record.customer = customer_identity(e.document->customer_name);
      record.kind = PaymentKind::cash_sale;
      record.cents = owed.balance;
      record.date = date;
      record.method = "cash";
      record.time = time;
      // The empty outcome has no refusal, which tells store_decided to store the record.
      return {};
    }
    return {std::nullopt, "nothing to settle", 0};
  });
}

// Gives the index into the aging buckets: 0 for not yet due, the due day itself included, then 1
// to 30, 31 to 60, 61 to 90, and beyond. So 30 days gives 1, 31 gives 2 and 91 gives 4.
int aging_bucket(long days_overdue) {
  if (days_overdue <= 0) return 0;
  if (days_overdue <= 30) return 1;
  if (days_overdue <= 60) return 2;
  if (days_overdue <= 90) return 3;
  return 4;
}

namespace {

// Payments recorded with a day after `as_of` did not count by then.
std::map<EntryId, std::int64_t> paid_later(Journal& journal, const std::string& as_of,
                                           const std::optional<std::string>& customer) {
  std::map<EntryId, std::int64_t> later;
  journal.each_payment(as_of, [&](const PaymentRecord& p) {
    if (customer && p.customer != *customer) return;
    // Uses the same signs as balance_of, so that each_owed can take these sums straight off the
    // stored paid amounts, for charges and memos alike.
    later[p.entry] += p.cents;
    if (p.credit_entry) later[p.credit_entry] -= p.cents;
  });
  return later;
}

// Every document with a balance on `as_of`; its due date as a text only
// with `due_text` (the aging needs only its days). The kinds and the terms
// are worked out once per kind and per customer, as the journal gives the
// documents customer by customer.
template <typename Each>
void each_owed(Journal& journal, const std::optional<std::string>& customer,
               const std::string& as_of, bool due_text, Each&& each) {
  const std::vector<TermsSetting> terms = journal.terms_settings();
  const std::map<EntryId, std::int64_t> later = paid_later(journal, as_of, customer);
  const long today = day_number(as_of);
  std::map<std::string, AccountKind> kinds;
  // Differs from an empty customer, so the settings are gathered for the first document even when
  // it names nobody.
  std::string terms_customer = "\n";
  std::vector<TermsSetting> own;  // the settings for that customer and everyone
  // One object is refilled for each document, so a callback that wants to keep an item must copy
  // it, as open_items does.
  OpenItem o;
  journal.each_account_item(customer, [&](const AccountItem& a) {
    // ISO dates sort as text in calendar order, so plain string comparison is enough.
    if (a.date > as_of) return;
    auto kind_at = kinds.find(a.print_name);
    if (kind_at == kinds.end()) kind_at = kinds.emplace(a.print_name, account_kind(a.print_name)).first;
    const AccountKind kind = kind_at->second;
    if (kind == AccountKind::none) return;
    // The stored amount includes payments made after `as_of`, which are taken off again. A charge
    // of 10000 with 6000 paid, 2000 of it later, counts as 4000 paid and still owes 6000.
    o.paid_cents = a.paid_cents;
    if (!later.empty())
      if (const auto it = later.find(a.entry); it != later.end()) o.paid_cents -= it->second;
    o.balance_cents = signed_total(kind, a.total_cents) - o.paid_cents;
    if (o.balance_cents == 0) return;
    if (a.customer != terms_customer) {
      terms_customer = a.customer;
      own.clear();
      for (const TermsSetting& t : terms)
        if (t.customer.empty() || t.customer == a.customer) own.push_back(t);
    }
    o.item = a;
    o.kind = kind;
    o.customer = a.customer;
    // Due is the document's day plus its terms: day 100 with 30 days is due on day 130, and on day
    // 133 it is 3 days overdue. Before the due day the figure is negative.
    const long due = day_number(a.date) + (own.empty() ? default_terms_days : terms_for(own, a.customer, a.date));
    if (due_text) o.due = date_of_day(due);
    o.days_overdue = today - due;
    each(o);
  });
}

}  // namespace

std::vector<OpenItem> open_items(Journal& journal, const std::optional<std::string>& customer,
                                 const std::string& as_of) {
  std::vector<OpenItem> out;
  each_owed(journal, customer, as_of, true, [&](const OpenItem& o) { out.push_back(o); });
  return out;
}

// Adds up each customer's open balances by how late they are. Credit memos go in as negative
// amounts, in the bucket of their own due day.
std::vector<AgingRow> aging(Journal& journal, const std::string& as_of) {
  std::map<std::string, AgingRow> rows;
  AgingRow* row_of = nullptr;
  bool none = false;  // the Cash Sale's, or no customer's
  each_owed(journal, std::nullopt, as_of, false, [&](const OpenItem& o) {
    // The row is looked up again only when the customer changes. The pointer stays good while rows
    // are added, since a std::map does not move its elements.
    if (!row_of || row_of->customer != o.customer) {
      row_of = &rows[o.customer];
      row_of->customer = o.customer;
      none = o.customer.empty() || is_cash_sale(o.item.customer_name);
    }
    if (none) return;
    AgingRow& row = *row_of;
    row.name = o.item.customer_name;
    row.buckets[static_cast<std::size_t>(aging_bucket(o.days_overdue))] += o.balance_cents;
    row.total += o.balance_cents;
  });
  std::vector<AgingRow> out;
  // Rows made for the Cash Sale or for no customer were left at zero and drop out here. A row with
  // 5000 in one bucket and -5000 in another stays, although its total is 0.
  for (auto& [id, row] : rows)
    if (!id.empty() && !is_cash_sale(id) && (row.total != 0 || std::any_of(row.buckets.begin(), row.buckets.end(), [](auto c) { return c != 0; })))
      out.push_back(std::move(row));
  return out;
}

// Merges a customer's documents and payments into one dated list with a running balance. Returns
// nothing if the customer has no billing document up to `as_of`. An empty `from` starts at the
// first event, and an empty `to` ends at `as_of`.
std::optional<Statement> statement_of(Journal& journal, const std::string& customer,
                                      const std::string& from, const std::string& to,
                                      const std::string& as_of) {
  struct Event {
    std::string date;
    int order;  // documents before the payments of their day
    std::int64_t seq;
    StatementLine line;
  };
  std::vector<Event> events;
  std::optional<AccountItem> latest;
  std::map<EntryId, AccountKind> kinds;
  journal.each_account_item(customer, [&](const AccountItem& a) {
    if (a.date > as_of) return;
    const AccountKind kind = account_kind(a.print_name);
    if (kind == AccountKind::none) return;
    latest = a;
    // Also serves as the list of documents on this statement: payments on any other document are
    // left out further down.
    kinds[a.entry] = kind;
    StatementLine l;
    l.date = a.date;
    l.number = a.number;
    l.description = a.print_name;
    const std::int64_t t = signed_total(kind, a.total_cents);
    (t >= 0 ? l.charge : l.credit) = t >= 0 ? t : -t;
    events.push_back({a.date, 0, a.entry, l});
  });
  if (!latest) return std::nullopt;
  journal.payments_of_customer(customer, [&](const PaymentRecord& p) {
    if (p.date > as_of || !kinds.count(p.entry)) return;
    StatementLine l;
    l.date = p.date;
    l.number = p.number;
    std::string words = p.kind == PaymentKind::reversal ? std::string("REVERSAL")
                        : p.kind == PaymentKind::credit  ? "CREDIT MEMO " + number_words(p.credit_number)
                        : p.kind == PaymentKind::cash_sale ? "CASH"
                                                           : "PAYMENT";
    if (!p.method.empty() && p.kind == PaymentKind::payment) words += " " + p.method;
    if (!p.reference.empty()) words += " " + p.reference;
    if (p.kind == PaymentKind::reversal && !p.reason.empty()) words += " " + p.reason;
    l.description = words;
    // A credit applied moves money from the memo to the document: to the
    // customer it changes nothing, and the statement shows it at nought.
    const std::int64_t effect = p.credit_entry && kinds.count(p.credit_entry) ? 0 : p.cents;
    (effect >= 0 ? l.credit : l.charge) = effect >= 0 ? effect : -effect;
    events.push_back({p.date, 1, p.id, l});
  });
  // The running balance depends on this order. Within a day documents come first, so a payment
  // made that day follows what it pays.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    if (a.date != b.date) return a.date < b.date;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  Statement s;
  s.from = from;
  s.to = to.empty() ? as_of : to;
  s.as_of = as_of;
  std::int64_t running = 0;
  for (Event& e : events) {
    if (e.date > s.to) continue;
    running += e.line.charge - e.line.credit;
    // Events before the period still count toward the balance, but they show only as the sum
    // brought forward.
    if (!from.empty() && e.date < from) {
      s.brought_forward = running;
      continue;
    }
    e.line.balance = running;
    s.lines.push_back(std::move(e.line));
  }
  s.balance_due = running;
  for (const OpenItem& o : open_items(journal, customer, as_of))
    s.aging[static_cast<std::size_t>(aging_bucket(o.days_overdue))] += o.balance_cents;
  // The customer's lines as their latest document printed them.
  for (const JournalEntry& e : journal.entries_of(latest->number))
    if (e.id == latest->entry && e.document) {
      s.name = e.document->customer_name;
      s.address = e.document->customer_address;
      s.city = e.document->customer_city;
    }
  return s;
}

// Gives a short line such as "Balance due $1,234.50, 12 days", or an empty string for the Cash
// Sale, for no customer, or when nothing is owed on balance.
std::string customer_balance_line(Journal& journal, std::string_view name_line,
                                  const std::string& today) {
  const std::string customer = customer_identity(name_line);
  if (customer.empty() || is_cash_sale(name_line)) return "";
  std::int64_t owed = 0;
  long oldest = 0;
  for (const OpenItem& o : open_items(journal, customer, today)) {
    owed += o.balance_cents;
    // Credits lower the sum but not the age: an old unused memo must not make the customer look
    // late.
    if (o.balance_cents > 0) oldest = std::max(oldest, o.days_overdue);
  }
  if (owed <= 0) return "";
  std::string line = "Balance due " + dollars(owed);
  if (oldest > 0) line += ", " + std::to_string(oldest) + (oldest == 1 ? " day" : " days");
  return line;
}

// Recomputes the paid amounts from the payment records and lists in words what disagrees. It only
// reads the journal; an empty list means these checks found nothing.
std::vector<std::string> check_payments(Journal& journal) {
  std::vector<std::string> problems;
  struct Doc {
    AccountItem item;
    AccountKind kind;
    std::int64_t paid = 0;
  };
  std::map<EntryId, Doc> docs;
  journal.each_account_item(std::nullopt, [&](const AccountItem& a) {
    docs[a.entry] = {a, account_kind(a.print_name), 0};
  });
  std::map<std::int64_t, PaymentRecord> seen;
  std::set<std::int64_t> reversed;
  journal.each_payment("", [&](const PaymentRecord& p) {
    const std::string id = "payment " + std::to_string(p.id);
    seen[p.id] = p;
    const auto doc = docs.find(p.entry);
    if (doc == docs.end()) {
      problems.push_back(id + " is on number " + number_words(p.number) + ", which was not issued");
      return;
    }
    doc->second.paid += p.cents;
    if (p.credit_entry) {
      const auto memo = docs.find(p.credit_entry);
      if (memo == docs.end() || memo->second.kind != AccountKind::credit)
        problems.push_back(id + " applies number " + number_words(p.credit_number) +
                           ", which is no issued credit memo");
      else
        memo->second.paid -= p.cents;
    }
    if (p.kind == PaymentKind::reversal) {
      // A reversal is compared with the payments already passed, so its original has to come
      // earlier in the journal's order. It must sit on the same entry with exactly the opposite
      // cents.
      const auto original = seen.find(p.reverses);
      if (original == seen.end() || original->second.kind == PaymentKind::reversal ||
          original->second.entry != p.entry || original->second.cents != -p.cents)
        problems.push_back(id + " reverses no payment of its number");
      else if (!reversed.insert(p.reverses).second)
        problems.push_back(id + " reverses payment " + std::to_string(p.reverses) + " a second time");
    }
  });
  for (const auto& [entry, d] : docs) {
    const std::string n = "number " + number_words(d.item.number);
    if (d.paid != d.item.paid_cents)
      problems.push_back(n + " is stored as paid " + decimal_text(d.item.paid_cents) +
                         " but its payments add up to " + decimal_text(d.paid));
    // The sign shows the excess: a charge of 10000 with 12000 paid gives -2000, and a memo of 3000
    // with 3500 applied gives -3000 + 3500 = 500.
    const std::int64_t balance = signed_total(d.kind, d.item.total_cents) - d.paid;
    if (d.kind == AccountKind::charge && balance < 0)
      problems.push_back(n + " is paid " + dollars(-balance) + " more than its total");
    if (d.kind == AccountKind::credit && balance > 0)
      problems.push_back(n + " (a credit memo) is applied " + dollars(balance) + " more than it holds");
    if (d.kind == AccountKind::none && d.paid != 0)
      problems.push_back(n + " bills nobody but has payments");
  }
  return problems;
}

}  // namespace korvane
