#pragma once
// What tool styles ask of the firm standard: its locks. The installed standard is a JSON object whose
// "toolStyles" maps a tool identifier to {"locked": bool, "style": {...}}. The firm standards subsystem
// installs the source of the installed standard; until then no standard is installed.
#include <functional>
#include <optional>
#include <string_view>

#include "core/foundation/Json.hpp"

namespace quova::Standards {

using Source = std::function<std::optional<Json>()>;
void installSource(Source source);

// The installed firm standard, or none.
std::optional<Json> installed();

// The style with the installed standard's locked style for the tool laid over it key by key; a locked
// "stroke" without a locked "color" also sets "color" to the stroke (unless the stroke is null). With
// `storing`, top-level null values are removed from the result.
Json enforce(std::string_view tool, Json style, bool storing);

}  // namespace quova::Standards
