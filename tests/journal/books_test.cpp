// The books' rules: the keys a name is found by, where typed text matches,
// the order of the matches, what a document puts in the books.
#include "journal/books.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

TEST(BookKeys, EveryWordStartsAKeyToTheEndAndShortKeysOfItsFirstLetters) {
  EXPECT_EQ(book_keys("Harbor  marine"),
            (std::vector<std::string>{"H", "HA", "HAR", "HARB", "HARBO", "HARBOR", "HARBOR M",
                                      "HARBOR MARINE", "M", "MA", "MAR", "MARI", "MARIN",
                                      "MARINE"}));
  // No key ends in a blank; a key met twice is kept once.
  EXPECT_EQ(book_keys("Ax ax"), (std::vector<std::string>{"A", "AX", "AX A", "AX AX"}));
  EXPECT_TRUE(book_keys("   ").empty());
}

TEST(BookMatch, TypedTextMatchesTheStartOfTheNameOrOfAWordInAnyCaseAndSpacing) {
  const struct {
    const char* name;
    const char* typed;
    std::optional<std::size_t> rest_at;
  } cases[] = {
      {"Harbor Marine Repair", "ha", 2},
      {"Harbor Marine Repair", "HARBOR ", 7},
      {"Harbor Marine Repair", "harbor  ma", 9},
      {"Harbor Marine Repair", "mar", 10},
      {"Harbor Marine Repair", "arbor", std::nullopt},
      {"Harbor Marine Repair", "repair x", std::nullopt},
      {"Toner cartridge, black, high yield", "black, h", 25},
      {"M\x81ller & Co", "m\x9a", 2},
      {"Harbor", "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.typed);
    EXPECT_EQ(book_match_at(c.name, c.typed), c.rest_at);
  }
}

TEST(BookRank, MoreUsesComeFirstThenTheLaterUse) {
  EXPECT_GT(book_rank(2, "2026-01-01T00:00:00"), book_rank(1, "2026-12-31T23:59:59"));
  EXPECT_GT(book_rank(1, "2026-12-31T10:00:01"), book_rank(1, "2026-12-31T10:00:00"));
  EXPECT_GT(book_rank(1, "2026-12-31T00:00:00"), book_rank(1, "2026-12-30"));
  // Beyond what the number holds, the uses stop counting rather than wrap.
  EXPECT_GT(book_rank(1000000, "2026-01-01T00:00:00"), book_rank(5, "2026-01-01T00:00:00"));
}

TEST(BookMerge, UsesAddUpAndTheLaterLinesWin) {
  BookEntry old_one{BookKind::customer, "Harbor", "1 Old Road", "Astoria", {}, false, 3,
                    "2026-11-01T10:00:00"};
  BookEntry new_one{BookKind::customer, "HARBOR", "88 Dock Street", "Astoria", {}, false, 1,
                    "2026-12-01T10:00:00"};
  const BookEntry later = book_merge(old_one, new_one);
  EXPECT_EQ(later.address, "88 Dock Street");
  EXPECT_EQ(later.name, "HARBOR");
  EXPECT_EQ(later.uses, 4);
  // An import of an older use adds its count and leaves the lines.
  const BookEntry earlier = book_merge(new_one, old_one);
  EXPECT_EQ(earlier.address, "88 Dock Street");
  EXPECT_EQ(earlier.uses, 4);
}

TEST(BookRows, ADocumentGivesItsCustomerAndEachDescribedItemOnce) {
  JournalDocument d;
  d.customer_name = "Harbor Marine Repair";
  d.customer_address = "88 Dock Street";
  d.items = {{"1", true, "Toner", {8995, "89.95"}, false, {8995, "89.95"}},
             {"", false, "  ", {}, false, {}},
             {"2", true, "TONER", {9500, "95.00"}, true, {19000, "190.00"}}};
  const std::vector<BookRow> rows = book_rows_of(d, "2027-01-03T10:00:00");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].identity, "HARBOR MARINE REPAIR");
  EXPECT_EQ(rows[0].entry.uses, 1);
  EXPECT_EQ(rows[1].entry.kind, BookKind::item);
  EXPECT_EQ(rows[1].entry.price.cents, 9500);  // the later line's price and mark
  EXPECT_TRUE(rows[1].entry.non_taxable);

  for (const char* none : {"Cash Sale", "CASH  SALE", ""}) {
    d.customer_name = none;
    const std::vector<BookRow> items_only = book_rows_of(d, "2027-01-03T10:00:00");
    ASSERT_EQ(items_only.size(), 1u) << none;
    EXPECT_EQ(items_only[0].entry.kind, BookKind::item);
  }
}

}  // namespace
}  // namespace korvane
