/*
 * Checks the count that decides whether a stopped engine is started again, and the notes shown for
 * it. Each end is passed to ended with its time, and the answer says whether to reload. Once it
 * has given up it keeps refusing until reset clears the state. The times are made up, so no test
 * has to wait.
 */
#include "core/document/EngineRestarts.hpp"

#include <gtest/gtest.h>

using namespace quova;
using namespace std::chrono_literals;

namespace {

TEST(EngineRestarts, TheThirdEndWithinAMinuteStopsTheReloadsUntilReset) {
  struct Case {
    const char* what;
    std::vector<std::chrono::seconds> ends;  // after the start
    std::vector<bool> reload;
  };
  // The first end leaves the count when the third comes exactly 60 s later, but not at 59 s. In
  // the third case the end at 0 s is long past, and 100, 110 and 120 s make the three.
  const Case cases[] = {
      {"three in a minute", {0s, 10s, 59s}, {true, true, false}},
      {"spread over more than a minute", {0s, 30s, 60s, 90s}, {true, true, true, true}},
      {"the third of a later minute", {0s, 100s, 110s, 120s}, {true, true, true, false}},
      {"once stopped, stays stopped", {0s, 1s, 2s, 500s}, {true, true, false, false}},
  };
  const auto start = EngineRestarts::Clock::time_point{} + 1000s;
  for (const auto& c : cases) {
    EngineRestarts restarts;
    for (size_t i = 0; i < c.ends.size(); ++i)
      EXPECT_EQ(restarts.ended(start + c.ends[i]), c.reload[i]) << c.what << ", end " << i + 1;
    EXPECT_EQ(restarts.gaveUp(), !c.reload.back()) << c.what;
    restarts.reset();
    EXPECT_TRUE(restarts.ended(start + 1000s)) << c.what << ": Try Again counts afresh";
  }
}

TEST(EngineRestarts, TheNotesSayHowTheFileCameBack) {
  EXPECT_NE(EngineRestarts::reopenedNote(EngineRestarts::Reopened::Recovered).find("unsaved changes recovered"),
            std::string::npos);
  EXPECT_NE(EngineRestarts::reopenedNote(EngineRestarts::Reopened::ChangesLost).find("lost"), std::string::npos);
  EXPECT_EQ(EngineRestarts::gaveUpTitle("A.pdf"), "The drawing view of \u201CA.pdf\u201D keeps stopping");
  EXPECT_NE(EngineRestarts::gaveUpDetail(true).find("autosave copy"), std::string::npos);
  EXPECT_EQ(EngineRestarts::gaveUpDetail(false).find("autosave"), std::string::npos);
}

}  // namespace
