#include "core/doctools/DocToolsMenu.hpp"

namespace quova::DocToolsMenu {

namespace {
std::function<void()>& docToolsReducePerform() {
  static std::function<void()> perform;
  return perform;
}
}  // namespace

const Command reduceFileSize = [] {
  Command c{.id = "reduceFileSize", .title = "Reduce File Size\u2026"};
  c.validate = [](const MenuState& s) {
    if (!s.doc) return Validation{.enabled = false, .tip = "Open a drawing first"};
    if (!s.doc->hasFile) return Validation{.enabled = false, .tip = "Save the drawing to a file first"};
    if (s.doc->pageCount <= 0) return Validation{.enabled = false, .tip = "The drawing is still loading"};
    return Validation{.enabled = true};
  };
  c.perform = [](CommandContext&) {
    if (docToolsReducePerform()) docToolsReducePerform()();
  };
  return c;
}();

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all{&reduceFileSize};
  return all;
}

void setReduceHandler(std::function<void()> perform) { docToolsReducePerform() = std::move(perform); }

void addFileItems(MenuNode& file) { file.children.push_back(MenuNode::item(reduceFileSize.title, reduceFileSize.id)); }

}  // namespace quova::DocToolsMenu
