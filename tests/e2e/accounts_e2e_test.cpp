// What is owed, end to end: the program prints four invoices and a credit
// memo for two customers, a void and a Cash Sale (the whole program through
// the scripted session, into a real journal: the SQLite file, or a server);
// then the built binary records payments, a reversal and a credit applied,
// shows the open items and the aging as of 45 days later (against figures
// worked out by hand here), prints a statement to PDF, reprints it, and
// refuses an overpayment and a void number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "base/keys.h"
#include "cli/accounts_views.h"
#include "journal/accounts.h"
#include "journal/journal_check.h"
#include "platform/sqlite_journal.h"
#include "support/pdf_tools.h"
#include "support/run_binary.h"
#include "support/session.h"
#include "support/temp_folder.h"
#include "../sheet/sheet_script.h"
#ifdef KORVANE_POSTGRESQL
#include "platform/pg_journal.h"
#include "support/pg_server.h"
#endif

namespace korvane {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::Session;
using testing::SessionOptions;

// A sheet for `customer` (no address lines; "" for a Cash Sale) of one line
// at `price`, nothing else asked for, printed once; then cleared, so that
// the next number comes.
Session& printed_sheet(Session& s, const std::string& customer, const std::string& price) {
  // The keys answer the program's questions strictly in turn, so one key too many or too few
  // shifts every answer after it. A named customer brings two more returns for the address; a Cash
  // Sale leaves them out.
  s.type("N").type(customer + "\r");
  if (!customer.empty()) s.type("\r\r");
  testing::item(s, "Work done", "", price).type("N");
  s.type("N");                                      // no defaults: every question
  s.type("N").type("N").type("N").type("N").type("N").type("N");  // no discount ... no shipping
  s.type("  ");
  s.type("P").wait(1).type("1\r").wait(5).type("N").wait(1);
  return s.press(key::f3).type("1").wait(1);
}

// The document name chosen in the setup menu (G), then back to the main menu.
Session& document_kind(Session& s, char letter) {
  return s.press(key::f5).wait(1).type("G").wait(1).type(std::string(1, letter)).wait(1).press(key::esc).wait(1);
}

// Runs each test once against a SQLite file and once against a PostgreSQL server. SetUp fills the
// journal with numbers 1001 to 1007 through the scripted session; the test then works on that
// journal with the built binary through korvane() and in this process through open_journal().
class Accounts : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    SessionOptions o;
    if (GetParam() == "server") {
#ifdef KORVANE_POSTGRESQL
      // Skipping inside SetUp also keeps the test body from running, so a machine without a server
      // still passes.
      if (!testing::PgServer::binaries()) GTEST_SKIP() << "no PostgreSQL server here";
      server_ = std::make_unique<testing::PgServer>();
      // Set before the call below, since korvane() appends these words to every command. The
      // server journal must exist, starting at 1001, before the session prints into it.
      journal_args_ = {"--journal", server_->uri()};
      const Outcome init = korvane({"journal", "--init-server", "--start", "1001"});
      ASSERT_EQ(init.status, 0) << init.out << init.err;
      o.journal_server = server_->conninfo();
#else
      GTEST_SKIP() << "built without PostgreSQL";
#endif
    } else {
      o.journal = true;
    }
    session_ = std::make_unique<Session>(o);
    Session& s = *session_;
    printed_sheet(s, "Harbor Marine", "100");   // 1001
    // Different capitals and a doubled space, yet the later figures count 1002 with 1001 under one
    // customer.
    printed_sheet(s, "HARBOR  marine", "250");  // 1002: the same customer
    printed_sheet(s, "Bay Tools", "80");        // 1003
    printed_sheet(s, "Bay Tools", "40");        // 1004
    // This sheet is begun but never printed. Clearing it uses up its number, which is how 1005
    // becomes void.
    s.type("N").type("Left Unprinted\r\r\r").press(key::esc).wait(1);
    s.press(key::f3).type("1").wait(1);         // 1005: void
    // The choice holds for the sheets that follow, so it is set back with 'A' after the one credit
    // memo.
    document_kind(s, 'I');
    printed_sheet(s, "Harbor Marine", "30");    // 1006: a credit memo
    document_kind(s, 'A');
    printed_sheet(s, "", "5");                  // 1007: a Cash Sale
    s.type("Q");
    s.run();
    // A script that went astray stops here. A fatal failure in SetUp skips the test body, whose
    // figures depend on all seven numbers.
    ASSERT_TRUE(s.ended());
    folder_ = s.folder();
    // The file journal lies in the session's folder, so its path is known only now. The server's
    // arguments were set at the start and must not be overwritten.
    if (GetParam() != "server") journal_args_ = {"--journal", (folder_ / "korvane.db").string()};
  }

  // Appends the journal's arguments after the command's own words. While folder_ is still empty,
  // as during --init-server, the binary runs in the system's temporary folder; later it runs in
  // the session's, so relative names such as "pdf" or "all.prn" land there.
  Outcome korvane(std::vector<std::string> args) {
    args.insert(args.end(), journal_args_.begin(), journal_args_.end());
    return testing::run_binary(KORVANE_BINARY, args, folder_.empty() ? fs::temp_directory_path() : folder_);
  }

  std::unique_ptr<Journal> open_journal() {
#ifdef KORVANE_POSTGRESQL
    // server_ is set only in the server run, so it also tells which kind of journal to open.
    if (server_) {
      auto j = std::make_unique<PgJournal>(server_->conninfo(), "test:/reader");
      j->open();
      return j;
    }
#endif
    OpenedJournal opened = open_sqlite_journal((folder_ / "korvane.db").string(), JournalAccess::write);
    EXPECT_TRUE(opened.journal) << opened.refusal;
    // The move is needed: a member of a local object is not moved from by itself on return, and a
    // unique_ptr cannot be copied.
    return std::move(opened.journal);
  }

  // Reads the record's number from the first line that pay prints. The word before it may be any
  // in small letters, so this serves payments, reversals and credits alike. A reversal's line also
  // names the payment it undoes, but the first number is its own.
  std::string paid_id(const Outcome& o) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(o.out, m, std::regex("^korvane pay: [a-z]+ (\\d+) "))) << o.out << o.err;
    return m[1];
  }

#ifdef KORVANE_POSTGRESQL
  // Declared before session_, so it is destroyed after it and the server outlives the session that
  // uses it.
  std::unique_ptr<testing::PgServer> server_;
#endif
  std::vector<std::string> journal_args_;
  std::unique_ptr<Session> session_;
  fs::path folder_;
};

// The figures by hand. Printed 03-05-1990; as of 04-19-1990, 45 days on.
// Harbor Marine, 30 days: due 04-04, 15 days past: 1001 100 - 40 = 60,
// 1002 250 (paid 250, reversed) - 10 of the memo = 240, memo 1006 -30 + 10
// = -20: 280 in 1-30. Bay Tools, 60 days: due 05-04, current: 1003 80 paid
// in full, 1004 40. Cash Sale 1007 paid as printed.
TEST_P(Accounts, PaymentsCreditsAndAReversalGiveTheOpenItemsTheAgingAndAStatement) {
  // Set after the invoices were printed but in force from before their date, so it moves their due
  // date: 60 days from 03-05 is 05-04. The name is typed in small letters and still finds Bay
  // Tools.
  const Outcome terms = korvane({"journal", "--set", "terms=60", "--customer", "bay tools", "--from", "1990-01-01"});
  ASSERT_EQ(terms.status, 0) << terms.err;

  const Outcome part = korvane({"pay", "1001", "40", "--date", "1990-03-20", "--method", "check",
                                "--reference", "No. 5512"});
  ASSERT_EQ(part.status, 0) << part.err;
  EXPECT_NE(part.out.find("its balance is now $60.00"), std::string::npos) << part.out;
  ASSERT_EQ(korvane({"pay", "1003", "80.00", "--date", "1990-03-25"}).status, 0);
  const Outcome bounced = korvane({"pay", "1002", "250", "--date", "1990-03-26"});
  ASSERT_EQ(bounced.status, 0) << bounced.err;
  // The reversal names the payment by the number read from its output. It adds a record and leaves
  // the payment in place: 1002 goes from 250 to 0 and back to 250.
  const Outcome reversal = korvane({"pay", "--reverse", paid_id(bounced), "--reason", "check returned",
                                    "--date", "1990-03-28"});
  ASSERT_EQ(reversal.status, 0) << reversal.err;
  // A payment can be reversed only once.
  EXPECT_NE(korvane({"pay", "--reverse", paid_id(bounced), "--reason", "again"}).status, 0);
  EXPECT_NE(reversal.out.find("of payment " + paid_id(bounced) + " recorded: $250.00 on number 1002; "
                                "its balance is now $250.00"),
            std::string::npos)
      << reversal.out;
  // A credit moves money between two documents of one customer: 1002 falls from 250 to 240 and
  // memo 1006 rises from -30 to -20, so what Harbor Marine owes in all stays the same.
  const Outcome credit = korvane({"pay", "1002", "10", "--credit", "1006", "--date", "1990-04-02"});
  ASSERT_EQ(credit.status, 0) << credit.err;
  EXPECT_NE(credit.out.find("recorded: $10.00 of credit memo 1006 on number 1002; its balance is now $240.00"),
            std::string::npos)
      << credit.out;

  // Refused, one line each, the balance said; nothing recorded.
  const Outcome over = korvane({"pay", "1001", "60.01"});
  // One cent above the balance is already too much. The exit status is 1, because the words are
  // well formed and it is the journal that refuses them.
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(over.err, "korvane pay: the balance of number 1001 is $60.00, less than $60.01\n");
  const Outcome void_number = korvane({"pay", "1005", "1"});
  EXPECT_EQ(void_number.status, 1);
  EXPECT_NE(void_number.err.find("number 1005 is void"), std::string::npos) << void_number.err;
  // No sheet was ever given this number.
  EXPECT_NE(korvane({"pay", "1099", "1"}).status, 0);
  EXPECT_NE(korvane({"pay", "1007", "1"}).status, 0);  // the Cash Sale owes nothing

  const Outcome open = korvane({"journal", "--open", "--as-of", "1990-04-19", "--csv"});
  ASSERT_EQ(open.status, 0) << open.err;
  // Ordered by customer, then number. 1003 and 1007 are settled and 1005 is void, so none of them
  // is listed. The balances net the memo: 40 + 60 + 240 - 20 = 320. The total column counts the
  // memo's 30.00 without a sign, 40 + 100 + 250 + 30 = 420, and the kind column marks it as a
  // credit. The refused payments above left no trace in these figures.
  EXPECT_EQ(open.out,
            "number,date,due,days_overdue,customer,document,kind,total,paid,balance\r\n"
            "1004,1990-03-05,1990-05-04,0,Bay Tools,I N V O I C E,charge,40.00,0.00,40.00\r\n"
            "1001,1990-03-05,1990-04-04,15,Harbor Marine,I N V O I C E,charge,100.00,40.00,60.00\r\n"
            "1002,1990-03-05,1990-04-04,15,HARBOR  marine,I N V O I C E,charge,250.00,10.00,240.00\r\n"
            "1006,1990-03-05,1990-04-04,15,Harbor Marine,C R E D I T   M E M O,credit,30.00,-10.00,-20.00\r\n"
            "total,,,,,,,420.00,40.00,320.00\r\n");
  // Before the payments came, what was owed then.
  const Outcome earlier = korvane({"journal", "--open", "--customer", "Harbor Marine", "--as-of", "1990-03-21", "--json"});
  ASSERT_EQ(earlier.status, 0) << earlier.err;
  // By 03-21 only the 40 had come in: 60 + 250 - 30 = 280. That equals the figure for 04-19, since
  // the 250 was reversed and the credit moved nothing out of the account.
  EXPECT_NE(earlier.out.find("\"balance\":\"280.00\"}"), std::string::npos) << earlier.out;

  const Outcome aging = korvane({"journal", "--aging", "--as-of", "1990-04-19", "--csv"});
  ASSERT_EQ(aging.status, 0) << aging.err;
  // The memo's open -20 falls in the same column as the invoices it stands against: 60 + 240 - 20
  // = 280.
  EXPECT_EQ(aging.out,
            "customer,current,days_1_30,days_31_60,days_61_90,over_90,total\r\n"
            "Bay Tools,40.00,0.00,0.00,0.00,0.00,40.00\r\n"
            "Harbor Marine,0.00,280.00,0.00,0.00,0.00,280.00\r\n"
            "total,40.00,280.00,0.00,0.00,0.00,320.00\r\n");
  // Tab-separated off a terminal; on one, a table within 80 columns.
  EXPECT_EQ(korvane({"journal", "--aging", "--as-of", "1990-04-19"}).out,
            "Bay Tools\t40.00\t0.00\t0.00\t0.00\t0.00\t40.00\n"
            "Harbor Marine\t0.00\t280.00\t0.00\t0.00\t0.00\t280.00\n"
            "TOTAL\t40.00\t280.00\t0.00\t0.00\t0.00\t320.00\n");
  // From 05-04 to 06-19 is 27 days of May and 19 of June, so 46 days overdue.
  EXPECT_EQ(korvane({"journal", "--open", "--customer", "bay tools", "--as-of", "1990-06-19"}).out,
            "Bay Tools\t1004\t1990-03-05\t1990-05-04\t46\t40.00\t0.00\t40.00\n"
            "TOTAL\t\t\t\t\t40.00\t0.00\t40.00\n");
  {
    // The table views are called in this process, writing to memory, because the binary's captured
    // output takes the tab-separated form. The block closes this reader before the binary is run
    // again.
    const std::unique_ptr<Journal> reader = open_journal();
    auto on_terminal = [&](const std::function<void(std::FILE*)>& view) {
      char* text = nullptr;
      std::size_t size = 0;
      std::FILE* out = open_memstream(&text, &size);
      view(out);
      // open_memstream makes `text` and `size` reliable only after a flush or close, so the stream
      // is closed before the string is built. The buffer comes from malloc and is the caller's to
      // free.
      std::fclose(out);
      std::string s(text, size);
      std::free(text);
      return s;
    };
    EXPECT_EQ(on_terminal([&](std::FILE* out) { aging_view(*reader, "1990-04-19", TableForm::table, true, out); }),
              "CUSTOMER       CURRENT    1-30  31-60  61-90  OVER 90   TOTAL\n"
              "Bay Tools        40.00    0.00   0.00   0.00     0.00   40.00\n"
              "Harbor Marine     0.00  280.00   0.00   0.00     0.00  280.00\n"
              "TOTAL            40.00  280.00   0.00   0.00     0.00  320.00\n");
    const std::string open_table = on_terminal([&](std::FILE* out) {
      open_view(*reader, std::nullopt, "1990-04-19", TableForm::table, true, out);
    });
    EXPECT_NE(open_table.find("Harbor Marine  1001    1990-03-05  1990-04-04    15  100.00   40.00    60.00\n"),
              std::string::npos)
        << open_table;
    // Walks the table line by line; end - at is the length of a line without its newline.
    for (std::size_t at = 0, end; (end = open_table.find('\n', at)) != std::string::npos; at = end + 1)
      EXPECT_LE(end - at, 80u) << open_table;
  }

  // The list gains what was paid and what is left.
  const Outcome list = korvane({"journal", "--csv", "--number", "1001"});
  EXPECT_NE(list.out.find(",100.00,40.00,60.00,1,"), std::string::npos) << list.out;

  // One number shows what came back for it, who recorded it and when.
  const Outcome shown = korvane({"journal", "--show", "1002"});
  // The payment's line is matched only up to the first digits of the time it was recorded, which
  // differs from run to run. The sum of the three records is 250 - 250 + 10 = 10 paid, leaving
  // 240.
  for (const std::string& line : std::vector<std::string>{
           "  payment " + paid_id(bounced) + " 1990-03-26 $250.00 (recorded 20",
        "  reversal " + paid_id(reversal) + " 1990-03-28 -$250.00 of payment " + paid_id(bounced) + ", check returned",
        "  credit " + paid_id(credit) + " 1990-04-02 $10.00 of credit memo 1006, credit memo",
        "  paid $10.00, balance $240.00\n"}) {
    EXPECT_NE(shown.out.find(line), std::string::npos) << line << "\n" << shown.out;
  }
  // The same credit seen from the memo's side.
  EXPECT_NE(korvane({"journal", "--show", "1006"}).out.find(" $10.00 applied to number 1002"), std::string::npos);

  // The journal's own check must find nothing wrong after a payment, a reversal, a credit and
  // several refusals.
  const Outcome check = korvane({"journal", "--check"});
  EXPECT_EQ(check.status, 0) << check.out;

  // The statement, to PDF, and its reprint.
  const Outcome printed = korvane({"statement", "harbor marine", "--as-of", "1990-04-19", "--pdf-dir", "pdf"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_NE(printed.out.find("balance due $280.00"), std::string::npos) << printed.out;
  // The file is named after the customer as printed on the sheets, not as typed in this command,
  // with a hyphen for the space and the as-of date at the end.
  const fs::path pdf = folder_ / "pdf" / "STATEMENT-Harbor-Marine-1990-04-19.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << printed.out;
  const std::string text = testing::command_output("pdftotext -layout " + testing::quoted(pdf) + " -");
  for (const char* must : {"S T A T E M E N T", "Harbor Marine", "1001", "1002", "1006", "$100.00",
                           "$250.00", "$30.00", "PAYMENT check No. 5512", "REVERSAL", "check returned",
                           "CREDIT MEMO 1006", "BALANCE DUE", "$280.00", "1-30 DAYS", "PAGE 1 of 1"})
    EXPECT_NE(text.find(must), std::string::npos) << must << "\n" << text;
  EXPECT_EQ(text.find("1003"), std::string::npos) << "another customer's";

  std::smatch m;
  // The run's number is the handle for a reprint, so the test cannot go on without it.
  ASSERT_TRUE(std::regex_search(printed.out, m, std::regex("run (\\d+)")));
  const Outcome again = korvane({"reprint", "--statement", m[1], "--pdf-dir", "again"});
  ASSERT_EQ(again.status, 0) << again.err;
  const fs::path copy = folder_ / "again" / "STATEMENT-Harbor-Marine-1990-04-19-reprint.pdf";
  ASSERT_TRUE(fs::exists(copy));
  // The reprint has a file name of its own, but its text must equal the first printing word for
  // word.
  EXPECT_EQ(testing::command_output("pdftotext -layout " + testing::quoted(copy) + " -"), text);
  const std::unique_ptr<Journal> j = open_journal();
  const std::vector<StatementRun> runs = j->statement_runs();
  // The reprint is recorded as a run as well, and both runs hold the same bytes.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_GT(runs[0].byte_count, 0);
  EXPECT_EQ(j->statement_bytes(runs[1].id), j->statement_bytes(runs[0].id));
  const Outcome views = korvane({"journal", "--statements", "--csv"});
  // The leading line break ties the match to the first column of a row below the heading, so the
  // digits cannot match inside another field.
  EXPECT_NE(views.out.find("\r\n" + std::to_string(runs[0].id) + ","), std::string::npos) << views.out;

  const Outcome nobody = korvane({"statement", "Nobody At All"});
  EXPECT_EQ(nobody.status, 1);
  EXPECT_NE(nobody.err.find("has no document for Nobody At All"), std::string::npos) << nobody.err;

  // One statement for each customer with a balance, to the printer file.
  const Outcome all = korvane({"statement", "--all", "--as-of", "1990-04-19", "--printer", "all.prn"});
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_NE(all.out.find("Bay Tools, 1 page, balance due $40.00"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("Harbor Marine, 1 page, balance due $280.00"), std::string::npos) << all.out;
  const std::string paper = testing::file_bytes(folder_ / "all.prn");
  // Two statements of one page, each exactly 66 lines. With no form feed in the file, only the
  // count of lines brings the second statement to the top of its page.
  EXPECT_EQ(std::count(paper.begin(), paper.end(), '\n'), 2 * 66);
  EXPECT_EQ(paper.find('\f'), std::string::npos);

  // The JSON of the views reads back as JSON.
  for (const std::vector<std::string>& view :
       {std::vector<std::string>{"journal", "--aging", "--json"}, {"journal", "--open", "--json"},
        {"journal", "--statements", "--json"}, {"journal", "--json"}}) {
    const Outcome o = korvane(view);
    ASSERT_EQ(o.status, 0) << o.err;
    // Passed to Python as a file, so the quotes inside the JSON never meet the shell.
    testing::put_file(folder_ / "view.json", o.out);
    EXPECT_EQ(testing::command_output("python3 -c 'import json,sys; json.load(open(sys.argv[1])); print(\"ok\")' " +
                                      testing::quoted(folder_ / "view.json")),
              "ok\n")
        << view[1] << "\n" << o.out;
  }

  // The Cash Sale was recorded paid as it was issued.
  std::vector<PaymentRecord> cash;
  // Keeps the payments of the last entry under this number; the checks below expect exactly one,
  // of 500 cents, the whole price of 5 dollars.
  for (const JournalEntry& e : j->entries_of(SerialNumber(1007))) cash = j->payments_of(e.id);
  ASSERT_EQ(cash.size(), 1u);
  EXPECT_EQ(cash[0].kind, PaymentKind::cash_sale);
  EXPECT_EQ(cash[0].cents, 500);
  EXPECT_FALSE(cash[0].station.empty());
  EXPECT_TRUE(check_journal(*j).empty());

  // The counter's line for a customer taken from the book.
  EXPECT_EQ(customer_balance_line(*j, "harbor marine", "1990-04-19"), "Balance due $280.00, 15 days");
  EXPECT_EQ(customer_balance_line(*j, "Bay Tools", "1990-04-19"), "Balance due $40.00");
  EXPECT_EQ(customer_balance_line(*j, "Cash Sale", "1990-04-19"), "");
}

TEST(AccountsCommandLine, BadWordsGiveOneLineAndTheUsage) {
  // Each case starts with the command word, because the loop builds the expected prefix from
  // args[0]. The complaint is only a piece of the message. The date 1990-02-30 has the right form
  // but is no real day, and is refused like a word that is no date.
  const struct {
    std::vector<std::string> args;
    const char* complaint;
  } cases[] = {
      {{"pay"}, "needs the number paid and the amount"},
      {{"pay", "1001"}, "needs the amount paid"},
      {{"pay", "1001", "12.345"}, "'12.345' is not an amount of money above 0"},
      {{"pay", "1001", "-5"}, "'-5' is not an amount of money above 0"},
      {{"pay", "x1", "5"}, "'x1' is not a number"},
      // Beyond any number the program shows.
      {{"pay", "1e39", "5"}, "'1e39' is not a number"},
      {{"pay", "1001", "--credit", "1e39"}, "--credit"},
      {{"pay", "1001", "5", "--date", "1990-02-30"}, "--date needs a date YYYY-MM-DD"},
      {{"pay", "--reverse", "3"}, "--reverse needs --reason TEXT"},
      {{"pay", "--reverse", "x", "--reason", "r"}, "--reverse needs a payment's number"},
      {{"pay", "1001", "5", "--reason", "r"}, "--reason goes with --reverse"},
      {{"statement"}, "needs the customer, or --all"},
      {{"statement", "A", "--all"}, "--all or a customer, not both"},
      {{"statement", "A", "--as-of", "soon"}, "--as-of needs a date YYYY-MM-DD"},
      {{"statement", "A", "--spool"}, "--spool needs a value"},
      {{"journal", "--aging", "--open"}, "cannot be used together"},
      {{"journal", "--as-of", "1990-01-01"}, "--as-of goes with --open or --aging"},
      {{"journal", "--set", "terms=x"}, "--set terms needs a number of days"},
      {{"journal", "--set", "colour=red"}, "--set knows terms=DAYS"},
  };
  // An empty folder with no journal named: the words must be refused on their own, with status 2.
  testing::TempFolder folder;
  for (const auto& c : cases) {
    const Outcome o = testing::run_binary(KORVANE_BINARY, c.args, folder.path());
    EXPECT_EQ(o.status, 2) << c.args[0] << " " << o.err;
    EXPECT_NE(o.err.find(c.complaint), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("korvane " + c.args[0] + ": "), 0u) << o.err;
  }
}

// The parameter itself becomes the end of the test's name, so it may hold only letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Journals, Accounts, ::testing::Values("file", "server"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace korvane
