/*
 * Turns the journal's enum values into words and words back into values. Each enum has one
 * constant table, and both directions search that same table from the top, so a word and its value
 * cannot drift apart. The public functions only pick the table, except the filter's selection,
 * which is mapped by a switch. Nothing here keeps state, so calls may come in any order.
 */
#include "journal/journal_names.h"

#include <array>
#include <utility>

namespace korvane {

namespace {

// N is written out at each table, so a new row needs the count raised too, or the table does not
// compile.
template <typename E, std::size_t N>
using NameTable = std::array<std::pair<E, std::string_view>, N>;

constexpr NameTable<EntryStatus, 5> statuses{{
    {EntryStatus::open, "open"},
    {EntryStatus::issued, "issued"},
    {EntryStatus::voided, "void"},
    {EntryStatus::skipped, "skipped"},
    {EntryStatus::spoilt, "spoilt"},
}};

constexpr NameTable<TaxPlace, 3> places{{
    {TaxPlace::city, "city"},
    {TaxPlace::state, "state"},
    {TaxPlace::third, "third"},
}};

constexpr NameTable<NumberEnd, 7> ends{{
    {NumberEnd::none, ""},
    {NumberEnd::quit, "quit"},
    {NumberEnd::cleared, "cleared"},
    {NumberEnd::cleared_keep_customer, "cleared-keep-customer"},
    {NumberEnd::reset, "reset"},
    {NumberEnd::restored, "restored"},
    {NumberEnd::interrupted, "interrupted"},
}};

constexpr NameTable<RunOutcome, 5> outcomes{{
    {RunOutcome::open, "open"},
    {RunOutcome::complete, "complete"},
    {RunOutcome::stopped, "stopped"},
    {RunOutcome::failed, "failed"},
    {RunOutcome::interrupted, "interrupted"},
}};

constexpr NameTable<PaymentKind, 4> payment_kinds{{
    {PaymentKind::payment, "payment"},
    {PaymentKind::credit, "credit"},
    {PaymentKind::reversal, "reversal"},
    {PaymentKind::cash_sale, "cash-sale"},
}};

// The view points at a string literal and stays valid for the whole run. A value without a row
// gives "?", which no table holds, so it does not read back.
template <typename E, std::size_t N>
std::string_view name_of(const NameTable<E, N>& table, E value) {
  for (const auto& [v, name] : table)
    if (v == value) return name;
  return "?";
}

// The match is exact, case included: "void" gives EntryStatus::voided, "Void" gives nothing.
template <typename E, std::size_t N>
std::optional<E> value_of(const NameTable<E, N>& table, std::string_view name) {
  for (const auto& [v, n] : table)
    if (n == name) return v;
  return std::nullopt;
}

}  // namespace

std::string_view status_name(EntryStatus status) { return name_of(statuses, status); }
std::optional<EntryStatus> status_from_name(std::string_view name) {
  return value_of(statuses, name);
}
// The filter's reset selects entries stored as "skipped"; status_from_name("reset") would find
// nothing.
std::optional<EntryStatus> selected_status(JournalFilter::Status selection) {
  switch (selection) {
    case JournalFilter::Status::issued:
      return EntryStatus::issued;
    case JournalFilter::Status::voided:
      return EntryStatus::voided;
    case JournalFilter::Status::spoilt:
      return EntryStatus::spoilt;
    case JournalFilter::Status::reset:
      return EntryStatus::skipped;
    case JournalFilter::Status::all:
      break;
  }
  return std::nullopt;
}

std::string_view end_name(NumberEnd how) { return name_of(ends, how); }
std::optional<NumberEnd> end_from_name(std::string_view name) { return value_of(ends, name); }
std::string_view place_name(TaxPlace place) { return name_of(places, place); }
std::optional<TaxPlace> place_from_name(std::string_view name) { return value_of(places, name); }
std::string_view outcome_name(RunOutcome outcome) { return name_of(outcomes, outcome); }
// Some words stand in two tables: "interrupted" gives a RunOutcome here and a NumberEnd from
// end_from_name.
std::optional<RunOutcome> outcome_from_name(std::string_view name) {
  return value_of(outcomes, name);
}

std::string_view payment_kind_name(PaymentKind kind) { return name_of(payment_kinds, kind); }
std::optional<PaymentKind> payment_kind_from_name(std::string_view name) {
  return value_of(payment_kinds, name);
}

}  // namespace korvane
