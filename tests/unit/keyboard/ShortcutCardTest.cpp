/*
 * Checks how the card of shortcuts arranges its groups in two columns and narrows them by a typed
 * filter. Balancing keeps groups whole and in order, and fills the left column before the right.
 * Filtering returns groups of the same type, so its result can be handed on to the balancing.
 */
#include <gtest/gtest.h>

#include "core/keyboard/ShortcutCard.hpp"

namespace quova {
namespace {

// Only the group name and the number of rows matter to the balancing test; titles and keys are
// filler that keeps the rows distinct.
ShortcutGroup cardGroup(const std::string& name, size_t rows) {
  ShortcutGroup g{name, {}};
  for (size_t i = 0; i < rows; ++i) g.items.push_back({name, name + " " + std::to_string(i + 1), "Ctrl+" + std::to_string(i)});
  return g;
}

std::vector<std::string> cardNames(const std::vector<ShortcutGroup>& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups) out.push_back(g.group);
  return out;
}

TEST(ShortcutCard, BalancesWholeGroupsIntoTwoColumns) {
  struct Case {
    std::vector<size_t> rows;
    std::vector<std::string> left, right;
  };
  // A group weighs its rows plus two lines, and the left column takes the next group as long as it
  // holds less than half, rounded up. For {3, 3, 3} the total is 15 and half is 8: after A it
  // holds 5, so B is added, and at 10 it stops. For {1, 20} it holds 3 of 13 after A and therefore
  // takes B as well.
  const std::vector<Case> cases = {
      {{10, 2, 5}, {"A"}, {"B", "C"}},          // 12, 4 and 7 lines, half 12
      {{3, 3, 3}, {"A", "B"}, {"C"}},           // 5 lines each, half 8
      {{4}, {"A"}, {}},                         // one group stays left
      {{}, {}, {}},
      {{1, 1, 1, 1}, {"A", "B"}, {"C", "D"}},
      {{1, 20}, {"A", "B"}, {}},                // the left column takes groups until it holds half
  };
  for (const auto& c : cases) {
    std::vector<ShortcutGroup> groups;
    for (size_t i = 0; i < c.rows.size(); ++i) groups.push_back(cardGroup(std::string(1, char('A' + i)), c.rows[i]));
    const auto columns = ShortcutCard::balanced(groups);
    EXPECT_EQ(cardNames(columns.left), c.left) << ::testing::PrintToString(c.rows);
    EXPECT_EQ(cardNames(columns.right), c.right) << ::testing::PrintToString(c.rows);
  }
}

TEST(ShortcutCard, FiltersByGroupTitleKeysAndSpokenKeys) {
  const std::vector<ShortcutGroup> listing = {
      {"View", {{"View", "Zoom In", "Ctrl+="}, {"View", "Zoom Out", "Ctrl+-"}, {"View", "Fit Width", "Ctrl+Alt+1"}}},
      {"Navigation", {{"Navigation", "Next / previous sheet", "Page Down / Page Up"}}},
      {"Panels", {{"Panels", "Next pane", "Ctrl+Tab / F6"}, {"Panels", "Toggle Zoomed Panel", "Shift+Ctrl+Z"}}},
  };
  struct Case {
    std::string filter;
    std::vector<std::vector<std::string>> titles;  // per kept group, in order
    std::vector<std::string> groups;
  };
  // The filter is trimmed and ignores case. A group left without rows is dropped, which is why
  // "ZOOM" returns no Navigation.
  const std::vector<Case> cases = {
      {"", {{"Zoom In", "Zoom Out", "Fit Width"}, {"Next / previous sheet"}, {"Next pane", "Toggle Zoomed Panel"}},
       {"View", "Navigation", "Panels"}},
      {"  ZOOM ", {{"Zoom In", "Zoom Out"}, {"Toggle Zoomed Panel"}}, {"View", "Panels"}},
      {"view", {{"Zoom In", "Zoom Out", "Fit Width"}}, {"View"}},      // a group's name keeps the whole group
      {"alt+1", {{"Fit Width"}}, {"View"}},                             // by keys
      {"page down", {{"Next / previous sheet"}}, {"Navigation"}},       // keys again
      {"nothing like this", {}, {}},
  };
  for (const auto& c : cases) {
    const auto kept = ShortcutCard::filtered(listing, c.filter);
    EXPECT_EQ(cardNames(kept), c.groups) << c.filter;
    std::vector<std::vector<std::string>> titles;
    for (const auto& g : kept) {
      // Starting a new list for each group lets the comparison catch a row that ends up under the
      // wrong group.
      titles.emplace_back();
      for (const auto& row : g.items) titles.back().push_back(row.title);
    }
    EXPECT_EQ(titles, c.titles) << c.filter;
  }
}

TEST(ShortcutCard, FindsRowsByTheirKeysInWords) {
  const std::vector<ShortcutGroup> listing = {{"Edit", {{"Edit", "Undo", "Ctrl+Z"}, {"Edit", "Copy", "Ctrl+C"}}}};
  const std::string spoken = listing[0].items[0].spoken();
  // An empty filter would keep all rows, and words equal to the keys could match through the keys
  // instead, so both are ruled out before filtering.
  ASSERT_FALSE(spoken.empty());
  ASSERT_NE(spoken, "Ctrl+Z");
  const auto kept = ShortcutCard::filtered(listing, spoken);
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_EQ(kept[0].items.size(), 1u);
  EXPECT_EQ(kept[0].items[0].title, "Undo");
}

}  // namespace
}  // namespace quova
