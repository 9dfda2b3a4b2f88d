#pragma once
// Tooltips for the items of GTK's menus. A menu model carries no tooltips, so they go on the widgets that
// show the items (in a menu bar or a popover menu, its submenus included): an item whose title has a tip
// shows it, enabled or not; else a disabled item whose title has a reason shows that; every other item
// shows none.
#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>

namespace quova::MenuItemTips {

using Reason = std::function<std::optional<std::string>(const std::string& title)>;

void explain(Gtk::Widget& menu, const Reason& reason, const Reason& tip = {});

}  // namespace quova::MenuItemTips
