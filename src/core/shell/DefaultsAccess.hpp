#pragma once
// Read and write access to one JSON value per key of the user's defaults, handed in by the caller
// (the settings store in the application, a map in tests).
#include <functional>
#include <optional>
#include <string_view>

#include "core/foundation/Json.hpp"

namespace quova {

struct DefaultsAccess {
  std::function<std::optional<Json>(std::string_view key)> get;
  std::function<void(std::string_view key, const Json& value)> set;
};

}  // namespace quova
