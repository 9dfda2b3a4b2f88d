#pragma once
// What the settings window shows for each stored setting and what each of its choices stores: the
// appearance, autosave and compaction choices, the panel rows and right column, and the default scale's
// presets. Pure: the window reads the settings, asks these for titles and selections, and stores what
// they answer.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::SettingsChoices {

// Appearance: the titles and the "theme" values they stand for. A value not listed shows "System".
inline constexpr std::array<std::string_view, 3> themeTitles{"System", "Light", "Dark"};
inline constexpr std::array<std::string_view, 3> themeValues{"auto", "light", "dark"};
size_t themeIndex(std::string_view stored);

// Autosave intervals in minutes. A stored value not listed shows "Every 2 minutes" and stays stored
// until the user chooses another.
inline constexpr std::array<std::int64_t, 5> autosaveChoices{0, 1, 2, 5, 10};
std::string autosaveTitle(std::int64_t minutes);  // "Off", "Every minute", "Every N minutes"
size_t autosaveIndex(std::int64_t stored);

// Compaction thresholds of appended saves. An odd stored threshold is listed as its own item, in order.
inline constexpr std::array<std::int64_t, 5> compactDefaults{0, 10, 25, 50, 100};
std::string compactTitle(std::int64_t saves);  // "Never", "After N appended saves"
std::vector<std::int64_t> compactChoices(std::int64_t stored);
size_t compactIndex(const std::vector<std::int64_t>& choices, std::int64_t stored);  // 2 when absent

// Panel rows and the right column.
inline constexpr std::array<std::string_view, 2> pitchTitles{"Comfortable", "Compact"};
inline constexpr std::array<std::string_view, 2> orderTitles{"Properties on top", "Markups List on top"};
std::string pitchValue(int index);  // "compact" for the second item, else "comfortable"
std::string orderValue(int index);  // "list" for the second item, else "properties"
size_t orderIndex(std::string_view stored);

// Default scale. The names listed when no document can give the engine's presets; each stands for a
// preset of that name only, which stores nothing when chosen.
const std::vector<std::string>& builtInScaleNames();
inline constexpr std::string_view fallbackScale = "1/8\" = 1'-0\"";
// The engine's answer to "window.quova.presets()": a JSON text of an array of objects; anything else
// (no answer, an error, another type, bad JSON) gives the built-in names.
std::vector<Json> enginePresets(const std::optional<std::string>& answer);
// The engine's presets followed by the profile's presets whose names the engine's do not use (two
// missing names count as equal).
std::vector<Json> withProfilePresets(std::vector<Json> engine, const std::vector<Json>& profile);
// A preset's title: its "name", or empty.
std::string presetTitle(const Json& preset);
// The item to select: the stored preset's name when it is a JSON object with a string "name" and one
// item has that title, else the fallback scale's item; none when neither is listed.
std::optional<size_t> scaleIndex(const std::vector<Json>& presets, const std::optional<Json>& stored);
// The preset as it is stored and handed to every document: with "precision" (16 for an architectural
// preset, else 2) and "display" ("ftin" for feet, else its world unit, else "m"); none for a preset
// without a paper unit ("paperUnit" or "pageUnit"), such as a built-in name, which stores nothing.
std::optional<Json> presetToStore(const Json& preset);

}  // namespace quova::SettingsChoices
