/*
 * Defines the form commands, lists them for the registry and builds the menu that shows them. A
 * menu item carries just a command's title and id, so the id ties it to the Command whose validate
 * and perform apply. Highlighting is switched on the application, while the other commands go to
 * the context's window as a FormCommand. blocksPageCommand stands apart and answers for commands
 * defined elsewhere.
 */
#include "core/forms/FormsMenu.hpp"

#include "core/forms/FormData.hpp"

namespace quova::FormsMenu {

namespace {
// Having no document counts as having no fields.
Validation formsMenuHasFields(const MenuState& s) { return {s.doc && s.doc->formFieldCount > 0}; }

// Builds the perform function of a window command. The closure holds its own copy of the
// FormCommand, so it stays valid after this call returns, and it does nothing when the context has
// no window.
std::function<void(CommandContext&)> formsMenuOnWindow(FormCommand command) {
  return [command](CommandContext& c) {
    if (c.window) c.window->formCommand(command);
  };
}
}  // namespace

const Command toggleFormHighlight{.id = "toggleFormHighlight", .title = "Highlight Fields",
                                  .validate =
                                      [](const MenuState& s) {
                                        // Just the check mark is set; the rest of Validation keeps
                                        // its defaults, so neither a document nor its fields
                                        // matter here.
                                        Validation v;
                                        v.checked = s.formHighlight;
                                        return v;
                                      },
                                  .perform =
                                      [](CommandContext& c) {
                                        if (c.app) c.app->toggleFormHighlight();
                                      },
                                  .checkable = true};
const Command clearForm{.id = "clearForm", .title = "Clear Form\u2026", .validate = formsMenuHasFields,
                        .perform = formsMenuOnWindow(FormCommand::clear)};
const Command flattenForm{.id = "flattenForm", .title = "Flatten Form\u2026", .validate = formsMenuHasFields,
                          .perform = formsMenuOnWindow(FormCommand::flatten)};
const Command exportFormData{.id = "exportFormData", .title = "Export Form Data\u2026", .validate = formsMenuHasFields,
                             .perform = formsMenuOnWindow(FormCommand::exportData)};
const Command importFormData{.id = "importFormData", .title = "Import Form Data\u2026", .validate = formsMenuHasFields,
                             .perform = formsMenuOnWindow(FormCommand::importData)};

const std::vector<const Command*>& commands() {
  // Points at the constants above, which live as long as the program. addMenu names its items
  // separately, so a new command has to be entered in both places.
  static const std::vector<const Command*> list = {&toggleFormHighlight, &clearForm, &flattenForm, &exportFormData, &importFormData};
  return list;
}

void addMenu(MenuNode& bar) {
  auto item = [](const Command& c) { return MenuNode::item(c.title, c.id); };
  MenuNode highlight = item(toggleFormHighlight);
  highlight.checked = false;
  bar.children.push_back(MenuNode::submenu(
      "Forms", {std::move(highlight), MenuNode::separator(), item(clearForm), item(flattenForm), MenuNode::separator(),
                item(exportFormData), item(importFormData)}));
}

bool blocksPageCommand(std::string_view command, const MenuState& state) {
  // With no document or no focused field the answer is false, whatever the command is.
  return state.doc && state.doc->formFieldFocused && forms::isPageCommand(command);
}

}  // namespace quova::FormsMenu
