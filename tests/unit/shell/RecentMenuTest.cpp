// File ▸ Open Recent and the Window menu's window list as menu items.
#include <gtest/gtest.h>

#include "core/shell/Commands.hpp"
#include "core/shell/RecentMenu.hpp"

namespace quova {
namespace {

RecentItem entry(std::string path, bool isSet = false) {
  RecentItem item;
  item.path = std::move(path);
  item.isSet = isSet;
  return item;
}

// Wraps the items in an untitled submenu because menuListing takes a single node. The expected
// texts then hold a line per item: title, two spaces, and the command with its argument in
// brackets.
std::string listing(const std::vector<MenuNode>& items) { return menuListing(MenuNode::submenu("", items)); }

TEST(RecentMenu, ListsTheEntriesNewestFirstThenClearMenu) {
  struct Case {
    const char* what;
    RecentsList::List list;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"nothing remembered", {}, "Clear Menu  [clearRecentDocuments]\n"},
      {"a document and a set",
       {entry("/plans/A-101.pdf"), entry("/jobs/Harbour Offices", true)},
       "A-101.pdf  [openRecent file:///plans/A-101.pdf]\n"
       "Harbour Offices  [openRecent file:///jobs/Harbour%20Offices/]\n"
       "----\n"
       "Clear Menu  [clearRecentDocuments]\n"},
      {"a name two entries share names their folders",
       {entry("/issue-1/A-101.pdf"), entry("/issue-2/A-101.pdf"), entry("/plans/S-201.pdf")},
       "A-101.pdf \u2014 issue-1  [openRecent file:///issue-1/A-101.pdf]\n"
       "A-101.pdf \u2014 issue-2  [openRecent file:///issue-2/A-101.pdf]\n"
       "S-201.pdf  [openRecent file:///plans/S-201.pdf]\n"
       "----\n"
       "Clear Menu  [clearRecentDocuments]\n"},
  };
  // An empty list yields Clear Menu alone, with no separator above it.
  for (const auto& c : cases) EXPECT_EQ(listing(RecentMenu::items(c.list)), c.expected) << c.what;
}

TEST(RecentMenu, ListsAtMostTenEntries) {
  RecentsList::List list;
  for (int i = 0; i < 14; ++i) list.push_back(entry("/plans/sheet-" + std::to_string(i) + ".pdf"));
  auto items = RecentMenu::items(list);
  // The two extra items are the separator and Clear Menu, so 14 entries give 10 + 2 = 12 items,
  // and index 9 is the last document.
  ASSERT_EQ(items.size(), RecentMenu::kMaxItems + 2);
  EXPECT_EQ(items[9].title, "sheet-9.pdf");
  EXPECT_EQ(items.back().command, Commands::clearRecentDocuments.id);
}

TEST(RecentMenu, ClearMenuActsOnlyOnAListWithEntries) {
  std::size_t count = 0;
  int cleared = 0;
  // The handlers capture locals by reference, and they stay installed until they are replaced.
  RecentMenu::setHandlers({.clear = [&] { ++cleared; }, .count = [&] { return count; }});
  MenuState state;
  EXPECT_FALSE(Commands::clearRecentDocuments.validate(state).enabled);
  count = 2;
  EXPECT_TRUE(Commands::clearRecentDocuments.validate(state).enabled);
  CommandContext context;
  Commands::clearRecentDocuments.perform(context);
  EXPECT_EQ(cleared, 1);
  // Drops the handlers before count and cleared go out of scope; a later call would otherwise
  // reach dead locals.
  RecentMenu::setHandlers({});
}

TEST(RecentMenu, WindowListNamesEachWindowAndMarksTheFocusedOne) {
  // The command's argument is the window's position in this list, and an empty title is shown as
  // Untitled.
  std::vector<RecentMenu::OpenWindow> windows = {{"A-101.pdf", false}, {"", false}, {"S-201.pdf", true}};
  EXPECT_EQ(listing(RecentMenu::windowItems(windows)),
            "A-101.pdf  [showWindow 0]\nUntitled  [showWindow 1]\nS-201.pdf  [showWindow 2]\n");
  EXPECT_EQ(RecentMenu::focusedChoice(windows), "2");
  windows[2].focused = false;
  EXPECT_EQ(RecentMenu::focusedChoice(windows), "");
}

}  // namespace
}  // namespace quova
