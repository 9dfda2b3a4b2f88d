/*
 * Compares theme tokens, the choice of appearance and the reading and writing of hex colours with
 * literal values. The appearance and its observers are state shared by the whole process, so a
 * test that changes them holds a guard that puts the light default back. Colour checks need no
 * such care, since they work on plain values.
 */
#include <gtest/gtest.h>

#include "core/foundation/Colour.hpp"
#include "core/foundation/Theme.hpp"

namespace quova {
namespace {

// Puts the shared appearance back when a test ends, also when an ASSERT leaves it early. Declare
// it first in the test, so that it is destroyed after the other locals.
struct AppearanceGuard {
  ~AppearanceGuard() {
    Theme::setSystemPrefersDark(false);
    Theme::setAppearance("auto");
  }
};

TEST(Theme, EveryTokenHasItsDarkAndLightValue) {
  struct Case {
    Theme::Token token;
    const char* dark;
    const char* light;
  };
  const Case cases[] = {
      {Theme::Token::canvas, "#0E1013", "#FAFAFB"},       {Theme::Token::surface, "#16181D", "#FFFFFF"},
      {Theme::Token::sunken, "#0A0B0E", "#F1F2F4"},       {Theme::Token::overlay, "#1D2027", "#FFFFFF"},
      {Theme::Token::border, "#262A32", "#E3E5EA"},       {Theme::Token::borderSubtle, "#1E2127", "#EDEEF1"},
      {Theme::Token::borderStrong, "#3B414C", "#C6CAD3"}, {Theme::Token::text, "#E9EBEF", "#16181D"},
      {Theme::Token::textMuted, "#9BA2AF", "#5A616E"},    {Theme::Token::textFaint, "#717885", "#838A97"},
      {Theme::Token::accent, "#7BA7F0", "#2563C9"},       {Theme::Token::accentForeground, "#0E1013", "#FFFFFF"},
      {Theme::Token::accentTint, "#1B2A44", "#E6EEFA"},   {Theme::Token::bar, "#1E3F7A", "#2563C9"},
      {Theme::Token::barForeground, "#FFFFFF", "#FFFFFF"}, {Theme::Token::barMuted, "#A9BEDF", "#C9DAF5"},
  };
  // Shade is translucent black, which hex text cannot express, so it is checked by itself below. A
  // new token fails here until it gets a row.
  EXPECT_EQ(std::size(cases) + 1, Theme::allTokens().size()) << "every token but shade is listed";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(Theme::name(c.token)));
    Colour dark = Theme::colour(c.token, Appearance::dark);
    Colour light = Theme::colour(c.token, Appearance::light);
    EXPECT_EQ(c.dark, dark.hex());
    EXPECT_EQ(c.light, light.hex());
    EXPECT_EQ(1.0, dark.alpha);
    EXPECT_EQ(1.0, light.alpha);
  }
  EXPECT_EQ((Colour{0, 0, 0, 0.32}), Theme::colour(Theme::Token::shade, Appearance::dark));
  EXPECT_EQ((Colour{0, 0, 0, 0.08}), Theme::colour(Theme::Token::shade, Appearance::light));
}

TEST(Theme, TokensFollowTheAppearanceInForce) {
  AppearanceGuard guard;
  Theme::setAppearance("dark");
  EXPECT_EQ("#0E1013", Theme::canvas().hex());
  EXPECT_EQ(0.32, Theme::shade().alpha);
  Theme::setAppearance("light");
  EXPECT_EQ("#FAFAFB", Theme::canvas().hex());
  EXPECT_EQ(0.08, Theme::shade().alpha);
}

TEST(Theme, ThemeSettingDecidesTheAppearance) {
  struct Case {
    const char* setting;
    bool systemDark;
    Appearance expected;
  };
  // The system's preference counts for the exact word "auto" alone. Names are case-sensitive and
  // an unknown one means light: "Dark" on a dark system still gives light.
  const Case cases[] = {
      {"auto", false, Appearance::light}, {"auto", true, Appearance::dark},
      {"dark", false, Appearance::dark},  {"dark", true, Appearance::dark},
      {"light", true, Appearance::light}, {"Dark", true, Appearance::light},
      {"", true, Appearance::light},      {"sepia", false, Appearance::light},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + (c.systemDark ? " on a dark system" : " on a light system"));
    EXPECT_EQ(c.expected, Theme::resolveAppearance(c.setting, c.systemDark));
  }
}

TEST(Theme, ObserversHearOnlyRealChangesOfAppearance) {
  AppearanceGuard guard;
  // Sets a known starting point before the observer is added, so this change is not counted.
  Theme::setAppearance("light");
  int calls = 0;
  int id = Theme::addAppearanceObserver([&] { ++calls; });
  Theme::setAppearance("auto");  // light system: still light
  EXPECT_EQ(0, calls);
  Theme::setSystemPrefersDark(true);  // auto follows the system
  EXPECT_EQ(1, calls);
  EXPECT_TRUE(Theme::isDark());
  // Auto on a dark system is dark already, so naming it outright changes the setting but not the
  // appearance.
  Theme::setAppearance("dark");
  EXPECT_EQ(1, calls);
  Theme::setAppearance("light");
  EXPECT_EQ(2, calls);
  // The observer holds a reference to the local counter. It has to go before the test ends,
  // because the guard's return to light is a real change and would call it after the counter is
  // gone.
  Theme::removeAppearanceObserver(id);
  Theme::setAppearance("dark");
  EXPECT_EQ(2, calls);
}

TEST(Theme, TheBuiltInHotColoursAreInForceWithoutAStandard) {
  std::vector<std::string> names;
  for (const auto& h : Theme::hot()) names.push_back(h.name);
  EXPECT_EQ((std::vector<std::string>{"Magenta", "Orange", "Lime", "Cyan", "Violet", "Yellow", "Red", "Blue",
                                      "Ink"}),
            names);
  EXPECT_EQ("#16181D", Theme::hot().back().hex);
}

TEST(Colour, ReadsHexText) {
  struct Case {
    const char* text;
    std::optional<std::string> hex;
  };
  // Spaces, tabs and no-break spaces around the text are dropped, but line ends are not. One "#"
  // may follow, then exactly six hex digits: "0x12AB" has six characters and still fails on the x.
  const Case cases[] = {
      {"#E5007D", "#E5007D"},   {"E5007D", "#E5007D"},   {"  #e5007d\t", "#E5007D"},
      {"\u00A0#1a2B3c ", "#1A2B3C"}, {"#FF0000\n", std::nullopt}, {"\r#FF0000", std::nullopt},
      {"12 AB34", std::nullopt},
      {"#000000", "#000000"},   {"##E5007D", std::nullopt}, {"#E5007", std::nullopt},
      {"#E5007D0", std::nullopt}, {"#GG0000", std::nullopt}, {"", std::nullopt},
      {"#", std::nullopt},      {"# E5007D", std::nullopt}, {"0x12AB", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto colour = Colour::fromHex(c.text);
    // Stops the test on a mismatch, so the expected text is not read from an empty optional below.
    ASSERT_EQ(c.hex.has_value(), colour.has_value());
    if (colour) {
      EXPECT_EQ(*c.hex, colour->hex());
      EXPECT_EQ(1.0, colour->alpha);
    }
  }
  auto magenta = *Colour::fromHex("#E5007D");
  // Each pair of digits is divided by 255: E5 is 229 and 7D is 125.
  EXPECT_DOUBLE_EQ(229 / 255.0, magenta.red);
  EXPECT_DOUBLE_EQ(0, magenta.green);
  EXPECT_DOUBLE_EQ(125 / 255.0, magenta.blue);
  EXPECT_EQ((Colour{0, 0, 0, 1}), Colour::fromHexOrBlack("not a colour"));
}

TEST(Colour, WritesHalvesUpAndLeavesAlphaOut) {
  // 0.5 × 255 = 127.5 goes up to 128, which is 80; 0.498 × 255 = 126.99 gives 127, which is 7F.
  EXPECT_EQ("#807F00", (Colour{0.5, 0.498, 0, 1}).hex());
  EXPECT_EQ("#808080", Colour::fromHex("#808080")->withAlpha(0.5).hex());
}

}  // namespace
}  // namespace quova
