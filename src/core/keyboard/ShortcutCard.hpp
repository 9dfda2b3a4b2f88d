#pragma once
// What the shortcut card lists: the listing's groups kept by the filter text, balanced into two columns
// of whole groups, and the card's fixed texts.
#include <string>
#include <string_view>
#include <vector>

#include "core/keyboard/ShortcutCatalog.hpp"

namespace quova::ShortcutCard {

inline constexpr std::string_view title = "Keyboard Shortcuts";
inline constexpr std::string_view empty = "No shortcuts match";
inline constexpr std::string_view filterPlaceholder = "Filter shortcuts";
inline constexpr std::string_view footnote =
    "Single-key tool shortcuts work while the drawing has the keyboard.  Ctrl+Tab moves between panes.  Esc closes.";
inline constexpr std::string_view announcement = "Keyboard Shortcuts. Type to filter, Escape to close.";

// The groups the filter keeps, in order. The filter is trimmed and compared without case: an empty
// filter or one found in a group's name keeps the whole group; otherwise a group keeps the rows whose
// title, keys or spoken keys contain it, and a group left without rows is dropped.
std::vector<ShortcutGroup> filtered(const std::vector<ShortcutGroup>& groups, std::string_view filter);

struct Columns {
  std::vector<ShortcutGroup> left;
  std::vector<ShortcutGroup> right;
  bool operator==(const Columns&) const = default;
};
// Whole groups in two columns of about the same height: a group counts its rows plus 2 lines (heading
// and gap); walking in order, a group goes left while the lines already placed are below half of the
// total (rounded up), else right.
Columns balanced(const std::vector<ShortcutGroup>& groups);

}  // namespace quova::ShortcutCard
