#pragma once
// What the drawing tools ask of the shortcut catalogue: a tool's current binding. Until the catalogue
// is installed, it has no command for any tool, and every tool keeps its default key.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/keyboard/KeyModifiers.hpp"

namespace quova {

struct ToolBinding {
  std::string key;  // one lower-case character; empty when the user took the shortcut away
  KeyModifiers modifiers = KeyModifiers::None;
};

namespace Shortcuts {

// The tool's binding in the shortcut catalogue; none when the catalogue has no command for the tool.
std::optional<ToolBinding> toolBinding(std::string_view toolId);

// The catalogue's answer for tool bindings; installed by the shortcut catalogue when it is loaded.
using ToolBindingSource = std::function<std::optional<ToolBinding>(std::string_view toolId)>;
void installToolBindings(ToolBindingSource source);

}  // namespace Shortcuts
}  // namespace quova
