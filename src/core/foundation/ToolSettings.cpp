// The tool settings: default styles per tool, the tool chest, the tools of sync projects and the
// recent stroke colours.
#include <algorithm>

#include "core/chest/SignatureVault.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/standards/Standards.hpp"
#include "core/sync/SyncServer.hpp"

namespace quova::Settings {

namespace K = SettingsKey;

namespace {

constexpr std::size_t kRecentColorsKept = 12;

// The hex texts of the built-in hot colours, in order.
const std::vector<std::string>& hotColorHexes() {
  // Serves as the recent colours for as long as none have been stored.
  static const std::vector<std::string> hexes{"#E5007D", "#FF7A1A", "#7DD30A", "#00B8D4", "#7C3AED",
                                              "#FFD426", "#E00000", "#2563C9", "#16181D"};
  return hexes;
}

// A dictionary whose every value is a dictionary, or an empty one.
Json dictionaryOfDictionaries(std::string_view key) {
  auto value = Settings::store().dictionary(key);
  if (!value) return Json::object();
  // One entry of another kind discards the whole dictionary, so callers can treat each value as an
  // object without checking it.
  for (const auto& [name, entry] : value->items())
    if (!entry.is_object()) return Json::object();
  return *value;
}

void storeSafe(std::string_view key, const Json& value) { Settings::store().set(key, plistSafe(value)); }

}  // namespace

Json toolDefaults() { return dictionaryOfDictionaries(K::toolDefaults); }

void setToolDefaults(const Json& value) { store().set(K::toolDefaults, value); }

void setToolDefault(std::string_view tool, const Json& style) {
  // Reads, changes and writes back the whole dictionary, which keeps the styles of the other
  // tools. What is stored is the style as Standards::enforce returns it, not as it was passed in.
  Json defaults = toolDefaults();
  defaults[std::string(tool)] = Standards::enforce(tool, style, true);
  store().set(K::toolDefaults, std::move(defaults));
}

std::vector<Json> toolChest() {
  auto stored = store().array(K::toolChest);
  if (!stored) return {};
  std::vector<Json> entries;
  entries.reserve(stored->size());
  for (auto& entry : *stored) {
    // A single entry that is not an object makes the whole chest read as empty.
    if (!entry.is_object()) return {};
    entries.push_back(std::move(entry));
  }
  auto opened = SignatureVault::openAll(std::move(entries));
  // Reading can therefore write: when openAll reports entries held clear and there is a current
  // key, the sealed form replaces the stored one at once. No change notification is posted, unlike
  // in setToolChest().
  if (opened.heldClear && SignatureVault::currentKey())
    storeSafe(K::toolChest, Json(SignatureVault::sealAll(opened.entries)));
  // The explicit move is needed because a member of a local variable is not moved implicitly on
  // return.
  return std::move(opened.entries);
}

void setToolChest(const std::vector<Json>& entries) {
  // Stored before the notification is posted, so an observer that reads the chest finds the new
  // entries.
  storeSafe(K::toolChest, Json(SignatureVault::sealAll(entries)));
  NotificationCenter::defaultCenter().post(didChange);
}

Json projectTools() { return dictionaryOfDictionaries(K::projectTools); }

void setProjectTools(const Json& value) { storeSafe(K::projectTools, value); }

std::string projectToolsKey(std::string_view server, std::string_view project) {
  // Only the server is normalised; the project is used exactly as given.
  return SyncServer::normalize(server) + "|" + std::string(project);
}

std::vector<std::string> recentColors() {
  if (auto stored = store().stringArray(K::recentColors)) return *stored;
  return hotColorHexes();
}

void setRecentColors(const std::vector<std::string>& value) {
  // Keeps the front of the list, where rememberRecentColor() puts the newest, so the oldest
  // colours drop off.
  std::vector<std::string> kept(value.begin(), value.begin() + std::min(value.size(), kRecentColorsKept));
  store().set(K::recentColors, kept);
}

void rememberRecentColor(const std::string& stroke) {
  // The new colour goes first and its earlier copy is left out: A, B, C with B remembered becomes
  // B, A, C. Colours are compared as exact text.
  std::vector<std::string> list{stroke};
  for (auto& colour : recentColors())
    if (colour != stroke) list.push_back(std::move(colour));
  setRecentColors(list);
}

}  // namespace quova::Settings
