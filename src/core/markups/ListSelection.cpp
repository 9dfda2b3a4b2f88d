#include "core/markups/ListSelection.hpp"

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
      plan.ids.clear();
      return plan;
    }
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

}  // namespace quova::ListSelection
