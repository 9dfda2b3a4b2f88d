/*
 * Defines the Compact File command on top of two handlers stored together: one reports the item's
 * state, the other does the work. Validation goes through itemState(), so the menu and other
 * callers read the same answer.
 */
#include "core/doctools/CompactMenu.hpp"

namespace quova::CompactMenu {

namespace {
struct CompactMenuHandlers {
  std::function<ItemState()> state;
  std::function<void()> perform;
};
CompactMenuHandlers& compactMenuHandlers() {
  static CompactMenuHandlers handlers;
  return handlers;
}
}  // namespace

const Command compactFile = [] {
  Command c{.id = "compactFile", .title = "Compact File"};
  // The checks stop at the first false one, so the state handler is asked only for a ready
  // document that has a file.
  c.validate = [](const MenuState& s) { return Validation{s.doc && s.doc->hasFile && s.doc->ready && itemState().enabled}; };
  c.perform = [](CommandContext&) {
    if (compactMenuHandlers().perform) compactMenuHandlers().perform();
  };
  return c;
}();

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all{&compactFile};
  return all;
}

// Replaces both handlers at once; an empty state handler leaves the item disabled.
void setHandlers(std::function<ItemState()> state, std::function<void()> perform) {
  compactMenuHandlers() = {std::move(state), std::move(perform)};
}

ItemState itemState() { return compactMenuHandlers().state ? compactMenuHandlers().state() : ItemState{}; }

void add(MenuNode& file) {
  MenuNode item = MenuNode::item(compactFile.title, compactFile.id);
  for (auto it = file.children.begin(); it != file.children.end(); ++it)
    if (it->title == "Save As\u2026") {
      file.children.insert(it + 1, std::move(item));
      // Returning at once matters: the insertion may invalidate the loop's iterator, and only the
      // first match should get the item.
      return;
    }
  file.children.push_back(std::move(item));
}

}  // namespace quova::CompactMenu
