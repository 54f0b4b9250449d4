// What `korvane journal` shows of a real SQLite journal of a shop's day: the
// export's fixed columns adding up, the tax return by rate, a ledger file
// that hledger and ledger accept with the same balances, and a list that
// fits 80 columns and tells of the void and the reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "cli/document_export.h"
#include "cli/journal_command.h"
#include "platform/sqlite_journal.h"
#include "print/journal_record.h"
#include "print/printed_document.h"
#include "sheet/totals.h"
#include "support/fake_printer.h"
#include "support/read_back.h"
#include "support/run_binary.h"
#include "support/temp_folder.h"

namespace korvane::testing {
namespace {

// The cents and the printed text come in separately and nothing here checks that they agree, so a
// caller must keep them in step itself.
PrintedAmount amount(std::int64_t cents, std::string text) { return {cents, std::move(text)}; }

// A document with taxes whose rates are stored as the setup holds them.
JournalDocument taxed(double number, const std::vector<std::string>& rates) {
  JournalDocument d;
  d.number = SerialNumber(number);
  d.date = "2026-12-24";
  d.screen_name = "INVOICE";
  d.print_name = "I N V O I C E";
  d.customer_name = "Acme Tools";
  d.items = {{"1", true, "Widget", amount(1234567, "12,345.67"), false,
              amount(1234567, "12,345.67")}};
  // Three names mean at most three rates. The index also picks the TaxPlace, so a single rate
  // becomes the city's tax, two add the state's, and the last goes in the third place.
  const char* names[] = {"City", "State", "County Transit"};
  for (std::size_t i = 0; i < rates.size(); ++i)
    d.taxes.push_back({names[i], rates[i], amount(61728, "617.28"), static_cast<TaxPlace>(i),
                       amount(1234567, "12,345.67")});
  d.shipping = amount(99999, "999.99");
  d.taxable_sales = d.subtotal = d.net_price = amount(1234567, "12,345.67");
  const auto taxes = static_cast<std::int64_t>(rates.size());
  // The tax is 617.28 for each rate given, whatever that rate says. One rate gives 1234567 + 61728
  // + 99999 = 1396294 cents, or 13,962.94, and the total's printed text stays empty.
  d.total = amount(1234567 + taxes * 61728 + 99999, "");
  return d;
}

// The fields of CSV lines, quotes undone.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  // Starting with one empty row keeps rows.back() valid from the first field on.
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one, and the second is skipped so that it does
      // not close the field. This test must come before the one for a lone quote: "a ""b""" reads
      // as a "b".
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(std::move(field));
      // A moved-from string has no promised content, so the field is cleared before the next one
      // is gathered.
      field.clear();
    } else if (c == '\n') {
      rows.back().push_back(std::move(field));
      field.clear();
      // Each line feed opens the next row. Only line feeds outside quotes get here, so a quoted
      // field may span lines.
      rows.emplace_back();
    } else if (c != '\r') {
      // Carriage returns outside quotes are dropped, which lets CRLF and bare LF line ends read
      // alike.
      field += c;
    }
  }
  // The last line feed has opened a row that nothing fills, and this removes it. The text must
  // therefore end in a line feed, or its last record is lost. Empty text gives no rows.
  rows.pop_back();
  return rows;
}

// Reads a plain decimal as whole cents so that sums compare exactly. An absent amount counts as 0.
// Rounding is needed because 0.29 * 100 comes out just below 29 in binary. The text may hold no
// thousands commas: std::stod would stop at the comma and read 12,345.67 as 12.
std::int64_t cents_of(const std::string& decimal) {
  if (decimal.empty()) return 0;
  return std::llround(std::stod(decimal) * 100);
}

// Counts the bytes that do not continue a UTF-8 character, those not of the form 10xxxxxx. An e
// with an acute accent takes two bytes, C3 A9, and only C3 counts. This equals the screen width
// only where each code point fills one column.
std::size_t chars_of(const std::string& utf8) {
  std::size_t n = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// Every test gets a new journal in a folder of its own. Tests fill it through print() or
// shop_day(), or by calls on journal_, and read it back through run(), which goes through the same
// argument parsing and command function each time.
class JournalViews : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can use journal_
    // without checking it.
    OpenedJournal opened = open_sqlite_journal(folder_ / "korvane.db", JournalAccess::create);
    ASSERT_TRUE(opened.journal) << opened.refusal;
    journal_ = std::move(opened.journal);
  }

  // Records one number from opening to clearing, with one complete run in between. Each step needs
  // the id from the step before: the entry's id to begin the run, the run's id to end it. The
  // stored bytes are the word "bytes", which the reprint test expects to get back.
  void print(const JournalDocument& d, std::string time = "2026-12-24T09:00:00") {
    const EntryId e = journal_->open_number(d.number, time);
    const RunId run = journal_->begin_run(e, d, {time, 1, false, "PRINTER.PRN"});
    journal_->end_run(run, "bytes", {time, 1, false, RunOutcome::complete, 0});
    journal_->end_number(e, NumberEnd::cleared, time, {});
  }

  // Runs one command line against the journal and returns what it wrote. The terminal flag decides
  // the form of the list: a table when true, tab-separated fields when false. Refused arguments
  // fail the test but do not stop the run, since ASSERT macros cannot be used in a function that
  // returns a value.
  std::string run(const std::vector<std::string>& args, bool terminal = true) {
    JournalCommand c;
    EXPECT_EQ(parse_journal_command(args, c), std::nullopt);
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    EXPECT_EQ(run_journal_command(*journal_, c, terminal, out, stderr), 0);
    // The stream must be closed before the text is read, because open_memstream settles the
    // pointer and the size only on a flush or close. The buffer is then the caller's to free.
    std::fclose(out);
    std::string s(text, size);
    std::free(text);
    return s;
  }

  // A shop's day as the program records it: the sheets' totals reckoned by
  // the sheet's own arithmetic, the documents made by the printout's record.
  void shop_day() {
    korvane::Setup setup;
    setup.screen_document_name = "INVOICE";
    setup.print_document_name = "I N V O I C E";
    setup.city_tax_rate = 0.07f;
    setup.state_tax_rate = 0.05f;
    // Only the third tax is named here. The tests below expect the other two to appear as City and
    // State.
    setup.third_tax_name = "Transit";
    setup.third_tax_rate = 0.015f;
    // Eight sheets fall in December and one in January, with discounts from 0 to 15 percent and
    // every tax off in 1005. The accented letters in 1002 are the single bytes 82 and 81, which
    // the views must turn into UTF-8. The name in 1004 is full of characters that mean something
    // in a ledger file.
    const struct {
      double number;
      const char* date;
      const char* customer;
      float discount;
      const char* taxes;  // the flags: city, state, third
      float shipping;
    } sheets[] = {
        {1001, "12-01-2026", "Acme Tools", 10, "YYY", 5},
        {1002, "12-01-2026", "Caf\x82 M\x81ller", 0, "YYN", 0},
        {1003, "12-02-2026", "Cash Sale", 5, "YNN", 0},
        {1004, "12-05-2026", "Evil; Inc  (x):[y]\t@2 * ! = \"q\"", 2.5f, "YYY", 12.5f},
        {1005, "12-09-2026", "Bolt, Nut & Co", 0, "NNN", 3},
        {1006, "12-15-2026", "Acme Tools", 10, "YYY", 0},  // the city's rate is 8 % from here
        {1007, "12-20-2026", "Dunn & Sons", 15, "YYN", 7.25f},
        {1008, "12-31-2026", "Cash Sale", 0, "YYY", 0},
        {1009, "01-04-2027", "Acme Tools", 3, "NYY", 4},
    };
    // Counts the sheets from 0 and shifts two of the prices, so that the sheets' amounts differ.
    // The first price is 1.995 on the first sheet and 2.995 on the second; its half cent makes
    // rounding matter.
    int k = 0;
    for (const auto& s : sheets) {
      // The setup is shared by all the sheets, so the new rate stays in force for those that
      // follow. The city's 8 percent applies to 1006, 1007 and 1008, while 1009 has the city's
      // flag off.
      if (s.number == 1006) setup.city_tax_rate = 0.08f;
      InvoiceSheet sheet;
      sheet.customer_name = s.customer;
      // The items are filled from index 1, so the count of 3 covers slots 1 to 3 and slot 0 is
      // left alone.
      sheet.item_count = 3;
      sheet.items[1] = {"Widgets, blue", 3, 1, 1.995f + static_cast<float>(k), "", 0, 0};
      sheet.items[2] = {"Assembly", 1, 0, 30.25f, "N", 0, 0};
      sheet.items[3] = {"Bolts", 12, 1, 0.37f * static_cast<float>(k + 1), "", 0, 0};
      sheet.discount_percent = s.discount;
      sheet.city_tax_flag = std::string(1, s.taxes[0]);
      sheet.state_tax_flag = std::string(1, s.taxes[1]);
      sheet.third_tax_flag = std::string(1, s.taxes[2]);
      sheet.shipping_charge = s.shipping;
      SheetTotals t = sheet_figures(sheet, setup).totals;
      // The shown figures are separate fields from the reckoned ones, so they are copied over here
      // before the record is made from them.
      t.shown_total = t.total;
      t.shown_city_tax = t.city_tax;
      t.shown_state_tax = t.state_tax;
      t.shown_third_tax = t.third_tax;
      const JournalDocument d =
          journal_document({sheet, t, setup, SerialNumber(s.number), s.date});
      // The record's date has the year first, unlike the sheet's: 12-01-2026 becomes 2026-12-01,
      // and adding the hour makes a full timestamp.
      print(d, d.date + "T10:00:00");
      ++k;
    }
    // A void, a reset, and the number the reset set.
    const EntryId v = journal_->open_number(SerialNumber(1010), "2027-01-04T11:00:00");
    // This number is ended without any run having begun, which is what makes it a void. Its title
    // and customer come from the texts given here, as there is no document to take them from.
    journal_->end_number(v, NumberEnd::cleared_keep_customer, "2027-01-04T11:05:00",
                         {"I N V O I C E", "Zed's Diner", "", ""});
    journal_->record_reset(SerialNumber(1011), SerialNumber(2000), "2027-01-04T11:06:00");
    // The stored rate is 0.08 in single precision written out at length, so this document must
    // fall in the same group as the sheets taxed at 8 percent.
    JournalDocument last = taxed(2000, {"7.999999821186066E-002"});
    last.date = "2027-01-05";
    print(last, "2027-01-05T09:00:00");
  }

  // Members are destroyed in reverse order, so the journal goes before the folder that holds its
  // file. Keep the two in this order.
  TempFolder folder_;
  std::unique_ptr<Journal> journal_;
};

TEST_F(JournalViews, the_export_has_the_same_fixed_columns_whatever_the_data) {
  const std::string header =
      "number,status,date,document,title,customer_name,customer_address,customer_city,"
      "subtotal,taxable_sales,non_taxable_sales,discount_percent,discount,net_price,"
      "city_tax_name,city_tax_rate,city_tax_base,city_tax,"
      "state_tax_name,state_tax_rate,state_tax_base,state_tax,"
      "third_tax_name,third_tax_rate,third_tax_base,third_tax,"
      "shipping,total,paid,balance,copies,ended_by,reset_to\r\n";
  // An empty journal still exports its header, with CRLF as the line end.
  EXPECT_EQ(run({"--csv"}), header);
  const EntryId e = journal_->open_number(SerialNumber(2001), "2026-12-24T09:00:00");
  // A void given an address and a city as well, to show that these texts reach the export while
  // its amounts stay empty.
  journal_->end_number(e, NumberEnd::cleared, "2026-12-24T09:05:00",
                       {"I N V O I C E", "Bolt, Nut & Co", "4 Rivet Row", "Ogdenville"});
  EXPECT_EQ(run({"--csv"}), header +
                                "2001,void,2026-12-24,,I N V O I C E,\"Bolt, Nut & Co\",4 Rivet "
                                "Row,Ogdenville,,,,,,,,,,,,,,,,,,,,,,,0,cleared,\r\n");
  // The JSON keeps the same columns as the CSV. An amount, rate or reset target that is absent is
  // null, an absent name is an empty string, and the copies are the number 0.
  EXPECT_EQ(run({"--json"}),
            "[\n{\"number\":2001,\"status\":\"void\",\"date\":\"2026-12-24\",\"document\":\"\","
            "\"title\":\"I N V O I C E\",\"customer_name\":\"Bolt, Nut & Co\","
            "\"customer_address\":\"4 Rivet Row\",\"customer_city\":\"Ogdenville\","
            "\"subtotal\":null,\"taxable_sales\":null,\"non_taxable_sales\":null,"
            "\"discount_percent\":null,\"discount\":null,\"net_price\":null,"
            "\"city_tax_name\":\"\",\"city_tax_rate\":null,\"city_tax_base\":null,\"city_tax\":null,"
            "\"state_tax_name\":\"\",\"state_tax_rate\":null,\"state_tax_base\":null,"
            "\"state_tax\":null,\"third_tax_name\":\"\",\"third_tax_rate\":null,"
            "\"third_tax_base\":null,\"third_tax\":null,\"shipping\":null,\"total\":null,\"paid\":null,\"balance\":null,"
            "\"copies\":0,\"ended_by\":\"cleared\",\"reset_to\":null}\n]\n");
  // The rate as the shortest decimal of its single-precision value.
  const struct {
    // 0.05 held in single precision is 0.05000000074505806, and 0.05 is the shortest decimal that
    // reads back as the same value. Text that is no number is shown as it stands.
    std::string stored, shown;
  } rates[] = {
      {"5.000000074505806E-002", "0.05"}, {"8.250000327825546E-002", "0.0825"},
      {"0", "0"},                         {"not a rate", "not a rate"},
  };
  double number = 1001;
  for (const auto& c : rates) {
    SCOPED_TRACE(c.stored);
    print(taxed(number, {c.stored}));
    // The document was printed under the current number, and the step to the next comes after it
    // is read, so the four cases take 1001 to 1004.
    const std::string n = std::to_string(static_cast<int>(number++));
    // The closing quote in the searched text makes the match exact: a rate shown with more digits
    // would not pass. The space after the rate does the same for --show.
    EXPECT_NE(run({"--json", "--number", n}).find("\"city_tax_rate\":\"" + c.shown + "\","),
              std::string::npos);
    EXPECT_NE(run({"--show", n}).find("City TAX " + c.shown + " "), std::string::npos);
  }
}

TEST_F(JournalViews, the_export_adds_up_and_the_tax_return_agrees_with_it_by_rate) {
  shop_day();
  const auto rows = csv_rows(run({"--csv"}));
  ASSERT_EQ(rows.size(), 12u);  // the header, ten documents, the void
  // Column positions by header name. Names must be spelt as in the header, since looking up an
  // unknown one adds it with position 0 and reads the number column.
  std::map<std::string, std::size_t> at;
  for (std::size_t i = 0; i < rows[0].size(); ++i) at[rows[0][i]] = i;
  std::map<std::string, std::int64_t> sums;
  // Tax by name and rate: documents, base, tax.
  std::map<std::string, std::tuple<int, std::int64_t, std::int64_t>> by_rate;
  int issued = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    ASSERT_EQ(row.size(), rows[0].size());
    // Only the void may be skipped here. It has no amounts to add up, and it must not count as a
    // document.
    if (row[at["status"]] != "issued") {
      EXPECT_EQ(row[at["status"]], "void");
      EXPECT_EQ(row[at["ended_by"]], "cleared-keep-customer");
      continue;
    }
    ++issued;
    EXPECT_EQ(row[at["document"]], "INVOICE");
    auto c = [&](const char* column) { return cents_of(row[at[column]]); };
    EXPECT_EQ(c("subtotal"), c("taxable_sales") + c("non_taxable_sales"));
    std::int64_t taxes = 0;
    for (const char* place : {"city", "state", "third"}) {
      const std::string p = place;
      // An empty tax amount means the tax was not charged, and then no rate may be shown either.
      // Sheet 1005 takes this path for all three places.
      if (row[at[p + "_tax"]].empty()) {
        EXPECT_EQ(row[at[p + "_tax_rate"]], "");
        continue;
      }
      taxes += c((p + "_tax").c_str());
      // The base is the taxable sales less the discount's share, to the cent.
      if (row[at["number"]] != "2000") {
        // An empty discount counts as none. With 10 percent off, taxable sales of 100.00 should
        // give a base of 90.00.
        const double pct = row[at["discount_percent"]].empty() ? 0 : std::stod(row[at["discount_percent"]]);
        EXPECT_LE(std::llabs(c((p + "_tax_base").c_str()) -
                             std::llround(static_cast<double>(c("taxable_sales")) * (1 - pct / 100))),
                  1)
            << row[at["number"]];
      }
      // A key seen for the first time starts at zeros, and the names bind by reference, so the
      // additions below land in the map itself.
      auto& [docs, base, tax] = by_rate[row[at[p + "_tax_name"]] + " " + row[at[p + "_tax_rate"]]];
      ++docs;
      base += c((p + "_tax_base").c_str());
      tax += c((p + "_tax").c_str());
    }
    // Each printed amount is rounded on its own: the parts meet the total
    // within a cent.
    EXPECT_LE(std::llabs(c("net_price") + taxes + c("shipping") - c("total")), 1) << row[at["number"]];
    // These sums are of amounts already rounded to the cent, the way the summary must add them, so
    // the comparisons further down allow no difference.
    for (const char* column : {"taxable_sales", "non_taxable_sales", "discount", "net_price",
                               "shipping", "total"})
      sums[column] += c(column);
    sums["taxes"] += taxes;
  }
  EXPECT_EQ(issued, 10);
  EXPECT_EQ(by_rate.count("City 0.07"), 1u);
  EXPECT_EQ(by_rate.count("City 0.08"), 1u);

  // The summary's row of totals is the export's columns summed.
  const auto summary = csv_rows(run({"--summary", "month", "--csv"}));
  ASSERT_EQ(summary.size(), 4u);  // header, December, January, the totals
  EXPECT_EQ(summary[0], (std::vector<std::string>{"period", "documents", "taxable_sales",
                                                  "non_taxable_sales", "discounts", "net_price",
                                                  "shipping", "taxes", "total"}));
  EXPECT_EQ(summary[1][0], "2026-12");
  // Sheets 1001 to 1008. The void and the reset are not counted in either month.
  EXPECT_EQ(summary[1][1], "8");
  const auto& total = summary[3];
  EXPECT_EQ(total[0], "total");
  EXPECT_EQ(total[1], "10");
  EXPECT_EQ(cents_of(total[2]), sums["taxable_sales"]);
  EXPECT_EQ(cents_of(total[3]), sums["non_taxable_sales"]);
  EXPECT_EQ(cents_of(total[4]), sums["discount"]);
  EXPECT_EQ(cents_of(total[5]), sums["net_price"]);
  EXPECT_EQ(cents_of(total[6]), sums["shipping"]);
  EXPECT_EQ(cents_of(total[7]), sums["taxes"]);
  EXPECT_EQ(cents_of(total[8]), sums["total"]);

  // The tax return's totals per tax and rate are the export's.
  const auto taxes = csv_rows(run({"--taxes", "month", "--csv"}));
  EXPECT_EQ(taxes[0], (std::vector<std::string>{"period", "place", "tax", "rate", "documents",
                                                "base", "tax_amount"}));
  std::size_t totals = 0;
  for (const auto& row : taxes) {
    // Rows for single periods are passed over; there is one total row for each tax and rate.
    if (row[0] != "total") continue;
    ++totals;
    const auto found = by_rate.find(row[2] + " " + row[3]);
    // This has to be fatal, because the next line reads through the iterator.
    ASSERT_NE(found, by_rate.end()) << row[2] << " " << row[3];
    const auto& [docs, base, tax] = found->second;
    EXPECT_EQ(std::stoi(row[4]), docs) << row[2];
    EXPECT_EQ(cents_of(row[5]), base) << row[2];
    EXPECT_EQ(cents_of(row[6]), tax) << row[2];
  }
  // Every total row was found in the export, and equal counts show that the export has no group
  // the tax return leaves out.
  EXPECT_EQ(totals, by_rate.size());
  // December's rows: the city at both its rates.
  std::vector<std::string> december;
  for (const auto& row : taxes)
    if (row[0] == "2026-12") december.push_back(row[1] + " " + row[2] + " " + row[3]);
  EXPECT_EQ(december, (std::vector<std::string>{"city City 0.07", "city City 0.08",
                                                "state State 0.05", "third Transit 0.015"}));
  // The JSON carries the same rows.
  const std::string json = run({"--taxes", "month", "--json"});
  // The four documents are 1006, 1007, 1008 and 2000. The last joins them only if its long stored
  // rate is read as 0.08.
  EXPECT_NE(json.find("{\"period\":\"total\",\"place\":\"city\",\"tax\":\"City\",\"rate\":\"0.08\","
                      "\"documents\":4,"),
            std::string::npos)
      << json;
}

TEST_F(JournalViews, the_tables_fit_80_columns_and_the_list_tells_of_the_void_and_the_reset) {
  shop_day();
  // The empty argument list is the plain list; the others are the summary and the tax return over
  // different periods.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--summary", "day"}, {"--summary", "month"},
        {"--taxes", "day"}, {"--taxes", "year"}}) {
    const std::string table = run(args);
    std::istringstream lines(table);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
      ++count;
      // Characters are counted, not bytes, or the accented names would make a line seem longer
      // than it is.
      EXPECT_LE(chars_of(line), 80u) << line;
    }
    // Guards the width check against passing on a table with next to no lines.
    EXPECT_GT(count, 2) << table;
  }
  const std::string list = run({});
  // The line feed at the start of the searched text ties the match to the beginning of a line, so
  // the indent is checked too.
  EXPECT_NE(list.find("\n     1011 2027-01-04 RESET from 1011 to 2000 at 2027-01-04T11:06:00\n"),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("     1010 2027-01-04 INVOICE    Zed's Diner          cleared-kept void    0\n"),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("     1002 2026-12-01 INVOICE    Caf\u00e9 M\u00fcller"), std::string::npos) << list;
  // The list shows titles closed up, also for the void, whose only title was given with spaces
  // between its letters.
  EXPECT_EQ(list.find("I N V O I C E"), std::string::npos) << list;
  // The resets alone, and off a terminal.
  EXPECT_EQ(run({"--status", "reset"}, false), "1011\t2027-01-04\treset\t2000\t2027-01-04T11:06:00\n");
  // Off a terminal a list without entries prints nothing at all, not even a heading.
  EXPECT_EQ(run({"--status", "spoilt"}, false), "");
  const auto resets = csv_rows(run({"--csv", "--status", "reset"}));
  ASSERT_EQ(resets.size(), 2u);
  EXPECT_EQ(resets[1][0], "1011");
  EXPECT_EQ(resets[1][1], "reset");
  EXPECT_EQ(resets[1][2], "2027-01-04");
  // The reset's target is the last column of the export, while the number it started from stands
  // in the first.
  EXPECT_EQ(resets[1].back(), "2000");
  const std::string summary = run({"--summary", "month"});
  EXPECT_EQ(summary.substr(0, summary.find('\n')),
            "PERIOD  DOCS  TAXABLE NON-TAXABLE DISCOUNTS      NET SHIPPING  TAXES    TOTAL");
}

// Runs an accounting program on the ledger file; its standard output.
std::string accounting(const std::string& program, const std::vector<std::string>& args,
                       int expected_status = 0) {
  // Programs are run from a fixed path, the same one the test checks before it starts. An
  // unexpected status fails the test and prints both output streams.
  const Outcome o = run_binary("/usr/bin/" + program, args);
  EXPECT_EQ(o.status, expected_status) << program << ": " << o.err << o.out;
  return o.out;
}

TEST_F(JournalViews, the_ledger_file_is_read_by_hledger_and_ledger_with_the_views_balances) {
  // Both programs are needed, since their balances are compared with each other; with either one
  // absent the whole test is skipped.
  if (!std::filesystem::exists("/usr/bin/hledger") || !std::filesystem::exists("/usr/bin/ledger"))
    GTEST_SKIP() << "hledger and ledger are installed by tools/install-deps";
  shop_day();
  const std::string file = folder_ / "shop.journal";
  {
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fputs(run({"--ledger"}).c_str(), f);
    // Closing the file writes out what is still buffered, so the programs read the whole journal.
    std::fclose(f);
  }
  // Lets hledger's own checks accept the file first, so that a faulty entry shows up here and not
  // as an odd balance below.
  accounting("hledger", {"-f", file, "check"});
  // Every account's balance, flat: "account",amount.
  std::map<std::string, std::int64_t> hledger;
  for (const auto& row : csv_rows(accounting("hledger", {"-f", file, "balance", "--flat", "-N", "-O", "csv"})))
    if (row.size() == 2 && row[0] != "account") hledger[row[0]] = cents_of(row[1]);
  std::map<std::string, std::int64_t> ledger;
  std::istringstream lines(accounting("ledger", {"-f", file, "balance", "--flat", "--no-total"}));
  std::string line;
  while (std::getline(lines, line)) {
    // Ledger prints the amount first and the account after it. The account is the rest of the
    // line, not the next word, because customers' names hold spaces; only the blanks in front are
    // cut.
    std::istringstream words(line);
    std::string amount;
    words >> amount;
    std::string account;
    std::getline(words, account);
    account.erase(0, account.find_first_not_of(' '));
    ledger[account] = cents_of(amount);
  }
  EXPECT_EQ(hledger, ledger);

  const auto summary = csv_rows(run({"--summary", "year", "--csv"}));
  const auto& total = summary.back();
  std::int64_t received = 0;
  // Cash and receivables together must equal the totals of all documents, whichever of the two a
  // sale was booked to.
  for (const auto& [account, cents] : hledger)
    if (account.starts_with("assets:")) received += cents;
  EXPECT_EQ(received, cents_of(total[8]));
  // Looking up an absent account gives 0, so this also fails when no cash account exists.
  EXPECT_EQ(hledger["assets:cash"] != 0, true);
  // Income stands on the credit side, which hledger shows as negative, so the sign is turned
  // before comparing. The tax accounts below are subtracted for the same reason.
  EXPECT_EQ(-hledger["revenue:sales"], cents_of(total[5]));
  EXPECT_EQ(-hledger["revenue:shipping"], cents_of(total[6]));
  std::int64_t taxes = 0;
  for (const auto& row : csv_rows(run({"--taxes", "year", "--csv"}))) {
    if (row[0] != "total") continue;
    taxes += cents_of(row[6]);
  }
  std::int64_t tax_accounts = 0;
  for (const auto& [account, cents] : hledger)
    if (account.starts_with("liabilities:sales tax:")) tax_accounts -= cents;
  EXPECT_EQ(tax_accounts, taxes);
  EXPECT_EQ(tax_accounts, cents_of(total[7]));
  // The City at both rates is one account.
  std::int64_t city = 0;
  for (const auto& row : csv_rows(run({"--taxes", "year", "--csv"})))
    if (row[0] == "total" && row[2] == "City") city += cents_of(row[6]);
  // The tax return keeps a row for each rate, so the City's 0.07 and 0.08 rows are added to match
  // its single account.
  EXPECT_EQ(-hledger["liabilities:sales tax:City"], city);
  // The customers' names, whatever they held, are accounts of their own.
  EXPECT_TRUE(hledger.count("assets:receivable:Caf\u00e9 M\u00fcller")) << run({"--ledger"});
  // Each special character becomes a hyphen, so ")", ":" and "[" in a row give three. The double
  // space and the tab become single spaces. Otherwise a semicolon could begin a comment, a colon
  // would open a sub-account and two spaces would end the account's name.
  EXPECT_TRUE(hledger.count("assets:receivable:Evil- Inc -x---y- -2 - - - -q-")) << run({"--ledger"});

  // The accounts renamed by a settings file and an option.
  const std::string settings = folder_ / "accounts";
  {
    std::FILE* f = std::fopen(settings.c_str(), "w");
    std::fputs("# the shop's own chart\nsales = income:goods\ntax = owed:tax\n", f);
    std::fclose(f);
  }
  // The file and the option name different accounts, and both must take effect in the same run.
  const std::string renamed = run({"--ledger", "--accounts", settings, "--account", "cash=assets:till"});
  EXPECT_NE(renamed.find("    income:goods "), std::string::npos);
  // The renaming replaces only the front part of the tax account; the tax's own name still follows
  // it.
  EXPECT_NE(renamed.find("    owed:tax:City "), std::string::npos);
  EXPECT_NE(renamed.find("    assets:till "), std::string::npos);
  // The reset and the void move no money, so they appear as comment lines that the accounting
  // programs ignore.
  EXPECT_NE(renamed.find("; 2027-01-04 1011 reset to 2000 at 2027-01-04T11:06:00"), std::string::npos) << renamed;
  EXPECT_NE(renamed.find("; 2027-01-04 1010 void, ended by cleared-keep-customer: Zed's Diner"),
            std::string::npos)
      << renamed;
}


// A reprint carries the title of the run it repeats, marked as a reprint,
// sends its bytes as they were, and is a reprint in --show also when the
// run was one of labels alone.
TEST_F(JournalViews, every_reprint_is_titled_as_its_run_and_marked_as_a_reprint) {
  JournalDocument d = taxed(1001, {"0.05"});
  print(d);
  const EntryId e = journal_->open_number(SerialNumber(1002), "2026-12-24T10:00:00");
  JournalDocument labels = taxed(1002, {});
  labels.customer_name = "Dunn & Sons";
  // A run of labels alone: 0 where print() gives 1, and true where it gives false.
  const RunId labels_run =
      journal_->begin_run(e, labels, {"2026-12-24T10:01:00", 0, true, "PRINTER.PRN"});
  journal_->end_run(labels_run, "label bytes", {"2026-12-24T10:02:00", 0, true, RunOutcome::complete, 0});
  journal_->end_number(e, NumberEnd::cleared, "2026-12-24T10:03:00", {"I N V O I C E", "Dunn & Sons", "", ""});

  FakePrinter printer;
  // No value returned means the reprint went through. Each call takes the run's stored bytes from
  // the journal by its number.
  ASSERT_EQ(reprint(*journal_, SerialNumber(1001), printer, "2026-12-25T08:00:00", "pdf-dir out"),
            std::nullopt);
  ASSERT_EQ(reprint(*journal_, SerialNumber(1002), printer, "2026-12-25T08:01:00", "pdf-dir out"),
            std::nullopt);
  ASSERT_EQ(printer.titles().size(), 2u);
  EXPECT_EQ(printer.titles()[0].document, "INVOICE");
  EXPECT_EQ(printer.titles()[0].number, "1001");
  EXPECT_EQ(printer.titles()[0].customer, "Acme Tools");
  EXPECT_TRUE(printer.titles()[0].reprint);
  // The title follows the run and not the document, whose own screen name is still INVOICE.
  EXPECT_EQ(printer.titles()[1].document, "LABELS");
  EXPECT_TRUE(printer.titles()[1].reprint);
  // The two runs' bytes stand one after the other in the order they were reprinted, with nothing
  // added before, between or after.
  EXPECT_EQ(printer.bytes(), "byteslabel bytes");
  for (const char* number : {"1001", "1002"}) {
    const std::string show = run({"--show", number});
    // The reprint is the last run listed, so the search for its mark starts there and cannot match
    // anything earlier.
    const std::size_t last = show.rfind("  run ");
    ASSERT_NE(last, std::string::npos) << show;
    EXPECT_NE(show.find("(reprint): complete", last), std::string::npos) << show;
  }
}

// Texts from anywhere (a hand-edited file, another program's rows): quotes,
// commas and backslashes come back as they were through a strict CSV
// reader, and the JSON is JSON.
TEST_F(JournalViews, texts_that_need_quoting_read_back_as_they_were) {
  const std::vector<std::string> names = {
      "Say \"hello\"", "\"", "a,\"b\",c", "\"quoted, with a comma\"", "back\\slash \"q\"",
      "\"\"\""};
  double number = 1001;
  for (const std::string& name : names) {
    JournalDocument d = taxed(number, {});
    d.customer_name = name;
    // The added comma forces quoting even for a name that might otherwise be written bare.
    d.customer_address = name + ",";
    d.items[0].description = name;
    print(d);
    number += 1;
  }
  // This reader returns no value for malformed CSV, unlike csv_rows above, which takes whatever it
  // is given.
  const auto rows = parse_csv(run({"--csv"}, false));
  ASSERT_TRUE(rows) << run({"--csv"}, false);
  ASSERT_EQ(rows->size(), names.size() + 1);
  const std::vector<std::string>& header = (*rows)[0];
  // A name that is not in the header gives the header's size, one past the last column, which is
  // what the check below looks for.
  const auto column = [&](const char* name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  ASSERT_LT(column("customer_address"), header.size());
  // The export lists the documents in the order they were printed, so the row after the header
  // belongs to the first name.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::vector<std::string>& row = (*rows)[i + 1];
    ASSERT_EQ(row.size(), header.size()) << names[i];
    EXPECT_EQ(row[column("customer_name")], names[i]);
    EXPECT_EQ(row[column("customer_address")], names[i] + ",");
  }
  for (const char* view : {"--json", "--csv"}) {
    const std::string text = run({view, "--summary", "month"}, false);
    // The third character tells the views apart: j for --json, c for --csv. Each output goes to
    // the reader for its own format.
    EXPECT_TRUE(view[2] == 'j' ? is_json(text) : parse_csv(text).has_value()) << text;
  }
  const std::string json = run({"--json"}, false);
  EXPECT_TRUE(is_json(json)) << json;
  EXPECT_NE(json.find("\"customer_name\":\"Say \\\"hello\\\"\""), std::string::npos) << json;
}

}  // namespace
}  // namespace korvane::testing
