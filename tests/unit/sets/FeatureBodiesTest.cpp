/*
 * Checks that the reason a cutout failed is turned into a sentence for display, with a capital
 * first letter and a full stop.
 */
#include "core/sets/FeatureBodies.hpp"

#include <gtest/gtest.h>

using namespace quova;

TEST(FeatureBodies, CutoutReasonIsCapitalisedWithAFullStop) {
  struct Case {
    std::optional<std::string> reason;
    const char* want;
  };
  // The É takes two bytes in UTF-8, so the first character is raised, not the first byte. A
  // missing reason reads like an empty one.
  for (const auto& c : std::vector<Case>{{"the shapes do not overlap", "The shapes do not overlap."},
                                         {"Already capital", "Already capital."},
                                         {"\u00E9cart trop petit", "\u00C9cart trop petit."},
                                         {"2 shapes needed", "2 shapes needed."},
                                         {"", "."},
                                         {std::nullopt, "."}})
    EXPECT_EQ(FeatureBodies::cutoutDetail(c.reason), c.want);
}
