#pragma once
// What the Properties form shows of the installed firm standard: the style keys it locks for markup or
// tool types, whether it locks the hot colours, the tooltip of locked controls and its subject list.
// The locks are read from the installed standard (see Standards.hpp); the subject list comes through a
// hook that the firm standards subsystem installs, and is empty until it does.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/SettingsStore.hpp"

namespace quova::StandardLocks {

// The union over the types of the keys of the locked style of each type (an entry of "toolStyles"
// whose "locked" is true); empty without a standard or for no types.
std::set<std::string> lockedKeys(const std::vector<std::string>& types);
// Whether the standard's "hotColours" entry is a dictionary whose "locked" is true.
bool hotColoursLocked();
// "Set by " and the name stored under "profileStandardsName", or "Set by the firm profile".
std::string lockTip(const SettingsStore& store);

// The standard's subject list: its values and whether only they are accepted.
struct Subjects {
  std::vector<std::string> values;
  bool onlyListed = false;
};
using SubjectSource = std::function<Subjects()>;
void installSubjects(SubjectSource source);
Subjects subjects();

}  // namespace quova::StandardLocks
