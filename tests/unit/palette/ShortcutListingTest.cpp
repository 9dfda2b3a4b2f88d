/*
 * Builds a small menu bar in memory, turns it into the shortcut listing and checks the groups,
 * their order, the rows, the warnings and the Markdown text. The menu items carry their keys, and
 * a label function passed to each call turns a key into text, so the expected rows can be written
 * out literally. One test passes no bar at all, which leaves the rows that don't depend on menus.
 * Nothing is shared between tests: each makes its own bar and reads the result by group name.
 */
#include <gtest/gtest.h>

#include "core/keyboard/ShortcutCatalog.hpp"

namespace quova {
namespace {

std::string listingTestLabel(const MenuKey& key) { return accelerator(key); }

// Flattens the rows of each group with the given name into "title = keys" strings in listing
// order. A name with no group gives an empty vector, so check for that before calling front() on
// the result.
std::vector<std::string> listingRowsOf(const std::vector<ShortcutGroup>& groups, std::string_view group) {
  std::vector<std::string> out;
  for (const auto& g : groups)
    if (g.group == group)
      for (const auto& r : g.items) out.push_back(r.title + " = " + r.keys);
  return out;
}

MenuNode listingBar() {
  MenuNode bar;
  // Two items with modifiers but no key text. Neither becomes a row, but only the one with Ctrl
  // and Shift is expected to produce a warning; Ctrl alone stays silent.
  MenuNode hiddenKey = MenuNode::item("Lost", "lost", MenuKey{"", KeyModifier::Ctrl | KeyModifier::Shift});
  MenuNode ctrlOnly = MenuNode::item("Quiet", "quiet", MenuKey{"", KeyModifier::Ctrl});
  bar.children = {
      MenuNode::submenu("File", {MenuNode::item("Export\u2026", "export", MenuKey{"e", KeyModifier::Ctrl}),
                                 MenuNode::separator(), hiddenKey, ctrlOnly,
                                 MenuNode::item("A | B", "pipe", MenuKey{"bar", KeyModifier::Ctrl})}),
      MenuNode::submenu("View", {MenuNode::submenu("Panels", {MenuNode::item("Sidebar", "toggleSidebar", MenuKey{"1", KeyModifier::Ctrl})}),
                                 MenuNode::item("Go to Sheet\u2026", "goToSheet", MenuKey{"g", KeyModifier::Ctrl}),
                                 MenuNode::item("Zoom In", "zoomIn", MenuKey{"plus", KeyModifier::Ctrl})}),
      MenuNode::submenu("Sync", {MenuNode::item("Pull", "syncPull", MenuKey{"r", KeyModifier::Ctrl})}),
      MenuNode::submenu("Markups", {MenuNode::item("Rectangle", "chooseTool", MenuKey{"r"})}),
      MenuNode::submenu("Forms", {MenuNode::item("Clear", "clearForm", MenuKey{"k", KeyModifier::Alt})}),
      MenuNode::submenu("Empty", {MenuNode::item("Nothing", "nothing")}),
  };
  return bar;
}

TEST(ShortcutListing, GroupsMenusToolsAndFixedRows) {
  const MenuNode bar = listingBar();
  std::vector<std::string> warnings;
  // The menu an item sits in doesn't settle its group: Pull from Sync lands in Edit, Go to Sheet
  // from View lands in Navigation, and the nested Panels submenu becomes a group of its own. The
  // trailing ellipsis of a title is dropped.
  const auto groups = ShortcutCatalog::all(&bar, listingTestLabel, &warnings);
  std::vector<std::string> names;
  for (const auto& g : groups) names.push_back(g.group);
  // No Empty group; Forms, a title outside the table, comes after the others.
  EXPECT_EQ(names, (std::vector<std::string>{"Navigation", "View", "Tools", "Markup", "Sheets", "Edit", "Panels",
                                             "File", "Forms"}));
  EXPECT_EQ(listingRowsOf(groups, "File"), (std::vector<std::string>{"Export = <Control>e", "A | B = <Control>bar"}));
  EXPECT_EQ(listingRowsOf(groups, "View"), (std::vector<std::string>{"Zoom In = <Control>plus"}));
  EXPECT_EQ(listingRowsOf(groups, "Edit"), (std::vector<std::string>{"Pull = <Control>r"}));
  const auto navigation = listingRowsOf(groups, "Navigation");
  ASSERT_FALSE(navigation.empty());
  EXPECT_EQ(navigation.front(), "Go to Sheet = <Control>g");
  EXPECT_EQ(navigation[1], "Next / previous sheet = Page_Down / Page_Up");
  EXPECT_EQ(listingRowsOf(groups, "Panels").front(), "Sidebar = <Control>1");
  // Tool rows come from the tools with their keys in effect, never from chooseTool items.
  const auto tools = listingRowsOf(groups, "Tools");
  EXPECT_EQ(tools.front(), "Select = v");
  // Counting rather than searching catches a tool listed twice as well as one not listed.
  EXPECT_EQ(std::count(tools.begin(), tools.end(), "Length = <Shift><Alt>l"), 1);
  EXPECT_EQ(tools.back(), "Draw, move or resize free of snapping (hold while dragging) = Ctrl");
  EXPECT_EQ(warnings, (std::vector<std::string>{"[shortcuts] warning: File \u25B8 Lost has modifiers but no key: its key "
                                                "equivalent was probably taken by another item"}));
}

TEST(ShortcutListing, WithoutABarListsToolsAndFixedRows) {
  const auto groups = ShortcutCatalog::all(nullptr, listingTestLabel);
  std::vector<std::string> names;
  size_t rows = 0;
  for (const auto& g : groups) {
    names.push_back(g.group);
    rows += g.items.size();
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Navigation", "Tools", "Markup", "Sheets", "Panels"}));
  // The bar-less listing must hold more rows than these 22, so it can't consist of them alone.
  EXPECT_EQ(ShortcutCatalog::unlisted(listingTestLabel).size(), 22u);
  EXPECT_GT(rows, 22u);
}

TEST(ShortcutListing, MarkdownEscapesTitlesAndEndsInOneLineFeed) {
  MenuNode bar;
  // The Help item is here because the introduction quotes its menu path and key.
  bar.children = {MenuNode::submenu("File", {MenuNode::item("A | B", "pipe", MenuKey{"bar", KeyModifier::Ctrl})}),
                  MenuNode::submenu("Help", {MenuNode::item("Keyboard Shortcuts", "toggleKeyboardShortcuts",
                                                            MenuKey{"slash", KeyModifier::Ctrl})})};
  const std::string md = ShortcutCatalog::markdown(bar, listingTestLabel);
  EXPECT_TRUE(md.starts_with("## Appendix: Keyboard shortcuts\n\n<!-- Generated from the menus and the tool catalog: "
                             "`quova --shortcuts-md`. Don't edit by hand. -->\n\nHelp \u25B8 Keyboard Shortcuts "
                             "(<Control>slash) shows this list"))
      << md;
  // A bare pipe in a title would end the table cell, so it must come out with a backslash in
  // front. The blank line after the row closes the table.
  EXPECT_NE(md.find("### File\n\n| Command | Keys |\n| :-- | :-- |\n| A \\| B | <Control>bar |\n\n"), std::string::npos) << md;
  // A second line feed at the end would make this fail, because the text must stop right after the
  // last row's own line feed.
  EXPECT_TRUE(md.ends_with(" |\n")) << md;
}

}  // namespace
}  // namespace quova
