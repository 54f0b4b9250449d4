#include "print/journal_record.h"

#include <cmath>

#include "base/errors.h"
#include "base/numbers.h"
#include "journal/accounts.h"
#include "journal/customer_identity.h"
#include "journal/journal_time.h"
#include "sheet/item_form.h"

namespace korvane {

namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The cents of a printed amount are its digits; a mask's overflow form
// ("%" and the plain number) has none to read, so the value is rounded.
PrintedAmount printed(std::string_view mask, float value) {
  PrintedAmount a;
  a.text = trimmed(format_using(mask, value));
  if (a.text.find_first_of("%Ee") != std::string::npos) {
    a.cents = std::llround(static_cast<double>(value) * 100);
    return a;
  }
  for (const char c : a.text)
    if (c >= '0' && c <= '9') a.cents = a.cents * 10 + (c - '0');
  if (a.text.find('-') != std::string::npos) a.cents = -a.cents;
  return a;
}

PrintedAmount money(float value) { return printed(money_mask, value); }

// An amount the page leaves out when it is not above 0.
PrintedAmount money_if_shown(float value) { return value > 0 ? money(value) : PrintedAmount{}; }

std::string rate_text(float rate) { return trimmed(plain_number(rate)); }

JournalItem journal_item(const InvoiceItem& item, ItemForm form) {
  const bool unmatched = form == ItemForm::unmatched;
  const bool ntx = shows_ntx(form) || (unmatched && item.non_taxable == "N");
  JournalItem j;
  j.quantity_given = item.quantity_given == 1;
  if (shows_quantity(form)) j.quantity = trimmed(format_using(quantity_mask, item.quantity));
  j.description = item.description;
  j.non_taxable = item.non_taxable == "N";
  if (shows_price(form) || unmatched) {
    j.unit_price = money(item.unit_price);
    j.extension = money(ntx ? item.non_taxable_extension : item.taxable_extension);
  }
  return j;
}

}  // namespace

JournalDocument journal_document(const PrintedDocument& doc) {
  const InvoiceSheet& s = doc.sheet;
  const SheetTotals& t = doc.totals;
  JournalDocument d;
  d.number = doc.serial_number;
  d.date = iso_date(doc.date);
  d.screen_name = doc.setup.screen_document_name;
  d.print_name = doc.setup.print_document_name;
  d.customer_name = s.customer_name;
  d.customer_address = s.customer_address;
  d.customer_city = s.customer_city;
  const int last = last_slot(s.item_count);
  for (int i = 1; i <= last; ++i) {
    const InvoiceItem& item = s.items[static_cast<std::size_t>(i)];
    const ItemForm form = item_form(item);
    if (form != ItemForm::empty) d.items.push_back(journal_item(item, form));
  }
  if (s.discount_percent > 0) {
    d.discount_percent = trimmed(format_using(percent_mask, s.discount_percent));
    d.discount_amount = money(t.discount_amount);
  }
  d.comment = s.comment;
  const struct {
    std::string name;
    float rate;
    float amount;
    TaxPlace place;
  } taxes[] = {{"City", doc.setup.city_tax_rate, t.shown_city_tax, TaxPlace::city},
               {"State", doc.setup.state_tax_rate, t.shown_state_tax, TaxPlace::state},
               {doc.setup.third_tax_name, doc.setup.third_tax_rate, t.shown_third_tax,
                TaxPlace::third}};
  for (const auto& tax : taxes)
    if (tax.amount > 0)
      d.taxes.push_back(
          {tax.name, rate_text(tax.rate), money(tax.amount), tax.place, money(t.taxable_net)});
  d.shipping = money_if_shown(s.shipping_charge);
  d.taxable_sales = money(t.taxable_subtotal);
  d.non_taxable_sales = money(t.non_taxable_subtotal);
  d.subtotal = money(t.subtotal);
  d.net_price = money(t.net_price);
  d.total = money(t.shown_total);
  return d;
}

EntryId journal_entry_of_sheet(Program& p) {
  if (document_loaded(p.state))
    return p.journal->entry_for_loaded(p.state.serial_number, journal_now(p));
  // Nothing goes to paper under a number the shared counter did not give.
  if (p.journal->owns_counter() && !p.state.number_taken) {
    p.state.serial_number = p.journal->take_next_number();
    p.state.number_taken = true;
  }
  // A number whose end was written but whose successor INVN could not take
  // is still the sheet's: its runs are its own, not a second issue of it.
  if (!p.journal->owns_counter()) {
    const std::optional<JournalEntry> last = p.journal->last_in_sequence();
    if (last && last->status != EntryStatus::skipped && last->number == p.state.serial_number &&
        !last->ended.empty())
      return last->id;
  }
  return p.journal->open_number(p.state.serial_number, journal_now(p));
}

void copy_completed(Program& p, RunTally& tally, double copy) {
  tally.copies_completed = copy;
  // A spooler's job or a PDF is on paper only once the run has ended well:
  // a killed program's run then keeps no copy.
  if (p.journal && !p.printer.hands_on_whole_runs()) p.journal_printer.copy_completed(copy);
}

namespace {

// What a run that did not end well put on paper: all it sent, unless its
// destination drops a run cut short (a spooler's job, a PDF).
void keep_what_reached_paper(Program& p, RunTally& tally) {
  if (p.printer.hands_on_whole_runs()) tally = {};
}

// A copy of the running number went to paper (not of a loaded document's).
void note_printed(Program& p, const RunTally& tally) {
  if (tally.copies_completed > 0 && !document_loaded(p.state))
    p.state.running_number_printed = true;
}

RunEnd run_unrecorded(Program& p, const PrintRunTitle& title, RunTally& tally,
                      const std::function<RunEnd(RunTally&)>& body) {
  RunEnd end = RunEnd::complete;
  try {
    in_print_run(p.printer_channel, title, [&] {
      end = body(tally);
      return end;
    });
  } catch (...) {
    keep_what_reached_paper(p, tally);
    note_printed(p, tally);
    throw;
  }
  if (end == RunEnd::stopped) keep_what_reached_paper(p, tally);
  note_printed(p, tally);
  return end;
}

}  // namespace

void recorded_print_run(Program& p, const PrintedDocument& doc, double copies_asked,
                        bool labels_only, const PrintRunTitle& title,
                        const std::function<RunEnd(RunTally&)>& body) {
  RunTally tally;
  if (!p.journal) {
    run_unrecorded(p, title, tally, body);
    return;
  }
  Journal& journal = *p.journal;
  const EntryId entry = journal_entry_of_sheet(p);
  const RunId run = journal.begin_run(
      entry, journal_document(doc),
      {journal_now(p), copies_asked, labels_only, p.printer_destination});
  p.journal_printer.record_into(journal, run);
  auto end_as = [&](RunOutcome outcome, int error) {
    journal.end_run(run, p.journal_printer.finish(),
                    {journal_now(p), tally.copies_completed, tally.labels, outcome, error});
  };
  RunEnd end = RunEnd::complete;
  try {
    end = run_unrecorded(p, title, tally, body);
  } catch (const RunError& e) {
    // A journal that failed has stopped recording: its run stays open and
    // the next start closes it. A printer that failed ends the run here,
    // and its error is the one the operator is shown.
    if (p.journal_printer.recording()) {
      try {
        end_as(RunOutcome::failed, e.number);
      } catch (const RunError&) {
      }
    }
    throw;
  } catch (...) {
    p.journal_printer.finish();
    throw;
  }
  end_as(end == RunEnd::stopped ? RunOutcome::stopped : RunOutcome::complete, 0);
  // A Cash Sale is paid as it is issued.
  if (tally.copies_completed >= 1 && is_cash_sale(doc.sheet.customer_name))
    settle_cash_sale(journal, entry, doc.serial_number, iso_date(doc.date), journal_now(p));
}

}  // namespace korvane
