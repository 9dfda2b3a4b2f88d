// The scale presets and measurement-label tables, and what a standard's scale items make of a scale.
#include <gtest/gtest.h>

#include "core/standards/MeasureFormat.hpp"

using namespace quova;

// The order matters because presets are addressed by index here. Architectural scales end at index
// 10, engineering ones begin at 11, and the list closes with a metric scale at 21.
TEST(ScalePresets, TwentyTwoInThreeFamiliesInTheirOrder) {
  const auto& all = ScalePresets::all();
  ASSERT_EQ(all.size(), 22u);
  // The page length is the drawn length as a decimal, so 1/16 inch is 0.0625, standing for one
  // foot in the world.
  EXPECT_EQ(all[0], Json::parse(R"({"name":"1/16\" = 1'-0\"","kind":"architectural","pageUnit":"in",
      "pageLength":0.0625,"worldUnit":"ft","worldLength":1,"precision":16,"display":"ftin"})"));
  EXPECT_EQ(all[11], Json::parse(R"({"name":"1\" = 10'","kind":"engineering","pageUnit":"in","pageLength":1,
      "worldUnit":"ft","worldLength":10,"precision":2,"display":"decimalFt"})"));
  EXPECT_EQ(all[21], Json::parse(R"({"name":"1:500","kind":"metric","pageUnit":"mm","pageLength":1,
      "worldUnit":"mm","worldLength":500,"precision":0,"display":"mm"})"));
  EXPECT_EQ(all[4]["name"], "1/4\" = 1'-0\"");
  EXPECT_EQ(all[9]["name"], "1 1/2\" = 1'-0\"");
  // The text is compared because JSON equality treats 3.0 and 3 as the same number, and only the
  // dump shows that the value is stored as a floating-point number. Its keys come out in
  // alphabetical order.
  EXPECT_EQ(all[10].dump(), R"({"display":"ftin","kind":"architectural","name":"3\" = 1'-0\"","pageLength":3.0,)"
                            R"("pageUnit":"in","precision":16,"worldLength":1,"worldUnit":"ft"})")
      << "architectural sheet lengths keep their fraction part";
  EXPECT_EQ(all[12]["name"], "1\" = 20'");
  EXPECT_EQ(all[18]["name"], "1:50");
}

// Displays are sorted into two lists by their imperial flag, with their order kept within each
// side.
TEST(MeasureFormat, DisplaysAndPrecisions) {
  std::vector<std::string_view> imperial, metric;
  for (const auto& d : MeasureFormat::displays()) (d.imperial ? imperial : metric).push_back(d.key);
  EXPECT_EQ(imperial, (std::vector<std::string_view>{"ftin", "decimalFt", "in"}));
  EXPECT_EQ(metric, (std::vector<std::string_view>{"mm", "cm", "m"}));
  EXPECT_EQ(MeasureFormat::displays()[0].title, "Feet and inches");
  // Fractions are the denominators offered for a label, so 16 means steps of 1/16, while decimals
  // are numbers of digits after the point.
  EXPECT_EQ(MeasureFormat::fractions(), (std::vector<int>{2, 4, 8, 16, 32, 64}));
  EXPECT_EQ(MeasureFormat::decimals(), (std::vector<int>{0, 1, 2, 3}));
}

// The world unit picks the side of the standard, and that side's display and precision replace the
// scale's own. Name and unit stay untouched, as does the whole scale when the side or the item is
// missing.
TEST(MeasureFormat, AScaleTakesTheLabelsOfItsSide) {
  const Json both = {{"measureFormats",
                      {{"imperial", {{"display", "ftin"}, {"precision", 16}}}, {"metric", {{"display", "mm"}, {"precision", 0}}}}}};
  const Json imperialOnly = {{"measureFormats", {{"imperial", {{"display", "decimalFt"}}}}}};
  const Json metricScale = {{"name", "1:50"}, {"worldUnit", "m"}, {"display", "m"}, {"precision", 2}};
  const Json noUnit = {{"name", "x"}, {"display", "in"}, {"precision", 3}};
  // In the row with a display but no precision, just the display is replaced and the scale keeps
  // its 3. The last row shows that the unit is compared with regard to case: "FT" is not taken for
  // feet and so falls to the metric side, whereas a missing unit counts as imperial.
  const struct {
    const char* what;
    Json scale;
    std::optional<Json> standard;
    Json expected;
  } cases[] = {
      {"metric side", metricScale, both, {{"name", "1:50"}, {"worldUnit", "m"}, {"display", "mm"}, {"precision", 0}}},
      {"no world unit is imperial", noUnit, both, {{"name", "x"}, {"display", "ftin"}, {"precision", 16}}},
      {"only an imperial side", metricScale, imperialOnly, metricScale},
      {"a display without precision", noUnit, imperialOnly, {{"name", "x"}, {"display", "decimalFt"}, {"precision", 3}}},
      {"no standard", metricScale, std::nullopt, metricScale},
      {"no item", metricScale, Json{{"scale", Json::object()}}, metricScale},
      {"world unit in upper case is metric", {{"worldUnit", "FT"}}, both, {{"worldUnit", "FT"}, {"display", "mm"}, {"precision", 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Standards::formatted(c.scale, c.standard), c.expected) << c.what;
}

// The item and the scale inside it share the key "scale", so two lookups are needed. The result is
// the inner object, without the item's locked flag.
TEST(MeasureFormat, TheDefaultScaleIsTheScaleItemsDictionary) {
  const Json scale = ScalePresets::all()[4];
  EXPECT_EQ(Standards::defaultScale(Json{{"scale", {{"scale", scale}, {"locked", false}}}}), scale);
  // A result is given just when the inner value is an object. A text inside the item, an item that
  // is itself a text, and no standard at all each give nothing.
  EXPECT_FALSE(Standards::defaultScale(Json{{"scale", {{"scale", "1/4"}}}}));
  EXPECT_FALSE(Standards::defaultScale(Json{{"scale", "x"}}));
  EXPECT_FALSE(Standards::defaultScale(std::nullopt));
}
