#include <gtest/gtest.h>

#include <map>

#include "core/search/SearchCapture.hpp"

namespace quova {
namespace {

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

  for (const char* unreadable : {"[true]", "matchCase", "", "7"})
    EXPECT_FALSE(SearchCapture::read(captureEnv({{"QUOVA_SCREENSHOT_SEARCH_OPTIONS", unreadable}}), false).options)
        << unreadable;
  EXPECT_FALSE(SearchCapture::read(captureEnv({{"QUOVA_SCREENSHOT_SEARCH_SCOPE", "set"}}), false).wholeSet)
      << "no set open: this file";
  EXPECT_FALSE(SearchCapture::read(captureEnv({{"QUOVA_SCREENSHOT_SEARCH_SCOPE", "Set"}}), true).wholeSet);
}

}  // namespace
}  // namespace quova
