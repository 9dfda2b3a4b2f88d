/*
 * Compares, edits and counts the entries of the list's row filter. Matching rests on key(), which
 * has(), toggled(), thisSheet() and the two choice builders share, so a change to it alters them
 * together. The functions take the lists or the view by const reference and return new values; the
 * caller has to store the result.
 */
#include "core/markups/ListFilter.hpp"

#include <algorithm>

#include "core/foundation/UnicodeText.hpp"

namespace quova::ListFilter {

// Trimming and lower-casing come before the test for "none", so " None " and a blank text both get
// the key "" under the status rule. Without that rule an author called None keeps the key "none".
std::string key(std::string_view text, bool statusRule) {
  std::string k = unicode::loweredCanonical(unicode::trimmed(text, false));
  if (statusRule && k == "none") k.clear();
  return k;
}

bool has(const std::vector<std::string>& list, std::string_view value, bool statusRule) {
  const std::string wanted = key(value, statusRule);
  return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return key(e, statusRule) == wanted; });
}

std::vector<std::string> toggled(const std::vector<std::string>& list, std::string_view value, bool statusRule) {
  std::vector<std::string> out;
  // Removal compares keys, not texts: toggling "OPEN" on {"Open", "open "} leaves an empty list.
  if (has(list, value, statusRule)) {
    const std::string wanted = key(value, statusRule);
    for (const auto& e : list)
      if (key(e, statusRule) != wanted) out.push_back(e);
    return out;
  }
  out = list;
  out.emplace_back(unicode::trimmed(value, false));
  return out;
}

std::vector<std::string> statusChoices(const std::vector<std::string>& standard,
                                       const std::vector<std::string>& present) {
  std::vector<std::string> all = standard;
  // A blank status is given the visible text "None"; both have the same key, so the loop below
  // keeps one of them.
  for (const auto& s : present) all.push_back(unicode::trimmed(s, false).empty() ? std::string("None") : s);
  std::vector<std::string> out;
  std::vector<std::string> keys;
  for (const auto& s : all) {
    // The first spelling of a key wins, and since the standard statuses come first, theirs is the
    // one offered.
    std::string k = key(s, true);
    if (std::find(keys.begin(), keys.end(), k) != keys.end()) continue;
    keys.push_back(std::move(k));
    out.emplace_back(unicode::trimmed(s, false));
  }
  return out;
}

std::vector<std::string> authorChoices(const std::vector<std::string>& present) {
  std::vector<std::string> out;
  std::vector<std::string> keys;
  for (const auto& a : present) {
    std::string name(unicode::trimmed(a, false));
    if (name.empty()) continue;
    std::string k = key(name, false);
    if (std::find(keys.begin(), keys.end(), k) != keys.end()) continue;
    keys.push_back(std::move(k));
    out.push_back(std::move(name));
  }
  // Names that compare equal keep the order in which they were found.
  std::stable_sort(out.begin(), out.end(),
                   [](const std::string& a, const std::string& b) { return unicode::standardCompare(a, b) < 0; });
  return out;
}

std::vector<std::string> thisSheet(const std::vector<std::string>& sheets, std::string_view current) {
  // An empty result means no sheet filter. With "A-101" current, {"A-101"} gives {}, but {"A-101",
  // "A-102"} narrows to {"A-101"}.
  if (sheets.size() == 1 && key(sheets.front(), false) == key(current, false)) return {};
  return {std::string(current)};
}

std::vector<std::string> entries(const Json& view, std::string_view k) {
  return json::strings(view, k).value_or(std::vector<std::string>{});
}

int count(const Json& view, bool changedSince) {
  int n = 0;
  for (const char* k : {"statuses", "authors", "sheets"})
    if (!entries(view, k).empty()) ++n;
  // The comparison with true also covers an absent value, which counts as off.
  if (json::boolean(view, "measurementsOnly") == true) ++n;
  if (changedSince) ++n;
  return n;
}

Json cleared(const Json& view) {
  // A view that is not an object is replaced by an empty one, so the keys can be set; other fields
  // of a real view are kept. Changed Since is not among the fields reset here.
  Json out = view.is_object() ? view : Json::object();
  out["statuses"] = Json::array();
  out["authors"] = Json::array();
  out["sheets"] = Json::array();
  out["measurementsOnly"] = false;
  return out;
}

}  // namespace quova::ListFilter
