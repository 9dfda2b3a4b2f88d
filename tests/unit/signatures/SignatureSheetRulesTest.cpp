// The Add Signature sheet's rules: the pad's track, saving, the font list and the scans it takes.
#include <gtest/gtest.h>

#include "core/signatures/SignatureSheetRules.hpp"

namespace quova {
namespace {

namespace R = SignatureSheetRules;

TEST(SignatureSheetRulesTest, ThePadDropsStepsUnderEightTenthsAndClampsToItsBounds) {
  std::vector<R::PadStroke> strokes;
  EXPECT_FALSE(R::drag(strokes, {10, 10}, 450, 140)) << "a drag without a press records nothing";
  EXPECT_TRUE(strokes.empty());
  // A press starts a new stroke with one point in it, and later drags add to that stroke.
  R::press(strokes, {10, 10});
  EXPECT_FALSE(R::isEmpty(strokes)) << "a click alone makes a dot";
  struct Step {
    R::PadPoint to;
    bool added;
    R::PadPoint recorded;
  };
  // Distance is measured from the last recorded point, after clamping. The last step is therefore
  // 0.3 from (300, 0) and dropped, although the raw point before it was (300, -40).
  const std::vector<Step> steps = {
      {{10.5, 10.5}, false, {10, 10}},    // 0.71 away
      {{10.8, 10}, true, {10.8, 10}},     // exactly 0.8
      {{500, 20}, true, {450, 20}},       // past the right edge
      {{300, -40}, true, {300, 0}},       // below the bottom
      {{300, 0.3}, false, {300, 0}},      // 0.3 from the clamped point
  };
  for (const auto& s : steps) {
    EXPECT_EQ(R::drag(strokes, s.to, 450, 140), s.added) << s.to.x << "," << s.to.y;
    // After a dropped step the last point is still the earlier one, which is why those rows repeat
    // it.
    EXPECT_EQ(strokes.back().back(), s.recorded) << s.to.x << "," << s.to.y;
  }
  EXPECT_EQ(strokes.size(), 1u);
  // Strokes without points count as nothing drawn.
  EXPECT_TRUE(R::isEmpty({{}, {}}));
  EXPECT_TRUE(R::isEmpty({}));
}

TEST(SignatureSheetRulesTest, SavingNeedsANameAndWhatTheModeDrawsFrom) {
  using M = R::Mode;
  struct Case {
    M mode;
    std::string name;
    bool source, drawn, can;
  };
  // Typing draws from the name alone, so both flags are ignored. An image needs its source and a
  // drawing its strokes, and the other mode's flag doesn't help. Spaces and tabs don't make a
  // name.
  const std::vector<Case> cases = {
      {M::type, "Ada Lane", false, false, true},  {M::type, "  \t ", true, true, false},
      {M::image, "Ada", false, true, false},     {M::image, "Ada", true, false, true},
      {M::image, "   ", true, true, false},      {M::draw, "Ada", true, false, false},
      {M::draw, "Ada", false, true, true},       {M::draw, " ", false, true, false},
      {M::type, "\n", false, false, true},  // line ends are not trimmed: rendering refuses it later
  };
  for (const auto& c : cases)
    EXPECT_EQ(R::canSave(c.mode, c.name, c.source, c.drawn), c.can) << static_cast<int>(c.mode) << " '" << c.name << "'";
  EXPECT_EQ(R::initialsTitle(M::draw), "Save the initials drawn");
  EXPECT_EQ(R::initialsTitle(M::type), "Save initials too");
  EXPECT_EQ(R::initialsTitle(M::image), "Save initials too");
}

TEST(SignatureSheetRulesTest, TheFontListPutsInstalledScriptFacesFirstThenASeparatorThenTheRest) {
  const std::vector<std::string_view> scripts = {"Z003", "TeX Gyre Chorus", "Dancing Script"};
  // Script faces follow the order of the script list, not that of the installed fonts, and those
  // not installed are skipped. The empty string is the separator. Names that start with a dot are
  // left out.
  EXPECT_EQ(R::faceList({"DejaVu Sans", ".Hidden", "Dancing Script", "Z003", "Nimbus Sans"}, scripts),
            (std::vector<std::string>{"Z003", "Dancing Script", "", "DejaVu Sans", "Nimbus Sans"}));
  // With no script face installed there is no separator either, and a repeated name appears once.
  EXPECT_EQ(R::faceList({"DejaVu Sans", ".Hidden", "DejaVu Sans"}, scripts), (std::vector<std::string>{"DejaVu Sans"}));
}

TEST(SignatureSheetRulesTest, AScanTooLargeToReadIsRefusedBeforeDecoding) {
  EXPECT_TRUE(R::acceptsScan(4000, 3000));
  // The limit is on the pixel count: 12000 x 10000 = 120,000,000 still passes, and one more column
  // does not. The 100000 square has 10,000,000,000 pixels, more than 32 bits can count.
  EXPECT_TRUE(R::acceptsScan(12000, 10000));
  EXPECT_FALSE(R::acceptsScan(12001, 10000));
  EXPECT_FALSE(R::acceptsScan(100000, 100000));
  EXPECT_FALSE(R::acceptsScan(0, 10));
}

}  // namespace
}  // namespace quova
