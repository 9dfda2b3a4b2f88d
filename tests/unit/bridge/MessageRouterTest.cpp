// The per-window router of engine messages: registration by type, order, and dropping a registration.
#include "core/document/MessageRouter.hpp"

#include <gtest/gtest.h>

using namespace quova;

TEST(MessageRouter, HandlersOfATypeRunInTheOrderTheyRegistered) {
  MessageRouter router;
  std::vector<std::string> seen;
  // The returned subscription has to be held in a variable: letting it go takes the handler out
  // again.
  auto first = router.add({"saved", "saveFailed"}, [&](const Json& body, const std::string& type) {
    seen.push_back("first " + type + " " + body.value("n", ""));
  });
  auto second = router.add({"saved"}, [&](const Json&, const std::string& type) { seen.push_back("second " + type); });

  EXPECT_TRUE(router.route("saved", {{"n", "1"}}));
  EXPECT_TRUE(router.route("saveFailed", {{"n", "2"}}));
  // The result tells whether the type had a handler; the router accepts an unhandled type without
  // an error.
  EXPECT_FALSE(router.route("page", Json::object()));
  EXPECT_EQ(seen, (std::vector<std::string>{"first saved 1", "second saved", "first saveFailed 2"}));
  EXPECT_TRUE(router.handles("saveFailed"));
  EXPECT_FALSE(router.handles("page"));
}

TEST(MessageRouter, DroppingTheSubscriptionTakesTheHandlerOut) {
  MessageRouter router;
  int calls = 0;
  auto kept = router.add({"tool"}, [&](const Json&, const std::string&) { ++calls; });
  {
    // The subscription ends with this block, before the message is routed. Were the handler still
    // in, calls would be 101 instead of 1.
    auto dropped = router.add({"tool"}, [&](const Json&, const std::string&) { calls += 100; });
  }
  router.route("tool", Json::object());
  EXPECT_EQ(calls, 1);
  kept.reset();
  EXPECT_FALSE(router.route("tool", Json::object()));
  EXPECT_FALSE(router.handles("tool"));
}

TEST(MessageRouter, AHandlerMayDropItselfOrALaterOneWhileAMessageIsRouted) {
  MessageRouter router;
  std::vector<std::string> seen;
  // Declared ahead of both handlers because the first one captures it by reference and resets it;
  // it is filled before any message is routed.
  Subscription later;
  Subscription self = router.add({"page"}, [&](const Json&, const std::string&) {
    seen.push_back("self");
    // The handler drops its own registration while it is still running and then goes on to use its
    // captures, so the router has to keep the function alive until it returns.
    self.reset();
    later.reset();
  });
  later = router.add({"page"}, [&](const Json&, const std::string&) { seen.push_back("later"); });
  router.route("page", Json::object());
  router.route("page", Json::object());
  EXPECT_EQ(seen, std::vector<std::string>{"self"});
}

TEST(MessageRouter, WatchersHearEveryMessageAfterItsHandlers) {
  MessageRouter router;
  std::vector<std::string> seen;
  // Registered before the handler on purpose: the expected order shows that watchers come last
  // whatever the order of registration.
  auto watcher = router.watch([&](const std::string& type) { seen.push_back("watched " + type); });
  auto handler = router.add({"markups"}, [&](const Json&, const std::string&) { seen.push_back("handled"); });
  EXPECT_TRUE(router.route("markups", Json::object()));
  EXPECT_FALSE(router.route("unknown", Json::object())) << "a watcher takes no message";
  EXPECT_EQ(seen, (std::vector<std::string>{"handled", "watched markups", "watched unknown"}));
}

TEST(MessageRouter, ASubscriptionMayOutliveItsRouter) {
  // Declared outside the block so that the router is destroyed first. The subscription still
  // counts as active until it is reset, and that reset has to cope with a router that is gone.
  Subscription left;
  {
    MessageRouter router;
    left = router.add({"page"}, [](const Json&, const std::string&) {});
  }
  EXPECT_TRUE(left.active());
  left.reset();
  EXPECT_FALSE(left.active());
}
