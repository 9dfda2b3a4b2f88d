#pragma once
#include <string_view>

namespace quova::ProductName {
// The product's display name: the application menu, the About panel, the settings window, messages.
inline constexpr std::string_view display = "Quova PDF";
}  // namespace quova::ProductName
