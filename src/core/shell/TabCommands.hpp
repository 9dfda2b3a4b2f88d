#pragma once
// The tab commands of the Window and View menus. Each acts on the focused document's window through
// CommandApp::tabs; all are enabled while a document window is open.
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::TabCommands {

extern const Command selectPreviousTab, selectNextTab, moveTabToNewWindow, mergeAllWindows, toggleTabBar,
    toggleTabOverview;

// The commands this file adds, for the registry.
const std::vector<const Command*>& commands();

// The Window menu: a separator, "Show Previous Tab", "Show Next Tab", "Move Tab to New Window",
// "Merge All Windows".
void addWindowItems(MenuNode& window);
// The View menu, without a separator: "Show Tab Bar", "Show All Tabs".
void addViewItems(MenuNode& view);

}  // namespace quova::TabCommands
