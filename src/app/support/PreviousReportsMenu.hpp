#pragma once
// Help ▸ Previous Bug Reports: the reports already sent, newest first, each showing its folder in the
// file manager, and the item that opens the reports folder. GIO menus are not told when they open, so
// the submenu is filled when the menu bar is built, after each report is sent and whenever the reports
// folder changes.
//
// Main thread.
#include <gtkmm.h>

#include <functional>
#include <string_view>
#include <vector>

#include "core/shell/MainMenu.hpp"

namespace quova {

namespace PreviousReportsMenu {

// The role of the submenu the bar fills later.
inline constexpr std::string_view kRole = "previousReports";
// The seam's fill: the submenu, empty until `fill` runs.
void add(MenuNode& help);
// Adds the items' action to the application, watches the reports folder and fills the submenu now;
// `fill` hands items to the bar (a guarded call: nothing once the bar has gone).
void install(Gtk::Application& app, std::function<void(const std::vector<MenuNode>&)> fill);
// Fills the submenu again from the reports folder.
void refresh();

}  // namespace PreviousReportsMenu
}  // namespace quova
