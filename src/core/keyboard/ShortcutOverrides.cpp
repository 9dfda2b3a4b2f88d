/*
 * Moves shortcut tables between memory and the settings store, checking their shape on the way in.
 * Reads of the main table prefer the dry run, then the cache, then the store.
 */
#include "core/keyboard/ShortcutOverrides.hpp"

namespace quova {

namespace {

// All or nothing: a single value that is not a string rejects the whole table.
std::optional<ShortcutTable> shortcutTableOf(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  ShortcutTable out;
  for (const auto& [id, text] : value.items()) {
    if (!text.is_string()) return std::nullopt;
    out[id] = text.get<std::string>();
  }
  return out;
}

Json shortcutTableJson(const ShortcutTable& table) {
  Json out = Json::object();
  for (const auto& [id, text] : table) out[id] = text;
  return out;
}

}  // namespace

// The reference points into a member, so copy the table if it must outlive a later setTable,
// forget or setDryRun.
const ShortcutTable& ShortcutOverrides::table() {
  if (dryRun_) return *dryRun_;
  if (!cache_) {
    auto stored = store_.dictionary(defaultsKey);
    cache_ = stored ? shortcutTableOf(*stored).value_or(ShortcutTable{}) : ShortcutTable{};
  }
  return *cache_;
}

void ShortcutOverrides::setTable(const ShortcutTable& table) {
  ShortcutTable kept = catalog_.normalised(table);
  cache_ = kept;
  if (dryRun_) {
    dryRun_ = std::move(kept);
    return;
  }
  if (kept.empty()) store_.removeObject(defaultsKey);
  else store_.set(defaultsKey, shortcutTableJson(kept));
}

// One malformed table makes the whole result empty, so callers do not get a partial set.
ForeignShortcuts ShortcutOverrides::foreign() const {
  auto stored = store_.dictionary(foreignKey);
  if (!stored) return {};
  ForeignShortcuts out;
  for (const auto& [name, value] : stored->items()) {
    auto table = shortcutTableOf(value);
    if (!table) return {};
    out[name] = std::move(*table);
  }
  return out;
}

void ShortcutOverrides::setForeign(const ForeignShortcuts& tables) {
  if (tables.empty()) {
    store_.removeObject(foreignKey);
    return;
  }
  Json out = Json::object();
  for (const auto& [name, table] : tables) out[name] = shortcutTableJson(table);
  store_.set(foreignKey, out);
}

}  // namespace quova
