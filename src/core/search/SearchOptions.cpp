/*
 * Turns the two option sets, text search and visual search, into the engine's JSON form and back,
 * and moves the text switches to and from the user's defaults. Reading is lenient throughout: a
 * value that is missing or of the wrong type falls back to a default and is not reported.
 */
#include "core/search/SearchOptions.hpp"

#include <algorithm>

namespace quova {

namespace {
// Indexed by position: saved() and save() both rely on this order, so a key moved here must move
// in both.
constexpr const char* kSearchOptionKeys[] = {"searchMatchCase", "searchWholeWord", "searchRegex", "searchMarkups"};

// Gives `absent` when there is no getter, no stored value or a value that is not a boolean, so a
// stored "true" string or 1 is ignored.
bool searchDefaultFlag(const DefaultsAccess& defaults, const char* key, bool absent) {
  if (!defaults.get) return absent;
  auto value = defaults.get(key);
  return value && value->is_boolean() ? value->get<bool>() : absent;
}
}  // namespace

Json SearchOptions::json() const {
  return Json{{"matchCase", matchCase}, {"wholeWord", wholeWord}, {"regex", regex}, {"markups", markups}, {"text", true}};
}

SearchOptions SearchOptions::fromJson(const Json& j) {
  SearchOptions o;
  o.matchCase = json::boolean(j, "matchCase").value_or(o.matchCase);
  o.wholeWord = json::boolean(j, "wholeWord").value_or(o.wholeWord);
  o.regex = json::boolean(j, "regex").value_or(o.regex);
  o.markups = json::boolean(j, "markups").value_or(o.markups);
  return o;
}

SearchOptions SearchOptions::saved(const DefaultsAccess& defaults) {
  SearchOptions o;
  o.matchCase = searchDefaultFlag(defaults, kSearchOptionKeys[0], false);
  o.wholeWord = searchDefaultFlag(defaults, kSearchOptionKeys[1], false);
  o.regex = searchDefaultFlag(defaults, kSearchOptionKeys[2], false);
  o.markups = searchDefaultFlag(defaults, kSearchOptionKeys[3], true);
  return o;
}

void SearchOptions::save(const DefaultsAccess& defaults, const SearchOptions& o, bool devMode) {
  if (devMode || !defaults.set) return;
  // Same order as kSearchOptionKeys, which the loop below pairs by index.
  const bool values[] = {o.matchCase, o.wholeWord, o.regex, o.markups};
  for (std::size_t k = 0; k < 4; ++k) defaults.set(kSearchOptionKeys[k], Json(values[k]));
}

Json VisualOptions::json() const {
  return Json{{"threshold", threshold}, {"rotations", rotations}, {"sizes", sizes}, {"scope", allSheets ? "document" : "sheet"}};
}

VisualOptions VisualOptions::fromJson(const Json& j) {
  VisualOptions o;
  // A number outside the range moves to the nearer end: 0.2 becomes 0.6 and 0.99 becomes 0.95.
  o.threshold = std::clamp(json::num(j, "threshold").value_or(o.threshold), kThresholdLow, kThresholdHigh);
  o.rotations = json::boolean(j, "rotations").value_or(false);
  o.sizes = json::boolean(j, "sizes").value_or(false);
  o.allSheets = json::str(j, "scope") == "document";
  return o;
}

}  // namespace quova
