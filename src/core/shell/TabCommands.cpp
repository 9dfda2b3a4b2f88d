/*
 * Builds the tab commands as constants and puts them in menus. Every command goes through
 * tabCommand, which pairs a check on a MenuState snapshot with an action that calls tabs on the
 * context's app. The menu functions copy title, id and key out of these constants, so they must
 * run after this file's globals are constructed, not from another file's static initialiser.
 */
#include "core/shell/TabCommands.hpp"

#include "core/shell/CommandTarget.hpp"

namespace quova::TabCommands {

namespace {
namespace M = KeyModifier;

Validation anyWindow(const MenuState& s) { return {s.anyWindow}; }
// Moving between, out of and into tabs wants another tab or window to go to.
Validation severalTabs(const MenuState& s) { return {s.tabs > 1}; }
Validation severalWindows(const MenuState& s) { return {s.documentWindows > 1}; }

// The action is captured by value, so the returned function stays usable after this call ends.
// Without an app in the context it does nothing.
std::function<void(CommandContext&)> onTabs(TabAction action) {
  return [action](CommandContext& c) {
    if (c.app) c.app->tabs(action);
  };
}

// A command that names no check gets severalTabs: with one tab, 1 > 1 is false and it is disabled.
Command tabCommand(std::string id, std::string title, std::optional<MenuKey> key, TabAction action,
                   Validation (*validate)(const MenuState&) = severalTabs) {
  return Command{.id = std::move(id), .title = std::move(title), .key = std::move(key), .validate = validate,
                 .perform = onTabs(action)};
}

MenuNode item(const Command& c) { return MenuNode::item(c.title, c.id, c.key); }
}  // namespace

const Command selectPreviousTab =
    tabCommand("selectPreviousTab", "Show Previous Tab", MenuKey{"Page_Up", M::Ctrl}, TabAction::previous);
const Command selectNextTab =
    tabCommand("selectNextTab", "Show Next Tab", MenuKey{"Page_Down", M::Ctrl}, TabAction::next);
const Command moveTabToNewWindow =
    tabCommand("moveTabToNewWindow", "Move Tab to New Window", std::nullopt, TabAction::moveToNewWindow);
const Command mergeAllWindows =
    tabCommand("mergeAllWindows", "Merge All Windows", std::nullopt, TabAction::mergeAll, severalWindows);
const Command toggleTabBar = tabCommand("toggleTabBar", "Show Tab Bar", std::nullopt, TabAction::toggleTabBar, anyWindow);
const Command toggleTabOverview =
    tabCommand("toggleTabOverview", "Show All Tabs", MenuKey{"backslash", M::Ctrl | M::Shift}, TabAction::showAll);

const std::vector<const Command*>& commands() {
  // Holds addresses, not copies, so the pointers stay good for the whole run.
  static const std::vector<const Command*> all = {&selectPreviousTab, &selectNextTab,  &moveTabToNewWindow,
                                                  &mergeAllWindows,   &toggleTabBar,   &toggleTabOverview};
  return all;
}

void addWindowItems(MenuNode& window) {
  window.children.push_back(MenuNode::separator());
  for (const Command* c : {&selectPreviousTab, &selectNextTab, &moveTabToNewWindow, &mergeAllWindows})
    window.children.push_back(item(*c));
}

void addViewItems(MenuNode& view) {
  for (const Command* c : {&toggleTabBar, &toggleTabOverview}) view.children.push_back(item(*c));
}

}  // namespace quova::TabCommands
