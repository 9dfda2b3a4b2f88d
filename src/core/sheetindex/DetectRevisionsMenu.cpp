/*
 * Defines the command that opens revision detection through the context's window, doing nothing
 * without one, along with its enabling rule and its menu item.
 */
#include "core/sheetindex/DetectRevisionsMenu.hpp"

namespace quova::DetectRevisionsMenu {

const Command detect{.id = "detectRevisions",
                     .title = "Detect Revisions\u2026",
                     .validate = validate,
                     .perform = [](CommandContext& c) {
                       if (c.window) c.window->revisions(RevisionCommand::detect);
                     }};

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all{&detect};
  return all;
}

Validation validate(const MenuState& s) {
  return {s.doc && s.doc->hasFile && s.doc->pageCount > 0 && !s.doc->showsSheet};
}

void addDocumentItem(MenuNode& bar) {
  MenuNode* document = bar.findSubmenu("Document");
  if (!document) {
    bar.children.push_back(MenuNode::submenu("Document"));
    // Fetched after the push, because adding an element may move the vector's storage and the
    // submenu now lives inside it.
    document = &bar.children.back();
  } else {
    document->children.push_back(MenuNode::separator());
  }
  document->children.push_back(MenuNode::item(detect.title, detect.id));
}

}  // namespace quova::DetectRevisionsMenu
