/*
 * Builds the tool chest menu from plain inputs and compares its text listing, where "(off)" marks
 * a disabled item, ">" a submenu and the indentation its depth. Each chest item also carries a ref
 * to its entry, and the later tests use such refs against a chest that has changed since the menu
 * was built. The chest is a vector of JSON entries, and the removing functions return a new one.
 */
#include <gtest/gtest.h>

#include "core/layout/ToolChestMenu.hpp"

namespace quova {
namespace {

// The set key is left out when no set is given, so an absent set and an empty one are separate
// inputs.
Json entry(const std::string& name, std::optional<std::string> set = std::nullopt) {
  Json e = {{"name", name}, {"type", "rect"}, {"style", {{"stroke", "#E00000"}}}};
  if (set) e["set"] = *set;
  return e;
}

TEST(ToolChestMenu, AnEmptyChestOffersItsCommandsOnly) {
  EXPECT_EQ(
      "No saved tools yet (off)\n"
      "----\n"
      "Add Selected Markup to Tool Chest\u2026 (off)\n"
      "Create Stamp\u2026\n"
      "Import Bluebeam Tool Set\u2026\n"
      "Manage Tool Chest\u2026\n",
      ToolChestMenu::listing(ToolChestMenu::items({{}, {}, true, false})));
  EXPECT_EQ("Open a document to use the Tool Chest (off)\n", ToolChestMenu::listing(ToolChestMenu::noDocumentItems()));
}

TEST(ToolChestMenu, LooseEntriesSetsProjectToolsAndRemove) {
  ToolChestMenu::Inputs in;
  // Set names are trimmed before grouping, so " Doors" and "Doors\t" form one submenu. An empty
  // set counts as loose and an entry without a name is listed as "Tool".
  in.chest = {entry("Red box"), entry("Door", " Doors"), Json{{"type", "ellipse"}}, entry("Frame", "Doors\t"),
              entry("Tag", "")};
  in.projectTools = {Json{{"set", "Site"}, {"name", "Fence"}}, Json{{"name", "Gate"}}};
  in.hasDocument = true;
  in.hasSelection = true;
  EXPECT_EQ(
      "Red box\n"
      "Tool\n"
      "Tag\n"
      "Doors >\n"
      "  Door\n"
      "  Frame\n"
      "Project Tools >\n"
      "  Site \u25B8 Fence\n"
      "  Gate\n"
      "----\n"
      "Add Selected Markup to Tool Chest\u2026\n"
      "Create Stamp\u2026\n"
      "Import Bluebeam Tool Set\u2026\n"
      "Manage Tool Chest\u2026\n"
      "Remove >\n"
      "  Red box\n"
      "  Tool\n"
      "  Tag\n"
      "  ----\n"
      "  Doors >\n"
      "    Remove All in \u201CDoors\u201D\n"
      "    ----\n"
      "    Door\n"
      "    Frame\n",
      ToolChestMenu::listing(ToolChestMenu::items(in)));
  // Each grouped entry keeps its index in the whole chest, not in its set: Door is 1 and Frame is
  // 3.
  auto grouped = ToolChestMenu::grouped(in.chest);
  ASSERT_EQ(1u, grouped.sets.size());
  EXPECT_EQ(1u, grouped.sets[0].second[0].first);
  EXPECT_EQ(3u, grouped.sets[0].second[1].first);
}

TEST(ToolChestMenu, AnItemOfAStaleMenuActsOnNothing) {
  std::vector<Json> chest{entry("A"), entry("B"), entry("C")};
  auto items = ToolChestMenu::items({chest, {}, true, false});
  const auto refB = *items[1].ref;
  EXPECT_EQ(entry("B"), ToolChestMenu::resolve(chest, refB));
  // Another window removed "A": "B" is now at index 0 and index 1 holds "C".
  std::vector<Json> changed{entry("B"), entry("C")};
  // A ref holds only while the entry at its index is still the one the menu was built from; the
  // index alone would give C here.
  EXPECT_FALSE(ToolChestMenu::resolve(changed, refB)) << "the item must not arm C";
  EXPECT_FALSE(ToolChestMenu::withoutEntry(changed, refB)) << "nor remove it";
  EXPECT_FALSE(ToolChestMenu::resolve({entry("A")}, refB)) << "an index past the end";
  auto removed = ToolChestMenu::withoutEntry(chest, refB);
  ASSERT_TRUE(removed);
  EXPECT_EQ((std::vector<Json>{entry("A"), entry("C")}), *removed);
}

TEST(ToolChestMenu, RemoveAllTakesEveryEntryListedUnderTheSet) {
  // The whole trimmed name must match: " Doors" goes, "Doors 2" stays.
  std::vector<Json> chest{entry("Door", " Doors"), entry("A"), entry("Frame", "Doors"), entry("Pipe", "Doors 2")};
  EXPECT_EQ((std::vector<Json>{entry("A"), entry("Pipe", "Doors 2")}), ToolChestMenu::withoutSet(chest, "Doors"));
}

}  // namespace
}  // namespace quova
