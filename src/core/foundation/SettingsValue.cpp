/*
 * Rebuilds a JSON value without its nulls by recursion, so [1, null, [null]] becomes [1, []],
 * while a null on its own gives none and leaves the caller nothing to store.
 */
#include "core/foundation/SettingsValue.hpp"

namespace quova::SettingsValue {

std::optional<Json> plistSafe(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_array()) {
    Json out = Json::array();
    for (const auto& element : value)
      if (auto safe = plistSafe(element)) out.push_back(std::move(*safe));
    return out;
  }
  if (value.is_object()) {
    Json out = Json::object();
    for (const auto& [key, element] : value.items())
      if (auto safe = plistSafe(element)) out[key] = std::move(*safe);
    return out;
  }
  return value;
}

}  // namespace quova::SettingsValue
