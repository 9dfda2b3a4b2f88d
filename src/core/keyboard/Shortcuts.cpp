/*
 * Holds one process-wide function that answers tool binding queries, guarded by a mutex.
 */
#include "core/keyboard/Shortcuts.hpp"

#include <mutex>

namespace quova::Shortcuts {

namespace {
std::mutex sourceMutex;
ToolBindingSource& source() {
  static ToolBindingSource s;
  return s;
}
}  // namespace

std::optional<ToolBinding> toolBinding(std::string_view toolId) {
  // The source is copied under the lock and called after its release, so it may use this module
  // without deadlock.
  ToolBindingSource current;
  {
    std::lock_guard lock(sourceMutex);
    current = source();
  }
  if (!current) return std::nullopt;
  return current(toolId);
}

void installToolBindings(ToolBindingSource s) {
  std::lock_guard lock(sourceMutex);
  source() = std::move(s);
}

}  // namespace quova::Shortcuts
