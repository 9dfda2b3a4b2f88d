/*
 * Checks two helpers behind the screenshot switches: one splits a comma-separated value into
 * items, the other finds the id of the first markup with a given subject.
 */
#include <gtest/gtest.h>

#include "core/shell/ScreenshotSwitches.hpp"

namespace quova {
namespace {

TEST(ScreenshotSwitches, AListIsSplitAtCommasTrimmedAndWithoutEmptyItems) {
  struct Case {
    const char* value;
    std::vector<std::string> items;
  };
  // " , Door,," shows both rules at once: blank pieces vanish and Door loses its space. A space
  // inside an item, as in Fire Door, is kept.
  const Case cases[] = {
      {"Door", {"Door"}},
      {"Door, Wall ,Cloud", {"Door", "Wall", "Cloud"}},
      {" , Door,,", {"Door"}},
      {"", {}},
      {"Fire Door", {"Fire Door"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScreenshotSwitches::listOf(c.value), c.items) << c.value;
}

TEST(ScreenshotSwitches, TheFirstMarkupOfASubjectInMirrorOrderIsRevealed) {
  const std::vector<Json> markups{
      Json{{"id", "a"}, {"subject", "Wall"}},
      Json{{"id", "b"}, {"subject", "Door"}},
      Json{{"id", "c"}, {"subject", "Door"}},
      Json{{"subject", "Cloud"}},
  };
  // Both "b" and "c" are doors, so the earlier one in the list is returned.
  EXPECT_EQ(ScreenshotSwitches::firstWithSubject(markups, "Door"), "b");
  EXPECT_EQ(ScreenshotSwitches::firstWithSubject(markups, "door"), std::nullopt) << "subjects compare exactly";
  EXPECT_EQ(ScreenshotSwitches::firstWithSubject(markups, "Cloud"), std::nullopt) << "a markup without an id";
  EXPECT_EQ(ScreenshotSwitches::firstWithSubject(markups, "Window"), std::nullopt);
}

}  // namespace
}  // namespace quova
