/*
 * Converts between stored setting values and positions in the lists the window shows. An index
 * function turns a stored value into a selection and, for most settings, falls back to a fixed
 * item when the value is not listed. The scale functions feed one another: enginePresets gives the
 * list, withProfilePresets extends it, scaleIndex picks from it and presetToStore prepares a
 * chosen item. No mutable state is kept, so the calls depend only on their arguments.
 */
#include "core/settings/SettingsChoices.hpp"

#include <algorithm>

namespace quova::SettingsChoices {

size_t themeIndex(std::string_view stored) {
  auto it = std::find(themeValues.begin(), themeValues.end(), stored);
  return it == themeValues.end() ? 0 : static_cast<size_t>(it - themeValues.begin());
}

std::string autosaveTitle(std::int64_t minutes) {
  if (minutes == 0) return "Off";
  if (minutes == 1) return "Every minute";
  return "Every " + std::to_string(minutes) + " minutes";
}

// The results are positions in autosaveChoices {0, 1, 2, 5, 10}: 0 and 1 sit at their own index, 5
// at 3 and 10 at 4. Both 2 and an unlisted value such as 7 give 2, so a change to that array has
// to be matched here.
size_t autosaveIndex(std::int64_t stored) {
  if (stored == 0 || stored == 1) return static_cast<size_t>(stored);
  if (stored == 5) return 3;
  if (stored == 10) return 4;
  return 2;
}

std::string compactTitle(std::int64_t saves) {
  return saves == 0 ? "Never" : "After " + std::to_string(saves) + " appended saves";
}

std::vector<std::int64_t> compactChoices(std::int64_t stored) {
  std::vector<std::int64_t> choices(compactDefaults.begin(), compactDefaults.end());
  // Adding only an absent value avoids duplicates: 25 leaves the list as it is, while 30 gives 0,
  // 10, 25, 30, 50, 100.
  if (std::find(choices.begin(), choices.end(), stored) == choices.end()) {
    choices.push_back(stored);
    std::sort(choices.begin(), choices.end());
  }
  return choices;
}

size_t compactIndex(const std::vector<std::int64_t>& choices, std::int64_t stored) {
  auto it = std::find(choices.begin(), choices.end(), stored);
  return it == choices.end() ? 2 : static_cast<size_t>(it - choices.begin());
}

std::string pitchValue(int index) { return index == 1 ? "compact" : "comfortable"; }
std::string orderValue(int index) { return index == 1 ? "list" : "properties"; }
size_t orderIndex(std::string_view stored) { return stored == "list" ? 1 : 0; }

const std::vector<std::string>& builtInScaleNames() {
  static const std::vector<std::string> names{
      "1/16\" = 1'-0\"", "1/8\" = 1'-0\"", "1/4\" = 1'-0\"", "1/2\" = 1'-0\"", "1\" = 1'-0\"",
      "1\" = 10'",       "1\" = 20'",      "1:50",           "1:100",          "1:200",
  };
  return names;
}

std::vector<Json> enginePresets(const std::optional<std::string>& answer) {
  if (answer) {
    auto list = json::parse(*answer);
    // An empty array passes this test as well, so it yields an empty list and not the built-in
    // names.
    if (list && list->is_array() && std::all_of(list->begin(), list->end(), [](const Json& p) { return p.is_object(); }))
      return std::vector<Json>(list->begin(), list->end());
  }
  std::vector<Json> names;
  for (const auto& name : builtInScaleNames()) names.push_back(Json{{"name", name}});
  return names;
}

std::vector<Json> withProfilePresets(std::vector<Json> engine, const std::vector<Json>& profile) {
  // Taken before the loop appends, so profile presets are compared with the engine's names only;
  // two profile presets that share a name are both added.
  const size_t engineCount = engine.size();
  for (const auto& preset : profile) {
    auto name = json::str(preset, "name");
    bool taken = std::any_of(engine.begin(), engine.begin() + static_cast<long>(engineCount),
                             [&](const Json& e) { return json::str(e, "name") == name; });
    if (!taken) engine.push_back(preset);
  }
  return engine;
}

std::string presetTitle(const Json& preset) { return json::str(preset, "name").value_or(""); }

std::optional<size_t> scaleIndex(const std::vector<Json>& presets, const std::optional<Json>& stored) {
  auto find = [&](const std::string& title) -> std::optional<size_t> {
    for (size_t i = 0; i < presets.size(); ++i)
      if (presetTitle(presets[i]) == title) return i;
    return std::nullopt;
  };
  if (stored && stored->is_object())
    if (auto name = json::str(*stored, "name")) return find(*name);
  return find(std::string(fallbackScale));
}

std::optional<Json> presetToStore(const Json& preset) {
  // The engine names a real preset's paper unit "paperUnit"; "pageUnit" is taken too.
  if (!preset.is_object() || (!preset.contains("pageUnit") && !preset.contains("paperUnit"))) return std::nullopt;
  // The copy keeps the preset's other keys; an existing "precision" or "display" is overwritten.
  Json out = preset;
  out["precision"] = json::str(preset, "kind") == "architectural" ? 16 : 2;
  auto world = json::str(preset, "worldUnit");
  out["display"] = world == "ft" ? std::string("ftin") : world.value_or("m");
  return out;
}

}  // namespace quova::SettingsChoices
