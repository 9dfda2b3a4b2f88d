/*
 * Gives each setting a typed getter with its default and a setter, all working on the one store
 * that store() picks at first use. Some setters also post didChange after writing, and others only
 * store. The getters read the store anew on each call, and the derived values and engine scripts
 * are built from them when asked for.
 */
#include "core/foundation/Settings.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/foundation/SystemUser.hpp"
#include "core/shell/DevMode.hpp"

namespace quova::Settings {

namespace K = SettingsKey;

namespace {

// Carries neither sender nor payload, so observers must read the settings again. Handlers run
// before post returns, so a setter has to write its value before it calls this, or they would read
// the old one.
void posted() { NotificationCenter::defaultCenter().post(didChange); }

std::vector<std::string> textArray(std::string_view key) { return store().stringArray(key).value_or(std::vector<std::string>{}); }

// Turns anything below 1 into 0 and leaves the rest alone: -3 becomes 0 and 5 stays 5.
std::int64_t atLeastOne(std::int64_t value) { return value < 1 ? 0 : value; }

double heldToFillRange(double value) {
  // NaN needs its own test, because every ordered comparison with it is false and it would
  // otherwise be returned unchanged. A value of 15 is held to 12 and -1 to 0.
  if (std::isnan(value) || value < 0) return 0;
  return value > 12 ? 12 : value;
}

// A decimal number as the whole text ("30", "-4", "+1.5", "2e1"); none for anything else.
std::optional<double> decimalNumber(std::string_view text) {
  // std::from_chars does not accept a leading plus sign, so it is removed here.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must use up the whole text: "30s" stops at the "s" and is refused, and so is a number
  // outside the range of a double.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// True only when the variable is set and its value passes the suite name check; otherwise store()
// uses the standard settings.
bool usesSuite() {
  const char* suite = std::getenv("QUOVA_DEFAULTS_SUITE");
  return suite && FileSettingsStore::isSuiteName(suite);
}

SettingsStore& store() {
  // Chosen once per process, so changing the environment variable later does not switch stores.
  // The suite's store is allocated and never deleted, which keeps the returned reference valid
  // until the process exits.
  static SettingsStore& chosen = []() -> SettingsStore& {
    if (usesSuite())
      return *new FileSettingsStore(
          FileSettingsStore::fileFor(FileSettingsStore::folder(), std::getenv("QUOVA_DEFAULTS_SUITE")));
    return FileSettingsStore::standard();
  }();
  return chosen;
}

// General.

std::string theme() { return store().string(K::theme).value_or("auto"); }
void setTheme(const std::string& value) {
  store().set(K::theme, value);
  posted();
}

std::string authorName() {
  // A stored name wins; the account's full name is looked up at each read and is not written to
  // the store.
  if (auto name = store().string(K::authorName)) return *name;
  return SystemUser::fullName();
}
void setAuthorName(const std::string& value) {
  store().set(K::authorName, value);
  posted();
}

bool checkSpelling() { return store().boolean(K::checkSpelling, true); }
void setCheckSpelling(bool value) {
  store().set(K::checkSpelling, value);
  posted();
}

std::optional<Json> defaultScale() {
  // The scale is kept as JSON text inside a string setting, so both a missing string and text that
  // parse refuses come back as nullopt.
  auto text = store().string(K::defaultScale);
  if (!text) return std::nullopt;
  return json::parse(*text);
}
// Stores the text without parsing it, so text that is not JSON goes unnoticed here and reads back
// as no default scale. Passing nullopt removes the setting.
void setDefaultScale(const std::optional<std::string>& jsonText) {
  if (jsonText)
    store().set(K::defaultScale, *jsonText);
  else
    store().removeObject(K::defaultScale);
  posted();
}

// Held on reading as well as on writing, so a negative number that reached the store in another
// way still comes out as 0.
std::int64_t autosaveMinutes() { return atLeastOne(store().integer(K::autosaveMinutes, 2)); }
void setAutosaveMinutes(std::int64_t value) {
  store().set(K::autosaveMinutes, atLeastOne(value));
  posted();
}

std::int64_t compactAfter() { return atLeastOne(store().integer(K::compactAfter, 25)); }
void setCompactAfter(std::int64_t value) {
  store().set(K::compactAfter, atLeastOne(value));
  posted();
}

bool ocrAutomatic() { return store().boolean(K::ocrAutomatic); }
void setOcrAutomatic(bool value) {
  store().set(K::ocrAutomatic, value);
  posted();
}

bool reopenDocuments() { return store().boolean(K::reopenDocuments, true); }
// Does not post didChange, so its observers are not told of this change; the same holds for the
// other setters that only store.
void setReopenDocuments(bool value) { store().set(K::reopenDocuments, value); }
bool automaticUpdateChecks() { return store().boolean(K::automaticUpdateChecks, false); }
void setAutomaticUpdateChecks(bool value) { store().set(K::automaticUpdateChecks, value); }

// Measuring and drawing.

double volumeDepth() { return store().number(K::volumeDepth); }
void setVolumeDepth(double value) { store().set(K::volumeDepth, value); }

std::string volumeDepthUnit() { return store().string(K::volumeDepthUnit).value_or("ft"); }
void setVolumeDepthUnit(const std::string& value) { store().set(K::volumeDepthUnit, value); }

// The stored number is held to 0…12 on reading too, whatever wrote it.
double fillGap() { return heldToFillRange(store().number(K::fillGap, 4)); }
void setFillGap(double value) { store().set(K::fillGap, heldToFillRange(value)); }

bool snap() { return store().boolean(K::snap, true); }
void setSnap(bool value) {
  store().set(K::snap, value);
  posted();
}

std::map<std::string, bool> snapSources() {
  const std::optional<Json> stored = store().dictionary(K::snapSources);
  std::map<std::string, bool> sources;
  // Walks the known sources, not the stored keys, so the result has an entry for each title and a
  // stored key without one is left out.
  for (const auto& [key, title] : snapSourceTitles) {
    bool on = true;
    if (stored) {
      auto it = stored->find(std::string(key));
      // A source counts as on unless the store holds a Boolean for it; a missing key or a value of
      // another type leaves it on.
      if (it != stored->end() && it->is_boolean()) on = it->get<bool>();
    }
    sources.emplace(key, on);
  }
  return sources;
}
void setSnapSources(const std::map<std::string, bool>& value) {
  // Builds a new dictionary that replaces the stored one. A source left out of the map is
  // therefore not kept at its old value but reads as on the next time.
  Json dictionary = Json::object();
  for (const auto& [key, on] : value) dictionary[key] = on;
  store().set(K::snapSources, std::move(dictionary));
  posted();
}

// Builds the engine call in the order of the title table. A source missing from the map is sent as
// true, and a map key outside the table is not sent. With snapping off the sources are still
// listed with their own values.
std::string snapCall(bool on, const std::map<std::string, bool>& sources) {
  std::string call = std::string("window.quova.setSnap({\"on\":") + (on ? "true" : "false");
  for (const auto& [key, title] : snapSourceTitles) {
    auto it = sources.find(std::string(key));
    const bool sourceOn = it == sources.end() || it->second;
    call += ",\"" + std::string(key) + "\":" + (sourceOn ? "true" : "false");
  }
  return call + "})";
}
std::string snapCall() { return snapCall(snap(), snapSources()); }

// Window layout and panes.

bool sidebarVisible() { return store().boolean(K::sidebarVisible, true); }
void setSidebarVisible(bool value) { store().set(K::sidebarVisible, value); }

bool inspectorVisible() { return store().boolean(K::inspectorVisible, true); }
void setInspectorVisible(bool value) { store().set(K::inspectorVisible, value); }

bool listVisible() { return store().boolean(K::listVisible); }
void setListVisible(bool value) { store().set(K::listVisible, value); }

bool listGroupHeaders() { return store().boolean(K::listGroupHeaders, true); }
void setListGroupHeaders(bool value) { store().set(K::listGroupHeaders, value); }

double sidebarWidth() { return store().number(K::sidebarWidth, 260); }
void setSidebarWidth(double value) { store().set(K::sidebarWidth, value); }

// The upper limit is applied only on reading. The setter keeps the width it is given, so a stored
// width above the limit stays in the store but is returned as inspectorMaxWidth.
double inspectorWidth() { return std::min(store().number(K::inspectorWidth, 300), inspectorMaxWidth); }
void setInspectorWidth(double value) { store().set(K::inspectorWidth, value); }

double inspectorHeight() { return store().number(K::inspectorHeight, 300); }
void setInspectorHeight(double value) { store().set(K::inspectorHeight, value); }

// A setting that was never stored reads as an empty list, so callers cannot tell it from a stored
// empty one.
std::vector<std::string> propertiesCollapsed() { return textArray(K::propertiesCollapsed); }
void setPropertiesCollapsed(const std::vector<std::string>& value) { store().set(K::propertiesCollapsed, value); }

std::vector<std::string> propertiesShowEmpty() { return textArray(K::propertiesShowEmpty); }
void setPropertiesShowEmpty(const std::vector<std::string>& value) { store().set(K::propertiesShowEmpty, value); }

std::string rowPitch() { return store().choice(K::rowPitch, {"compact"}, "comfortable"); }
// Stores the text as given, without checking it against the choices that the getter names.
void setRowPitch(const std::string& value) {
  store().set(K::rowPitch, value);
  posted();
}

std::string rightColumnOrder() { return store().choice(K::rightColumnOrder, {"list"}, "properties"); }
void setRightColumnOrder(const std::string& value) {
  store().set(K::rightColumnOrder, value);
  posted();
}

bool propertiesDetached() { return store().boolean(K::propertiesDetached); }
void setPropertiesDetached(bool value) { store().set(K::propertiesDetached, value); }

bool listDetached() { return store().boolean(K::listDetached); }
void setListDetached(bool value) { store().set(K::listDetached, value); }

bool popOutHintShown() { return store().boolean(K::popOutHintShown); }
void setPopOutHintShown(bool value) { store().set(K::popOutHintShown, value); }

std::string sheetsPlacement() { return store().choice(K::sheetsPlacement, {"left"}, "bottom"); }
void setSheetsPlacement(const std::string& value) { store().set(K::sheetsPlacement, value); }

double filmstripHeight() { return store().number(K::filmstripHeight, 104); }
void setFilmstripHeight(double value) { store().set(K::filmstripHeight, value); }

std::string sheetsListThumbnails() { return store().choice(K::sheetsListThumbnails, {"small", "large"}, "medium"); }
void setSheetsListThumbnails(const std::string& value) { store().set(K::sheetsListThumbnails, value); }

std::string overlayPanels() { return store().choice(K::overlayPanels, {"always", "never"}, "auto"); }
void setOverlayPanels(const std::string& value) { store().set(K::overlayPanels, value); }

double overlayPanelsBelow() { return store().number(K::overlayPanelsBelow, 1280); }
void setOverlayPanelsBelow(double value) { store().set(K::overlayPanelsBelow, value); }

bool toolPaletteVisible() { return store().boolean(K::toolPaletteVisible); }
void setToolPaletteVisible(bool value) { store().set(K::toolPaletteVisible, value); }

// Derived values.

bool compactRows() { return rowPitch() == "compact"; }
bool sheetsAtBottom() { return sheetsPlacement() == "bottom"; }

// The environment variable comes first, then the developer flag, then the stored minutes. The
// variable therefore still sets the interval while the flag is active.
double autosaveSeconds() {
  if (const char* text = std::getenv("QUOVA_AUTOSAVE_SECONDS")) {
    // "30" gives 30 seconds, while a negative or non-finite number gives 0. Text that is not a
    // number is ignored and the next rule applies.
    if (auto seconds = decimalNumber(text)) return std::isfinite(*seconds) && *seconds >= 0 ? *seconds : 0;
  }
  if (DevMode::active()) return 0;
  // With nothing stored, the default of 2 minutes gives 120 seconds; a stored 0 gives 0.
  return static_cast<double>(autosaveMinutes()) * 60;
}

std::string editingOptionsScript(bool spellcheck, const std::vector<std::string>& preferredLanguages) {
  // Only the first preferred language is used, and "en" stands in when the list is empty.
  std::string language = preferredLanguages.empty() ? std::string("en") : preferredLanguages.front();
  std::string kept;
  // Keeps ASCII letters, digits and hyphens: "pt-BR" passes unchanged and "en_US" becomes "enUS".
  // Dropping quotes and backslashes matters because the result is pasted into a quoted string in
  // the script, which such a character could end or alter.
  for (char c : language) {
    bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (letterOrDigit || c == '-') kept += c;
  }
  return std::string("window.quova.setEditingOptions({ spellcheck: ") + (spellcheck ? "true" : "false") +
         ", lang: \"" + kept + "\" })";
}

std::string editingOptionsScript() {
  return editingOptionsScript(checkSpelling(), SystemUser::preferredLanguages());
}

}  // namespace quova::Settings
