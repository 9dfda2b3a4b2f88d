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

}  // namespace quova
