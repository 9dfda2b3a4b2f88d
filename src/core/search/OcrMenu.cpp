/*
 * Builds the two text recognition commands, places them in the menu bar and decides when they are
 * enabled and checked. The actions are callbacks handed in through setHandlers() and
 * setReviewHandlers() and kept in function-local statics; performing and validating look them up
 * at each call. Until a callback is set, its action does nothing and its state test counts as
 * false.
 */
#include "core/search/OcrMenu.hpp"

#include "core/search/OcrRun.hpp"

namespace quova::OcrMenu {

namespace {
// Function-local static, built on first use, so it doesn't depend on the order in which global
// objects are initialised.
Handlers& ocrMenuHandlers() {
  static Handlers handlers;
  return handlers;
}
ReviewHandlers& ocrMenuReviewHandlers() {
  static ReviewHandlers handlers;
  return handlers;
}
bool ocrMenuReviewing() { return ocrMenuReviewHandlers().focusedReviewing && ocrMenuReviewHandlers().focusedReviewing(); }
}  // namespace

const Command recognize{.id = "recognizeText",
                        .title = "Recognize Text (OCR)\u2026",
                        .validate = validate,
                        .perform = [](CommandContext&) {
                          if (ocrMenuHandlers().recognize) ocrMenuHandlers().recognize();
                        }};

const Command showRecognized{.id = "toggleRecognizedText",
                             .title = OcrRun::kShowRecognizedTitle,
                             .validate = validateReview,
                             .perform =
                                 [](CommandContext& c) {
                                   // Toggle first, then read the state back: the check mark
                                   // follows what the document really shows, even when the toggle
                                   // had no effect.
                                   if (ocrMenuReviewHandlers().toggle) ocrMenuReviewHandlers().toggle();
                                   if (c.app) c.app->setChecked("toggleRecognizedText", ocrMenuReviewing());
                                 },
                             .checkable = true};

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all{&recognize, &showRecognized};
  return all;
}

void setHandlers(Handlers handlers) { ocrMenuHandlers() = std::move(handlers); }
void setReviewHandlers(ReviewHandlers handlers) { ocrMenuReviewHandlers() = std::move(handlers); }

void addMenus(MenuNode& bar) {
  MenuNode* document = bar.findSubmenu("Document");
  if (!document) return;
  document->children.push_back(MenuNode::separator());
  document->children.push_back(MenuNode::item(recognize.title, recognize.id));
  // By now the Document menu has its items; a bar without "View" keeps those and lacks just the
  // review item.
  MenuNode* view = bar.findSubmenu("View");
  if (!view) return;
  MenuNode item = MenuNode::item(showRecognized.title, showRecognized.id);
  if (!view->insertAfterTitle("Show Spaces", {item})) view->children.push_back(item);
}

// pageCount has to be above zero here, while validateReview() accepts a document without sheets
// and ignores a run in progress.
Validation validate(const MenuState& s) {
  const bool busy = ocrMenuHandlers().focusedRunning && ocrMenuHandlers().focusedRunning();
  Validation v{s.doc && s.doc->hasFile && s.doc->ready && s.doc->pageCount > 0 && !busy};
  v.tip = OcrRun::kRecognizeTip;
  return v;
}

}  // namespace quova::OcrMenu

namespace quova::OcrMenu {

Validation validateReview(const MenuState& s) {
  Validation v{s.doc && s.doc->hasFile && s.doc->ready};
  v.checked = s.doc && ocrMenuReviewing();
  v.tip = OcrRun::kReviewTip;
  return v;
}

}  // namespace quova::OcrMenu
