#include "core/sets/SetMenu.hpp"

namespace quova::SetMenu {

void add(MenuNode& menu) {
  // Each title with the command that will perform it once its operation is built ("" until then).
  const char* const groups[][6] = {
      {"Print Set\u2026", "Export Transmittal\u2026"},
      {"Export Set Summary PDF\u2026", "Export Set CSV\u2026", "Export Set to Excel\u2026",
       "Export Set Take-off Summary\u2026", "Flatten Set\u2026"},
      {"Set Status for Selection\u2026", "Apply Columns to Set\u2026", "Compare Set with Folder\u2026", "Compare Sets\u2026"},
      {"Rename Files from Sheets\u2026", "Undo Rename"},
  };
  bool first = true;
  for (const auto& group : groups) {
    if (!first) menu.children.push_back(MenuNode::separator());
    first = false;
    for (const char* title : group)
      if (title) menu.children.push_back(MenuNode::item(title, ""));
  }
}

}  // namespace quova::SetMenu
