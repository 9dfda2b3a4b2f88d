// Tools ▸ Sequence… in the menu bar: after "Create Stamp…", else at the end of the Tools menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/inspector/SequenceMenus.hpp"
#include "core/shell/Commands.hpp"

namespace quova {
namespace {

// Lists the direct children only and writes a separator as "-", so one comparison covers the
// commands, their order and where the separators stand.
std::vector<std::string> commandsOf(const MenuNode& menu) {
  std::vector<std::string> out;
  for (const auto& n : menu.children) out.push_back(n.kind == MenuNode::Kind::Separator ? "-" : n.command);
  return out;
}

TEST(SequenceMenus, TheItemFollowsCreateStampOrEndsTheToolsMenu) {
  struct Case {
    std::vector<MenuNode> tools;
    std::vector<std::string> after;
  };
  // In the first row the item must land before the separator, right behind createStamp. In the
  // second there is no createStamp, so it goes after the closing separator.
  const Case cases[] = {
      {{MenuNode::item("Stamp", "chooseTool"), MenuNode::item("Create Stamp\u2026", "createStamp"),
        MenuNode::separator(), MenuNode::item("Set Scale\u2026", "setScale")},
       {"chooseTool", "createStamp", "newSequence", "-", "setScale"}},
      {{MenuNode::item("Set Scale\u2026", "setScale"), MenuNode::separator()}, {"setScale", "-", "newSequence"}},
  };
  for (const auto& c : cases) {
    // addMenus takes the whole bar and looks up Tools itself, so the row's items are wrapped in an
    // untitled root.
    MenuNode bar = MenuNode::submenu("", {MenuNode::submenu("Tools", c.tools)});
    SequenceMenus::addMenus(bar);
    EXPECT_EQ(commandsOf(*bar.findSubmenu("Tools")), c.after);
    EXPECT_EQ(bar.findSubmenu("Tools")->findCommand("newSequence")->title, "Sequence\u2026");
  }
  // A bar without a Tools menu gets no item; the menu is not created for it.
  MenuNode noTools = MenuNode::submenu("", {MenuNode::submenu("File")});
  SequenceMenus::addMenus(noTools);
  EXPECT_EQ(noTools.findCommand("newSequence"), nullptr);
}

// The whole bar as the application builds it, with its seam filled.
TEST(SequenceMenus, TheBuiltToolsMenuOffersTheItemAfterCreateStamp) {
  const std::vector<KeyedTool> tools{{"text", "Text Box", "t"}, {"stamp", "Stamp", "s"}};
  // addMenus searches the bar it is handed, so the builder has to place Create Stamp before it
  // runs this fill. Otherwise the item would go to the end of Tools.
  std::map<MenuSeam, MenuSeamFill> seams{{MenuSeam::Sequence, SequenceMenus::addMenus}};
  MenuNode bar = buildMainMenu(CommandRegistry::standard(tools), tools, seams);
  auto order = commandsOf(*bar.findSubmenu("Tools"));
  auto stamp = std::find(order.begin(), order.end(), Commands::createStamp.id);
  // If the command were missing, stamp would be the end iterator, which std::next must not step
  // past.
  ASSERT_NE(stamp, order.end());
  EXPECT_EQ(*std::next(stamp), "newSequence");
}

}  // namespace
}  // namespace quova
