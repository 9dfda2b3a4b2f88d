/*
 * Checks the counting of objects that outlive their use, and the lines that report it. A registry
 * tracks members without owning them, a polling rule decides how long to wait for releases, and a
 * final test tells which count the process holds at.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/devtools/LeakCount.hpp"

namespace quova {
namespace {

TEST(LeakCount, ARegistryCountsOnlyTheMembersStillAlive) {
  LeakCount::WeakRegistry<int> registry;
  auto a = std::make_shared<int>(1);
  auto b = std::make_shared<int>(2);
  registry.add(a);
  registry.add(b);
  EXPECT_EQ(registry.alive(), 2u);
  b.reset();  // a closed document released
  EXPECT_EQ(registry.alive(), 1u);
  // living() hands out owning pointers, so the caller must drop them before counting again.
  auto held = registry.living();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(*held.front(), 1);
  a.reset();
  EXPECT_EQ(registry.alive(), 1u) << "the registry's answer keeps its member alive";
  held.clear();
  EXPECT_EQ(registry.alive(), 0u);
}

TEST(LeakCount, Lines) {
  EXPECT_EQ(LeakCount::report(std::nullopt, {0, 0, 0}, 0), "[leak] docs alive 0 windows 0 webviews 0 open 0");
  // A label adds its text and a colon; the three counts are documents, windows and web views, with
  // the open documents passed separately.
  EXPECT_EQ(LeakCount::report(std::string("after 10 files"), {2, 1, 2}, 1),
            "[leak] after 10 files: docs alive 2 windows 1 webviews 2 open 1");
  // The address is padded to 16 hex digits.
  EXPECT_EQ(LeakCount::liveDocLine(reinterpret_cast<const void*>(0xabc0), 4242),
            "[leak] live Doc 0x000000000000abc0 pid 4242");
}

TEST(LeakCount, SettlesWhenNoMoreAreAliveThanOpenOrAfterThreeSeconds) {
  struct Case {
    std::size_t alive, open;
    double elapsed;
    bool again;
  };
  const Case cases[] = {
      {2, 1, 0.0, true},  {2, 1, 2.9, true}, {2, 1, 3.0, false},  // the wait gives up and writes the higher count
      {1, 1, 0.0, false}, {0, 1, 0.1, false},                     // released: the wait ends early
  };
  for (const auto& c : cases)
    EXPECT_EQ(LeakCount::pollAgain(c.alive, c.open, c.elapsed), c.again) << c.alive << "/" << c.open << " " << c.elapsed;
}

TEST(LeakCount, OnlyTheFinalCountHolds) {
  EXPECT_TRUE(LeakCount::holds(std::nullopt, true));
  // A labelled count is an interim one and does not hold, even with the switch on.
  EXPECT_FALSE(LeakCount::holds(std::string("after 10 files"), true));
  EXPECT_FALSE(LeakCount::holds(std::nullopt, false));
}

}  // namespace
}  // namespace quova
