#pragma once
// Document ▸ Sign Digitally… and Document ▸ Signatures…: the two commands, when they are enabled, and
// their place at the end of the Document menu. What they do lives with the windows
// (app/signatures/SignDigitallySheet, SignaturesListSheet): the application hands it in once.
#include <functional>
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::DigitalSignMenu {

extern const Command signDigitally;
extern const Command showSignatures;
const std::vector<const Command*>& commands();

// What the two items do for the focused document.
void setHandlers(std::function<void()> sign, std::function<void()> list);

// Appends a separator and the two items to the bar's "Document" menu; a bar without one gains it
// where the feature menus go, holding the two items alone.
void addDocumentItems(MenuNode& bar);

// A focused document with a file, whose engine is ready and which has sheets.
Validation validate(const MenuState& state);

}  // namespace quova::DigitalSignMenu
