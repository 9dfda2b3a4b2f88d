/*
 * Checks that a watchdog ends a run that hangs: it prints its line to stderr and exits with code
 * 2, or calls a given function instead. Two tests let it really end a process, in a death test's
 * child and with a delay of one second. Another replaces the main loop by a lambda and fires the
 * timer by hand, and the last pins the table of lines, delays and queues.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <set>

#include "core/devtools/Watchdog.hpp"

namespace quova {
namespace {

using Watchdog::Kind;
using Watchdog::Queue;

TEST(Watchdog, ABackgroundWatchdogEndsAProcessWhoseMainThreadIsBlocked) {
  // The threadsafe style runs the test binary anew for the child instead of only forking, which
  // suits code that involves threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Watchdog::armBackground("[devframe-test] hard timeout", 1);
        for (;;) pause();  // the main thread never returns to anything
      },
      testing::ExitedWithCode(2), "^\\[devframe-test\\] hard timeout\n$");
}

TEST(Watchdog, AMainLoopWatchdogWithoutALoopStillFires) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Watchdog::arm(Kind::Split, {}, {.seconds = 1});
        for (;;) pause();
      },
      testing::ExitedWithCode(2), "^\\[split\\] timed out\n$");
}

TEST(Watchdog, AMainLoopWatchdogFiresThroughTheLoopAndMayEndTheRunItself) {
  int scheduled = 0;
  std::function<void()> fire;
  Watchdog::MainLoopTimer loop = [&](int seconds, std::function<void()> f) {
    scheduled = seconds;
    fire = std::move(f);
  };
  bool ended = false;
  // The seconds given here win over the table's 60 for Bench, and the instead function takes the
  // place of the exit, so fire() can be called in the test's own process.
  Watchdog::arm(Kind::Bench, loop, {.seconds = Watchdog::benchSeconds(true), .instead = [&] { ended = true; }});
  EXPECT_EQ(scheduled, 300);
  ASSERT_TRUE(fire);
  testing::internal::CaptureStderr();
  fire();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[bench] timed out\n");
  EXPECT_TRUE(ended);
}

TEST(Watchdog, TheTableHoldsEveryRunOnceWithItsLineDelayAndQueue) {
  struct Row {
    Kind kind;
    std::string_view line;
    int seconds;
    Queue queue;
  };
  const Row rows[] = {
      {Kind::App, "[app] hard timeout", 120, Queue::Background},
      {Kind::AxDump, "[axdump] timed out", 60, Queue::Background},
      {Kind::Corpus, "[corpus] hard timeout", 900, Queue::Background},
      {Kind::ModelDelta, "[modeldelta] hard timeout", 60, Queue::Background},
      {Kind::PageScript, "[pagejs] hard timeout", 90, Queue::Background},
      {Kind::Split, "[split] timed out", 90, Queue::MainLoop},
      {Kind::Overlay, "[overlay] timed out", 90, Queue::MainLoop},
      {Kind::Ocr, "[ocr] hard timeout", 140, Queue::Background},
      {Kind::DocTools, "[doctools] hard timeout", 600, Queue::Background},
      {Kind::PageTools, "[pagetools] hard timeout", 180, Queue::Background},
      {Kind::Search, "[search] hard timeout", 240, Queue::Background},
      {Kind::CompareSets, "[comparesets] hard timeout", 600, Queue::Background},
      {Kind::Bench, "[bench] timed out", 60, Queue::MainLoop},
  };
  for (const auto& r : rows) {
    const auto& s = Watchdog::entry(r.kind);
    EXPECT_EQ(s.line, r.line);
    EXPECT_EQ(s.seconds, r.seconds) << r.line;
    EXPECT_EQ(s.queue, r.queue) << r.line;
  }
  std::set<std::string_view> lines;
  for (const auto& s : Watchdog::table()) lines.insert(s.line);
  // The set counts distinct lines, 20 in all, of which the rows above spell out 13.
  EXPECT_EQ(lines.size(), 20u);
  EXPECT_EQ(Watchdog::benchSeconds(false), 60);
}

}  // namespace
}  // namespace quova
