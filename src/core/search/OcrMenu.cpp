#include "core/search/OcrMenu.hpp"

#include "core/search/OcrRun.hpp"

namespace quova::OcrMenu {

namespace {
Handlers& ocrMenuHandlers() {
  static Handlers handlers;
  return handlers;
}
}  // namespace

const Command recognize{.id = "recognizeText",
                        .title = "Recognize Text (OCR)\u2026",
                        .validate = validate,
                        .perform = [](CommandContext&) {
                          if (ocrMenuHandlers().recognize) ocrMenuHandlers().recognize();
                        }};

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all{&recognize};
  return all;
}

void setHandlers(Handlers handlers) { ocrMenuHandlers() = std::move(handlers); }

void addMenus(MenuNode& bar) {
  MenuNode* document = bar.findSubmenu("Document");
  if (!document) return;
  document->children.push_back(MenuNode::separator());
  document->children.push_back(MenuNode::item(recognize.title, recognize.id));
}

Validation validate(const MenuState& s) {
  const bool busy = ocrMenuHandlers().focusedRunning && ocrMenuHandlers().focusedRunning();
  Validation v{s.doc && s.doc->hasFile && s.doc->ready && s.doc->pageCount > 0 && !busy};
  v.tip = OcrRun::kRecognizeTip;
  return v;
}

}  // namespace quova::OcrMenu
