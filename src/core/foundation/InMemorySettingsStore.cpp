/*
 * Looks up, inserts and erases entries in one JSON object map; a write that carries no value goes
 * through removeObject, so clearing a setting erases its key instead of storing null.
 */
#include "core/foundation/InMemorySettingsStore.hpp"

namespace quova {

std::optional<Json> InMemorySettingsStore::object(std::string_view key) const {
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

void InMemorySettingsStore::removeObject(std::string_view key) {
  auto it = values.find(key);
  if (it != values.end()) values.erase(it);
}

void InMemorySettingsStore::write(std::string_view key, std::optional<Json> value) {
  if (!value) {
    removeObject(key);
    return;
  }
  values.insert_or_assign(std::string(key), std::move(*value));
}

}  // namespace quova
