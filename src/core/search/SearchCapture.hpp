#pragma once
// The find pane's capture aid, as the environment asks for it: a developer run that leaves a window's
// search in a chosen state for a picture. QUOVA_SCREENSHOT_SEARCH_OPTIONS (JSON of the search options),
// QUOVA_SCREENSHOT_SEARCH_SCOPE ("set": the whole set, when the window has one),
// QUOVA_SCREENSHOT_SEARCH_HIT (the 1-based hit to select, 2 by default), and QUOVA_SCREENSHOT_VISUAL
// (JSON of the visual options with the symbol's "rect" and "page": a visual search instead).
#include <cstddef>
#include <optional>
#include <vector>

#include "core/document/ModelDeltas.hpp"
#include "core/foundation/Json.hpp"
#include "core/search/SearchOptions.hpp"

namespace quova {

struct SearchCapture {
  std::optional<SearchOptions> options;  // none: the controller's stay
  bool wholeSet = false;
  long long hit = 2;
  // The visual search asked for: its options, the box (empty when the JSON has none) and the sheet.
  struct Visual {
    VisualOptions options;
    std::vector<double> rect;
    long long page = 0;
  };
  std::optional<Visual> visual;

  // Read once from `env`; `hasSet`: the window shows a set.
  static SearchCapture read(const ModelDeltas::Environment& env, bool hasSet);
  // The index of the hit to select among `count` (none without hits): hit n clamped to 1…count.
  std::optional<std::size_t> hitIndex(std::size_t count) const;
};

}  // namespace quova
