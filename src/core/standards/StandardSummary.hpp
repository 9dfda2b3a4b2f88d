#pragma once
// One-line descriptions of a firm standard's items and of a tool's style, as the Standards section
// of the profiles window shows them. Pure: they read only the dictionaries they are given; values of
// an unexpected type count as absent. List values are joined with ", ", parts with " · ", and a
// counted word takes an "s" unless the count is exactly 1.
#include <string>

#include "core/foundation/Json.hpp"
#include "core/standards/StandardItem.hpp"

namespace quova::Standards {

// The description of one item of the standard: "—" when the standard holds no dictionary for it
// ("Not locked" for the tool sets).
std::string summary(StandardItem item, const Json& standard);
// The description of a tool style ("Red · 2 pt · 50%"); "Quova PDF's defaults" when nothing shows.
std::string styleSummary(const Json& style);

}  // namespace quova::Standards
