// The books of the built program: three documents printed on a
// pseudo-terminal, then `korvane customers` and `korvane items` listing
// them, a CSV imported into another folder and listed again the same, a bad
// row refused with its line; and in a real terminal (tmux) the dim
// suggestion at the customer's name and what taking it fills.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/pty_program.h"
#include "support/run_binary.h"
#include "support/temp_folder.h"
#include "support/tmux_pane.h"
#include "support/working_folder.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

using testing::file_bytes;
using testing::Outcome;
using testing::put_file;
using testing::PtyProgram;
using testing::VirtualTerminal;
using testing::WorkingFolder;

// The three bytes ESC, O, R, which xterm-style terminals send for F3. The hex escape stops at O,
// since that is no hex digit.
constexpr const char* f3 = "\x1bOR";

// Searches the 25 by 80 screen one row at a time, rows and columns counted from 1. Text that runs
// over from one row to the next is therefore not found, so callers look for pieces that fit on one
// row.
bool shows(const VirtualTerminal& vt, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (testing::text_at(vt, row, 1, 80).find(text) != std::string::npos) return true;
  return false;
}

// Runs each test with two working folders of its own: `shop`, where documents are printed or a
// book is first filled, and `other`, which takes the imports.
class BooksOfTheProgram : public ::testing::Test {
 protected:
  Outcome korvane(const std::vector<std::string>& args, const fs::path& where) {
    return testing::run_binary(KORVANE_BINARY, args, where);
  }

  // ASSERT_TRUE needs a function that returns void, and its failure ends this function, not the
  // caller. The text waited for and the program's log go into the failure message.
  static void wait_for(PtyProgram& p, const std::string& text) {
    ASSERT_TRUE(p.wait_until([&](const VirtualTerminal& vt) { return shows(vt, text); }))
        << text << "\n" << p.log;
  }

  // A sheet of one item, shown, printed once and cleared.
  static void print_a_sheet(PtyProgram& p, const std::string& customer_lines,
                            const std::string& item, const std::string& price) {
    wait_for(p, "MENU");
    // `customer_lines` must hold name, address and city, each closed by its own \r, because
    // nothing is added to them here.
    p.type("N" + customer_lines);
    wait_for(p, "Description Item/Service:");
    // Description, quantity 1 and price, each ended by Enter. A price may carry a trailing N, as
    // in "4.50N", which marks the item non-taxable.
    p.type(item + "\r1\r" + price + "\r");
    wait_for(p, "Another Item (Y/N):");
    p.type("N");
    wait_for(p, "Use Defaults ? (Y/N)");
    p.type("Y");
    p.type(std::string(12, 'N'));  // whatever the defaults still ask
    wait_for(p, "[SPACEBAR] Menu");
    p.type(" ");
    wait_for(p, "MENU");
    p.type("P");
    wait_for(p, "Enter No. of Copies: ");
    p.type("1\r");
    wait_for(p, "Print cut-and-paste labels and envelope insert? (Y/N)");
    p.type("N");
    // The question leaving the screen shows that the answer was taken. F3 is held back until then.
    ASSERT_TRUE(p.wait_until([](const VirtualTerminal& vt) {
      return !shows(vt, "Print cut-and-paste labels and envelope insert? (Y/N)");
    }));
    p.type(f3);
    wait_for(p, "[1] Clear entire invoice");
    p.type("1");
    // The sheet ends where it began, on the menu, so calls can follow one another in the same
    // program.
    wait_for(p, "MENU");
  }

  // Order matters here: members are initialised as declared, so both folders must exist before
  // their canonical paths are taken.
  WorkingFolder shop_folder{"korvane-books-e2e"};
  WorkingFolder other_folder{"korvane-books-e2e-other"};
  const fs::path shop = fs::canonical(shop_folder.path());
  const fs::path other = fs::canonical(other_folder.path());
};

TEST_F(BooksOfTheProgram, PrintedDocumentsAreListedAndACsvRoundTrips) {
  {
    // The block ends the program's life before the commands below run in the same folder.
    PtyProgram p(shop);
    print_a_sheet(p, "Harbor Marine Repair\r88 Dock Street\rAstoria, OR 97103\r",
                  "Toner cartridge, black, high yield", "89.95");
    print_a_sheet(p, "Bolt & Nut\r1 Main St\rOgdenville\r", "Nails, box", "4.50N");
    // The first customer again, in lower case and at another address, and the second sheet's item
    // at a new price. One row for each is expected afterwards, with 2 uses and the later values.
    print_a_sheet(p, "harbor marine repair\r90 Pier Road\rAstoria, OR 97103\r", "Nails, box",
                  "4.75N");
    p.type("Q");
    const int status = p.wait_exit();
    // Asks for a normal exit, not death by a signal.
    ASSERT_TRUE(WIFEXITED(status)) << status;
  }
  const Outcome csv = korvane({"customers", "--csv"}, shop);
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::istringstream lines(csv.out);
  std::string header, first, second, none;
  std::getline(lines, header);
  // The row ends in a last_used time that differs from run to run. The check below cuts it at the
  // first \",20\", where the year begins, so name, address, city and the count of 2 are compared.
  std::getline(lines, first);
  std::getline(lines, second);
  // Rows end in CR LF. getline takes off the LF and leaves the CR, hence the \r expected here.
  EXPECT_EQ(header, "name,address,city,uses,last_used\r");
  // Seen twice, the later address: first.
  EXPECT_EQ(first.substr(0, first.find(",20")),
            "harbor marine repair,90 Pier Road,\"Astoria, OR 97103\",2");
  // rfind from position 0 matches at the very start or not at all, so this is a test of the
  // prefix. The time that follows it is left unchecked.
  EXPECT_EQ(second.rfind("Bolt & Nut,1 Main St,Ogdenville,1,", 0), 0u) << second;
  // No third row: both spellings of the harbour customer were counted as one.
  EXPECT_FALSE(std::getline(lines, none));

  const Outcome items = korvane({"items", "--json"}, shop);
  ASSERT_EQ(items.status, 0) << items.err;
  // 4.75 replaced 4.50, and the N typed after the price became non_taxable.
  EXPECT_NE(items.out.find("\"description\": \"Nails, box\", \"price\": \"4.75\", "
                           "\"non_taxable\": \"yes\", \"uses\": 2"),
            std::string::npos)
      << items.out;
  EXPECT_NE(items.out.find("\"Toner cartridge, black, high yield\", \"price\": \"89.95\""),
            std::string::npos)
      << items.out;

  const Outcome list = korvane({"customers"}, shop);
  ASSERT_EQ(list.status, 0) << list.err;
  std::istringstream listed(list.out);
  for (std::string line; std::getline(listed, line);) EXPECT_LE(line.size(), 80u) << line;
  // The name is listed in the spelling typed last.
  EXPECT_NE(list.out.find("harbor marine repair"), std::string::npos) << list.out;

  // Into a folder with no journal yet: made, and it lists the same.
  for (const char* kind : {"customers", "items"}) {
    SCOPED_TRACE(kind);
    const Outcome exported = korvane({kind, "--csv"}, shop);
    put_file(other / (std::string(kind) + ".csv"), exported.out);
    // The file name is relative to `other`, the folder the command runs in.
    const Outcome imported = korvane({kind, "--import", std::string(kind) + ".csv"}, other);
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Equal bytes mean that the import keeps the counts and the last_used times of the file and
    // does not stamp its own.
    EXPECT_EQ(korvane({kind, "--csv"}, other).out, exported.out);
  }

  // Case does not matter to --forget: the capitals remove \"Bolt & Nut\".
  const Outcome forgot = korvane({"customers", "--forget", "BOLT & NUT"}, other);
  EXPECT_EQ(forgot.status, 0) << forgot.err;
  EXPECT_EQ(korvane({"customers", "--csv"}, other).out.find("Bolt"), std::string::npos);
  // A name the book does not hold is a failure with status 1, not a silent success.
  EXPECT_EQ(korvane({"customers", "--forget", "Nobody"}, other).status, 1);
}

TEST_F(BooksOfTheProgram, ABadRowIsRefusedWithItsLineAndNothingIsImported) {
  const struct {
    const char* row;
    const char* says;
  } cases[] = {
      {"Ctrl\x01Code,,,1,", "line 3: the name holds a control code"},
      {"Quote \"\"Q\"\",,,1,", "line 3: the name holds a double quote"},
      {"Late,,,1,2027-13-01", "line 3: last_used is '2027-13-01'"},
      {"Few,fields", "line 3: has 2 fields, not 5"},
      {",,,1,", "line 3: the name is empty"},
      {"Uses,,,none,", "line 3: uses is 'none'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    put_file(other / "in.csv", std::string("name,address,city,uses,last_used\nGood One,,,1,\n") +
                                   c.row + "\nAnother,,,1,\n");
    const Outcome o = korvane({"customers", "--import", "in.csv"}, other);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("nothing was imported"), std::string::npos) << o.err;
    const Outcome listed = korvane({"customers", "--csv"}, other);
    EXPECT_EQ(listed.out.find("Good One"), std::string::npos) << listed.out;
  }
  put_file(other / "items.csv", "description,price,non_taxable,uses,last_used\nBolt,1.234,no,1,\n");
  const Outcome price = korvane({"items", "--import", "items.csv"}, other);
  EXPECT_EQ(price.status, 1);
  EXPECT_NE(price.err.find("line 2: the price '1.234'"), std::string::npos) << price.err;
}

TEST_F(BooksOfTheProgram, TheSuggestionIsDimInARealTerminalAndRightArrowTakesIt) {
  if (!testing::TmuxPane::available()) GTEST_SKIP() << "tmux is missing";
  // An import fills the customer book without a sheet having to be typed first.
  put_file(shop / "customers.csv",
           "name,address,city,uses,last_used\n"
           "Harbor Marine Repair,88 Dock Street,\"Astoria, OR 97103\",3,2027-01-02T10:00:00\n");
  ASSERT_EQ(korvane({"customers", "--import", "customers.csv"}, shop).status, 0);
  testing::TmuxPane pane(shop);
  // Quoted twice because two shells read it: one splits the arguments of send_keys, the other runs
  // the command in the pane.
  pane.send_keys(testing::shell_quoted(testing::shell_quoted(KORVANE_BINARY)) + " Enter");
  ASSERT_TRUE(pane.shows("MENU")) << pane.text();
  pane.send_keys("N");
  ASSERT_TRUE(pane.shows("Customer's  Name:")) << pane.text();
  pane.send_keys("ha");
  // The typed \"ha\" stays in lower case and the book supplies the rest of the name.
  ASSERT_TRUE(pane.shows("Customer's  Name: harbor Marine Repair")) << pane.text();
  const std::vector<std::string> coloured = pane.rows(true);
  // Guards the index 16 below, which is the 17th row counted from 0.
  ASSERT_GE(coloured.size(), 17u);
  // The typed letters, then the rest in the dim grey of colour 8.
  const std::string& row = coloured[16];
  const std::size_t typed = row.find("ha");
  // Looked for apart from \"ha\" because the colour codes stand between the two in a row fetched
  // with its colours.
  const std::size_t rest = row.find("rbor Marine Repair");
  ASSERT_NE(typed, std::string::npos) << row;
  ASSERT_NE(rest, std::string::npos) << row;
  // What lies between the typed letters and the rest: with \"ha\" at 30 and the rest at 37, the 5
  // characters from 32 on.
  const std::string between = row.substr(typed + 2, rest - typed - 2);
  // 90 is the SGR code for a bright black foreground, which is colour 8.
  EXPECT_NE(between.find("90"), std::string::npos) << row;

  pane.send_keys("Right");
  // The address and city were filled along with the name, so the form goes straight on to the
  // item.
  ASSERT_TRUE(pane.shows("Description Item/Service:")) << pane.text();
  const std::string screen = pane.text();
  // The capital H shows that the book's spelling has replaced the typed letters.
  EXPECT_NE(screen.find("Harbor Marine Repair"), std::string::npos) << screen;
  EXPECT_NE(screen.find("88 Dock Street"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Astoria, OR 97103"), std::string::npos) << screen;
  pane.send_keys("Escape");
  ASSERT_TRUE(pane.shows("MENU"));
  pane.send_keys("q");
}

}  // namespace
}  // namespace korvane
