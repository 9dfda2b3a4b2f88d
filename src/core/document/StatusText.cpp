#include "core/document/StatusText.hpp"

#include "core/document/EngineText.hpp"

namespace quova::status {

namespace {
size_t characterCount(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string trimmed(std::string_view s) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return std::string(s);
}
}  // namespace

std::vector<std::string> sheetItems(const SheetInputs& in) {
  std::vector<std::string> items;
  items.push_back("Sheet " + std::to_string(in.pageIndex + 1) + " of " + std::to_string(in.pageCount));
  const Json* page = nullptr;
  if (in.pages && in.pageIndex >= 0 &&
      in.pageIndex < static_cast<long long>(in.pages->size()))
    page = &(*in.pages)[static_cast<size_t>(in.pageIndex)];
  std::string label, title, scale;
  if (page) {
    label = json::str(*page, "label").value_or("");
    title = json::str(*page, "title").value_or("");
    scale = json::str(*page, "scaleName").value_or("");
  }
  items.push_back(title.empty() ? label : label + " \u2014 " + title);
  items.push_back(scale.empty() ? "No scale" : scale);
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

std::string searchQuery(std::string_view text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line = trimmed(text.substr(start, end - start));
    if (!line.empty()) return line;
    start = end + 1;
  }
  return {};
}

std::string searchTitle(std::string_view text) {
  std::string q = searchQuery(text);
  if (characterCount(q) < 29) return q;
  return engine::firstCharacters(q, 27) + "\u2026";
}

}  // namespace quova::status
