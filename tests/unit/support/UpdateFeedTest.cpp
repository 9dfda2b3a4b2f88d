/*
 * Checks the update check from the request to the words shown, as pure functions with no network.
 * A kernel release is cut to a three-number version, which goes with the program's version into
 * the feed's address. The feed's status and body are then evaluated against the running version,
 * and the outcome is turned into a title and a detail. Most tests are tables of input and expected
 * result, so a new rule usually means a new row. The texts for the user are compared word for
 * word.
 */
#include "core/support/UpdateFeed.hpp"

#include <gtest/gtest.h>

using namespace quova;
using Kind = UpdateFeed::Outcome::Kind;

// Missing numbers are filled with zeros (5 gives 5.0.0), a fourth is dropped, and reading stops at
// a suffix such as "-18-amd64" or "+bpo". A release that does not begin with a number, such as
// x86, gives 0.0.0 rather than an error.
TEST(UpdateFeed, TheSystemVersionHasThreeNumbers) {
  struct Case {
    const char* release;
    const char* version;
  } cases[] = {
      {"12.6", "12.6.0"},         {"13.4.1", "13.4.1"}, {"6.1.0-18-amd64", "6.1.0"}, {"6.12.9+bpo-amd64", "6.12.9"},
      {"5", "5.0.0"},             {"", "0.0.0"},        {"x86", "0.0.0"},            {"4.19.0.1", "4.19.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(UpdateFeed::systemVersion(c.release), c.version) << c.release;
}

// Each configured address either yields the full request address or is refused. A row with a null
// expectation is a refusal, and the loop takes its other branch for it.
TEST(UpdateFeed, TheQueryIsReplacedByTheVersionAndTheSystem) {
  struct Case {
    const char* configured;
    std::optional<std::string> version;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"https://updates.example.com/quova/feed.json", "0.1.0",
       "https://updates.example.com/quova/feed.json?v=0.1.0&os=6.1.0"},
      // A query of the configured address is dropped; a fragment stays.
      {"https://updates.example.com/feed?channel=beta&v=9", "0.1.0", "https://updates.example.com/feed?v=0.1.0&os=6.1.0"},
      {"https://updates.example.com/feed?x=1#top", "0.1.0", "https://updates.example.com/feed?v=0.1.0&os=6.1.0#top"},
      // No version: "v" is there and empty.
      {"https://updates.example.com:8443", std::nullopt, "https://updates.example.com:8443/?v=&os=6.1.0"},
      // Values are percent-encoded.
      {"HTTPS://updates.example.com/f", "1.0 beta&x", "https://updates.example.com/f?v=1.0%20beta%26x&os=6.1.0"},
      // Plain http only to a loopback address.
      {"http://127.0.0.1:8080/feed.json", "0.1.0", "http://127.0.0.1:8080/feed.json?v=0.1.0&os=6.1.0"},
      {"http://[::1]:9/f", "0.1.0", "http://[::1]:9/f?v=0.1.0&os=6.1.0"},
      {"http://updates.example.com/feed.json", "0.1.0", nullptr},
      {"http://localhost/feed.json", "0.1.0", nullptr},
      {"http://127.0.0.1.example.com/feed.json", "0.1.0", nullptr},
      {"http://user@127.0.0.1/feed.json", "0.1.0", nullptr},
      {"ftp://updates.example.com/feed.json", "0.1.0", nullptr},
      {"file:///etc/passwd", "0.1.0", nullptr},
      {"updates.example.com/feed.json", "0.1.0", nullptr},
      {"https:// example.com/feed", "0.1.0", nullptr},
      {"", "0.1.0", nullptr},
  };
  for (const auto& c : cases) {
    auto got = UpdateFeed::address(c.configured, c.version, "6.1.0");
    if (c.expected) {
      // The message after << is evaluated only when the check fails, so error() is not called on a
      // result that holds a value.
      ASSERT_TRUE(got.has_value()) << c.configured << ": " << got.error();
      EXPECT_EQ(*got, c.expected) << c.configured;
    } else {
      EXPECT_FALSE(got.has_value()) << c.configured << " gave " << got.value_or("");
    }
  }
  EXPECT_EQ(UpdateFeed::address("http://updates.example.com/f", "1", "1.0.0").error(),
            "The update feed must be reached over https.");
}

// The running version is 0.1.0 in all rows. A feed version of 0.1 counts as equal to it, while
// 0.10.0 is newer because 10 is greater than 1. A version with a suffix, or one that is a number
// instead of text, makes the whole answer fail.
TEST(UpdateFeed, TheFeedsAnswerAgainstTheRunningVersion) {
  struct Case {
    int status;
    // The javascript row uses the delimiter j because its text contains a parenthesis followed by
    // a quote, which would end a plain raw string early.
    const char* body;
    Kind kind;
    // Empty when the feed gave no notes or gave some that cannot be offered; the outcome's kind
    // does not change for that.
    const char* notes;
  } cases[] = {
      {200, R"({"version":"0.2.0","notes":"https://example.com/notes/0.2.0"})", Kind::Newer, "https://example.com/notes/0.2.0"},
      {200, R"({"version":"0.10.0"})", Kind::Newer, ""},
      {200, R"({"version":"0.1"})", Kind::UpToDate, ""},
      {200, R"({"version":"0.1.0","notes":"https://example.com/n"})", Kind::UpToDate, "https://example.com/n"},
      {200, R"({"version":"0.0.9"})", Kind::UpToDate, ""},
      // Notes that are no https address are not offered as a link.
      {200, R"j({"version":"0.2.0","notes":"javascript:alert(1)"})j", Kind::Newer, ""},
      {200, R"({"version":"0.2.0","notes":"file:///etc/passwd"})", Kind::Newer, ""},
      {200, R"({"version":"0.2.0-beta"})", Kind::Failed, ""},
      {200, R"({"version":2})", Kind::Failed, ""},
      {200, R"({"latest":"0.2.0"})", Kind::Failed, ""},
      {200, "<html>not a feed</html>", Kind::Failed, ""},
      {200, "", Kind::Failed, ""},
      {404, R"({"version":"0.2.0"})", Kind::Failed, ""},
      {500, "", Kind::Failed, ""},
  };
  for (const auto& c : cases) {
    // The status is judged as well as the body: the 404 row carries a readable, newer version and
    // still fails.
    auto outcome = UpdateFeed::evaluate(c.status, c.body, "0.1.0");
    EXPECT_EQ(outcome.kind, c.kind) << c.status << " " << c.body;
    EXPECT_EQ(outcome.notes, c.notes) << c.body;
  }
  EXPECT_EQ(UpdateFeed::evaluate(404, "", "0.1.0").reason, "The update feed answered with status 404.");
}

// The running version is passed twice, once to judge the answer and once for the text. The outcome
// alone decides which of the three titles appears.
TEST(UpdateFeed, WhatTheUserIsTold) {
  auto newer = UpdateFeed::message(UpdateFeed::evaluate(200, R"({"version":"0.2.0"})", "0.1.0"), "0.1.0");
  EXPECT_EQ(newer.title, "Quova PDF 0.2.0 is available");
  EXPECT_EQ(newer.detail, "You have version 0.1.0. Install the new version with your system's package manager.");
  auto same = UpdateFeed::message(UpdateFeed::evaluate(200, R"({"version":"0.1.0"})", "0.1.0"), "0.1.0");
  EXPECT_EQ(same.title, "You're up to date");
  auto failed = UpdateFeed::message(UpdateFeed::evaluate(200, "garbage", "0.1.0"), "0.1.0");
  EXPECT_EQ(failed.title, "Couldn't check for updates");
  EXPECT_EQ(failed.detail, "The update feed's answer is not readable.");
}
