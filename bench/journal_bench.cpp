// The journal's benchmarks (run by bench/journal, never by the tests):
//
//   korvane_journal_bench fill PATH COUNT   a journal of COUNT documents of
//       realistic shape: 1 to 25 items, ten years of dates with busy and
//       quiet days and the hours of a working day, a few thousand customers,
//       1 to 10 copies (mostly 2 or 3) with labels now and then, each run's
//       printer stream as the program stores it (a piece per copy, 5 to
//       45 kB a run), a void number now and then, a reset or two
//   korvane_journal_bench runs PATH RUNS    the journal's work in a print run
//       with full durability, beside the same run without the journal: a
//       25-item invoice, 10 copies and labels (about 40 kB), sent byte by
//       byte as the printer channel sends them, the journal told of each
//       copy as it ends (a count that waits for the disk); milliseconds per
//       run, and per copy's count
//   korvane_journal_bench pay PATH COUNT    COUNT payments added to a filled
//       journal: on as many documents, in part or in full, a few days to two
//       months after each
//   korvane_journal_bench payments PATH N   N payments recorded as `korvane
//       pay` records them, with full durability; milliseconds each
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "journal/accounts.h"
#include "journal/journal.h"
#include "journal/journal_printer.h"
#include "platform/sqlite_journal.h"

namespace {

using namespace korvane;
using Clock = std::chrono::steady_clock;

PrintedAmount money(std::int64_t cents) {
  char text[32];
  std::snprintf(text, sizeof text, "$%lld.%02lld", static_cast<long long>(cents / 100),
                static_cast<long long>(cents % 100));
  return {cents, text};
}

const char* const words[] = {"Widget", "Bolt", "Hinge", "Bracket", "Labour", "Paint", "Cable",
                             "Valve",  "Pipe", "Gasket", "Filter", "Service", "Delivery"};
const char* const streets[] = {"Main St", "Elm Street", "Oak Ave", "Market Road", "Hill Lane"};
const char* const cities[] = {"Springfield, IL 62701", "Shelbyville, IL 62565",
                              "Capital City, IL 62702", "Ogdenville, IL 61001"};

JournalDocument make_document(std::mt19937_64& rng, double number, const std::string& date,
                              int customer, int items) {
  JournalDocument d;
  d.number = SerialNumber(number);
  d.date = date;
  d.screen_name = "INVOICE";
  d.print_name = "I N V O I C E";
  d.customer_name = "Customer " + std::to_string(customer) + " Ltd";
  d.customer_address = std::to_string(customer % 900 + 1) + " " + streets[customer % 5];
  d.customer_city = cities[customer % 4];
  std::int64_t taxable = 0;
  std::int64_t non_taxable = 0;
  for (int i = 0; i < items; ++i) {
    JournalItem it;
    const int quantity = static_cast<int>(rng() % 20) + 1;
    const std::int64_t price = static_cast<std::int64_t>(rng() % 20000) + 50;
    it.quantity = std::to_string(quantity) + ".00";
    it.quantity_given = true;
    it.description = std::string(words[rng() % 13]) + " #" + std::to_string(rng() % 1000);
    it.unit_price = money(price);
    it.non_taxable = rng() % 5 == 0;
    it.extension = money(price * quantity);
    (it.non_taxable ? non_taxable : taxable) += price * quantity;
    d.items.push_back(std::move(it));
  }
  const std::int64_t subtotal = taxable + non_taxable;
  const int discount = rng() % 6 == 0 ? 10 : 0;
  const std::int64_t discount_cents = subtotal * discount / 100;
  const std::int64_t taxable_net = taxable - taxable * discount / 100;
  if (discount) {
    d.discount_percent = "10.00";
    d.discount_amount = money(discount_cents);
  }
  d.comment = "Thank you for your order";
  // The city's rate went up in the middle of the journal's ten years.
  const bool later = d.date >= "2021-07-01";
  d.taxes.push_back({"City", later ? "2.5" : "2", money(taxable_net * (later ? 25 : 20) / 1000),
                     TaxPlace::city, money(taxable_net)});
  d.taxes.push_back({"State", "5", money(taxable_net * 5 / 100), TaxPlace::state, money(taxable_net)});
  if (rng() % 3 == 0)
    d.taxes.push_back({"COUNTY", "1", money(taxable_net / 100), TaxPlace::third, money(taxable_net)});
  std::int64_t taxes = 0;
  for (const JournalTax& t : d.taxes) taxes += t.amount.cents;
  const std::int64_t shipping = rng() % 4 == 0 ? 1500 : 0;
  if (shipping) d.shipping = money(shipping);
  d.taxable_sales = money(taxable);
  d.non_taxable_sales = money(non_taxable);
  d.subtotal = money(subtotal);
  d.net_price = money(subtotal - discount_cents);
  d.total = money(subtotal - discount_cents + taxes + shipping);
  return d;
}

std::string date_of(int day_index) {
  // Ten years from 2016-01-01, 365 days a year plus leap days, kept simple.
  static constexpr int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int year = 2016;
  for (;;) {
    const bool leap = year % 4 == 0;
    const int days = leap ? 366 : 365;
    if (day_index < days) break;
    day_index -= days;
    ++year;
  }
  int month = 0;
  for (;; ++month) {
    const int days = month_days[month] + (month == 1 && year % 4 == 0 ? 1 : 0);
    if (day_index < days) break;
    day_index -= days;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month + 1, day_index + 1);
  return text;
}

// One copy's printer stream as a form prints it: 66 lines, the header,
// the items, the totals; its size follows the items (about 1.5 to 4.5 kB).
std::string form_of(const JournalDocument& d, int copy, int copies) {
  std::string f = "\n\n\n\n\n\r\n" + d.print_name + "                          \x1b\x0e\x14\r\n";
  char line[400];
  std::snprintf(line, sizeof line, "NUMBER %-8.0f COPY %d of %d\x1b\x0f\x12\r\nDATE %s\r\n",
                d.number.value(), copy, copies, d.date.c_str());
  f += line;
  f += "TO:    " + d.customer_name + "\r\n       " + d.customer_address + "\r\n       " +
       d.customer_city + "\r\n" + std::string(79, '\xc4') +
       "\r\nITEM# QUAN/HRS     DESCRIPTION OF ITEM / WORK             PRICE EA    EXT.PRICE\r\n" +
       std::string(79, '\xc4') + "\r\n";
  int n = 0;
  for (const JournalItem& it : d.items) {
    std::snprintf(line, sizeof line, "%2d %10s  %-40s %12s %12s\r\n", ++n, it.quantity.c_str(),
                  it.description.c_str(), it.unit_price.text.c_str(), it.extension.text.c_str());
    f += line;
  }
  f += std::string(static_cast<std::size_t>(std::max(0, 40 - n)), '\n');
  for (const JournalTax& t : d.taxes) {
    std::snprintf(line, sizeof line, "%58s %-8s %12s\r\n", t.name.c_str(), "TAX", t.amount.text.c_str());
    f += line;
  }
  std::snprintf(line, sizeof line, "%58s SUBTOTAL %12s\r\n %-56s TOTAL    %12s\r\n", "",
                d.subtotal.text.c_str(), d.comment.c_str(), d.total.text.c_str());
  f += line;
  f += std::string(79, '\xc4') + "\r\n";
  // The disclaimer's four lines under the form.
  for (int i = 0; i < 4; ++i)
    f += " Goods remain the property of the seller until paid in full; claims within 30 days.\r\n";
  f += "\n\r\n";
  return f;
}

// Copies asked: mostly 2 or 3, now and then one or up to ten.
int copies_of(std::mt19937_64& rng) {
  static constexpr int spread[] = {1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 5, 6, 8, 10};
  return spread[rng() % std::size(spread)];
}

// Documents on a day: fewer on Saturdays, none on most Sundays, busier in
// some months; scaled so that the days hold `count` together.
std::vector<int> documents_per_day(std::mt19937_64& rng, long count, int days) {
  std::vector<double> weight(static_cast<std::size_t>(days));
  double total = 0;
  for (int day = 0; day < days; ++day) {
    const int weekday = (day + 4) % 7;  // 2016-01-01 was a Friday: 0 is Monday
    double w = weekday == 5 ? 0.4 : weekday == 6 ? (rng() % 5 == 0 ? 0.2 : 0) : 1.0;
    const int month = day % 365 / 31;
    if (month == 10 || month == 11) w *= 1.4;
    if (month == 7) w *= 0.7;
    w *= 0.5 + static_cast<double>(rng() % 1000) / 1000.0;
    weight[static_cast<std::size_t>(day)] = w;
    total += w;
  }
  std::vector<int> per_day(static_cast<std::size_t>(days));
  long given = 0;
  double carried = 0;
  for (int day = 0; day < days; ++day) {
    carried += weight[static_cast<std::size_t>(day)] * static_cast<double>(count) / total;
    const long upto = std::min(count, static_cast<long>(carried + 0.5));
    per_day[static_cast<std::size_t>(day)] = static_cast<int>(upto - given);
    given = upto;
  }
  per_day.back() += static_cast<int>(count - given);
  return per_day;
}

// A time of the working day, 08:00 to 17:59, in order within the day.
std::vector<std::string> times_of_day(std::mt19937_64& rng, const std::string& date, int n) {
  std::vector<int> seconds(static_cast<std::size_t>(n));
  for (int& s : seconds) s = 8 * 3600 + static_cast<int>(rng() % (10 * 3600));
  std::sort(seconds.begin(), seconds.end());
  std::vector<std::string> out;
  for (const int s : seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%sT%02d:%02d:%02d", date.c_str(), s / 3600, s / 60 % 60, s % 60);
    out.push_back(text);
  }
  return out;
}

int fill(const std::string& path, long count) {
  OpenedJournal opened = open_sqlite_journal(path, JournalAccess::bulk);
  if (!opened.journal) {
    std::fprintf(stderr, "%s\n", opened.refusal.c_str());
    return 1;
  }
  Journal& j = *opened.journal;
  std::mt19937_64 rng(19);
  const int days = 3653;
  double number = 1001;
  long n = 0;
  long long stored = 0;
  std::vector<int> run_sizes;
  const std::vector<int> per_day = documents_per_day(rng, count, days);
  for (int day = 0; day < days; ++day) {
    const std::string date = date_of(day);
    for (const std::string& time : times_of_day(rng, date, per_day[static_cast<std::size_t>(day)])) {
      const EntryId e = j.open_number(SerialNumber(number), time);
      if (rng() % 30 != 0) {
        const JournalDocument d =
            make_document(rng, number, date, static_cast<int>(rng() % 3000),
                          static_cast<int>(rng() % 25) + 1);
        const int copies = copies_of(rng);
        const bool labels = rng() % 4 == 0;
        const RunId run = j.begin_run(e, d, {time, static_cast<double>(copies), false, "PRINTER.PRN"});
        // A piece per copy as it ends, the last with the run's end, as the
        // program stores them.
        for (int c = 1; c < copies; ++c) {
          const std::string form = form_of(d, c, copies);
          stored += static_cast<long long>(form.size());
          j.add_run_bytes(run, form, c);
        }
        std::string last = form_of(d, copies, copies);
        if (labels) last += "\n\n" + d.customer_name + "\r\n" + d.customer_address + "\r\n" +
                            d.customer_city + "\r\n\f";
        stored += static_cast<long long>(last.size());
        run_sizes.push_back(static_cast<int>(last.size() * static_cast<std::size_t>(copies)));
        j.end_run(run, last, {time, static_cast<double>(copies), labels, RunOutcome::complete, 0});
      }
      j.end_number(e, NumberEnd::cleared, time, {});
      number += 1;
      if (n % 400000 == 399999) {
        j.record_reset(SerialNumber(number), SerialNumber(number + 100), time);
        number += 100;
      }
      if (n % 100000 == 0) std::fprintf(stderr, "%ld\n", n);
      ++n;
    }
  }
  j.open_number(SerialNumber(number), "2025-12-31T18:00:00");
  j.note_number_written(SerialNumber(number));
  std::sort(run_sizes.begin(), run_sizes.end());
  const auto at = [&](double p) {
    return run_sizes[static_cast<std::size_t>(p * static_cast<double>(run_sizes.size() - 1))];
  };
  std::printf("stored_bytes %lld\nlast_number %.0f\nruns %zu\nrun_bytes_min %d\n"
              "run_bytes_median %d\nrun_bytes_p99 %d\nrun_bytes_max %d\n",
              stored, number, run_sizes.size(), at(0), at(0.5), at(0.99), at(1));
  return 0;
}

// A fast printer: takes every byte into memory, as a port with a buffer would.
struct MemoryPrinter : PrinterPort {
  std::string bytes;
  PrinterStatus send(std::uint8_t byte) override {
    bytes.push_back(static_cast<char>(byte));
    return PrinterStatus::ok;
  }
  PrinterStatus end_run() override {
    bytes.clear();
    return PrinterStatus::ok;
  }
};

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

int runs(const std::string& path, int count) {
  OpenedJournal opened = open_sqlite_journal(path, JournalAccess::create);
  if (!opened.journal) {
    std::fprintf(stderr, "%s\n", opened.refusal.c_str());
    return 1;
  }
  Journal& j = *opened.journal;
  std::mt19937_64 rng(7);
  // Ten copies and the labels page, each a form of 66 lines.
  std::vector<std::string> forms(11);
  for (std::string& form : forms)
    for (int line = 0; line < 66; ++line)
      form += std::string(50 + static_cast<int>(rng() % 20), 'a' + line % 26) + "\r\n";
  std::size_t run_size = 0;
  for (const std::string& form : forms) run_size += form.size();
  std::vector<double> without;
  std::vector<double> with;
  std::vector<double> counts;  // each copy's count in the runs with the journal
  bool recording = false;
  MemoryPrinter printer;
  // The program prints through the journal's port with the journal or
  // without it; without it the port only forwards.
  JournalPrinter recorder(printer);
  PrinterPort& port = recorder;
  for (int i = 0; i < count; ++i) {
    const double number = 5001 + i;
    const JournalDocument d = make_document(rng, number, "2026-12-24", i % 3000, 25);
    // As the print run sends them: the journal learns each copy as it ends.
    auto send_run = [&] {
      for (std::size_t f = 0; f < forms.size(); ++f) {
        for (const char c : forms[f]) port.send(static_cast<std::uint8_t>(c));
        if (f < 10) {
          const auto c0 = Clock::now();
          recorder.copy_completed(static_cast<double>(f + 1));
          if (recording)
            counts.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c0).count());
        }
      }
      port.end_run();
    };
    // The number's entry opened when the sheet first showed it, before the run.
    j.open_number(SerialNumber(number), "2026-12-24T09:55:00");
    auto t0 = Clock::now();
    send_run();
    auto t1 = Clock::now();
    // The run finds its number's entry (open already: nothing written), as
    // the program's print run does.
    const EntryId e = j.open_number(SerialNumber(number), "2026-12-24T10:00:00");
    const RunId run = j.begin_run(e, d, {"2026-12-24T10:00:00", 10, false, "PRINTER.PRN"});
    recorder.record_into(j, run);
    recording = true;
    send_run();
    recording = false;
    j.end_run(run, recorder.finish(), {"2026-12-24T10:00:01", 10, true, RunOutcome::complete, 0});
    auto t2 = Clock::now();
    without.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    with.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    j.end_number(e, NumberEnd::cleared, "2026-12-24T10:01:00", {});
  }
  std::vector<double> added(with.size());
  for (std::size_t i = 0; i < with.size(); ++i) added[i] = with[i] - without[i];
  std::printf("run_bytes %zu\n", run_size);
  std::printf("without_median_ms %.3f\nwithout_p99_ms %.3f\n", percentile(without, 0.5),
              percentile(without, 0.99));
  std::printf("with_median_ms %.3f\nwith_p99_ms %.3f\n", percentile(with, 0.5),
              percentile(with, 0.99));
  std::printf("added_median_ms %.3f\nadded_p99_ms %.3f\n", percentile(added, 0.5),
              percentile(added, 0.99));
  std::printf("copy_count_median_ms %.3f\ncopy_count_p99_ms %.3f\n", percentile(counts, 0.5),
              percentile(counts, 0.99));
  return 0;
}

// The issued documents of a journal, as little as a payment needs of each.
struct Owed {
  EntryId entry;
  double number;
  std::int64_t total;
  std::string customer;
  std::string date;
};

std::vector<Owed> owed_documents(Journal& j) {
  std::vector<Owed> out;
  j.each_account_item(std::nullopt, [&](const AccountItem& a) {
    out.push_back({a.entry, a.number.value(), a.total_cents - a.paid_cents, a.customer, a.date});
  });
  return out;
}

int pay(const std::string& path, long count) {
  OpenedJournal opened = open_sqlite_journal(path, JournalAccess::bulk);
  if (!opened.journal) {
    std::fprintf(stderr, "%s\n", opened.refusal.c_str());
    return 1;
  }
  Journal& j = *opened.journal;
  std::vector<Owed> docs = owed_documents(j);
  std::mt19937_64 rng(23);
  std::shuffle(docs.begin(), docs.end(), rng);
  long made = 0;
  for (const Owed& d : docs) {
    if (made == count) break;
    if (d.total <= 0) continue;
    PaymentRecord p;
    p.entry = d.entry;
    p.number = SerialNumber(d.number);
    p.customer = d.customer;
    // Two in three paid in full, the rest in part.
    p.cents = rng() % 3 ? d.total : std::max<std::int64_t>(1, d.total * static_cast<std::int64_t>(rng() % 90 + 5) / 100);
    p.date = add_days(d.date, static_cast<long>(rng() % 60) + 3);
    p.method = rng() % 2 ? "check" : "card";
    p.time = p.date + "T12:00:00";
    if (j.add_payment(p, std::numeric_limits<std::int64_t>::max())) ++made;
    if (made % 100000 == 0) std::fprintf(stderr, "%ld\n", made);
  }
  std::printf("payments %ld\n", made);
  return 0;
}

int payments(const std::string& path, int count) {
  OpenedJournal opened = open_sqlite_journal(path, JournalAccess::write);
  if (!opened.journal) {
    std::fprintf(stderr, "%s\n", opened.refusal.c_str());
    return 1;
  }
  Journal& j = *opened.journal;
  std::vector<Owed> docs;
  j.each_account_item(std::string("CUSTOMER 1234 LTD"), [&](const AccountItem& a) {
    if (a.total_cents - a.paid_cents > 100) docs.push_back({a.entry, a.number.value(), a.total_cents - a.paid_cents, a.customer, a.date});
  });
  std::vector<double> ms;
  for (int i = 0; i < count && !docs.empty(); ++i) {
    const Owed& d = docs[static_cast<std::size_t>(i) % docs.size()];
    PaymentRequest r;
    r.number = SerialNumber(d.number);
    r.cents = 1;
    r.date = "2026-01-02";
    r.method = "check";
    const auto t0 = Clock::now();
    const PaymentOutcome o = record_payment(j, r, "2026-01-02T10:00:00");
    const auto t1 = Clock::now();
    if (!o.id) {
      std::fprintf(stderr, "%s\n", o.refusal.c_str());
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  if (ms.empty()) return 1;
  std::printf("payment_median_ms %.3f\npayment_p99_ms %.3f\n", percentile(ms, 0.5), percentile(ms, 0.99));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "pay") return pay(argv[2], std::atol(argv[3]));
  if (argc == 4 && std::string(argv[1]) == "payments") return payments(argv[2], std::atoi(argv[3]));
  if (argc == 4 && std::string(argv[1]) == "fill") return fill(argv[2], std::atol(argv[3]));
  if (argc == 4 && std::string(argv[1]) == "runs") return runs(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr,
               "usage: korvane_journal_bench fill PATH COUNT | runs PATH RUNS | pay PATH COUNT | "
               "payments PATH N\n");
  return 2;
}
