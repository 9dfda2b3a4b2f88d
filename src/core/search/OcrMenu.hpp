#pragma once
// Document ▸ Recognize Text (OCR)…: the command, when it is enabled, and its place at the end of the
// Document menu. What it does lives with the windows (app/ocr/Ocr): the application hands it in once,
// with the test of whether the focused document has a run going.
#include <functional>
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::OcrMenu {

extern const Command recognize;
const std::vector<const Command*>& commands();

struct Handlers {
  std::function<void()> recognize;        // on the focused document
  std::function<bool()> focusedRunning;   // the focused document has a run going
};
void setHandlers(Handlers handlers);

// Appends a separator and the item to the bar's "Document" menu; a bar without one gets nothing.
void addMenus(MenuNode& bar);

// A focused document with a file, whose engine is ready, with sheets and no run going.
Validation validate(const MenuState& state);

}  // namespace quova::OcrMenu
