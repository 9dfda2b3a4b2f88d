/*
 * Defines the PDF/A export command and its menu item, while the action itself is stored by
 * setHandler and looked up at each run.
 */
#include "core/doctools/PdfAMenu.hpp"

namespace quova::PdfAMenu {

namespace {
// A static local is created on first use, so storing a handler does not depend on initialisation
// order.
std::function<void()>& pdfaMenuPerform() {
  static std::function<void()> perform;
  return perform;
}
}  // namespace

const Command exportPdfA = [] {
  Command c{.id = "exportPdfA", .title = "Export PDF/A-2b Copy\u2026"};
  c.validate = [](const MenuState& s) {
    // The tip names the first condition that fails.
    if (!s.doc) return Validation{.enabled = false, .tip = "Open a drawing first"};
    if (!s.doc->hasFile) return Validation{.enabled = false, .tip = "Save the drawing to a file first"};
    if (!s.doc->ready) return Validation{.enabled = false, .tip = "The drawing is still loading"};
    return Validation{.enabled = true};
  };
  // Without a handler the command does nothing.
  c.perform = [](CommandContext&) {
    if (pdfaMenuPerform()) pdfaMenuPerform()();
  };
  return c;
}();

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all{&exportPdfA};
  return all;
}

void setHandler(std::function<void()> perform) { pdfaMenuPerform() = std::move(perform); }

void add(MenuNode& file) { file.children.push_back(MenuNode::item(exportPdfA.title, exportPdfA.id)); }

}  // namespace quova::PdfAMenu
