// The label page: its bytes, its 66 lines, the insert's place, empty blocks.
#include "print/labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print_records.h"

namespace korvane {
namespace {

using testing::crlf;
using testing::lf_run;
using testing::paper_lines;
using testing::print_setup;

// Prints the label page on a fake printer and checks it both as exact bytes and as lines on paper.
// The fixture holds the records, the printer and the channel; a test may change the records before
// it prints, and gets the page back split into lines. The page is 66 lines long, and each text has
// a fixed line that an empty field leaves blank instead of closing up.
const std::string dashes(79, '-');

std::string spaces(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

struct LabelsFixture {
  InvoiceSheet sheet;
  Setup setup = print_setup();
  testing::FakePrinter printer;
  // Bound to `printer`, so it has to be declared after it.
  PrinterChannel channel{printer};

  LabelsFixture() {
    sheet.customer_name = "Jane Doe";
    sheet.customer_address = "12 Elm Street";
    sheet.customer_city = "Springfield IL 62701";
  }
  std::vector<std::string> print() {
    print_labels(channel, sheet, setup);
    return paper_lines(printer.bytes());
  }
};

TEST(Labels, ThePageByteForByte) {
  LabelsFixture f;
  f.print();
  std::string pair;
  for (const char* text :
       {"TO:", "Jane Doe", "12 Elm Street", "Springfield IL 62701", " ", " ",
        "FROM:", "ACME WIDGET CO", "12 MAIN STREET", "SPRINGFIELD IL 62701", " ", " "})
    pair += std::string(text) + crlf;
  const std::string page = lf_run(5) + pair + pair + dashes + crlf + spaces(29) +
                           "# 10 WINDOW ENVELOPE INSERT" + crlf + lf_run(14) + spaces(9) +
                           "Jane Doe" + crlf + spaces(9) + "12 Elm Street" + crlf + spaces(9) +
                           "Springfield IL 62701" + crlf + lf_run(3) + dashes + crlf + lf_run(10);
  EXPECT_EQ(f.printer.bytes(), page);
  EXPECT_EQ(paper_lines(page).size(), 66u);
  // The phone is not a label's.
  EXPECT_EQ(page.find("555"), std::string::npos);
}

TEST(Labels, EmptyBlocksKeepTheLayout) {
  struct Case {
    const char* what;
    void (*change)(LabelsFixture&);
  };
  const Case cases[] = {
      {"as given", [](LabelsFixture&) {}},
      {"Cash Sale",
       [](LabelsFixture& f) {
         f.sheet.customer_name = "Cash Sale";
         f.sheet.customer_address.clear();
         f.sheet.customer_city.clear();
       }},
      {"no company",
       [](LabelsFixture& f) {
         f.setup.company_name.clear();
         f.setup.company_street.clear();
         f.setup.company_city_state_zip.clear();
       }},
      {"double-line rules for documents", [](LabelsFixture& f) { f.setup.line_style_char = 205; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LabelsFixture f;
    c.change(f);
    const auto l = f.print();
    ASSERT_EQ(l.size(), 66u);
    // The expected texts come from the changed records, so a cleared field is expected as an empty
    // line.
    const InvoiceSheet& s = f.sheet;
    const korvane::Setup& u = f.setup;
    for (int first : {7, 19}) {  // page lines of the two label pairs
      // Page lines count from 1 and the vector from 0: for 7 this takes indexes 6 to 17, twelve
      // lines.
      const std::vector<std::string> pair(l.begin() + first - 1, l.begin() + first + 11);
      EXPECT_EQ(pair,
                (std::vector<std::string>{"TO:", s.customer_name, s.customer_address,
                                          s.customer_city, " ", " ", "FROM:", u.company_name,
                                          u.company_street, u.company_city_state_zip, " ", " "}));
    }
    // Hyphens in every case, also when the setup asks for double-line rules.
    EXPECT_EQ(l[30], dashes);
    EXPECT_EQ(l[31], spaces(29) + "# 10 WINDOW ENVELOPE INSERT");
    EXPECT_EQ(l[47], spaces(9) + s.customer_name);
    EXPECT_EQ(l[48], spaces(9) + s.customer_address);
    EXPECT_EQ(l[49], spaces(9) + s.customer_city);
    EXPECT_EQ(l[54], dashes);
    // The first and last line of each blank stretch: 32 to 46, 50 to 53 and 55 to 65.
    for (int i : {32, 46, 50, 53, 55, 65}) EXPECT_EQ(l[static_cast<std::size_t>(i)], "") << i;
  }
}

}  // namespace
}  // namespace korvane
