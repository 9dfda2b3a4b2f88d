/*
 * Defines the Combine Files command and its menu item, and forwards a choice of it to a handler
 * stored by setHandler().
 */
#include "core/doctools/CombineMenu.hpp"

namespace quova::CombineMenu {

namespace {
std::function<void()>& combineMenuPerform() {
  // Created on first use, so setHandler() does not depend on the initialization order of other
  // source files.
  static std::function<void()> perform;
  return perform;
}
}  // namespace

const Command combineFiles = [] {
  Command c{.id = "combineFiles", .title = "Combine Files\u2026"};
  c.validate = [](const MenuState&) { return Validation{true}; };
  c.perform = [](CommandContext&) {
    // Until a handler is set, choosing the item does nothing.
    if (combineMenuPerform()) combineMenuPerform()();
  };
  return c;
}();

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all{&combineFiles};
  return all;
}

void setHandler(std::function<void()> perform) { combineMenuPerform() = std::move(perform); }

void add(MenuNode& file) { file.children.push_back(MenuNode::item(combineFiles.title, combineFiles.id)); }

}  // namespace quova::CombineMenu
