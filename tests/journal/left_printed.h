#pragma once
// A number a stopped program left on its sheet after printing it, as the
// next start leaves it: ended as interrupted, issued with what it printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal/journal.h"

namespace korvane::testing {

inline void expect_ended_as_printed(const std::vector<JournalEntry>& entries, double copies,
                                    const std::string& customer) {
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].status, EntryStatus::issued);
  EXPECT_EQ(entries[0].how_ended, NumberEnd::interrupted);
  EXPECT_EQ(entries[0].copies, copies);
  ASSERT_TRUE(entries[0].document);
  EXPECT_EQ(entries[0].document->customer_name, customer);
}

}  // namespace korvane::testing
