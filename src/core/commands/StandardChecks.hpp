#pragma once
// What the document commands ask of the installed firm standard before they change markups: which
// style keys it locks, and whether it refuses an edited subject or status.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::StandardChecks {

// The changes without every key that the installed standard locks for any of the kinds (a tool entry
// of its "toolStyles" whose "locked" is true locks the keys of its "style"); unchanged when nothing
// is locked or no standard is installed.
Json filter(const Json& changes, const std::vector<std::string>& kinds);

// Whether the standard refuses an edit, given the record before and after it: one sentence saying
// why, or none. The firm standards subsystem installs the check; without one nothing is refused.
using Refusal = std::function<std::optional<std::string>(const Json& before, const Json& after)>;
void installRefusal(Refusal refusal);
std::optional<std::string> refusal(const Json& before, const Json& after);

// The standard's own status list, when the firm standards subsystem has installed one.
using StatusList = std::function<std::optional<std::vector<std::string>>()>;
void installStatusList(StatusList list);
std::optional<std::vector<std::string>> statusList();

}  // namespace quova::StandardChecks
