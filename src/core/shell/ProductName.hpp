#pragma once
#include <string_view>

namespace quova::ProductName {
// The product's display name: the application menu, the About panel, the settings window, messages.
inline constexpr std::string_view display = "Quova PDF";
// The application's identifier: its name on the session bus, its desktop entry and its icon.
inline constexpr std::string_view applicationId = "com.brenmoor.quova";
}  // namespace quova::ProductName
