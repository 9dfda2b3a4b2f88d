// What a window keeps of the comparison the engine shows.
#include "core/compare/Comparison.hpp"

#include <gtest/gtest.h>

using namespace quova;

TEST(Comparison, KeepsTheWholeBodyUntilAMessageWithoutActive) {
  MessageRouter router;
  int changes = 0;
  Comparison comparison(router, [&] { ++changes; });
  EXPECT_EQ(comparison.state(), nullptr);

  Json body = {{"type", "compare"}, {"active", true}, {"pageIndex", 1}, {"against", "Issue 2"}};
  router.route("compare", body);
  ASSERT_NE(comparison.state(), nullptr);
  EXPECT_EQ(*comparison.state(), body);
  // Active must be the boolean true: the string "yes" ends the comparison just as a missing key
  // does.
  for (const Json& off : {Json{{"type", "compare"}, {"active", "yes"}}, Json{{"type", "compare"}}}) {
    // Restores a state first, so each off message has something to clear.
    router.route("compare", body);
    router.route("compare", off);
    EXPECT_EQ(comparison.state(), nullptr) << off;
  }
  // One change for the first body, then two in each of two rounds: 1 + 2 * 2 = 5.
  EXPECT_EQ(changes, 5);
}
