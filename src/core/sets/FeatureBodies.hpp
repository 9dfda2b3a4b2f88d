#pragma once
// Texts made from what the engine's feature messages carry.
#include <optional>
#include <string>

namespace quova::FeatureBodies {

// The informative text of a failed cut-out: the reason with its first letter in upper case, and a
// full stop.
std::string cutoutDetail(const std::optional<std::string>& reason);

}  // namespace quova::FeatureBodies
