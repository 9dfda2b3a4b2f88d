#pragma once
// The list views' part of a settings profile: a profile is a JSON object whose "views" holds an array
// of list view records. Capturing takes the stored views; applying the views group replaces or merges
// them and reports one line. Profile files are read and written by the profiles (core/profiles).
//
// What the other groups of a profile hold is the profiles' own business; this looks only at the name
// and the views. Main thread.
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/SettingsStore.hpp"

namespace quova::ViewsProfile {

// {"format": "quova-profile", "name": name, "views": the stored views}: a profile of the views alone.
Json capture(const SettingsStore& store, std::string_view name);
// Applies the views group: the report lines (none when the profile carries no views array).
std::vector<std::string> apply(SettingsStore& store, const Json& profile, bool mergeViews);

}  // namespace quova::ViewsProfile
