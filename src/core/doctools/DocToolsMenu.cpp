/*
 * Builds the three document tool commands and places their items in the menus. The commands are
 * built before their actions are known: each captures an accessor to a slot that starts empty, and
 * the setters fill those slots later. All three share one validation, which reads the focused
 * document's state.
 */
#include "core/doctools/DocToolsMenu.hpp"

namespace quova::DocToolsMenu {

namespace {
// The slot is a local static, so it is constructed on first use, whichever of the commands or the
// setters gets here first.
std::function<void()>& docToolsReducePerform() {
  static std::function<void()> perform;
  return perform;
}
std::function<void()>& docToolsHeadersPerform() {
  static std::function<void()> perform;
  return perform;
}
std::function<void()>& docToolsRemoveHeadersPerform() {
  static std::function<void()> perform;
  return perform;
}

// Enabled for a focused document with a file whose engine has shown a sheet.
Validation docToolsNeedsShownFile(const MenuState& s) {
  // The order matters: the later tests dereference the document, and the first that fails supplies
  // the tip.
  if (!s.doc) return Validation{.enabled = false, .tip = "Open a drawing first"};
  if (!s.doc->hasFile) return Validation{.enabled = false, .tip = "Save the drawing to a file first"};
  if (s.doc->pageCount <= 0) return Validation{.enabled = false, .tip = "The drawing is still loading"};
  return Validation{.enabled = true};
}

Command docToolsCommand(std::string id, std::string title, std::function<void()>& (*perform)()) {
  Command c{.id = std::move(id), .title = std::move(title)};
  c.validate = docToolsNeedsShownFile;
  // The slot is read again at each run, so a handler set after the command was built still takes
  // effect. While the slot is empty, the command does nothing.
  c.perform = [perform](CommandContext&) {
    if (perform()) perform()();
  };
  return c;
}
}  // namespace

const Command reduceFileSize = docToolsCommand("reduceFileSize", "Reduce File Size\u2026", docToolsReducePerform);
const Command headersFooters = docToolsCommand("headersFooters", "Headers & Footers\u2026", docToolsHeadersPerform);
const Command removeHeadersFooters = docToolsCommand("removeHeadersFooters", "Remove Headers & Footers", docToolsRemoveHeadersPerform);

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all{&reduceFileSize, &headersFooters, &removeHeadersFooters};
  return all;
}

void setReduceHandler(std::function<void()> perform) { docToolsReducePerform() = std::move(perform); }
void setHeadersHandlers(std::function<void()> headers, std::function<void()> remove) {
  docToolsHeadersPerform() = std::move(headers);
  docToolsRemoveHeadersPerform() = std::move(remove);
}

void addFileItems(MenuNode& file) { file.children.push_back(MenuNode::item(reduceFileSize.title, reduceFileSize.id)); }

void addDocumentMenu(MenuNode& bar) {
  MenuNode* document = bar.findSubmenu("Document");
  if (!document) {
    bar.children.push_back(MenuNode::submenu("Document"));
    // The pointer is taken after the push, because growing the vector may move its elements.
    document = &bar.children.back();
  }
  std::vector<MenuNode> items{MenuNode::item(headersFooters.title, headersFooters.id),
                              MenuNode::item(removeHeadersFooters.title, removeHeadersFooters.id)};
  // A separator is added only if items already follow, so a newly made menu doesn't end in one.
  if (!document->children.empty()) items.push_back(MenuNode::separator());
  document->children.insert(document->children.begin(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

}  // namespace quova::DocToolsMenu
