// The rules of what is owed, over a real SQLite journal: kinds, terms and
// due dates, amounts typed, what a payment may be, aging's edges, a
// statement's lines, and --check finding payments the rules would refuse.
#include "journal/accounts.h"

#include <gtest/gtest.h>

#include <memory>

#include "journal/journal_check.h"
#include "platform/sqlite_journal.h"
#include "support/temp_folder.h"

namespace korvane {
namespace {

// Spaced capitals and plain lower case name the same kind. A name that is not recognised, such as
// "Our Own Bill", is a charge, so a document of the shop's own making is owed and not silently
// dropped.
TEST(AccountKinds, CreditMemosCreditTheKindsThatBillNobodyAreNothingTheRestCharge) {
  const struct {
    const char* print_name;
    AccountKind kind;
  } cases[] = {
      {"I N V O I C E", AccountKind::charge},       {"C R E D I T   M E M O", AccountKind::credit},
      {"credit memo", AccountKind::credit},         {"S T A T E M E N T", AccountKind::none},
      {"P U R C H A S E   O R D E R", AccountKind::none}, {"P A C K I N G   S L I P", AccountKind::none},
      {"R E C E I P T", AccountKind::none},         {"W O R K   O R D E R", AccountKind::charge},
      {"Our Own Bill", AccountKind::charge},
  };
  for (const auto& c : cases) EXPECT_EQ(account_kind(c.print_name), c.kind) << c.print_name;
}

TEST(AccountDates, DaysAcrossMonthsYearsAndLeapDays) {
  EXPECT_EQ(day_number("1970-01-01"), 0);
  // 26 days reach March 31 and the other 19 end on April 19.
  EXPECT_EQ(add_days("1990-03-05", 45), "1990-04-19");
  EXPECT_EQ(add_days("2024-02-28", 1), "2024-02-29");
  EXPECT_EQ(add_days("2023-02-28", 1), "2023-03-01");
  EXPECT_EQ(add_days("2026-12-15", 30), "2027-01-14");
  // 2000 is a leap year although it ends a century, so February 29 lies between the two dates.
  EXPECT_EQ(day_number("2000-03-01") - day_number("2000-02-28"), 2);
  // Days before 1970 have negative numbers and must still turn back into the same date.
  EXPECT_EQ(date_of_day(day_number("1899-12-31")), "1899-12-31");
}

TEST(AccountTerms, TheCustomersOwnFromTheirDayOnElseTheDefaultElseThirty) {
  const std::vector<TermsSetting> settings = {
      {"", 14, "2026-06-01", "t1"},
      {"BAY TOOLS", 60, "2026-09-01", "t2"},
      {"", 21, "2026-10-01", "t3"},
      {"BAY TOOLS", 45, "2026-09-01", "t4"},  // a later setting from the same day stands
  };
  const struct {
    const char* customer;
    const char* date;
    int days;
  } cases[] = {
      {"BAY TOOLS", "2026-05-31", 30}, {"BAY TOOLS", "2026-06-01", 14}, {"BAY TOOLS", "2026-09-01", 45},
      {"BAY TOOLS", "2026-12-01", 45}, {"HARBOR", "2026-09-15", 14},    {"HARBOR", "2026-10-01", 21},
      {"", "2026-12-01", 21},
  };
  // The customer's own setting beats a default even when the default is newer: on 2026-12-01 BAY
  // TOOLS keeps its 45 days although the default became 21 in October. Before its own first day it
  // gets the default of 14, and before any setting applies, 30.
  for (const auto& c : cases)
    EXPECT_EQ(terms_for(settings, c.customer, c.date), c.days) << c.customer << " " << c.date;
  EXPECT_EQ(terms_for({}, "ANY", "2026-01-01"), default_terms_days);
}

TEST(AccountAmounts, TypedAmountsAndHowTheyAreShown) {
  const struct {
    const char* typed;
    std::optional<std::int64_t> cents;
  } cases[] = {
      {"12.50", 1250}, {"12", 1200}, {"12.5", 1250}, {".05", 5}, {"$1,234.50", 123450},
      {"0", std::nullopt}, {"-5", std::nullopt}, {"1.234", std::nullopt}, {"abc", std::nullopt},
      {"", std::nullopt}, {".", std::nullopt}, {"12.5x", std::nullopt},
  };
  // An amount that cannot be taken gives no value rather than 0, and zero and negative amounts
  // count among these. A single decimal means tenths, so "12.5" is 1250 cents, while a third
  // decimal is refused and not rounded.
  for (const auto& c : cases) EXPECT_EQ(cents_of(c.typed), c.cents) << c.typed;
  EXPECT_EQ(dollars(123450), "$1,234.50");
  // The minus sign goes before the dollar sign.
  EXPECT_EQ(dollars(-2000), "-$20.00");
  EXPECT_EQ(dollars(5), "$0.05");
  EXPECT_EQ(dollars(100000000), "$1,000,000.00");
  EXPECT_EQ(decimal_text(-5), "-0.05");
}

// Bucket 0 holds what is not yet overdue, the due day itself included. Buckets 1 to 3 take 30 days
// each, with day 30 still in the first and day 31 in the second, and bucket 4 takes everything
// from day 91 on.
TEST(AccountAging, TheBucketsEdges) {
  const struct {
    long days;
    int bucket;
  } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3}, {90, 3}, {91, 4}, {400, 4}};
  for (const auto& c : cases) EXPECT_EQ(aging_bucket(c.days), c.bucket) << c.days;
}

class Owed : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenedJournal opened = open_sqlite_journal((folder_ / "korvane.db").string(), JournalAccess::create);
    // A fatal failure here keeps the test body from running, so no test goes on to use a null
    // journal.
    ASSERT_TRUE(opened.journal) << opened.refusal;
    j_ = std::move(opened.journal);
  }

  // Takes a number through its whole life: opened, printed in one complete run, then cleared from
  // the sheet. All these steps are needed before the rules treat it as issued. A credit memo's
  // total is given as a positive amount too; only the kind makes it a credit.
  EntryId issue(double number, const std::string& date, const std::string& customer,
                std::int64_t cents, const std::string& kind = "I N V O I C E") {
    JournalDocument d;
    d.number = SerialNumber(number);
    d.date = date;
    d.print_name = kind;
    d.customer_name = customer;
    d.total = {cents, decimal_text(cents)};
    const EntryId e = j_->open_number(d.number, date + "T09:00:00");
    const RunId run = j_->begin_run(e, d, {date + "T09:01:00", 1, false, "PRINTER.PRN"});
    j_->end_run(run, "x", {date + "T09:01:01", 1, false, RunOutcome::complete, 0});
    j_->end_number(e, NumberEnd::cleared, date + "T09:02:00", {});
    return e;
  }

  // Goes through the rules of record_payment, so a refusal comes back in the outcome. Without
  // cents the rules choose the amount; with a credit number the money comes from that memo and not
  // from the customer.
  PaymentOutcome pay(double number, std::optional<std::int64_t> cents, const std::string& date,
                     std::optional<double> credit = std::nullopt) {
    PaymentRequest r;
    r.number = SerialNumber(number);
    r.cents = cents;
    if (credit) r.credit = SerialNumber(*credit);
    r.date = date;
    return record_payment(*j_, r, date + "T12:00:00");
  }

  // Declared before the journal, because members are destroyed in reverse order: the journal goes
  // first, and only then the folder that holds its database.
  testing::TempFolder folder_;
  std::unique_ptr<Journal> j_;
};

TEST_F(Owed, WhatAPaymentMayBe) {
  issue(1001, "2026-12-01", "Harbor Marine", 10000);
  issue(1002, "2026-12-01", "Harbor Marine", 3000, "C R E D I T   M E M O");
  issue(1003, "2026-12-01", "Bay Tools", 2000, "C R E D I T   M E M O");
  issue(1004, "2026-12-01", "Harbor Marine", 500, "P A C K I N G   S L I P");
  // A run of 1005 began and no copy came out whole; 1006 is on the sheet.
  const EntryId spoilt = j_->open_number(SerialNumber(1005), "2026-12-01T11:00:00");
  JournalDocument d;
  d.number = SerialNumber(1005);
  d.date = "2026-12-01";
  d.print_name = "I N V O I C E";
  d.customer_name = "Harbor Marine";
  d.total = {700, "7.00"};
  const RunId run = j_->begin_run(spoilt, d, {"2026-12-01T11:01:00", 1, false, "PRINTER.PRN"});
  // The run ends as failed with no copies, which makes 1005 spoilt although its number is then
  // cleared like an issued one.
  j_->end_run(run, "x", {"2026-12-01T11:01:01", 0, false, RunOutcome::failed, 27});
  j_->end_number(spoilt, NumberEnd::cleared, "2026-12-01T11:02:00", {});
  // 1006 is opened and nothing more: no run and no end.
  j_->open_number(SerialNumber(1006), "2026-12-01T12:00:00");
  const struct {
    double number;
    std::optional<std::int64_t> cents;
    std::optional<double> credit;
    const char* refusal;  // "" when taken
  } cases[] = {
      {1001, 10001, {}, "the balance of number 1001 is $100.00, less than $100.01"},
      {1002, 100, {}, "number 1002 is a credit memo: apply it to a document with --credit"},
      {1004, 100, {}, "number 1004 is a P A C K I N G   S L I P: it bills nobody"},
      {1005, 100, {}, "number 1005 is spoilt: no copy of it was printed whole"},
      {1006, 100, {}, "number 1006 is still on a sheet and was never printed"},
      {1099, 100, {}, "has no number 1099"},
      {1001, {}, 1003, "credit memo 1003 is for another customer"},
      {1001, {}, 1004, "number 1004 is not a credit memo"},
      {1001, 4000, 1002, "credit memo 1002 has $30.00 left, not $40.00"},
      {1001, 6000, {}, ""},
      {1001, {}, 1002, ""},  // all the memo gives: 30 of the 40 left
      {1001, {}, 1002, "credit memo 1002 has no credit left"},
      {1001, 1001, {}, "the balance of number 1001 is $10.00, less than $10.01"},
      {1001, 1000, {}, ""},
      {1001, 1, {}, "number 1001 has no balance: $0.00"},
  };
  // The cases share one journal, so their order matters. Number 1001 starts at $100.00; the
  // payment of $60.00 leaves $40.00, memo 1002 gives its $30.00 and leaves $10.00, a cent more
  // than that is refused, and $10.00 closes it. The refused cases in between must change nothing,
  // or the later balances would not fit.
  for (const auto& c : cases) {
    const PaymentOutcome o = pay(c.number, c.cents, "2026-12-05", c.credit);
    EXPECT_EQ(o.id.has_value(), std::string(c.refusal).empty()) << c.number << " " << o.refusal;
    // An empty refusal is found in any text, so for the payments taken it is the check of the id
    // above that counts.
    EXPECT_NE(o.refusal.find(c.refusal), std::string::npos) << o.refusal;
  }
  // The name matches in any case. The invoice is paid and the memo used up, and the packing slip,
  // the spoilt number and the open one were never owed.
  EXPECT_TRUE(open_items(*j_, std::string("HARBOR MARINE"), "2026-12-05").empty());
  EXPECT_TRUE(check_journal(*j_).empty());
}

TEST_F(Owed, AReversalIsRecordedOnceAndBringsTheBalanceBack) {
  issue(1001, "2026-12-01", "Harbor Marine", 10000);
  const PaymentOutcome paid = pay(1001, 10000, "2026-12-02");
  ASSERT_TRUE(paid.id);
  // The reason is demanded before anything is recorded; the same payment can still be reversed
  // afterwards.
  EXPECT_EQ(reverse_payment(*j_, *paid.id, "", "2026-12-03", "t").refusal,
            "a reversal needs its reason (--reason TEXT)");
  const PaymentOutcome back = reverse_payment(*j_, *paid.id, "check returned", "2026-12-03", "t");
  ASSERT_TRUE(back.id) << back.refusal;
  EXPECT_EQ(back.balance, 10000);
  EXPECT_NE(reverse_payment(*j_, *paid.id, "again", "2026-12-03", "t").refusal.find("reversed already"),
            std::string::npos);
  // A reversal is a payment record with its own id, yet it cannot be reversed in turn; a new
  // payment is needed instead.
  EXPECT_NE(reverse_payment(*j_, *back.id, "undo", "2026-12-03", "t").refusal.find("a reversal itself"),
            std::string::npos);
  EXPECT_NE(reverse_payment(*j_, 99, "x", "2026-12-03", "t").refusal.find("has no payment 99"),
            std::string::npos);
  // Before the reversal's day it was paid; after, owed again.
  EXPECT_TRUE(open_items(*j_, std::nullopt, "2026-12-02").empty());
  // The reversal counts from its own day on, not from the day after.
  ASSERT_EQ(open_items(*j_, std::nullopt, "2026-12-03").size(), 1u);
  // Both records stay.
  EXPECT_EQ(j_->payments_of(j_->entries_of(SerialNumber(1001))[0].id).size(), 2u);
}

TEST_F(Owed, TermsAtTheTimeOfIssueGiveTheDueDatesAndTheAging) {
  j_->set_terms({"", 14, "2026-01-01", "t"});
  // Keeps these 14 days although the customer gets 60 from October 1: the due date follows the
  // terms in force on the document's date.
  issue(1001, "2026-09-01", "Harbor Marine", 1000);  // due 09-15
  j_->set_terms({"HARBOR MARINE", 60, "2026-10-01", "t"});
  issue(1002, "2026-10-01", "harbor marine", 2000);  // due 11-30
  issue(1003, "2026-06-01", "Bay Tools", 4000);      // due 06-15
  issue(1004, "2026-12-01", "Cash Sale", 800);       // no customer's
  // The cash sale is listed among the open items, due this very day, but gets no row in the aging
  // below.
  const std::vector<OpenItem> items = open_items(*j_, std::nullopt, "2026-12-15");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].item.number, SerialNumber(1003));
  EXPECT_EQ(items[0].due, "2026-06-15");
  // The item longest overdue comes first: 15 days left in June, 153 from July to November and 15
  // in December make 183.
  EXPECT_EQ(items[0].days_overdue, 183);
  const std::vector<AgingRow> rows = aging(*j_, "2026-12-15");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].name, "Bay Tools");
  EXPECT_EQ(rows[0].buckets, (AgingBuckets{0, 0, 0, 0, 4000}));
  // Both spellings share one row, shown under the name as 1002, the later document, has it.
  EXPECT_EQ(rows[1].name, "harbor marine");
  EXPECT_EQ(rows[1].buckets, (AgingBuckets{0, 2000, 0, 0, 1000}));  // 15 and 91 days past
  EXPECT_EQ(rows[1].total, 3000);
  // The days are those of the oldest open item, here 1001, while the amount covers both. Case and
  // doubled blanks in the name do not matter.
  EXPECT_EQ(customer_balance_line(*j_, "Harbor  MARINE", "2026-12-15"), "Balance due $30.00, 91 days");
  EXPECT_EQ(customer_balance_line(*j_, "Nobody", "2026-12-15"), "");
  // On this day neither document had been issued yet, so there is no line at all.
  EXPECT_EQ(customer_balance_line(*j_, "Harbor Marine", "2026-08-01"), "");
}

TEST_F(Owed, AStatementBringsForwardWhatCameBeforeItsPeriod) {
  issue(1001, "2026-10-01", "Harbor Marine", 10000);
  issue(1002, "2026-11-10", "Harbor Marine", 5000);
  issue(1003, "2026-11-12", "Harbor Marine", 2000, "C R E D I T   M E M O");
  ASSERT_TRUE(pay(1001, 4000, "2026-10-20").id);
  ASSERT_TRUE(pay(1002, 1500, "2026-11-15", 1003).id);
  ASSERT_TRUE(pay(1002, 1000, "2026-12-05").id);  // after the period
  const std::optional<Statement> s = statement_of(*j_, "HARBOR MARINE", "2026-11-01", "2026-11-30", "2026-12-10");
  ASSERT_TRUE(s);
  // The invoice of $100.00 less the $40.00 paid in October, both before the period.
  EXPECT_EQ(s->brought_forward, 6000);
  ASSERT_EQ(s->lines.size(), 3u);
  EXPECT_EQ(s->lines[0].charge, 5000);
  EXPECT_EQ(s->lines[0].balance, 11000);
  EXPECT_EQ(s->lines[1].credit, 2000);
  EXPECT_EQ(s->lines[2].description, "CREDIT MEMO 1003");
  // The memo lowered the balance by its full $20.00 on its own line. Applying $15.00 of it to 1002
  // gets a line but must not lower the balance again.
  EXPECT_EQ(s->lines[2].balance, 9000);  // a credit applied moves nothing of the customer's
  // The payment of December 5 is left out, although the last date given is later than that.
  EXPECT_EQ(s->balance_due, 9000);
  EXPECT_FALSE(statement_of(*j_, "NOBODY", "", "2026-12-10", "2026-12-10"));
}

TEST_F(Owed, TheCheckFindsPaymentsTheRulesWouldHaveRefused) {
  const EntryId invoice = issue(1001, "2026-12-01", "Harbor Marine", 1000);
  const EntryId open = j_->open_number(SerialNumber(1002), "2026-12-01T10:00:00");
  PaymentRecord p;
  p.entry = invoice;
  p.number = SerialNumber(1001);
  p.customer = "HARBOR MARINE";
  p.cents = 1500;
  p.date = "2026-12-02";
  // Written straight to the journal, past record_payment, which would have refused $15.00 on a
  // total of $10.00.
  ASSERT_TRUE(j_->add_payment(p, 0));
  // The same record is used again, so customer and date carry over; only the entry, number and
  // amount change.
  p.entry = open;
  p.number = SerialNumber(1002);
  p.cents = 100;
  ASSERT_TRUE(j_->add_payment(p, 0));
  const std::vector<std::string> problems = check_journal(*j_);
  ASSERT_EQ(problems.size(), 2u) << ::testing::PrintToString(problems);
  // Payments on numbers not issued are reported before the overpaid totals, although the
  // overpayment was recorded first.
  EXPECT_EQ(problems[0], "payment 2 is on number 1002, which was not issued");
  EXPECT_EQ(problems[1], "number 1001 is paid $5.00 more than its total");
}

}  // namespace
}  // namespace korvane
