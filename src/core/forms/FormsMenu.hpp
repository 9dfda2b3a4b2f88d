#pragma once
// The Forms menu: Highlight Fields, Clear Form…, Flatten Form…, Export Form Data… and Import Form
// Data…, a top-level menu after Markups. The four form commands are enabled while the focused
// document has form fields; Highlight Fields is always enabled and checked from the stored setting.
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::FormsMenu {

extern const Command toggleFormHighlight;
extern const Command clearForm;
extern const Command flattenForm;
extern const Command exportFormData;
extern const Command importFormData;

// The commands this file adds, for the registry.
const std::vector<const Command*>& commands();

// Appends the Forms menu to the bar (the main menu's seam).
void addMenu(MenuNode& bar);

// A page command is disabled while a field of the focused document is being edited on the sheet;
// otherwise its own rule applies (nothing here).
bool blocksPageCommand(std::string_view command, const MenuState& state);

}  // namespace quova::FormsMenu
