/*
 * Checks the tool catalogue: finding a tool by identifier, the shortcut each one answers to, and
 * which tools the markup and measuring groups hold. A tool has a base shortcut and an effective
 * one, and an installed binding callback can change the effective one that key presses are matched
 * against. That callback is shared state, so the fixture removes it after each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "SettingsTestSupport.hpp"
#include "core/foundation/Tool.hpp"

namespace quova {
namespace {

constexpr auto None = KeyModifiers::None;
constexpr auto Shift = KeyModifiers::Shift;
constexpr auto Alt = KeyModifiers::Alt;
constexpr auto Ctrl = KeyModifiers::Ctrl;
constexpr auto Super = KeyModifiers::Super;

class ToolTest : public ::testing::Test {
 protected:
  // A callback left installed would still rebind cloud and revcloud in later tests, which expect
  // the default shortcuts.
  void TearDown() override { Shortcuts::installToolBindings(nullptr); }
};

// A failed insert into either set reveals a duplicate. Shortcuts are compared as pairs of key and
// modifiers, so a letter may recur with other modifiers, as c does for cloud, revcloud and
// measureCount. The fixed count has to be raised when a tool is added.
TEST_F(ToolTest, TheCatalogueHasOneToolPerShortcut) {
  ASSERT_EQ(Tool::all().size(), 32u);
  std::set<std::string> ids;
  std::set<std::pair<std::string, KeyModifiers>> shortcuts;
  for (const auto& tool : Tool::all()) {
    EXPECT_TRUE(ids.insert(tool.id).second) << tool.id;
    EXPECT_TRUE(shortcuts.insert({tool.baseKey, tool.baseModifiers}).second) << tool.id;
    EXPECT_FALSE(tool.title.empty() || tool.symbol.empty() || tool.fallback.empty()) << tool.id;
  }
  for (const auto* group : {&Tool::markupGroup(), &Tool::measureGroup()})
    for (const auto& id : *group) EXPECT_TRUE(ids.contains(id)) << id;
}

// The match is exact, so another letter case or a trailing blank finds nothing, and an unknown
// identifier gives an empty optional. The crop tool can be found although it has no key.
TEST_F(ToolTest, ByFindsExactIdentifiersInTheCatalogueThenOffMenu) {
  const struct {
    const char* id;
    std::optional<std::string> title;
  } cases[] = {
      {"rect", "Rectangle"},  {"measureArea", "Area"}, {"crop", "Draw Crop Box"}, {"space", "Space"},
      {"Rect", std::nullopt}, {"rect ", std::nullopt}, {"", std::nullopt},        {"snapshot", std::nullopt},
  };
  for (const auto& c : cases) {
    auto tool = Tool::by(c.id);
    EXPECT_EQ(tool ? std::optional(tool->title) : std::nullopt, c.title) << '"' << c.id << '"';
  }
  auto crop = Tool::by("crop");
  ASSERT_TRUE(crop);
  EXPECT_EQ(crop->key(), "");
  EXPECT_EQ(crop->fallback, "\u2317");
  EXPECT_EQ(Tool::by("underline")->fallback, "U\u0332");
}

TEST_F(ToolTest, WithoutACatalogueCommandAToolKeepsItsDefaultShortcut) {
  EXPECT_EQ(Tool::by("pan")->key(), "v");
  EXPECT_EQ(Tool::by("pan")->modifiers(), Shift);
  EXPECT_EQ(Tool::by("measureVolume")->key(), "v");
  EXPECT_EQ(Tool::by("measureVolume")->modifiers(), Alt | Shift);
}

// The letter's case is ignored, so "c" and "C" with Shift both give revcloud. The modifiers must
// match exactly: c has tools for none, Shift and Alt with Shift, yet Alt alone gives none. Empty
// text and more than one character choose nothing.
TEST_F(ToolTest, ASingleKeyPressChoosesTheToolWithExactlyThoseModifiers) {
  const struct {
    const char* typed;
    KeyModifiers held;
    std::optional<std::string> tool;
  } cases[] = {
      {"c", None, "cloud"},
      {"c", Shift, "revcloud"},
      {"C", Shift, "revcloud"},
      {"c", Alt | Shift, "measureCount"},
      {"v", None, "select"},
      {"v", Shift, "pan"},
      {"v", Alt | Shift, "measureVolume"},
      {"k", None, "link"},
      {"c", Alt, std::nullopt},
      {"c", Ctrl, std::nullopt},
      {"c", Super | Shift, std::nullopt},
      {"x", None, std::nullopt},
      {"cc", None, std::nullopt},
      {"", None, std::nullopt},
      {"\u00e9", None, std::nullopt},
  };
  for (const auto& c : cases) {
    auto tool = Tool::forKeyPress(c.typed, c.held);
    EXPECT_EQ(tool ? std::optional(tool->id) : std::nullopt, c.tool)
        << c.typed << " with " << static_cast<int>(c.held);
  }
}

TEST_F(ToolTest, TheShortcutCatalogueRebindsOrClearsAToolsKey) {
  // The callback has three answers: an empty key takes the shortcut away, another key replaces it,
  // and nullopt leaves the tool's default in place.
  Shortcuts::installToolBindings([](std::string_view id) -> std::optional<ToolBinding> {
    if (id == "cloud") return ToolBinding{"", None};
    if (id == "revcloud") return ToolBinding{"x", None};
    return std::nullopt;
  });
  auto cloud = Tool::by("cloud");
  EXPECT_EQ(cloud->key(), "");
  EXPECT_EQ(cloud->baseKey, "c");
  // Matching uses the effective key, so the freed c doesn't fall back to cloud's base key, which
  // is still "c".
  EXPECT_FALSE(Tool::forKeyPress("c", None));
  EXPECT_EQ(Tool::forKeyPress("x", None)->id, "revcloud");
  // The move of revcloud to x also drops its Shift, so Shift+c is free while measureCount, not
  // rebound, keeps its shortcut.
  EXPECT_FALSE(Tool::forKeyPress("c", Shift));
  EXPECT_EQ(Tool::forKeyPress("c", Alt | Shift)->id, "measureCount");
}

TEST_F(ToolTest, TheGroupsSortMarkupAndMeasuringTools) {
  const auto& markup = Tool::markupGroup();
  EXPECT_EQ(markup.size(), 16u);
  for (const char* outside : {"revcloud", "select", "pan", "link", "space"})
    EXPECT_EQ(std::count(markup.begin(), markup.end(), outside), 0) << outside;
  const auto& measure = Tool::measureGroup();
  // Stops the test on a wrong size, because the fixed positions 9 and 10 are read below.
  ASSERT_EQ(measure.size(), 11u);
  EXPECT_EQ(measure.front(), "measureLength");
  EXPECT_EQ(measure[9], "calibrate");
  EXPECT_EQ(measure[10], "viewport");
}

}  // namespace
}  // namespace quova
