#pragma once
// A link being made or edited: where it lies, what a click does, its border and colour. Made from the
// engine's record of a link, or for an area just drawn; turned into the description the engine's links.add and
// links.update take. A link whose action is of a kind this editor does not handle ("other") is saved
// without an action, so the engine keeps the one it has.
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova {

struct LinkDraft {
  static constexpr const char* defaultColour = "#2563C9";

  std::optional<std::string> id;  // none for a link that does not exist yet
  long long page = 0;             // the sheet the link lies on, from 0
  std::vector<double> rect;       // its area, in the engine's sheet coordinates
  std::optional<std::string> markup;
  std::string kind = "sheet";     // "sheet", "view", "url" or "file"
  long long sheet = 0;            // the target sheet of a "sheet" or "view" link, from 0
  std::string fit = "page";       // "page", "current" or "region"
  std::optional<std::vector<double>> region;
  std::optional<Json> view;       // a saved view, as the engine gives it
  std::string url;
  std::string file;               // relative to the document's folder, or absolute
  long long filePage = 1;         // from 1
  std::string border = "none";    // "none", "underline" or "box"
  std::string colour = defaultColour;
  bool other = false;

  LinkDraft() = default;
  LinkDraft(long long page, std::vector<double> rect) : page(page), rect(std::move(rect)) {}

  // A draft of the engine's link record; a missing colour is `fallbackColour`.
  static LinkDraft fromLink(const Json& link, const std::string& fallbackColour = defaultColour);

  // The spec the engine takes; none when the draft is not complete (a view link without a view, a web
  // link without an address or with one a link may not open, a file link without a file).
  std::optional<Json> spec() const;
};

}  // namespace quova
