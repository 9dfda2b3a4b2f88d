#pragma once
// What tool styles ask of the firm standard: its locks. The installed standard is a JSON object whose
// "toolStyles" maps a tool identifier to {"locked": bool, "style": {...}}. The firm standards subsystem
// installs the source of the installed standard; until then no standard is installed.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::Standards {

// Posted when the installed firm standard changes.
inline constexpr std::string_view didChange = "QuovaStandardsChanged";

using Source = std::function<std::optional<Json>()>;
void installSource(Source source);

// The installed firm standard, or none.
std::optional<Json> installed();

// The name of the profile the installed standard came from, when the firm standards subsystem knows it.
using SourceName = std::function<std::optional<std::string>()>;
void installSourceName(SourceName name);

// Whether the installed standard locks one of its items ("hotColours", "headers" ...): only a Boolean
// true "locked" in the item's dictionary locks it. False without a standard.
bool isLocked(std::string_view item);

// The style keys the installed standard forces on any of the tools (each tool entry of "toolStyles"
// whose "locked" is true forces the keys of its "style", null values included); a locked "stroke" also
// locks "color". Empty without a standard.
std::set<std::string> lockedKeys(const std::vector<std::string>& types);

// The tooltip of a locked control: "Set by " and the standard's profile name, or "the firm profile".
std::string lockTip();

// The style with the installed standard's locked style for the tool laid over it key by key; a locked
// "stroke" without a locked "color" also sets "color" to the stroke (unless the stroke is null). With
// `storing`, top-level null values are removed from the result.
Json enforce(std::string_view tool, Json style, bool storing);

}  // namespace quova::Standards
