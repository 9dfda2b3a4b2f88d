/*
 * Defines the page tools' commands and puts their items into the menu bar. An item carries only a
 * title and an id, and the same id is what a chosen command passes to the window's pageTool, so
 * the id must agree across all three. The add functions change the bar they are given, placing
 * items by the ids of their neighbours or at the end of a menu.
 */
#include "core/pagetools/PageToolsMenu.hpp"

#include "core/shell/CommandTarget.hpp"

namespace quova::PageToolsMenu {

namespace {
Command pageToolsCommand(const char* id, const char* title, bool opens) {
  Command c{.id = id, .title = title, .validate = validate};
  if (opens)
    c.perform = [id = std::string(id)](CommandContext& context) {
      if (context.window) context.window->pageTool(id);
    };
  return c;
}
MenuNode pageToolsItem(const Command& c) { return MenuNode::item(c.title, c.id); }
}  // namespace

const Command splitDocument = pageToolsCommand("splitDocument", "Split Document\u2026", true);
const Command exportImages = pageToolsCommand("exportImages", "Export Sheets as Images\u2026", true);
const Command insertBlankPage = pageToolsCommand("insertBlankPage", "Insert Blank Page\u2026", true);
const Command insertImagePages = pageToolsCommand("insertImagePages", "Insert Image Pages\u2026", true);
const Command cropPages = pageToolsCommand("cropPages", "Crop Pages\u2026", true);
const Command drawCropBox = [] {
  Command c = pageToolsCommand("drawCropBox", "Draw Crop Box", true);
  c.checkable = true;
  // Checked while the crop tool is armed.
  c.validate = [](const MenuState& s) {
    // The shared rule runs first, so this override adds the check mark without changing when the
    // item is enabled.
    Validation v = validate(s);
    v.checked = s.doc && s.doc->tool == "crop";
    return v;
  };
  return c;
}();
const Command resizePages = pageToolsCommand("resizePages", "Resize Pages\u2026", true);
const Command stampAll = pageToolsCommand("stampAll", "Apply Stamp to Every Sheet\u2026", true);

const std::vector<const Command*>& commands() {
  // The pointers stay valid because the commands are namespace constants that live as long as the
  // program.
  static const std::vector<const Command*> all{&splitDocument, &exportImages, &insertBlankPage, &insertImagePages,
                                               &cropPages,     &drawCropBox,  &resizePages,     &stampAll};
  return all;
}

// s.doc is tested first because the other tests read through it.
Validation validate(const MenuState& s) { return {s.doc && s.doc->hasFile && s.doc->ready && s.doc->pageCount > 0}; }

void addFileItems(MenuNode& bar) {
  MenuNode* file = bar.findSubmenu("File");
  if (!file) return;
  if (!file->insertAfter("reduceFileSize", {pageToolsItem(splitDocument)}))
    file->insertAfter("extractSheets", {pageToolsItem(splitDocument)});
  file->insertAfter("exportSummary", {pageToolsItem(exportImages)});
}

void addSheetsItems(MenuNode& bar) {
  if (MenuNode* sheets = bar.findSubmenu("Sheets"))
    sheets->insertAfter("insertPages", {pageToolsItem(insertBlankPage), pageToolsItem(insertImagePages)});
}

void addDocumentItems(MenuNode& bar) {
  MenuNode* document = bar.findSubmenu("Document");
  if (!document) {
    // The document tools make this menu; until they do, the page tools make it where they would.
    bar.children.push_back(MenuNode::submenu("Document"));
    // The pointer is taken after push_back, which may move the bar's children.
    document = &bar.children.back();
  }
  // Elements of an initializer list are const, so each node is copied into n and that copy is
  // moved into the menu.
  for (auto n : {MenuNode::separator(), pageToolsItem(insertBlankPage), pageToolsItem(insertImagePages), pageToolsItem(cropPages),
                 pageToolsItem(drawCropBox), pageToolsItem(resizePages), MenuNode::separator(), pageToolsItem(stampAll)})
    document->children.push_back(std::move(n));
}

}  // namespace quova::PageToolsMenu
