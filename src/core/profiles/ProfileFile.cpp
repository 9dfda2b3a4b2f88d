/*
 * Turns profile bytes into JSON and back, and picks single parts out of a parsed profile. `read`
 * checks no more than the format tag, so accessors such as `objects` and shortcutMap check the
 * shape of their own part and answer empty or nullopt when it is missing or malformed. `canonical`
 * supplies the text by which entries are compared elsewhere. Apart from the constant key lists
 * nothing is kept between calls.
 */
#include "core/profiles/ProfileFile.hpp"

#include <cmath>
#include <set>

#include "core/document/DiskFile.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/keyboard/ShortcutCatalog.hpp"
#include "core/shell/ProductName.hpp"

namespace quova::ProfileFile {

namespace {

// Whether every number in the value has a JSON form (JSON has none for infinities and NaN).
bool profileNumbersFinite(const Json& value) {
  if (value.is_number_float()) return std::isfinite(value.get<double>());
  if (value.is_array() || value.is_object()) {
    for (const auto& element : value)
      if (!profileNumbersFinite(element)) return false;
  }
  return true;
}

// The value's text with the given indent (-1: compact); none when it has no JSON form.
std::optional<std::string> profileText(const Json& value, int indent) {
  // This check has to come before dump, which writes NaN and infinities as null without an error.
  // Text that is not valid UTF-8 does throw under the strict handler and ends as nullopt below.
  if (!profileNumbersFinite(value)) return std::nullopt;
  try {
    return value.dump(indent, ' ', false, Json::error_handler_t::strict);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string profileLowered(std::string_view text) { return unicode::loweredCanonical(text); }

}  // namespace

// Capturing and applying both walk these lists, so a key missing here is neither saved nor
// restored. Adding one also affects profiles saved without it: applying them sets the new key to
// an empty optional. Groups that hold no settings get the empty list.
const std::vector<std::string_view>& settingKeys(ProfileGroup group) {
  static const std::vector<std::string_view> layout{
      "sheetsPlacement", "sidebarVisible", "inspectorVisible",   "listVisible",    "listGroupHeaders",
      "overlayPanels",   "overlayPanelsBelow", "toolPaletteVisible", "sidebarWidth", "inspectorWidth",
      "inspectorHeight", "listHeight",     "listShowModifiedBy", "filmstripHeight", "sheetsListThumbnails"};
  static const std::vector<std::string_view> defaults{"toolDefaults", "autosaveMinutes", "showWelcomeAtLaunch",
                                                      "invertDrawing", "snap", "snapSources", "openInTabs"};
  static const std::vector<std::string_view> units{"defaultScale", "volumeDepth", "volumeDepthUnit",
                                                   "profileScalePresets"};
  static const std::vector<std::string_view> none;
  switch (group) {
    case ProfileGroup::layout: return layout;
    case ProfileGroup::defaults: return defaults;
    case ProfileGroup::units: return units;
    default: return none;
  }
}

// Works byte by byte, which leaves UTF-8 names intact because the replaced characters are all
// ASCII. " A/B: C " becomes "A-B- C" plus the suffix; a blank name becomes "Profile", but "///"
// becomes "---".
std::string fileName(std::string_view name) {
  std::string out;
  out.reserve(name.size() + suffix.size());
  for (char c : name) out += std::string_view("/\\:?*\"<>|").find(c) == std::string_view::npos ? c : '-';
  const auto first = out.find_first_not_of(" \t");
  if (first == std::string::npos) {
    out = "Profile";
  } else {
    out.erase(out.find_last_not_of(" \t") + 1);
    out.erase(0, first);
  }
  return out + std::string(suffix);
}

std::expected<Json, ProfileError> read(const std::filesystem::path& file) {
  auto bytes = DiskFile::read(file);
  if (!bytes) return std::unexpected(ProfileError{"system", bytes.error().value(), bytes.error().message()});
  return read(*bytes, file.filename().string());
}

std::expected<Json, ProfileError> read(std::string_view bytes, std::string_view fileName) {
  auto parsed = json::parseChecked(bytes);
  if (!parsed) return std::unexpected(ProfileError{"json", 0, parsed.error()});
  // A bare number or text stops here as not being JSON, while an array goes on and is turned down
  // below as not being a profile.
  if (!parsed->is_object() && !parsed->is_array())
    return std::unexpected(ProfileError{"json", 0, "The text is not JSON."});
  const std::string* tag = json::text(*parsed, "format");
  if (!parsed->is_object() || !tag || *tag != format)
    return std::unexpected(ProfileError{std::string(ProfileError::quovaDomain), ProfileError::notProfileCode,
                                        "“" + std::string(fileName) + "” isn't a " + std::string(ProductName::display) +
                                            " profile."});
  return std::move(*parsed);
}

std::expected<std::string, ProfileError> data(const Json& profile) {
  auto text = profileText(profile, 2);
  if (!text) return std::unexpected(ProfileError{"json", 0, "The profile holds a value that JSON cannot hold."});
  return *text + "\n";
}

// All or nothing: a single element that is not an object gives nullopt. An empty list gives an
// empty vector instead, and callers depend on the difference, as when `apply` clears the stamps
// for one and keeps them for the other.
std::optional<std::vector<Json>> objects(const Json& profile, std::string_view key) {
  const Json* list = json::array(profile, key);
  if (!list) return std::nullopt;
  for (const auto& element : *list)
    if (!element.is_object()) return std::nullopt;
  return std::vector<Json>(list->begin(), list->end());
}

std::vector<Json> tools(const Json& profile) {
  const Json* chest = json::object(profile, "toolChest");
  return chest ? objects(*chest, "tools").value_or(std::vector<Json>{}) : std::vector<Json>{};
}

// One key that is not text empties the whole map, so a damaged table is never taken over in part.
std::map<std::string, std::string, std::less<>> shortcutMap(const Json& profile) {
  const Json* group = json::object(profile, "shortcuts");
  const Json* own = group ? json::object(*group, ShortcutCatalog::platform) : nullptr;
  if (!own) return {};
  std::map<std::string, std::string, std::less<>> out;
  for (const auto& [command, key] : own->items()) {
    if (!key.is_string()) return {};
    out.emplace(command, key.get<std::string>());
  }
  return out;
}

std::size_t shortcutCount(const Json& profile) { return shortcutMap(profile).size(); }

// True for an empty table as well, where shortcutCount gives 0.
bool hasShortcuts(const Json& profile) {
  const Json* group = json::object(profile, "shortcuts");
  return group && json::object(*group, ShortcutCatalog::platform);
}

// The value is wrapped in an array, so even an empty text gives [""]. An empty result therefore
// always means that the value has no JSON form, which `capture` relies on.
std::string canonical(const Json& value) { return profileText(Json::array({value}), -1).value_or(""); }

// Existing columns all stay, in order and unchanged; an incoming one is added only if it has a
// name not yet taken. With "Cost" on col0, an incoming "Cost" is skipped and an "Area" that also
// uses col0 is added on col1.
std::vector<Json> mergedColumns(const std::vector<Json>& existing, const std::vector<Json>& incoming) {
  std::vector<Json> result = existing;
  std::set<std::string> names;
  for (const auto& column : existing)
    if (auto name = json::str(column, "name")) names.insert(profileLowered(*name));
  for (const auto& column : incoming) {
    auto name = json::str(column, "name");
    if (!name || names.contains(profileLowered(*name))) continue;
    // Collected anew for each column, so keys given out earlier in this call count as taken.
    std::set<std::string> keys;
    for (const auto& taken : result)
      if (auto key = json::str(taken, "key")) keys.insert(*key);
    Json added = column;
    auto key = json::str(column, "key");
    if (!key || keys.contains(*key)) {
      int number = 0;
      while (keys.contains("col" + std::to_string(number))) ++number;
      added["key"] = "col" + std::to_string(number);
    }
    result.push_back(std::move(added));
    // Lets the first of two incoming columns with the same name win.
    names.insert(profileLowered(*name));
  }
  return result;
}

}  // namespace quova::ProfileFile
