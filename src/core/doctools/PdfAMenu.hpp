#pragma once
// File ▸ Export PDF/A-2b Copy…, right after Export Flattened Copy…: enabled when the focused document
// has a file and its engine has loaded. What it does (the dialog on the focused window) is handed in,
// once, by the application.
#include <functional>
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::PdfAMenu {

extern const Command exportPdfA;
const std::vector<const Command*>& commands();

void setHandler(std::function<void()> perform);

// The seam of the File menu: the item appended where the seam stands.
void add(MenuNode& file);

}  // namespace quova::PdfAMenu
