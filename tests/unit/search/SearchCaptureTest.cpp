/*
 * Checks how the environment variables of a screenshot run become a search: which hit is shown,
 * the text options, the set scope and the visual search. Each test hands SearchCapture::read a
 * lookup over a plain map, so the process environment is not touched, and compares the parsed
 * fields.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/search/SearchCapture.hpp"

namespace quova {
namespace {

// The map is moved into the returned lambda, so the lookup owns its variables. A missing name
// gives nullopt, which is not the same as a variable set to an empty string.
ModelDeltas::Environment captureEnv(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(std::string(name));
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(SearchCapture, TheHitIsClampedToTheHitsAndReadsTwoWhenUnreadable) {
  struct Case {
    std::optional<std::string> hit;
    std::size_t count;
    std::optional<std::size_t> want;
  };
  // The variable counts from 1 and hitIndex from 0: "3" of 3 gives 2, "9" is held to the last hit,
  // and "0" and "-4" to the first. Unreadable text such as "2x" counts as 2, so index 1, or 0 when
  // there is one hit.
  const Case cases[] = {
      {std::nullopt, 3, 1}, {"1", 3, 0},    {"0", 3, 0},  {"-4", 3, 0},           {"3", 3, 2},
      {"9", 3, 2},          {"abc", 3, 1},  {"2x", 3, 1}, {"abc", 1, 0},          {"+3", 5, 2},
      {"2", 0, std::nullopt},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> vars;
    if (c.hit) vars["QUOVA_SCREENSHOT_SEARCH_HIT"] = *c.hit;
    EXPECT_EQ(SearchCapture::read(captureEnv(vars), false).hitIndex(c.count), c.want)
        << c.hit.value_or("(unset)") << " of " << c.count;
  }
}

TEST(SearchCapture, OptionsOnlyFromAnObjectAndTheSetOnlyInASet) {
  auto got = SearchCapture::read(captureEnv({{"QUOVA_SCREENSHOT_SEARCH_OPTIONS", R"({"matchCase":true,"markups":false})"},
                                             {"QUOVA_SCREENSHOT_SEARCH_SCOPE", "set"}}),
                                 true);
  ASSERT_TRUE(got.options);
  EXPECT_TRUE(got.options->matchCase);
  EXPECT_FALSE(got.options->markups);
  EXPECT_FALSE(got.options->regex);
  EXPECT_TRUE(got.wholeSet);

  // JSON that is no object, such as [true] or 7, is refused like text that does not parse.
  for (const char* unreadable : {"[true]", "matchCase", "", "7"})
    EXPECT_FALSE(SearchCapture::read(captureEnv({{"QUOVA_SCREENSHOT_SEARCH_OPTIONS", unreadable}}), false).options)
        << unreadable;
  EXPECT_FALSE(SearchCapture::read(captureEnv({{"QUOVA_SCREENSHOT_SEARCH_SCOPE", "set"}}), false).wholeSet)
      << "no set open: this file";
  // The value is compared with its case, even with a set open.
  EXPECT_FALSE(SearchCapture::read(captureEnv({{"QUOVA_SCREENSHOT_SEARCH_SCOPE", "Set"}}), true).wholeSet);
}

TEST(SearchCapture, AVisualSearchOnlyFromAnObjectWithItsBoxAndSheetWhenTheyAreThere) {
  struct Case {
    const char* text;
    bool visual;
    std::vector<double> rect;
    long long page;
    double threshold;
    bool allSheets;
  };
  // In the third row one string drops the whole box, 1.5 is no sheet and gives 0, and the
  // threshold 2 is lowered to 0.95.
  const Case cases[] = {
      {R"({"rect":[180,280,220,320],"page":1,"threshold":0.9,"scope":"document"})", true, {180, 280, 220, 320}, 1, 0.9, true},
      {R"({"page":1})", true, {}, 1, 0.8, false},
      {R"({"rect":[1,"2",3,4],"page":1.5,"threshold":2})", true, {}, 0, 0.95, false},
      {"[1,2]", false, {}, 0, 0.8, false},
      {"not json", false, {}, 0, 0.8, false},
  };
  for (const auto& c : cases) {
    auto got = SearchCapture::read(captureEnv({{"QUOVA_SCREENSHOT_VISUAL", c.text}}), false).visual;
    ASSERT_EQ(got.has_value(), c.visual) << c.text;
    if (!got) continue;
    EXPECT_EQ(got->rect, c.rect) << c.text;
    EXPECT_EQ(got->page, c.page) << c.text;
    EXPECT_DOUBLE_EQ(got->options.threshold, c.threshold) << c.text;
    EXPECT_EQ(got->options.allSheets, c.allSheets) << c.text;
  }
}

}  // namespace
}  // namespace quova
