#pragma once
// Installing a firm standard that a settings profile carries. This version keeps no standard from a
// profile: installing reports so in one line and changes nothing, rather than claiming to apply it.
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::Standards {

inline constexpr std::string_view notInstalledLine = "Standards: not applied: firm standards aren't in this version.";

// The report lines of installing `standard` from the profile named `from`.
std::vector<std::string> install(const Json& standard, std::string_view from, const Json& profile);

}  // namespace quova::Standards
