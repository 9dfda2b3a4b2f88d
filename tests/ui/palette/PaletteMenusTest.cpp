// The palette's catalogue and the shortcut listing read from the application's real command table and
// menu bar, with the keys written as GTK labels them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/foundation/ShortcutText.hpp"
#include "app/palette/PaletteKeys.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/ToolKeyMonitor.hpp"
#include "core/keyboard/ShortcutCatalog.hpp"
#include "core/palette/PaletteCatalog.hpp"
#include "core/palette/PaletteRanking.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

namespace quova::test {
namespace {

TEST(PaletteMenus, TheRealCommandTableGivesSaveWithItsPathAndKey) {
  startGtk();
  const auto tools = ToolKeyMonitor::catalogueTools();
  const CommandRegistry registry = CommandRegistry::standard(tools);
  const MenuNode bar = buildMainMenu(registry, tools);
  // A document with a file, two sheets and one markup.
  const std::vector<Json> pages = {Json{{"label", "A-101"}}, Json{{"label", "A-102"}}};
  const std::vector<Json> markups = {Json{{"id", "m1"}, {"page", 1}, {"subject", "Door"}}};
  PaletteSources sources{.bar = &bar, .commands = &registry, .keyLabel = paletteKeyLabel, .currentTool = "select",
                         .pages = &pages, .markups = &markups};
  sources.state.doc = DocSnapshot{.hasFile = true, .windowIsKey = true, .pageCount = 2, .ready = true};
  sources.state.anyWindow = true;
  const auto catalog = PaletteCatalog::build(sources);

  const PaletteEntry* save = nullptr;
  for (const auto& e : catalog)
    if (e.id == "menu:saveDocument::") save = &e;
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->path, "File");
  EXPECT_EQ(save->keys, ShortcutText::label(GDK_KEY_s, GDK_CONTROL_MASK));
  EXPECT_EQ(save->keys, "Ctrl+S");
  EXPECT_TRUE(save->enabled);
  // The palette's own command is not among its entries; every id is listed once.
  std::set<std::string> ids;
  for (const auto& e : catalog) {
    EXPECT_NE(e.id, "menu:toggleCommandPalette::");
    EXPECT_TRUE(ids.insert(e.id).second) << e.id;
  }
  // "zoomin" finds Zoom In first, ">a1" the sheet A-101 and "#door" the markup.
  struct Case {
    std::string field;
    std::string first;
  };
  for (const auto& c : std::vector<Case>{{"zoomin", "menu:zoomIn::"}, {">a1", "sheet:0"}, {"#door", "markup:m1"}}) {
    auto result = refilterPalette(catalog, c.field, {});
    ASSERT_GE(result.rows.size(), 2u) << c.field;
    EXPECT_EQ(catalog[result.rows[1].entry].id, c.first) << c.field;
  }
}

TEST(PaletteMenus, KeyTextsAreGtkLabelsReadAsWords) {
  startGtk();
  struct Case {
    MenuKey key;
    std::string label;
    std::string spoken;
  };
  for (const auto& c : std::vector<Case>{
           {{"k", KeyModifier::Ctrl | KeyModifier::Shift}, "Shift+Ctrl+K", "Shift-Control-K"},
           {{"F35"}, "F35", "F35"},
           {{"Return"}, "Return", "Return"},
           {{"Tab", KeyModifier::Shift}, "Shift+Tab", "Shift-Tab"},
           {{"Page_Up", KeyModifier::Ctrl}, "Ctrl+Page Up", "Control-Page Up"},
           {{"space"}, "Space", "Space"},
           {{"minus", KeyModifier::Ctrl}, "Ctrl+-", "Control--"},
           {{"", KeyModifier::Ctrl}, "", ""},
       }) {
    EXPECT_EQ(paletteKeyLabel(c.key), c.label) << c.key.key;
    const Shortcut row{"", "", paletteKeyLabel(c.key)};
    EXPECT_EQ(row.spoken(), c.spoken) << c.key.key;
  }
}

class PaletteListing : public ShellTest {};

// The appendix of the application's menus with the default keys is the reviewed one in
// tests/fixtures/shortcuts-appendix.md (QUOVA_UPDATE_GOLDEN=1 writes it anew, for review).
TEST_F(PaletteListing, TheAppendixOfTheRealMenusIsTheReviewedOne) {
  delegate->launch();
  auto* bar = delegate->menus().bar();
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> warnings;
  const std::string md = ShortcutCatalog::markdown(bar->tree(), paletteKeyLabel, &warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{});
  const auto golden = std::filesystem::path(QUOVA_SOURCE_DIR) / "tests" / "fixtures" / "shortcuts-appendix.md";
  if (const char* update = g_getenv("QUOVA_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(golden, std::ios::binary) << md;
  }
  std::ifstream in(golden, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(md, text.str());
}

}  // namespace
}  // namespace quova::test
