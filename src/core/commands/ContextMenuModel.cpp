#include "core/commands/ContextMenuModel.hpp"

#include <algorithm>
#include <optional>

#include "core/shell/MenuActions.hpp"

namespace quova::ContextMenuModel {

namespace {
Entry item(std::string title, std::string action, bool enabled = true, std::string value = {}) {
  Entry e;
  e.title = std::move(title);
  e.action = std::move(action);
  e.value = std::move(value);
  e.enabled = enabled;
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
  if (input.ids.empty() && !input.text.empty()) {
    menu.push_back(item("Copy", "ctxCopyText"));
    menu.push_back(separator());
    menu.push_back(item("Highlight", "ctxMarkupText", true, "highlight"));
    menu.push_back(item("Underline", "ctxMarkupText", true, "underline"));
    menu.push_back(item("Strikeout", "ctxMarkupText", true, "strikeout"));
    menu.push_back(item("Mark for Redaction", "markText"));
    menu.push_back(separator());
    menu.push_back(item(searchTitle(input.text), "ctxSearchText"));
    menu.push_back(separator());
    menu.push_back(item("Fit Page", "ctxFit"));
    return menu;
  }
  if (input.ids.empty() && input.text.empty() && input.linkSelected) {
    menu.push_back(item("Follow Link", "ctxFollowLink"));
    menu.push_back(item("Edit Link\u2026", "ctxEditLink"));
    menu.push_back(item("Remove Link", "ctxRemoveLink"));
    menu.push_back(separator());
    menu.push_back(item("Fit Page", "ctxFit"));
    return menu;
  }
  const bool any = !input.ids.empty();
  const bool one = input.ids.size() == 1;
  menu.push_back(item("Delete", "ctxDelete", any));
  menu.push_back(item("Duplicate", "ctxDuplicate", any));
  menu.push_back(separator());
  menu.push_back(item("Add to Tool Chest\u2026", "ctxChest", one));
  menu.push_back(item("Add Link to Markup\u2026", "ctxAddLink", one));
  menu.push_back(item("Bookmark This Markup", "ctxBookmark", any));
  menu.push_back(separator());
  menu.push_back(item("Bring to Front", "ctxFront", any));
  menu.push_back(item("Send to Back", "ctxBack", any));
  menu.push_back(separator());
  Entry status;
  status.kind = Entry::Kind::submenu;
  status.title = "Set Status";
  status.enabled = any;
  for (const auto& s : input.statuses) status.children.push_back(item(s, "ctxStatus", true, s));
  menu.push_back(std::move(status));
  menu.push_back(item("Lock", "ctxLock", any));
  menu.push_back(separator());
  menu.push_back(item("Fit Page", "ctxFit"));
  menu.push_back(item("Set Scale\u2026", "ctxScale"));
  return menu;
}

const std::vector<std::string>& standardStatuses() {
  static const std::vector<std::string> list = {"None", "Accepted", "Rejected", "Cancelled", "Completed"};
  return list;
}

std::vector<std::string> statusChoices(const std::optional<std::vector<std::string>>& firmList,
                                       const std::vector<std::string>& custom) {
  if (firmList && !firmList->empty()) return *firmList;
  std::vector<std::string> out = standardStatuses();
  for (const auto& s : custom)
    if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
  return out;
}

}  // namespace quova::ContextMenuModel
