#pragma once
// The text search's switches, as the options bar edits them, the engine reads them and the user's
// defaults keep them between launches.
#include "core/foundation/Json.hpp"
#include "core/shell/DefaultsAccess.hpp"

namespace quova {

struct SearchOptions {
  bool matchCase = false;
  bool wholeWord = false;
  bool regex = false;
  bool markups = true;  // markup texts are searched beside the drawing's text

  bool operator==(const SearchOptions&) const = default;

  // The engine's form: the four switches and "text", always true.
  Json json() const;
  // Each switch only when it is a boolean; the rest take their defaults.
  static SearchOptions fromJson(const Json& j);

  // The options remembered in the user's defaults under "searchMatchCase", "searchWholeWord",
  // "searchRegex" and "searchMarkups" ("searchMarkups" reads true unless it holds a boolean).
  static SearchOptions saved(const DefaultsAccess& defaults);
  // Stores all four, except in a developer run (`devMode`), which leaves the user's defaults alone.
  static void save(const DefaultsAccess& defaults, const SearchOptions& options, bool devMode);
};

// The visual search's options: how closely a place must match the boxed symbol, whether turned and
// resized symbols count, and whether every sheet is searched. Each window starts with the defaults.
struct VisualOptions {
  static constexpr double kThresholdLow = 0.6;
  static constexpr double kThresholdHigh = 0.95;

  double threshold = 0.8;
  bool rotations = false;  // also turned 90°, 180° and 270°
  bool sizes = false;      // also up to 10 % smaller or larger
  bool allSheets = false;

  bool operator==(const VisualOptions&) const = default;

  // The engine's form: "threshold", "rotations", "sizes" and "scope" ("document" or "sheet").
  Json json() const;
  // The same keys: a threshold that is no number reads 0.8, and any is kept within 0.6 to 0.95; the
  // switches only when they are booleans; every sheet only for the scope "document".
  static VisualOptions fromJson(const Json& j);
};

}  // namespace quova
