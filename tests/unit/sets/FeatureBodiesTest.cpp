#include "core/sets/FeatureBodies.hpp"

#include <gtest/gtest.h>

using namespace quova;

TEST(FeatureBodies, ViewportAndCalibrateNeedTheirListsAndFallBackToTheCurrentSheet) {
  auto v = FeatureBodies::viewport({{"rect", {1, 2.5, 3, 4}}}, 6);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->pageIndex, 6);
  EXPECT_EQ(v->rect, (std::vector<double>{1, 2.5, 3, 4}));
  EXPECT_EQ(FeatureBodies::viewport({{"rect", {1, 2}}, {"pageIndex", 2}}, 6)->pageIndex, 2);
  for (const Json& bad : {Json{{"pageIndex", 1}}, Json{{"rect", {1, "2"}}}, Json{{"rect", "1 2 3 4"}}})
    EXPECT_FALSE(FeatureBodies::viewport(bad, 0)) << bad.dump();

  auto c = FeatureBodies::calibrate({{"points", {{1, 2}, {3, 4}}}, {"pageIndex", 4}}, 0);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->pageIndex, 4);
  EXPECT_EQ(c->points, (std::vector<std::vector<double>>{{1, 2}, {3, 4}}));
  for (const Json& bad : {Json{{"points", {1, 2}}}, Json{{"points", {{1, 2}, {3, "x"}}}}, Json::object()})
    EXPECT_FALSE(FeatureBodies::calibrate(bad, 0)) << bad.dump();
}

TEST(FeatureBodies, ContextDefaults) {
  auto c = FeatureBodies::context({{"x", 12.5}, {"y", 3}, {"ids", {"a", "b"}}, {"text", "SEE A-201"}});
  EXPECT_EQ(c.x, 12.5);
  EXPECT_EQ(c.y, 3);
  EXPECT_EQ(c.ids, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(c.text, "SEE A-201");
  auto d = FeatureBodies::context({{"x", "12"}, {"ids", {"a", 2}}, {"text", 5}});
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
  EXPECT_TRUE(d.ids.empty());
  EXPECT_EQ(d.text, "");
}

TEST(FeatureBodies, CutoutReasonIsCapitalisedWithAFullStop) {
  struct Case {
    std::optional<std::string> reason;
    const char* want;
  };
  for (const auto& c : std::vector<Case>{{"the shapes do not overlap", "The shapes do not overlap."},
                                         {"Already capital", "Already capital."},
                                         {"\u00E9cart trop petit", "\u00C9cart trop petit."},
                                         {"2 shapes needed", "2 shapes needed."},
                                         {"", "."},
                                         {std::nullopt, "."}})
    EXPECT_EQ(FeatureBodies::cutoutDetail(c.reason), c.want);
}
