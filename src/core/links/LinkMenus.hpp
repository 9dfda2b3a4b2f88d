#pragma once
// The menu items of links: View ▸ "Show Links", after "Show Markups", which shows or hides the links of
// every open document and is remembered; and Markups ▸ "Add Link to Markup…", after "Cut Out from Area",
// which lets the user draw the link area of the one selected markup.
//
// Main thread only. The application hands its open documents' engines over once (setEveryDocument).
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/SettingsStore.hpp"
#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::LinkMenus {

// The commands this file adds, for the registry.
const std::vector<const Command*>& commands();

// Inserts the items into the View and Markups menus of the bar; a menu without its anchor gets its item
// at its end.
void addMenus(MenuNode& bar);

// Runs a script in every open document's engine.
void setEveryDocument(std::function<void(const std::string& js)> call);

// Flips the "showLinks" setting of `settings` and tells every open document; answers the new value.
bool toggleShowLinks(SettingsStore& settings);

}  // namespace quova::LinkMenus
