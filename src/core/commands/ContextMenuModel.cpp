/*
 * Builds the drawing's context menu as a list of entries, without touching the display or running
 * a command. The input decides between three forms: selected text, a selected link, or markups,
 * which is also the form for a click on nothing. Entries are made through item(), which combines
 * the caller's condition with the command's own ability to act. The status submenu is filled from
 * the statuses in the input, in their order.
 */
#include "core/commands/ContextMenuModel.hpp"

#include <algorithm>
#include <optional>

#include "core/shell/Commands.hpp"
#include "core/shell/EngineReadiness.hpp"
#include "core/shell/MenuActions.hpp"

namespace quova::ContextMenuModel {

namespace {
// An item of a command of the table, with the command's title unless the item has its own. A command
// that cannot act (its feature or its engine call is not built) is shown disabled.
Entry item(const Command& command, bool enabled = true, std::string value = {}, std::string title = {}) {
  Entry e;
  e.title = title.empty() ? command.title : std::move(title);
  // Keeps a pointer to the argument, so the command must outlive the menu; pass an entry of the
  // command table, not a temporary.
  e.command = &command;
  e.value = std::move(value);
  // The caller can only narrow this: `enabled` true still gives a disabled item when the command
  // has no action or waits for the engine.
  e.enabled = enabled && command.perform && !EngineReadiness::waits(command.id);
  return e;
}
Entry separator() {
  Entry e;
  e.kind = Entry::Kind::separator;
  return e;
}
}  // namespace

std::string searchTitle(std::string_view text) {
  return "Search for \u201C" + MenuActions::searchTitle(text) + "\u201D";
}

std::vector<Entry> build(const Input& input) {
  std::vector<Entry> menu;
  // Markups win over text: with both present, the markup form below is built.
  if (input.ids.empty() && !input.text.empty()) {
    menu.push_back(item(Commands::contextCopyText));
    menu.push_back(separator());
    menu.push_back(item(Commands::contextMarkupText, true, "highlight", "Highlight"));
    menu.push_back(item(Commands::contextMarkupText, true, "underline", "Underline"));
    menu.push_back(item(Commands::contextMarkupText, true, "strikeout", "Strikeout"));
    menu.push_back(item(Commands::contextMarkForRedaction));
    menu.push_back(separator());
    menu.push_back(item(Commands::contextSearchText, true, {}, searchTitle(input.text)));
    menu.push_back(separator());
    menu.push_back(item(Commands::contextFitPage));
    return menu;
  }
  if (input.ids.empty() && input.text.empty() && input.linkSelected) {
    menu.push_back(item(Commands::contextFollowLink));
    menu.push_back(item(Commands::contextEditLink));
    menu.push_back(item(Commands::contextRemoveLink));
    menu.push_back(separator());
    menu.push_back(item(Commands::contextFitPage));
    return menu;
  }
  // With two markups, Delete is enabled but Add to Tool Chest is not. With none, the items stay in
  // place disabled, apart from Fit Page and Set Scale, which need no selection.
  const bool any = !input.ids.empty();
  const bool one = input.ids.size() == 1;
  menu.push_back(item(Commands::contextDelete, any));
  menu.push_back(item(Commands::contextDuplicate, any));
  menu.push_back(separator());
  menu.push_back(item(Commands::contextAddToToolChest, one));
  menu.push_back(item(Commands::contextAddLink, one));
  menu.push_back(item(Commands::contextBookmark, any));
  menu.push_back(separator());
  menu.push_back(item(Commands::contextBringToFront, any));
  menu.push_back(item(Commands::contextSendToBack, any));
  menu.push_back(separator());
  // Filled by hand because a submenu runs no command itself; its children carry the command, with
  // the status as both value and title.
  Entry status;
  status.kind = Entry::Kind::submenu;
  status.title = Commands::contextSetStatus.title;
  status.enabled = any;
  for (const auto& s : input.statuses) status.children.push_back(item(Commands::contextSetStatus, true, s, s));
  menu.push_back(std::move(status));
  menu.push_back(item(Commands::contextLock, any));
  menu.push_back(separator());
  menu.push_back(item(Commands::contextFitPage));
  menu.push_back(item(Commands::contextSetScale));
  return menu;
}

const std::vector<std::string>& standardStatuses() {
  static const std::vector<std::string> list = {"None", "Accepted", "Rejected", "Cancelled", "Completed"};
  return list;
}

std::vector<std::string> statusChoices(const std::optional<std::vector<std::string>>& firmList,
                                       const std::vector<std::string>& custom) {
  // An empty firm list counts as none; a filled one replaces the user's statuses as well.
  if (firmList && !firmList->empty()) return *firmList;
  std::vector<std::string> out = standardStatuses();
  // Searching `out` rather than the standard list also drops repeats within `custom`: "Accepted",
  // "On Hold", "On Hold" adds a single "On Hold".
  for (const auto& s : custom)
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  return out;
}

}  // namespace quova::ContextMenuModel
