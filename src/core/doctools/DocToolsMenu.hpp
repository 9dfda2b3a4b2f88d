#pragma once
// File ▸ Reduce File Size… and the top-level "Document" menu's Headers & Footers… and Remove Headers &
// Footers, where the document tools' items stand: enabled when the focused document has a file and its
// engine has shown at least one sheet, else disabled with the reason. What they do (the dialog on the
// focused window, the engine's removal) is handed in, once, by the application.
#include <functional>
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::DocToolsMenu {

extern const Command reduceFileSize;
extern const Command headersFooters;
extern const Command removeHeadersFooters;
const std::vector<const Command*>& commands();

void setReduceHandler(std::function<void()> perform);
void setHeadersHandlers(std::function<void()> headers, std::function<void()> remove);

// The seam of the File menu: the item appended where the seam stands.
void addFileItems(MenuNode& file);
// The seam on the bar after Forms: the "Document" menu, made here when no feature made it yet, with
// the two headers items at its top.
void addDocumentMenu(MenuNode& bar);

}  // namespace quova::DocToolsMenu
