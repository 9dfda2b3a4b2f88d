/*
 * Turns the user's current setup into a firm standard in two steps. captureSource() takes a
 * snapshot of the settings, the tool chest and the given markups; capture() then lays that
 * snapshot over an earlier standard. Items the snapshot has nothing for mostly stay as they were,
 * and rewritten ones keep their earlier lock. The result is only returned, so installing it is up
 * to the caller.
 */
#include "core/standards/StandardsCapture.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/doctools/HeaderFooter.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/inspector/Legend.hpp"
#include "core/profiles/ProfileHost.hpp"
#include "core/profiles/Profiles.hpp"
#include "core/standards/StandardItem.hpp"
#include "core/standards/Standards.hpp"

namespace quova::Standards {

namespace {

// Marks the one preset or template that each capture replaces; writing and matching must use the
// same text.
constexpr std::string_view kStdCaptureLastUsed = "Last used";
constexpr std::array<std::string_view, 4> kStdCaptureImperialUnits = {"in", "ft", "yd", "mi"};

std::string stdCaptureKey(StandardItem item) { return std::string(StandardItems::key(item)); }

// The dictionaries of the previous item's list under `key`; empty when absent or of another type.
std::vector<Json> stdCaptureDictionaries(const Json& keeping, StandardItem item, std::string_view key) {
  std::vector<Json> out;
  const Json* entry = Standards::item(item, keeping);
  if (!entry) return out;
  auto it = entry->find(std::string(key));
  if (it == entry->end() || !it->is_array()) return out;
  // Skips bad elements one by one, so a stray value in the earlier list doesn't cost the good
  // presets beside it.
  for (const auto& element : *it)
    if (element.is_object()) out.push_back(element);
  return out;
}

// The previous list without its "Last used" entries, then `last`.
Json stdCaptureWithLastUsed(const Json& keeping, StandardItem item, std::string_view key, Json last) {
  Json list = Json::array();
  // An entry without a name compares unequal and is kept. [A, "Last used", B] becomes [A, B, "Last
  // used"] with the new content.
  for (auto& element : stdCaptureDictionaries(keeping, item, key))
    if (json::str(element, "name") != kStdCaptureLastUsed) list.push_back(std::move(element));
  list.push_back(std::move(last));
  return list;
}

bool stdCaptureFreeText(const Json& keeping, StandardItem item) {
  // The earlier setting counts only with a readable list: an entry with empty "values" gives true
  // even if its "freeText" is false.
  auto previous = list(item, keeping);
  return previous ? previous->freeText : true;
}

}  // namespace

CaptureSource captureSource(ProfileHost& host, std::optional<std::vector<Json>> markups) {
  CaptureSource source;
  source.toolDefaults = Settings::toolDefaults();
  source.hot = Theme::hot();
  source.defaultScale = Settings::defaultScale();
  source.volumeDepthUnit = Settings::volumeDepthUnit();
  source.authorRule = Settings::store().string(SettingsKey::authorRule);
  source.toolChest = host.toolChest();
  source.statuses = Profiles::statusValues(host.store(), statusValues());
  auto& defaults = FileSettingsStore::standard();
  source.headersSpec = defaults.dictionary(HeaderFooter::specKey).value_or(Json::object());
  // With nothing stored, legendOptions keeps its initial value.
  if (defaults.dictionary("legendOptions")) source.legendOptions = Legend::lastOptions(defaults);
  source.markups = std::move(markups);
  return source;
}

Json capture(const Json& keeping, const CaptureSource& source) {
  // `previous` stays unchanged while `out` is overwritten, so locks and lists are read from the
  // earlier standard whatever the order of the steps below.
  const Json previous = keeping.is_object() ? keeping : Json::object();
  Json out = previous;
  auto locked = [&](StandardItem item) { return isLocked(item, std::optional<Json>(previous)); };
  auto put = [&](StandardItem item, Json value) {
    // Set last, so it replaces a "locked" that came along in the value, as the copied measure
    // formats may bring. The rest of the item's old entry is lost unless the value carries it.
    value["locked"] = locked(item);
    out[stdCaptureKey(item)] = std::move(value);
  };

  // Tool styles: the tools with a default style; each keeps its own lock.
  Json tools = Json::object();
  if (source.toolDefaults.is_object())
    for (const auto& [tool, style] : source.toolDefaults.items()) {
      if (!style.is_object() || style.empty()) continue;
      const Json* entry = toolEntry(tool, previous);
      tools[tool] = {{"style", style}, {"locked", entry && json::boolean(*entry, "locked") == true}};
    }
  // Replaces the whole item, so a tool without a default style now loses its earlier entry and
  // lock. With no styles at all the earlier item stays.
  if (!tools.empty()) out[stdCaptureKey(StandardItem::toolStyles)] = std::move(tools);

  Json colours = Json::array();
  for (const auto& hot : source.hot) colours.push_back({{"name", hot.name}, {"hex", hot.hex}});
  put(StandardItem::hotColours, {{"colours", std::move(colours)}});

  // No markups given, or none with a subject, leaves the earlier subject list in place.
  if (source.markups) {
    std::vector<std::string> subjects;
    for (const auto& markup : *source.markups)
      if (auto subject = json::str(markup, "subject"); subject && !subject->empty()) subjects.push_back(*subject);
    // unique() drops only neighbours, hence the sort first. Case counts: "Door", "door", "Door"
    // gives two subjects.
    std::sort(subjects.begin(), subjects.end());
    subjects.erase(std::unique(subjects.begin(), subjects.end()), subjects.end());
    if (!subjects.empty())
      put(StandardItem::subjects,
          {{"values", subjects}, {"freeText", stdCaptureFreeText(previous, StandardItem::subjects)}});
  }

  put(StandardItem::statuses,
      {{"values", source.statuses}, {"freeText", stdCaptureFreeText(previous, StandardItem::statuses)}});

  // Without a default scale both the scale and the measure formats stay as they were.
  if (source.defaultScale && source.defaultScale->is_object()) {
    const Json& scale = *source.defaultScale;
    put(StandardItem::scale, {{"scale", scale}, {"volumeDepthUnit", source.volumeDepthUnit}});
    // A scale without a unit counts as feet, thus imperial; a unit outside the four listed ones
    // counts as metric.
    const std::string unit = json::str(scale, "worldUnit").value_or("ft");
    const bool imperial = std::find(kStdCaptureImperialUnits.begin(), kStdCaptureImperialUnits.end(), unit) !=
                          kStdCaptureImperialUnits.end();
    auto valueOr = [&scale](const char* key, Json fallback) {
      auto it = scale.find(key);
      return it == scale.end() || it->is_null() ? fallback : *it;
    };
    const Json* formats = item(StandardItem::measureFormats, previous);
    // Starts from the earlier formats because only one half is rewritten: a scale in "m" without
    // display or precision sets "metric" to mm and 0 and keeps "imperial".
    Json measure = formats ? *formats : Json::object();
    measure[imperial ? "imperial" : "metric"] = {
        {"display", valueOr("display", imperial ? "ftin" : "mm")},
        {"precision", valueOr("precision", imperial ? 16 : 0)}};
    put(StandardItem::measureFormats, std::move(measure));
  }

  // Takes the user's own rule, not the one in force, so an earlier rule in the standard is
  // overwritten even when locked.
  put(StandardItem::author, {{"rule", source.authorRule.value_or("fullName")}});

  if (source.headersSpec.is_object() && !source.headersSpec.empty())
    put(StandardItem::headers, {{"presets", stdCaptureWithLastUsed(previous, StandardItem::headers, "presets",
                                                                    {{"name", kStdCaptureLastUsed},
                                                                     {"spec", source.headersSpec}})}});

  Json stamps = Json::array();
  for (const auto& entry : source.toolChest)
    if (Profiles::isStamp(entry)) stamps.push_back(entry);
  // With no stamps in the tool chest the earlier stamps remain.
  if (!stamps.empty()) put(StandardItem::stamps, {{"items", std::move(stamps)}});

  if (source.legendOptions.is_object() && !source.legendOptions.empty()) {
    Json last = source.legendOptions;
    // The name sits among the options themselves, where the header preset keeps its content apart
    // under "spec".
    last["name"] = kStdCaptureLastUsed;
    put(StandardItem::legends,
        {{"templates", stdCaptureWithLastUsed(previous, StandardItem::legends, "templates", std::move(last))}});
  }

  // Writes the lock alone, so tools held by the earlier item don't carry over.
  put(StandardItem::toolSets, Json::object());
  return out;
}

}  // namespace quova::Standards
