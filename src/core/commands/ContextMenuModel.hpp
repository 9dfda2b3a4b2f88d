#pragma once
// The drawing's context menu as data: which form it takes (selected text, a link, or markups), its
// items in order with their actions, represented values and enabled states, and the status choices.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/CommandRegistry.hpp"

namespace quova::ContextMenuModel {

struct Entry {
  enum class Kind { item, separator, submenu };
  Kind kind = Kind::item;
  std::string title;
  const Command* command = nullptr;  // the command the item runs; none for separators and submenus
  std::string value;                 // the item's represented value (a text-markup kind, a status), or empty
  bool enabled = true;
  std::vector<Entry> children;  // the submenu's items
};

struct Input {
  std::vector<std::string> ids;  // the markups the click concerns
  std::string text;              // the selected PDF text
  bool linkSelected = false;     // a link between sheets is selected
  std::vector<std::string> statuses;
};

std::vector<Entry> build(const Input& input);

// The search item's title: the first non-blank line of the text, shortened past 28 characters.
std::string searchTitle(std::string_view text);

// The statuses offered for markups: the firm standard's list when one is installed, else the
// standard statuses ("None" first) followed by the user's own that are not among them.
const std::vector<std::string>& standardStatuses();
std::vector<std::string> statusChoices(const std::optional<std::vector<std::string>>& firmList,
                                       const std::vector<std::string>& custom);

}  // namespace quova::ContextMenuModel
