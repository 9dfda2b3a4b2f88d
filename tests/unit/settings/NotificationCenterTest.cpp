/*
 * Posts named notifications to registered callbacks and checks who is called, in which order and
 * on which thread. Delivery happens inside post(), so each test can look at its results right
 * after the call. An observation lasts as long as the handle returned by observe(), which is why
 * the tests keep the handles in variables.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/foundation/NotificationCenter.hpp"

namespace quova {
namespace {

TEST(NotificationCenter, DeliversToObserversOfTheNameInOrderBeforePostReturns) {
  NotificationCenter center;
  std::vector<std::string> calls;
  int sender = 0, other = 0;
  auto first = center.observe("Changed", [&](const Notification& n) { calls.push_back("first " + n.userInfo.dump()); });
  // The last argument limits this observer to posts from &sender, so the post from &other reaches
  // only `first`.
  auto fromSender = center.observe("Changed", [&](const Notification&) { calls.push_back("sender"); }, &sender);
  auto elsewhere = center.observe("Other", [&](const Notification&) { calls.push_back("other"); });

  center.post("Changed", &sender, Json{{"n", 1}});
  EXPECT_EQ(calls, (std::vector<std::string>{"first {\"n\":1}", "sender"}));
  calls.clear();
  center.post("Changed", &other);
  // Names are compared with case, so this post reaches nobody.
  center.post("changed");
  EXPECT_EQ(calls, (std::vector<std::string>{"first null"}));
}

TEST(NotificationCenter, AnEndedObservationIsNoLongerCalledEvenDuringTheSamePost) {
  NotificationCenter center;
  int firstCalls = 0, secondCalls = 0;
  // Declared before `first`, whose callback captures it and ends it during the post.
  NotificationCenter::Observation second;
  auto first = center.observe("Changed", [&](const Notification&) {
    ++firstCalls;
    second.reset();
  });
  second = center.observe("Changed", [&](const Notification&) { ++secondCalls; });
  EXPECT_TRUE(second.active());
  center.post("Changed");
  EXPECT_FALSE(second.active());
  first.reset();
  center.post("Changed");
  EXPECT_EQ(firstCalls, 1);
  // `second` was registered when the post began, so the centre must check again before each call.
  EXPECT_EQ(secondCalls, 0);
}

TEST(NotificationCenter, ObserversRunOnThePostingThread) {
  NotificationCenter center;
  std::thread::id seen;
  auto observation = center.observe("Changed", [&](const Notification&) { seen = std::this_thread::get_id(); });
  std::thread::id poster;
  std::thread worker([&] {
    poster = std::this_thread::get_id();
    center.post("Changed");
  });
  worker.join();
  EXPECT_EQ(seen, poster);
}

TEST(NotificationCenter, AnObservationMayOutliveItsCentre) {
  NotificationCenter::Observation observation;
  {
    NotificationCenter center;
    observation = center.observe("Changed", [](const Notification&) {});
  }
  EXPECT_FALSE(observation.active());
  // Ending an observation whose centre is gone must do nothing, as there is no list left to remove
  // it from.
  observation.reset();
}

}  // namespace
}  // namespace quova
