/*
 * Checks the looks of flat buttons and colour swatches as lists of paint operations, without
 * drawing anything. A test fills an input, asks for its look and compares layers, colours and
 * geometry with the theme's values. The appearance is global, so the fixture fixes it to light
 * before a test and sets it to auto afterwards; expected colours have to be taken while the right
 * appearance is set, or for a named one.
 */
#include <gtest/gtest.h>

#include "core/foundation/Theme.hpp"
#include "core/ui/FlatButtonLook.hpp"

namespace quova {
namespace {

class LookTest : public ::testing::Test {
 protected:
  void SetUp() override { Theme::setAppearance("light"); }
  // Runs after a failed assertion too, so an appearance changed inside a test doesn't reach the
  // next one.
  void TearDown() override { Theme::setAppearance("auto"); }
  // A 28 by 28 button with everything else at its defaults. The rectangles expected below are
  // measured from these bounds.
  static FlatButtonLook::Input button() {
    FlatButtonLook::Input in;
    in.bounds = {0, 0, 28, 28};
    return in;
  }
};

TEST_F(LookTest, OnButtonDrawsTheSolidAccentAndNoHover) {
  auto in = button();
  in.state = ControlState::on;
  // Full hover on purpose: an on button must still have just its two layers.
  in.hoverAmount = 1;
  auto look = FlatButtonLook::of(in);
  ASSERT_EQ(2u, look.background.size());
  EXPECT_EQ(PaintOp::Kind::stroke, look.background[0].kind);
  EXPECT_EQ(Theme::accent().withAlpha(0.3), look.background[0].colour);
  // The stroke runs 1.5 outside the fill on all sides: the fill starts at 2, 3 and measures 24 by
  // 22, so the stroke starts at 0.5, 1.5 and measures 27 by 25.
  EXPECT_EQ((Rect{0.5, 1.5, 27, 25}), look.background[0].rect);
  EXPECT_EQ(Theme::accent(), look.background[1].colour);
  EXPECT_EQ((Rect{2, 3, 24, 22}), look.background[1].rect);
  EXPECT_EQ(5, look.background[1].radius);
  EXPECT_EQ(Theme::accentForeground(), look.glyph);
}

TEST_F(LookTest, OnLayerAndGlyphOfTheVariants) {
  struct Case {
    const char* name;
    bool segmented, onBand, onBandWell;
    Colour onFill;
    Colour glyph;
  };
  // Being on a band changes the colours just for the segmented variant; a plain button in a band
  // well looks like one on the chrome.
  const Case cases[] = {
      {"plain", false, false, false, Theme::accentTint(), Theme::accent()},
      {"segmented", true, false, false, Theme::surface(), Theme::accent()},
      {"segmented in a band well", true, true, true, Theme::barForeground().withAlpha(0.92), Theme::bar()},
      {"band well", false, true, true, Theme::accentTint(), Theme::accent()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto in = button();
    in.state = ControlState::on;
    // Takes the button off the solid accent of the test above, whose fill is also one unit smaller
    // on each side.
    in.tintsWhenOn = false;
    in.segmented = c.segmented;
    in.onBand = c.onBand;
    in.onBandWell = c.onBandWell;
    auto look = FlatButtonLook::of(in);
    ASSERT_FALSE(look.background.empty());
    EXPECT_EQ(c.onFill, look.background[0].colour);
    EXPECT_EQ((Rect{1, 2, 26, 24}), look.background[0].rect);
    EXPECT_EQ(c.glyph, look.glyph);
  }
}

TEST_F(LookTest, HoverAndPressWashes) {
  struct Case {
    const char* name;
    bool onBand, onBandWell, enabled, highlighted;
    double hover;
    const char* layer;  // nullptr: no wash at all
    Colour colour;
  };
  const Colour border = Theme::border();
  const Colour white = Theme::barForeground();
  // The hover wash grows with the hover amount, so a half hover has a lower alpha than a press,
  // which doesn't need any hover. Disabling removes the hover wash but not the press wash. On a
  // plain band a full hover and a press look alike at 0.18 and differ by layer name alone.
  const Case cases[] = {
      {"chrome hover", false, false, true, false, 0.5, "hover", border.withAlpha(0.375)},
      {"chrome press", false, false, true, true, 0, "press", border},
      {"disabled never shows hover", false, false, false, false, 1, nullptr, {}},
      {"disabled still shows press", false, false, false, true, 1, "press", border},
      {"band hover", true, false, true, false, 1, "hover", white.withAlpha(0.18)},
      {"band press", true, false, true, true, 0, "press", white.withAlpha(0.18)},
      {"band well hover", true, true, true, false, 0.5, "hover", white.withAlpha(0.05)},
      {"band well press", true, true, true, true, 0, "press", white.withAlpha(0.19)},
      {"band well disabled", true, true, false, false, 1, nullptr, {}},
      {"at rest", false, false, true, false, 0, nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto in = button();
    in.onBand = c.onBand;
    in.onBandWell = c.onBandWell;
    in.enabled = c.enabled;
    in.highlighted = c.highlighted;
    in.hoverAmount = c.hover;
    auto look = FlatButtonLook::of(in);
    // Leaves before the first layer is read, since these rows have none.
    if (!c.layer) {
      EXPECT_TRUE(look.background.empty());
      continue;
    }
    ASSERT_EQ(1u, look.background.size());
    EXPECT_EQ(c.layer, look.background[0].layer);
    // The alpha can come from a multiplication, so it gets a tolerance. The other channels must
    // match exactly, which is why the next check sets both alphas to 0 first.
    EXPECT_NEAR(c.colour.alpha, look.background[0].colour.alpha, 1e-12);
    EXPECT_EQ(c.colour.withAlpha(0), look.background[0].colour.withAlpha(0));
  }
}

// One input is changed step by step, so the checks depend on their order: the button is still
// disabled when it is put on the band, and still on the band when it becomes mixed.
TEST_F(LookTest, GlyphOfAnOffButton) {
  auto in = button();
  EXPECT_EQ(Theme::text(), FlatButtonLook::of(in).glyph);
  in.enabled = false;
  EXPECT_EQ(Theme::textFaint(), FlatButtonLook::of(in).glyph);
  in.onBand = true;
  EXPECT_EQ(Theme::barForeground().withAlpha(0.45), FlatButtonLook::of(in).glyph);
  in.state = ControlState::mixed;
  in.enabled = true;
  EXPECT_EQ(Theme::barForeground(), FlatButtonLook::of(in).glyph);
}

TEST_F(LookTest, FocusRingOnlyWhenFocusedInTheBandOrAccentColour) {
  auto in = button();
  EXPECT_TRUE(FlatButtonLook::of(in).focusRing.empty());
  in.focused = true;
  // The ring is kept apart from the background layers, in a list that is empty without focus.
  auto look = FlatButtonLook::of(in);
  ASSERT_EQ(1u, look.focusRing.size());
  EXPECT_EQ(Theme::accent(), look.focusRing[0].colour);
  EXPECT_EQ(2, look.focusRing[0].lineWidth);
  EXPECT_EQ((Rect{1, 2, 26, 24}), look.focusRing[0].rect);
  in.onBand = true;
  EXPECT_EQ(Theme::barForeground(), FlatButtonLook::of(in).focusRing[0].colour);
}

TEST_F(LookTest, SwatchDotAndOutline) {
  struct Case {
    const char* name;
    const char* hex;
    const char* appearance;
    Colour dot;
    Colour outline;
    double width;
  };
  // Asked for by appearance, because the theme is still light here while some rows are judged in
  // dark.
  const Colour strongLight = Theme::colour(Theme::Token::borderStrong, Appearance::light).withAlpha(0.5);
  const Colour strongDark = Theme::colour(Theme::Token::borderStrong, Appearance::dark).withAlpha(0.5);
  // The white outline needs both a dark colour and the dark appearance: the same ink on light and
  // yellow on dark get the usual thin one. Text that is no hex colour still draws a dot, in black.
  const Case cases[] = {
      {"invalid hex draws black", "nonsense", "light", {0, 0, 0, 1}, strongLight, 0.5},
      {"ink on dark gets the white outline", "#16181D", "dark", *Colour::fromHex("#16181D"), {1, 1, 1, 0.55}, 1},
      {"ink on light", "#16181D", "light", *Colour::fromHex("#16181D"), strongLight, 0.5},
      {"yellow on dark", "#FFD426", "dark", *Colour::fromHex("#FFD426"), strongDark, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come before the look is built, which takes its colours from the current appearance.
    Theme::setAppearance(c.appearance);
    auto look = SwatchLook::of({.bounds = {0, 0, 18, 18}, .hex = c.hex});
    const PaintOp* dot = findLayer(look.ops, "dot");
    const PaintOp* outline = findLayer(look.ops, "outline");
    ASSERT_TRUE(dot && outline);
    // The dot is centred in the 18 by 18 swatch, 3.5 + 11 + 3.5, and a radius of 5.5, half its
    // side, makes it a circle.
    EXPECT_EQ((Rect{3.5, 3.5, 11, 11}), dot->rect);
    EXPECT_EQ(5.5, dot->radius);
    EXPECT_EQ(c.dot, dot->colour);
    EXPECT_EQ(c.outline, outline->colour);
    EXPECT_EQ(c.width, outline->lineWidth);
    EXPECT_EQ(nullptr, findLayer(look.ops, "selected"));
  }
}

TEST_F(LookTest, SelectedSwatchIsRingedAndAFocusedOneShowsTheRing) {
  auto look = SwatchLook::of({.bounds = {0, 0, 18, 18}, .hex = "#E5007D", .selected = true, .focused = true});
  // The selection ring comes first and the focus ring last in the list.
  ASSERT_EQ(4u, look.ops.size());
  EXPECT_EQ("selected", look.ops[0].layer);
  // The line is 1.5 wide and centred on its rectangle, so an inset of 0.75 puts its outer edge
  // exactly on the swatch's bounds.
  EXPECT_EQ((Rect{0.75, 0.75, 16.5, 16.5}), look.ops[0].rect);
  EXPECT_EQ(1.5, look.ops[0].lineWidth);
  EXPECT_EQ(Theme::accent(), look.ops[0].colour);
  EXPECT_EQ("focus", look.ops[3].layer);
  EXPECT_EQ(Theme::Radius::sm, look.ops[3].radius);
  EXPECT_EQ((Rect{1, 1, 16, 16}), look.ops[3].rect);
}

}  // namespace
}  // namespace quova
