#pragma once
// The address that bug reports and the help window name for reaching the makers' support.
#include <string_view>

namespace quova::Help {

inline constexpr std::string_view supportAddress = "support@brenmoor.com";

}  // namespace quova::Help
