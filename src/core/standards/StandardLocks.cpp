/*
 * Reports what the installed standard locks and passes on its subject list. The lock queries ask
 * for the installed standard when called and keep no copy of it here. The subject list comes from
 * one stored hook, which a mutex guards.
 */
#include "core/standards/StandardLocks.hpp"

#include <mutex>

#include "core/foundation/SettingsKey.hpp"
#include "core/standards/Standards.hpp"

namespace quova::StandardLocks {

namespace {
std::mutex subjectsMutex;
SubjectSource& subjectHook() {
  static SubjectSource hook;
  return hook;
}
}  // namespace

std::set<std::string> lockedKeys(const std::vector<std::string>& types) {
  std::set<std::string> keys;
  if (types.empty()) return keys;
  auto standard = Standards::installed();
  const Json* styles = standard ? json::object(*standard, "toolStyles") : nullptr;
  if (!styles) return keys;
  for (const auto& type : types) {
    const Json* entry = json::object(*styles, type);
    // A missing "locked" counts as unlocked, and such a type adds no keys.
    if (!entry || !json::boolean(*entry, "locked").value_or(false)) continue;
    if (const Json* style = json::object(*entry, "style"))
      for (const auto& item : style->items()) keys.insert(item.key());
  }
  return keys;
}

bool hotColoursLocked() {
  auto standard = Standards::installed();
  const Json* entry = standard ? json::object(*standard, "hotColours") : nullptr;
  return entry && json::boolean(*entry, "locked") == true;
}

std::string lockTip(const SettingsStore& store) {
  auto name = store.string(SettingsKey::profileStandardsName);
  return "Set by " + (name && !name->empty() ? *name : std::string("the firm profile"));
}

void installSubjects(SubjectSource source) {
  std::lock_guard lock(subjectsMutex);
  subjectHook() = std::move(source);
}

Subjects subjects() {
  // The hook is copied under the lock but called after its release. A hook that itself calls
  // subjects or installSubjects would otherwise block on the mutex its own thread holds.
  SubjectSource hook;
  {
    std::lock_guard lock(subjectsMutex);
    hook = subjectHook();
  }
  return hook ? hook() : Subjects{};
}

}  // namespace quova::StandardLocks
