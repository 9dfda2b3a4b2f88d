#pragma once
// The list views' part of a settings profile: a profile is a JSON object whose "views" holds an array
// of list view records. Capturing takes the stored views; applying the views group replaces or merges
// them and reports one line. Profile files are pretty-printed JSON with their keys in alphabetical
// order, written atomically.
//
// What the other groups of a profile hold is the profiles' own business; this reads and writes only
// the name and the views. Main thread.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/SettingsStore.hpp"

namespace quova::ViewsProfile {

// {"name": name, "views": the stored views}.
Json capture(const SettingsStore& store, std::string_view name);
// Fails with a sentence when the file cannot be written.
std::expected<void, std::string> write(const Json& profile, const std::filesystem::path& file);
// Fails with a sentence when the file cannot be read or holds no JSON object.
std::expected<Json, std::string> read(const std::filesystem::path& file);
// Applies the views group: the report lines (none when the profile carries no views array).
std::vector<std::string> apply(SettingsStore& store, const Json& profile, bool mergeViews);

}  // namespace quova::ViewsProfile
