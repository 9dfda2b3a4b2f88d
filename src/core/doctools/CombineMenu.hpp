#pragma once
// File ▸ Combine Files…, where the document tools' items stand: enabled whenever the application runs,
// with a document window or without one (the application then makes an empty window for the dialog).
// What it does is handed in, once, by the application.
#include <functional>
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::CombineMenu {

extern const Command combineFiles;
const std::vector<const Command*>& commands();

void setHandler(std::function<void()> perform);

// The seam of the File menu: the item appended where the seam stands.
void add(MenuNode& file);

}  // namespace quova::CombineMenu
