#pragma once
// Document ▸ Detect Revisions…: the command, when it is enabled, and its place at the end of the
// Document menu.
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::DetectRevisionsMenu {

extern const Command detect;
const std::vector<const Command*>& commands();

// Appends a separator and the item to the bar's "Document" menu; the bar's menus stand where the
// feature menus go, so a bar without one gains it there, holding the item alone.
void addDocumentItem(MenuNode& bar);

// A focused document with a file whose sheets are known, its window showing no sheet.
Validation validate(const MenuState& state);

}  // namespace quova::DetectRevisionsMenu
