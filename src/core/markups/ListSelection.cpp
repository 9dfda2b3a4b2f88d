/*
 * Decides what a selection in the list leads to and returns the decision as a value for the caller
 * to carry out. toDrawing and planDelete both sort rows with isCurrentFile, but toDrawing skips
 * rows of other files while planDelete refuses because of them. arrowTarget and groupStep work on
 * table positions, where group headers take up rows of their own.
 */
#include "core/markups/ListSelection.hpp"

#include <algorithm>

namespace quova::ListSelection {

bool isCurrentFile(const Json& row, const std::optional<std::string>& documentPath) {
  auto file = json::str(row, "_file");
  if (!file) return true;
  return documentPath && *file == *documentPath;
}

ToDrawing toDrawing(const std::vector<const Json*>& selected, const std::optional<std::string>& documentPath) {
  ToDrawing out;
  if (selected.empty()) {
    out.kind = ToDrawing::Kind::clear;
    return out;
  }
  const Json* first = nullptr;
  for (const Json* row : selected) {
    if (!isCurrentFile(*row, documentPath)) continue;
    auto id = json::str(*row, "id");
    if (!id) continue;
    if (!first) first = row;
    out.ids.push_back(*id);
  }
  // No row of this document with an id was found, so the kind stays nothing and the drawing keeps
  // its selection.
  if (!first) return out;
  out.kind = ToDrawing::Kind::reveal;
  out.page = json::integer(*first, "page").value_or(0);
  return out;
}

DeletePlan planDelete(const std::vector<const Json*>& selected, const std::optional<std::string>& documentPath,
                      const std::string& undoKey) {
  DeletePlan plan;
  for (const Json* row : selected) {
    if (!isCurrentFile(*row, documentPath)) {
      // One row of another file refuses the whole deletion, and ids gathered before it are dropped
      // so that the refused plan carries none.
      plan.ids.clear();
      return plan;
    }
    // A row without an id is left out, so the choice between now and ask, and the number in the
    // message, follow the ids and not the selected rows.
    if (auto id = json::str(*row, "id")) plan.ids.push_back(*id);
  }
  if (plan.ids.empty()) return plan;
  if (plan.ids.size() == 1) {
    plan.kind = DeletePlan::Kind::now;
    return plan;
  }
  plan.kind = DeletePlan::Kind::ask;
  plan.message = "Delete " + std::to_string(plan.ids.size()) + " markups?";
  plan.note = "Edit \u25B8 Undo (" + undoKey + ") brings them back.";
  return plan;
}

std::string deleteScript(const std::vector<std::string>& ids) {
  return "window.quova.deleteMarkups(" + json::containerText(Json(ids)) + ")";
}

std::optional<std::size_t> arrowTarget(const std::vector<MarkupRowModel::Item>& items, Selected selected, bool down) {
  const std::size_t count = items.size();
  if (count == 0) return std::nullopt;
  // Rows are counted from 1 here, so that the row above the first one is 0.
  std::size_t target = down ? (selected ? selected->second + 2 : 1) : (selected ? selected->first : count);
  while (target >= 1 && target <= count && items[target - 1].header) target = down ? target + 1 : target - 1;
  // Target 0 or count + 1 means there was no markup row in that direction. Counting from 1 lets Up
  // stop at 0 without wrapping the unsigned value. Down from a selection of rows 2 to 4 starts at
  // 6, which is index 5.
  if (target < 1 || target > count) return std::nullopt;
  return target - 1;
}

GroupStep groupStep(const std::vector<MarkupRowModel::Item>& items, std::size_t groups, bool grouped,
                    Selected selected, int direction) {
  GroupStep out;
  if (grouped && groups > 0) {
    std::optional<std::size_t> above;
    if (selected && !items.empty()) {
      // Walks from the first selected row up to row 0; testing before the decrement ends the loop
      // without unsigned underflow. The min keeps a selection beyond the table inside it.
      for (std::size_t row = std::min(selected->first, items.size() - 1) + 1; row-- > 0;)
        if (items[row].header) {
          above = items[row].index;
          break;
        }
    }
    // Signed, so that stepping up from group 0 gives -1 and is caught as a beep below.
    long long target = 0;
    if (above) target = static_cast<long long>(*above) + direction;
    else target = direction < 1 ? static_cast<long long>(groups) - 1 : 0;
    if (target < 0 || target >= static_cast<long long>(groups)) return out;
    out.kind = GroupStep::Kind::group;
    out.index = static_cast<std::size_t>(target);
    return out;
  }
  // Without groups the selection plays no part: the step goes to the first or last markup row.
  std::optional<std::size_t> first, last;
  for (std::size_t row = 0; row < items.size(); ++row)
    if (!items[row].header) {
      if (!first) first = row;
      last = row;
    }
  if (!first) return out;
  out.kind = GroupStep::Kind::row;
  out.index = direction < 0 ? *first : *last;
  return out;
}

}  // namespace quova::ListSelection
