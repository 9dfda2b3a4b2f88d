#pragma once
// A variable of this process's environment.
#include <glib.h>

#include <optional>
#include <string>
#include <string_view>

namespace quova {

// The variable's value, or nothing when it is not set.
inline std::optional<std::string> environmentVariable(std::string_view name) {
  const char* v = g_getenv(std::string(name).c_str());
  return v ? std::optional<std::string>(v) : std::nullopt;
}

}  // namespace quova
