/*
 * Checks the options of a visual search in both directions: the JSON they are written as, and the
 * values taken from JSON that may be incomplete or wrong.
 */
#include <gtest/gtest.h>

#include "core/search/SearchOptions.hpp"

namespace quova {
namespace {

TEST(VisualOptions, TheDefaultsAndTheirEngineForm) {
  const VisualOptions defaults;
  EXPECT_EQ(defaults.json(), (Json{{"threshold", 0.8}, {"rotations", false}, {"sizes", false}, {"scope", "sheet"}}));
  VisualOptions all;
  all.allSheets = true;
  all.rotations = true;
  // allSheets has no member of its own in the JSON: it is written as the scope "document", and
  // reading must turn that back into the flag.
  EXPECT_EQ(all.json(), (Json{{"threshold", 0.8}, {"rotations", true}, {"sizes", false}, {"scope", "document"}}));
  EXPECT_EQ(VisualOptions::fromJson(all.json()), all);
}

TEST(VisualOptions, ReadingClampsTheThresholdAndTakesOnlyBooleansAndTheDocumentScope) {
  struct Case {
    const char* json;
    double threshold;
    bool rotations, sizes, allSheets;
  };
  // Numbers are clamped to 0.6 to 0.95, so 0.3 becomes 0.6 and the integer 1 becomes 0.95. A
  // threshold of another type falls back to 0.8. The scope is matched with its letter case, and an
  // array reads like an empty object.
  const Case cases[] = {
      {R"({})", 0.8, false, false, false},
      {R"({"threshold":0.3})", 0.6, false, false, false},
      {R"({"threshold":1.2})", 0.95, false, false, false},
      {R"({"threshold":0.75})", 0.75, false, false, false},
      {R"({"threshold":"0.7"})", 0.8, false, false, false},
      {R"({"threshold":1})", 0.95, false, false, false},
      {R"({"rotations":true,"sizes":1,"scope":"document"})", 0.8, true, false, true},
      {R"({"scope":"sheet","sizes":true})", 0.8, false, true, false},
      {R"({"scope":"Document"})", 0.8, false, false, false},
      {R"([0.7])", 0.8, false, false, false},
  };
  for (const auto& c : cases) {
    // The parse result is dereferenced unchecked, so each row must hold valid JSON.
    const auto o = VisualOptions::fromJson(*json::parse(c.json));
    EXPECT_DOUBLE_EQ(o.threshold, c.threshold) << c.json;
    EXPECT_EQ(o.rotations, c.rotations) << c.json;
    EXPECT_EQ(o.sizes, c.sizes) << c.json;
    EXPECT_EQ(o.allSheets, c.allSheets) << c.json;
  }
}

}  // namespace
}  // namespace quova
