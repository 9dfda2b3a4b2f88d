/*
 * Merges the custom columns of several files by name. unionColumns gives each distinct name one
 * new key; keyMap then takes one file's definitions and that union and finds the new key for each
 * old one. Both compare names through matchName, so "Cost " and "cost" meet.
 */
#include "core/markups/SetRows.hpp"

#include <unordered_set>

#include "core/foundation/UnicodeText.hpp"

namespace quova::SetColumns {

namespace {
// A definition's name as columns are matched by: trimmed and lower-cased; empty when it has none.
std::string matchName(const Json& definition) {
  auto name = json::str(definition, "name");
  if (!name) return "";
  return unicode::loweredCanonical(unicode::trimmed(*name, true));
}
}  // namespace

std::vector<Json> unionColumns(const std::vector<std::vector<Json>>& perFile) {
  std::vector<Json> out;
  std::unordered_set<std::string> seen;
  for (const auto& definitions : perFile) {
    for (const auto& definition : definitions) {
      std::string name = matchName(definition);
      // The insert tests and records the name at once, so the first definition wins: Cost, Area,
      // then cost, Phase give col0 Cost, col1 Area, col2 Phase.
      if (name.empty() || !seen.insert(name).second) continue;
      Json copy = definition.is_object() ? definition : Json::object();
      copy["key"] = "col" + std::to_string(out.size());
      out.push_back(std::move(copy));
    }
  }
  return out;
}

std::unordered_map<std::string, std::string> keyMap(const std::vector<Json>& from, const std::vector<Json>& to) {
  std::unordered_map<std::string, std::string> byName;
  for (const auto& definition : to) {
    auto key = json::str(definition, "key");
    std::string name = matchName(definition);
    if (key && !name.empty()) byName.emplace(name, *key);
  }
  std::unordered_map<std::string, std::string> out;
  for (const auto& definition : from) {
    auto key = json::str(definition, "key");
    if (!key) continue;
    // A nameless definition finds nothing, since byName never takes an empty name.
    if (auto hit = byName.find(matchName(definition)); hit != byName.end()) out.emplace(*key, hit->second);
  }
  return out;
}

}  // namespace quova::SetColumns
