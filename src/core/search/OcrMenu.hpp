#pragma once
// Document ▸ Recognize Text (OCR)… and View ▸ Show Recognized Text: the commands, when they are
// enabled, and their places at the end of the Document menu and after View ▸ Show Spaces. What it does lives with the windows (app/ocr/Ocr): the application hands it in once,
// with the test of whether the focused document has a run going.
#include <functional>
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::OcrMenu {

extern const Command recognize;
extern const Command showRecognized;
const std::vector<const Command*>& commands();

struct Handlers {
  std::function<void()> recognize;        // on the focused document
  std::function<bool()> focusedRunning;   // the focused document has a run going
};
void setHandlers(Handlers handlers);

struct ReviewHandlers {
  std::function<void()> toggle;            // the recognised words' boxes on the focused document
  std::function<bool()> focusedReviewing;  // they are shown on the focused document
};
void setReviewHandlers(ReviewHandlers handlers);

// Appends a separator and Recognize Text (OCR)… to the bar's "Document" menu, and puts Show Recognized
// Text after "Show Spaces" in "View" (last when there is none); a bar without "Document" gets neither.
void addMenus(MenuNode& bar);

// A focused document with a file, whose engine is ready, with sheets and no run going.
Validation validate(const MenuState& state);
// A focused document with a file whose engine is ready; checked while its words are reviewed.
Validation validateReview(const MenuState& state);

}  // namespace quova::OcrMenu
