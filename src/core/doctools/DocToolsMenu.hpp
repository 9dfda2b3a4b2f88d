#pragma once
// File ▸ Reduce File Size…, where the document tools' items stand: enabled when the focused document
// has a file and its engine has shown at least one sheet, else disabled with the reason. What it does
// (the dialog on the focused window) is handed in, once, by the application.
#include <functional>
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::DocToolsMenu {

extern const Command reduceFileSize;
const std::vector<const Command*>& commands();

void setReduceHandler(std::function<void()> perform);

// The seam of the File menu: the item appended where the seam stands.
void addFileItems(MenuNode& file);

}  // namespace quova::DocToolsMenu
