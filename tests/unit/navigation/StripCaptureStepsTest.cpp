/*
 * Checks the parsing of a comma-separated list of steps, the delay of each step by its position,
 * and the log lines printed for them.
 */
#include <gtest/gtest.h>

#include "core/navigation/StripCaptureSteps.hpp"

using namespace quova;
using Kind = StripCaptureSteps::Step::Kind;

TEST(StripCaptureSteps, PiecesAreReadInOrderAndEmptyOnesDropped) {
  struct Case {
    std::string piece;
    Kind kind;
    double number;
    int direction;
  };
  // Sheet numbers are typed from 1 and stored from 0, so "go:3" gives 2. A missing or unreadable
  // number turns the whole piece into "other", whereas a direction that is not "+" counts as -1,
  // as "step:bigger" shows.
  const std::vector<Case> cases{
      {"drag:300", Kind::drag, 300, 0},   {"drag:150.5", Kind::drag, 150.5, 0},
      {"drag:tall", Kind::other, 0, 0},   {"drag:", Kind::other, 0, 0},
      {"grip", Kind::grip, 0, 0},         {"reset", Kind::reset, 0, 0},
      {"go:3", Kind::go, 2, 0},           {"go:x", Kind::other, 0, 0},
      {"step:+", Kind::step, 0, 1},       {"step:-", Kind::step, 0, -1},
      {"step:bigger", Kind::step, 0, -1}, {"page:+", Kind::page, 0, 1},
      {"page:-", Kind::page, 0, -1},      {"key:+", Kind::key, 0, 1},
      {"key:-", Kind::key, 0, -1},        {"wiggle", Kind::other, 0, 0},
  };
  // The leading and doubled commas create empty pieces, which must vanish without shifting the
  // steps after them.
  std::string value = ",";
  for (const auto& c : cases) value += c.piece + ",,";
  const auto steps = StripCaptureSteps::parse(value);
  ASSERT_EQ(steps.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(steps[i].piece, cases[i].piece);
    EXPECT_EQ(steps[i].kind, cases[i].kind) << cases[i].piece;
    EXPECT_EQ(steps[i].number, cases[i].number) << cases[i].piece;
    EXPECT_EQ(steps[i].direction, cases[i].direction) << cases[i].piece;
  }
  EXPECT_TRUE(StripCaptureSteps::parse("").empty());
  EXPECT_TRUE(StripCaptureSteps::parse(",,").empty());
}

TEST(StripCaptureSteps, PiecesRunFourTenthsOfASecondApartAndPrintWholeNumbers) {
  EXPECT_EQ(StripCaptureSteps::delayMs(0), 1600u);
  // 1600 ms for the first piece plus 3 times 400.
  EXPECT_EQ(StripCaptureSteps::delayMs(3), 2800u);
  // Fractions are cut, not rounded: 300.7 prints as 300 and a zoom of 1.259 as 125%.
  EXPECT_EQ(StripCaptureSteps::thumbsLine("drag:300", 300.7, 268.2, "medium", 1.259),
            "[thumbs] drag:300: strip 300 pt, paper 268, list medium, zoom 125%");
  EXPECT_EQ(StripCaptureSteps::afterLine("page:+", "content 900 visible 400 at 0 earlier hidden later shown"),
            "[strip] after page:+: content 900 visible 400 at 0 earlier hidden later shown");
}
