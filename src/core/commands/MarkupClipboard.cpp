#include "core/commands/MarkupClipboard.hpp"

#include <array>

namespace quova::markupclipboard {

namespace {
// The keys of a record that a paste takes; the engine checks their values again.
constexpr std::array<std::string_view, 7> kept{"type", "geometry", "style", "contents", "subject", "label", "layer"};
}  // namespace

std::string pasteScript(const Json& checked) { return "window.quova.pasteMarkups(" + json::containerText(checked) + ")"; }

std::expected<Json, std::string> readPaste(std::string_view bytes) {
  if (bytes.size() > maxBytes) return std::unexpected("The markups on the clipboard are too large to paste.");
  auto parsed = json::parseChecked(bytes);
  if (!parsed) return std::unexpected("The clipboard holds no markups: " + parsed.error());
  const Json* list = json::array(*parsed, "markups");
  if (!list || list->empty()) return std::unexpected(std::string("The clipboard holds no markups."));
  if (list->size() > maxMarkups)
    return std::unexpected("At most " + std::to_string(maxMarkups) + " markups are pasted at once.");
  Json out = Json::array();
  for (const auto& record : *list) {
    auto type = json::str(record, "type");
    if (!type || type->empty() || !json::object(record, "geometry"))
      return std::unexpected(std::string("A markup on the clipboard has no type or no geometry."));
    Json taken = Json::object();
    for (auto key : kept)
      if (const Json* v = json::member(record, key)) taken[std::string(key)] = *v;
    // Where it was copied from, so that a copy over its original on the same sheet moves aside.
    if (auto id = json::str(record, "id")) taken["id"] = *id;
    out.push_back(std::move(taken));
  }
  return Json{{"markups", std::move(out)}};
}

}  // namespace quova::markupclipboard
