#pragma once
// The words the journal stores and shows for its states, one table each, so
// every database and every view spells them alike.
#include <optional>
#include <string_view>

#include "journal/journal.h"

namespace korvane {

// "open", "issued", "void", "skipped", "spoilt"
std::string_view status_name(EntryStatus status);
std::optional<EntryStatus> status_from_name(std::string_view name);
// The one status `--status` selects; none for all.
std::optional<EntryStatus> selected_status(JournalFilter::Status selection);

std::string_view end_name(NumberEnd how);  // "", "quit", "cleared", ...
std::optional<NumberEnd> end_from_name(std::string_view name);

std::string_view place_name(TaxPlace place);  // "city", "state", "third"
std::optional<TaxPlace> place_from_name(std::string_view name);

std::string_view outcome_name(RunOutcome outcome);  // "open", "complete", ...
std::optional<RunOutcome> outcome_from_name(std::string_view name);

std::string_view payment_kind_name(PaymentKind kind);  // "payment", "credit", ...
std::optional<PaymentKind> payment_kind_from_name(std::string_view name);

}  // namespace korvane
