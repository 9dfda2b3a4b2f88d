/*
 * Checks the text helpers for searching, sorting, trimming and times. Folding and lowering bring
 * different spellings to one form, and the compare function and the sort key must agree on one
 * order. The time tests parse internet times to milliseconds since 1970 and format such a value
 * for a locale and zone.
 */
#include <gtest/gtest.h>

#include "core/foundation/UnicodeText.hpp"

namespace quova {
namespace {

// The accented letter gives the same result whether it is one character or a letter with a
// combining mark. Folding can change the length: the sharp s becomes two letters, so positions in
// the folded text needn't match the original.
TEST(UnicodeText, FoldingRemovesCaseAccentsAndWidth) {
  EXPECT_EQ(unicode::folded("\u00C9lan"), "elan");
  EXPECT_EQ(unicode::folded("E\u0301LAN"), "elan");
  EXPECT_EQ(unicode::folded("\uFF25\uFF2C\uFF21\uFF2E"), "elan");  // full-width letters
  EXPECT_EQ(unicode::folded("Stra\u00DFe"), "strasse");
  EXPECT_EQ(unicode::folded("Room 9"), "room 9");
}

TEST(UnicodeText, LoweringGivesOneFormForCanonicallyEquivalentText) {
  EXPECT_EQ(unicode::loweredCanonical("CAF\u00C9"), unicode::loweredCanonical("Cafe\u0301"));
  // The explicit length keeps the zero byte and the B after it; without it the string would end
  // after the A.
  EXPECT_EQ(unicode::loweredCanonical(std::string("A\0B", 3)), std::string("a\0b", 3));
}

// As plain text "Room 10" would come before "Room 9"; here 9 is less than 10. Texts that differ
// only in case compare as equal.
TEST(UnicodeText, StandardOrderComparesNumbersByValueAndIgnoresCase) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Room 9", "Room 10", -1}, {"item 2", "Item 10", -1}, {"alice", "Bob", -1},
      {"Bob", "bob", 0},         {"A-10", "A-2", 1},
  };
  for (const auto& c : cases) {
    int r = unicode::standardCompare(c.a, c.b);
    // Only the sign of a comparison counts, so both results are reduced to -1, 0 or 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    int k = unicode::standardSortKey(c.a).compare(unicode::standardSortKey(c.b));
    EXPECT_EQ((k > 0) - (k < 0), c.sign) << "sort keys of " << c.a << " / " << c.b;
  }
}

TEST(UnicodeText, TrimmingKeepsLineBreaksUnlessAsked) {
  EXPECT_EQ(unicode::trimmed(" \t\u00A0x y\u3000", false), "x y");
  // The line breaks stay and also shield the spaces inside them, so nothing is removed.
  EXPECT_EQ(unicode::trimmed("\n x \n", false), "\n x \n");
  EXPECT_EQ(unicode::trimmed("\n x \u2028", true), "x");
  EXPECT_EQ(unicode::trimmed(" \t ", false), "");
}

TEST(UnicodeText, InternetTimesWithAndWithoutFractions) {
  auto plain = unicode::parseInternetTime("2024-03-05T15:07:00Z");
  ASSERT_TRUE(plain);
  EXPECT_DOUBLE_EQ(*plain, 1709651220000.0);
  // 16:07 at +01:00 is 15:07 UTC, the same minute as above, and the fraction adds 250
  // milliseconds.
  EXPECT_DOUBLE_EQ(*unicode::parseInternetTime("2024-03-05T16:07:00.250+01:00"), 1709651220250.0);
  // The T, the seconds and a zone are required, a point needs digits after it, and February 30 is
  // refused instead of rolling over into March.
  for (const char* bad : {"", "2024-03-05", "2024-03-05 15:07:00Z", "2024-02-30T10:00:00Z", "2024-03-05T15:07:00",
                          "2024-03-05T15:07:00.Z", "2024-03-05T15:07:00Zjunk", "yesterday"})
    EXPECT_FALSE(unicode::parseInternetTime(bad)) << bad;
}

TEST(UnicodeText, DateTextsFollowTheLocaleAndZone) {
  const double t = *unicode::parseInternetTime("2024-03-05T15:07:00Z");
  EXPECT_EQ(unicode::dateText(t, unicode::DateStyle::shortDate, "en_US", "UTC"), "3/5/24, 3:07\u202FPM");
  EXPECT_EQ(unicode::dateText(t, unicode::DateStyle::mediumDate, "en_US", "UTC"), "Mar 5, 2024, 3:07\u202FPM");
  // Berlin is one hour ahead of UTC on this date, so 15:07 becomes 16:07.
  EXPECT_EQ(unicode::dateText(t, unicode::DateStyle::shortDate, "de_DE", "Europe/Berlin"), "05.03.24, 16:07");
}

}  // namespace
}  // namespace quova
