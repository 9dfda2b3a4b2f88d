/*
 * Checks that hooks run in the order of a fixed list of names, whatever the order of registration,
 * and that first() stops at the first hook that answers true.
 */
#include <gtest/gtest.h>

#include "core/shell/LaunchHookList.hpp"

namespace quova {
namespace {

constexpr std::string_view kHookListOrder[] = {"first", "second", "third"};

TEST(LaunchHookList, HooksRunInTheListsOrderWhateverOrderTheyRegisteredIn) {
  LaunchHookList<std::vector<std::string>&> hooks(kHookListOrder);
  // Each hook writes its name into the list it is passed, so the list shows who was asked and in
  // which order.
  auto hook = [](std::string name, bool takes) {
    return [name, takes](std::vector<std::string>& asked) {
      asked.push_back(name);
      return takes;
    };
  };
  EXPECT_TRUE(hooks.add("third", hook("third", true)));
  EXPECT_TRUE(hooks.add("first", hook("first", false)));
  // A name the list does not hold registers nothing.
  EXPECT_FALSE(hooks.add("fourth", hook("fourth", true)));
  EXPECT_EQ(hooks.registered(), (std::vector<std::string_view>{"first", "third"}));

  std::vector<std::string> asked;
  hooks.all(asked);
  EXPECT_EQ(asked, (std::vector<std::string>{"first", "third"}));

  asked.clear();
  EXPECT_TRUE(hooks.add("second", hook("second", true)));
  // "first" answers false and is passed over, "second" takes it, and "third" is not asked although
  // it would take it too.
  EXPECT_EQ(hooks.first(asked), "second");
  EXPECT_EQ(asked, (std::vector<std::string>{"first", "second"}));
}

TEST(LaunchHookList, NothingRegisteredTakesNothing) {
  LaunchHookList<> hooks(kHookListOrder);
  EXPECT_EQ(hooks.first(), std::nullopt);
  EXPECT_TRUE(hooks.registered().empty());
}

}  // namespace
}  // namespace quova
