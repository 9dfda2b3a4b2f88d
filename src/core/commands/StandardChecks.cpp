/*
 * Filters style changes against the installed standard and forwards refusal and status questions
 * to hooks that another subsystem installs. Both hooks live in function-local statics guarded by
 * one mutex. Callers copy a hook under the lock and run it after releasing the lock.
 */
#include "core/commands/StandardChecks.hpp"

#include <mutex>

#include "core/standards/Standards.hpp"

namespace quova::StandardChecks {

namespace {
std::mutex hooksMutex;
Refusal& refusalHook() {
  static Refusal hook;
  return hook;
}
StatusList& statusHook() {
  static StatusList hook;
  return hook;
}
}  // namespace

Json filter(const Json& changes, const std::vector<std::string>& kinds) {
  if (!changes.is_object()) return Json::object();
  auto standard = Standards::installed();
  if (!standard) return changes;
  const Json* styles = json::object(*standard, "toolStyles");
  if (!styles) return changes;
  Json allowed = changes;
  // Locks add up over the kinds: if one kind locks "stroke", it is removed for all of them.
  // Changing stroke and width on a line and a text, where the text locks stroke, leaves just
  // width. The locked style's values play no part, only its keys.
  for (const auto& kind : kinds) {
    const Json* entry = json::object(*styles, kind);
    if (!entry || !json::boolean(*entry, "locked").value_or(false)) continue;
    const Json* locked = json::object(*entry, "style");
    if (!locked) continue;
    for (const auto& item : locked->items()) allowed.erase(item.key());
  }
  return allowed;
}

void installRefusal(Refusal refusal) {
  // Installing an empty function takes the check away again, since refusal tests the hook before
  // calling it.
  std::lock_guard lock(hooksMutex);
  refusalHook() = std::move(refusal);
}

std::optional<std::string> refusal(const Json& before, const Json& after) {
  // The copy lets the hook run outside the lock. `std::mutex` is not recursive, so a hook that
  // called back into this namespace while the lock was held would deadlock.
  Refusal hook;
  {
    std::lock_guard lock(hooksMutex);
    hook = refusalHook();
  }
  if (!hook) return std::nullopt;
  return hook(before, after);
}

void installStatusList(StatusList list) {
  std::lock_guard lock(hooksMutex);
  statusHook() = std::move(list);
}

std::optional<std::vector<std::string>> statusList() {
  StatusList hook;
  {
    std::lock_guard lock(hooksMutex);
    hook = statusHook();
  }
  // None can mean that no hook is installed or that the hook itself has no list; callers cannot
  // tell the two apart.
  if (!hook) return std::nullopt;
  return hook();
}

}  // namespace quova::StandardChecks
