// What `korvane journal` shows of a real SQLite journal: the tax rates as
// short decimals, and the summary's terminal table within 80 columns.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "cli/journal_command.h"
#include "platform/sqlite_journal.h"
#include "support/temp_folder.h"

namespace korvane::testing {
namespace {

PrintedAmount amount(std::int64_t cents, std::string text) { return {cents, std::move(text)}; }

// A document with three taxes whose rates are stored as the setup holds them.
JournalDocument taxed(double number, const std::vector<std::string>& rates) {
  JournalDocument d;
  d.number = SerialNumber(number);
  d.date = "2026-12-24";
  d.screen_name = "INVOICE";
  d.print_name = "INVOICE";
  d.customer_name = "Acme Tools";
  d.items = {{"1", true, "Widget", amount(1234567, "12,345.67"), false,
              amount(1234567, "12,345.67")}};
  const char* names[] = {"City", "State", "County Transit"};
  for (std::size_t i = 0; i < rates.size(); ++i)
    d.taxes.push_back({names[i], rates[i], amount(61728, "617.28")});
  d.shipping = amount(99999, "999.99");
  d.taxable_sales = d.subtotal = d.net_price = amount(1234567, "12,345.67");
  d.total = amount(1234567 + 3 * 61728 + 99999, "15,197.50");
  return d;
}

class JournalViews : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenedJournal opened = open_sqlite_journal(folder_ / "korvane.db", JournalAccess::create);
    ASSERT_TRUE(opened.journal) << opened.refusal;
    journal_ = std::move(opened.journal);
  }

  void print(const JournalDocument& d) {
    const EntryId e = journal_->open_number(d.number, "2026-12-24T09:00:00");
    const RunId run = journal_->begin_run(e, d, {"2026-12-24T09:01:00", 1, false, "PRINTER.PRN"});
    journal_->end_run(run, "bytes", {"2026-12-24T09:02:00", 1, false, RunOutcome::complete, 0});
    journal_->end_number(e, NumberEnd::cleared, "2026-12-24T09:03:00", {});
  }

  std::string run(const std::vector<std::string>& args, bool terminal = true) {
    JournalCommand c;
    EXPECT_EQ(parse_journal_command(args, c), std::nullopt);
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    EXPECT_EQ(run_journal_command(*journal_, c, terminal, out, stderr), 0);
    std::fclose(out);
    std::string s(text, size);
    std::free(text);
    return s;
  }

  TempFolder folder_;
  std::unique_ptr<Journal> journal_;
};

TEST_F(JournalViews, a_rate_is_the_shortest_decimal_of_its_single_precision_value) {
  const struct {
    std::string stored, shown;
  } cases[] = {
      {"5.000000074505806E-002", "0.05"},
      {"7.000000029802322E-002", "0.07"},
      {"9.999999776482582E-003", "0.01"},
      {"8.250000327825546E-002", "0.0825"},
      {"0", "0"},
      {"8.25", "8.25"},
      {"not a rate", "not a rate"},
  };
  double number = 1001;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    print(taxed(number, {c.stored}));
    const std::string n = std::to_string(static_cast<int>(number++));
    const std::string json = run({"--json", "--number", n});
    EXPECT_NE(json.find("{\"name\":\"City\",\"rate\":\"" + c.shown + "\","), std::string::npos)
        << json;
    const std::string show = run({"--show", n});
    EXPECT_NE(show.find("City TAX " + c.shown + " "), std::string::npos) << show;
  }
}

TEST_F(JournalViews, the_summary_table_fits_80_columns_with_three_taxes) {
  const std::vector<std::string> rates = {"0.05", "0.07", "0.01"};
  print(taxed(1001, rates));
  print(taxed(1002, rates));
  const std::string table = run({"--summary", "day"});
  std::istringstream lines(table);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    EXPECT_LE(line.size(), 80u) << line;
  }
  EXPECT_EQ(table,
            "PERIOD      DOCS   TAXABLE  NON-TAXABLE  DISCOUNTS  SHIPPING     TOTAL\n"
            "2026-12-24     2  24691.34         0.00       0.00   1999.98  30395.00\n"
            "            City TAX 1234.56  County Transit TAX 1234.56  State TAX 1234.56\n");
  EXPECT_EQ(count, 3);

  // Other programs keep one column per tax.
  EXPECT_EQ(run({"--summary", "day", "--csv"}),
            "period,documents,taxable,non_taxable,discounts,tax City,tax County Transit,"
            "tax State,shipping,total\r\n"
            "2026-12-24,2,24691.34,0.00,0.00,1234.56,1234.56,1234.56,1999.98,30395.00\r\n");
}

TEST_F(JournalViews, a_void_number_shows_whom_its_sheet_was_for) {
  const EntryId e = journal_->open_number(SerialNumber(2001), "2026-12-24T09:00:00");
  journal_->end_number(e, NumberEnd::cleared, "2026-12-24T09:05:00",
                       {"INVOICE", "Bolt, Nut & Co", "4 Rivet Row", "Ogdenville"});
  EXPECT_EQ(run({"--status", "void"}),
            "  NUMBER DATE       DOCUMENT  CUSTOMER         TOTAL      PAID   BALANCE STATUS COPIES\n"
            "    2001 2026-12-24 INVOICE   Bolt, Nut &                                void   0\n");
  EXPECT_EQ(run({"--csv"}),
            "number,date,document,customer,address,city,total,status,ended_by,copies,paid,balance\r\n"
            "2001,2026-12-24,INVOICE,\"Bolt, Nut & Co\",4 Rivet Row,Ogdenville,,void,cleared,0,,\r\n");
  EXPECT_EQ(run({"--json"}),
            "[\n{\"number\":2001,\"date\":\"2026-12-24\",\"status\":\"void\",\"ended_by\":\"cleared\","
            "\"copies\":0,\"document\":\"INVOICE\",\"customer\":{\"name\":\"Bolt, Nut & Co\","
            "\"address\":\"4 Rivet Row\",\"city\":\"Ogdenville\"}}\n]\n");
  EXPECT_NE(run({"--show", "2001"}).find("  TO: Bolt, Nut & Co\n  TO: 4 Rivet Row\n  TO: Ogdenville\n"),
            std::string::npos);
}

}  // namespace
}  // namespace korvane::testing
