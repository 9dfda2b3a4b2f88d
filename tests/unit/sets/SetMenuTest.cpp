// File ▸ Set: its thirteen items in four groups; none has an action until its operation is built.
#include "core/sets/SetMenu.hpp"

#include <gtest/gtest.h>

using namespace quova;

TEST(SetMenuTest, TheSetSubmenuListsEveryCommandInItsGroupsWithoutActionsYet) {
  MenuNode menu = MenuNode::submenu("Set", {}, "set");
  SetMenu::add(menu);
  std::vector<std::string> titles;
  for (const auto& item : menu.children) {
    titles.push_back(item.kind == MenuNode::Kind::Separator ? "----" : item.title);
    if (item.kind == MenuNode::Kind::Item) EXPECT_TRUE(item.command.empty()) << item.title;
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Print Set\u2026", "Export Transmittal\u2026", "----",
                                              "Export Set Summary PDF\u2026", "Export Set CSV\u2026",
                                              "Export Set to Excel\u2026", "Export Set Take-off Summary\u2026",
                                              "Flatten Set\u2026", "----", "Set Status for Selection\u2026",
                                              "Apply Columns to Set\u2026", "Compare Set with Folder\u2026",
                                              "Compare Sets\u2026", "----", "Rename Files from Sheets\u2026",
                                              "Undo Rename"}));
}
