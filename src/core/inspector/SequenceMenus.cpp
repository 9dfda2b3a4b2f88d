/*
 * Defines the New Sequence command, lists it for the registry and places its item in the Tools
 * menu, with the id tying the item to the command.
 */
#include "core/inspector/SequenceMenus.hpp"

#include "core/shell/Commands.hpp"

namespace quova::SequenceMenus {

const Command newSequence{
    .id = "newSequence", .title = "Sequence\u2026",
    .validate = [](const MenuState& s) { return Validation{s.doc && s.doc->hasFile && s.doc->ready}; },
    .perform =
        [](CommandContext& c) {
          if (c.window) c.window->newSequence();
        }};

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> list = {&newSequence};
  return list;
}

void addMenus(MenuNode& bar) {
  MenuNode* tools = bar.findSubmenu("Tools");
  if (!tools) return;
  MenuNode item = MenuNode::item(newSequence.title, newSequence.id);
  // insertAfter is given a copy, so the item is still whole when the fallback moves it to the end
  // of the menu.
  if (!tools->insertAfter(Commands::createStamp.id, {item})) tools->children.push_back(std::move(item));
}

}  // namespace quova::SequenceMenus
