/*
 * Checks against literal texts how script excerpts, error messages, arguments and numbers are
 * written for or read from the script engine. The tests share no state and call the functions
 * directly, so the expected strings are the exact form a caller gets.
 */
#include <gtest/gtest.h>

#include "core/document/EngineText.hpp"

using namespace quova;

TEST(EngineText, FirstCharactersCountsCharactersNotBytes) {
  EXPECT_EQ(engine::firstCharacters("window.quova.goTo(3)", 80), "window.quova.goTo(3)");
  const std::string longScript(100, 'x');
  EXPECT_EQ(engine::firstCharacters(longScript, 80), std::string(80, 'x'));
  // In UTF-8 ß takes two bytes and the dash three, so these nine characters are twelve bytes; a
  // cut at nine bytes would lose the dash.
  EXPECT_EQ(engine::firstCharacters("Grundriß—Süd", 9), "Grundriß—");
}

TEST(EngineText, ErrorMessageDropsTheLocationPrefix) {
  EXPECT_EQ(engine::errorMessage("quova-res://app/viewer.html:12:34: Error: No document is open."),
            "Error: No document is open.");
  EXPECT_EQ(engine::errorMessage(":1:5: TypeError: x is undefined"), "TypeError: x is undefined");
  EXPECT_EQ(engine::errorMessage("No document is open."), "No document is open.");
  // No colon stands before the 1 here, unlike the two locations above, so the text stays whole.
  EXPECT_EQ(engine::errorMessage("Ratio 1:2: scale"), "Ratio 1:2: scale");
}

TEST(EngineText, SingleValuesTravelAsOneElementArrays) {
  EXPECT_EQ(engine::single("A-101 “Plan”.pdf"), "[\"A-101 “Plan”.pdf\"][0]");
  EXPECT_EQ(engine::single("');alert(1);//"), "[\"');alert(1);//\"][0]");
  EXPECT_EQ(engine::single(42), "[42][0]");
}

TEST(EngineText, AsyncArgumentsTravelAsJsonText) {
  auto args = engine::asyncArguments({{"map", {{"0", "A-101"}}}, {"n", 3}, {"bad name", 1}, {"x);alert(1", 2}});
  // The two names that can't be script variables are left out of both texts and prefix, because
  // the prefix writes names unquoted.
  EXPECT_EQ(args.texts, (Json{{"map", "{\"0\":\"A-101\"}"}, {"n", "3"}}));
  EXPECT_EQ(args.prefix, "map = JSON.parse(map); n = JSON.parse(n); ");
  EXPECT_EQ(engine::asyncArguments(Json::array()).prefix, "");
}

TEST(EngineText, DecimalNumbers) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{2, "2.0"}, {4.5, "4.5"}, {0.1, "0.1"}, {-3, "-3.0"}, {1e21, "1e+21"}, {12.25, "12.25"}};
  for (const auto& c : cases) EXPECT_EQ(engine::decimal(c.value), c.text) << c.value;
}
