#include "core/document/StatusText.hpp"

namespace quova::status {

namespace {

// The sheet's items: which of how many, its label and title, its scale. Counted from the file before the
// engine has read its sheets (no page records), only which of how many: labels and scales are the engine's.
void addSheet(std::vector<std::string>& items, const SheetInputs& in) {
  // Until the sheets are counted (or when they could not be), no sheet is told of.
  if (in.pageCount <= 0) return;
  items.push_back("Sheet " + std::to_string(in.pageIndex + 1) + " of " + std::to_string(in.pageCount));
  if (!in.pages) return;
  const Json* page = nullptr;
  if (in.pageIndex >= 0 && in.pageIndex < static_cast<long long>(in.pages->size()))
    page = &(*in.pages)[static_cast<size_t>(in.pageIndex)];
  std::string label, title, scale;
  if (page) {
    label = json::str(*page, "label").value_or("");
    title = json::str(*page, "title").value_or("");
    scale = json::str(*page, "scaleName").value_or("");
  }
  items.push_back(title.empty() ? label : label + " \u2014 " + title);
  items.push_back(scale.empty() ? "No scale" : scale);
}

}  // namespace

std::vector<std::string> sheetItems(const SheetInputs& in) {
  std::vector<std::string> items;
  addSheet(items, in);
  items.push_back(in.formsNote);
  if (in.compareState) {
    auto sheet = json::integer(*in.compareState, "pageIndex").value_or(0) + 1;
    std::string name = "other file";
    if (auto url = json::str(*in.compareState, "url"); url && in.nameForURL)
      if (auto n = in.nameForURL(*url)) name = *n;
    items.push_back("comparing with sheet " + std::to_string(sheet) + " of " + name);
  }
  std::vector<std::string> kept;
  for (auto& item : items)
    if (!item.empty()) kept.push_back(std::move(item));
  return kept;
}

std::string join(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += items[i];
  }
  return out;
}

std::string rightText(const std::vector<std::optional<std::string>>& notes, size_t selectionCount) {
  std::vector<std::string> items;
  for (const auto& n : notes)
    if (n) items.push_back(*n);
  if (selectionCount > 0) items.push_back(std::to_string(selectionCount) + " selected");
  return join(items);
}

}  // namespace quova::status
