/*
 * Defines two commands that forward to the context's window and appends their items to the Markups
 * menu. The menu is filled from the same commands() list the registry gets, and an item carries
 * its command's id.
 */
#include "core/commands/HistoryMenus.hpp"

namespace quova::HistoryMenus {

namespace {

// Tests the document pointer first, so a caller may read s.doc after && once this is true.
bool usable(const MenuState& s) { return s.doc && s.doc->hasFile && s.doc->ready; }

const Command showChangesSince{.id = "showChangesSince",
                               .title = "Show Changes Since\u2026",
                               .validate = [](const MenuState& s) { return Validation{usable(s)}; },
                               .perform = [](CommandContext& c) {
                                 if (c.window) c.window->showChangesSince();
                               }};
const Command clearChanges{.id = "clearChanges",
                           .title = "Clear Changes",
                           .validate = [](const MenuState& s) { return Validation{usable(s) && s.doc->changesShown}; },
                           .perform = [](CommandContext& c) {
                             if (c.window) c.window->clearChanges();
                           }};

}  // namespace

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all = {&showChangesSince, &clearChanges};
  return all;
}

void add(MenuNode& bar) {
  MenuNode* markups = bar.findSubmenu("Markups");
  if (!markups) return;
  markups->children.push_back(MenuNode::separator());
  // The order in commands() is the order in the menu; a second call of add() would append
  // everything again.
  for (const Command* c : commands()) markups->children.push_back(MenuNode::item(c->title, c->id));
}

}  // namespace quova::HistoryMenus
