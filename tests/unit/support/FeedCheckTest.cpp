// The feed check against a feed server on this machine's loopback address: a newer version, the same
// version, a missing feed, garbage, and a server that never answers.
#include "platform/net/FeedCheck.hpp"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/FeedServer.hpp"
#include "tests/support/MainLoop.hpp"

using namespace quova;
using Kind = UpdateFeed::Outcome::Kind;
using quova::test::FeedServer;

namespace {

// Turns the callback into a plain return value: the main loop is pumped until the lambda fills
// `outcome`, for at most 30 s. Running out of time gives a failure with its own reason, so a check
// that stays silent can be told from one that reports an error.
UpdateFeed::Outcome check(const std::string& address, unsigned timeout = 5) {
  std::optional<UpdateFeed::Outcome> outcome;
  // Keep the result in `running` until the wait is over: a check whose result is dropped never
  // calls back.
  auto running = FeedCheck::start(address, "0.1.0", timeout, [&](UpdateFeed::Outcome o) { outcome = std::move(o); });
  test::runUntil([&] { return outcome.has_value(); }, 30);
  return outcome.value_or(UpdateFeed::failed("no answer within 30 s"));
}

}  // namespace

TEST(FeedCheck, ALoopbackFeedServerAnswers) {
  FeedServer server;
  auto composed = UpdateFeed::address(server.url("/newer.json"), "0.1.0", "6.1.0");
  ASSERT_TRUE(composed.has_value());
  auto newer = check(*composed);
  EXPECT_EQ(newer.kind, Kind::Newer) << newer.reason;
  EXPECT_EQ(newer.version, "0.2.0");
  EXPECT_EQ(newer.notes, "https://example.com/quova/0.2.0");
  EXPECT_EQ(server.queries["/newer.json"], "v=0.1.0&os=6.1.0");

  EXPECT_EQ(check(server.url("/same.json")).kind, Kind::UpToDate);
  auto missing = check(server.url("/missing.json"));
  EXPECT_EQ(missing.kind, Kind::Failed);
  EXPECT_EQ(missing.reason, "The update feed answered with status 404.");
  auto garbage = check(server.url("/garbage.json"));
  EXPECT_EQ(garbage.kind, Kind::Failed);
  EXPECT_EQ(garbage.reason, "The update feed's answer is not readable.");
  // One second here, far below the helper's 30 s, so the reason must come from the check's own
  // time limit.
  auto hangs = check(server.url("/hangs.json"), 1);
  EXPECT_EQ(hangs.kind, Kind::Failed);
  EXPECT_EQ(hangs.reason, "The update feed did not answer in time.");
}

TEST(FeedCheck, ADroppedCheckNeverAnswers) {
  FeedServer server;
  bool answered = false;
  // The returned check is discarded, so it is gone at the end of this statement, before the loop
  // runs.
  FeedCheck::start(server.url("/same.json"), "0.1.0", 5, [&](UpdateFeed::Outcome) { answered = true; });
  test::pump(0.5);
  EXPECT_FALSE(answered);
}
