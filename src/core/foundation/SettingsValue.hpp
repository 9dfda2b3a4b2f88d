#pragma once
// Clean-up of free-form data before it is stored in the settings.
#include <optional>

#include "core/foundation/Json.hpp"

namespace quova::SettingsValue {

// Removes null values at any depth of arrays and objects: a null gives none; arrays and objects lose
// the elements and entries whose clean-up gives none (and may end up empty); anything else is kept.
std::optional<Json> plistSafe(const Json& value);

}  // namespace quova::SettingsValue
