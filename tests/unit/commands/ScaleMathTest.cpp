// Typed calibration distances and presets completed for the engine.
#include "core/commands/ScaleMath.hpp"

#include <gtest/gtest.h>

using namespace quova;
using ScaleMath::Distance;

TEST(ScaleMathTest, TypedDistances) {
  struct Case {
    const char* text;
    const char* unit;
    std::optional<Distance> expected;
  };
  // With a foot mark the result is in feet whatever the unit says: "10' 6 1/2" is 10 + 6.5 / 12 =
  // 10.5416… ft. A fraction over zero is ignored, so "10' 6 1/0" stays 10.5. An empty unit means
  // feet. Zero, negative, infinite and overflowing numbers give nothing, as does any text left
  // over, such as the "ft" in "10 ft".
  const Case cases[] = {
      {"10'-6", "in", Distance{10.5, "ft"}},
      {"10' 6 1/2", "ft", Distance{10.541666666666666, "ft"}},
      {"10' 6 1/2\"", "m", Distance{10.541666666666666, "ft"}},
      {"10'-6\"", "ft", Distance{10.5, "ft"}},
      {"10'", "mm", Distance{10, "ft"}},
      {"2.5'", "ft", Distance{2.5, "ft"}},
      {"10'6.5", "ft", Distance{10 + 6.5 / 12, "ft"}},
      {"10' 1/2\"", "ft", Distance{10 + 0.5 / 12, "ft"}},
      {"10' 6 1/0", "ft", Distance{10.5, "ft"}},
      {" \t25\t ", "mm", Distance{25, "mm"}},
      {"3.75", "cm", Distance{3.75, "cm"}},
      {"12", "", Distance{12, "ft"}},
      {"0'", "ft", std::nullopt},
      {"0' 0", "ft", std::nullopt},
      {"0", "m", std::nullopt},
      {"-3", "m", std::nullopt},
      {"ten feet", "ft", std::nullopt},
      {"", "ft", std::nullopt},
      {"10 ft", "ft", std::nullopt},
      {"inf", "m", std::nullopt},
      {"nan", "m", std::nullopt},
      {"1e999", "m", std::nullopt},
      {"10'-6'", "ft", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleMath::parseDistance(c.text, c.unit), c.expected) << c.text;
}

TEST(ScaleMathTest, NumbersAreWrittenInTheirShortestExactForm) {
  // A whole number keeps its ".0", and a long one gets just the digits needed to read back as the
  // same double.
  EXPECT_EQ(ScaleMath::numberText(25), "25.0");
  EXPECT_EQ(ScaleMath::numberText(10.5), "10.5");
  EXPECT_EQ(ScaleMath::numberText(*ScaleMath::feetAndInches("10' 6 1/2")), "10.541666666666666");
}

TEST(ScaleMathTest, PresetsGetTheirPrecisionAndDisplay) {
  struct Case {
    Json preset;
    int precision;
    const char* display;
  };
  // Architectural presets get precision 16, the others 2. The unit "ft" is shown as "ftin" and
  // other units as themselves. A missing unit, or one that is not a string, falls back to "m".
  const Case cases[] = {
      {{{"name", "1/4\" = 1'-0\""}, {"kind", "architectural"}, {"worldUnit", "ft"}}, 16, "ftin"},
      {{{"name", "1:100"}, {"kind", "metric"}, {"worldUnit", "m"}}, 2, "m"},
      {{{"name", "1\" = 20'"}, {"kind", "engineering"}, {"worldUnit", "ft"}}, 2, "ftin"},
      {{{"name", "1:1"}, {"worldUnit", "in"}}, 2, "in"},
      {{{"name", "plain"}}, 2, "m"},
      {{{"name", "odd"}, {"kind", 3}, {"worldUnit", 7}}, 2, "m"},
  };
  for (const auto& c : cases) {
    // The case is const, so the completed preset is a new value and the given one keeps its two
    // missing keys.
    Json out = ScaleMath::finishedPreset(c.preset);
    EXPECT_EQ(out["precision"], c.precision) << c.preset;
    EXPECT_EQ(out["display"], c.display) << c.preset;
    EXPECT_EQ(out["name"], c.preset["name"]);
  }
}
