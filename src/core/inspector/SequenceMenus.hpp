#pragma once
// Tools ▸ Sequence…: the item that opens the New Sequence dialog of the focused document window. It is
// enabled once a document file is open and its engine is ready, and it sits right after "Create
// Stamp…" (at the end of the Tools menu when that item is missing).
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::SequenceMenus {

extern const Command newSequence;

// The commands this file adds, for the registry.
const std::vector<const Command*>& commands();

// Inserts the item into the bar's Tools menu (the main menu's seam); nothing without a Tools menu.
void addMenus(MenuNode& bar);

}  // namespace quova::SequenceMenus
