#pragma once
// The standards dry run: a profile applied to a scratch set of settings, then one report of what the
// firm standard now says (its locks, the tool styles it forces, the subject and status checks, the
// engine payload ...), as one line of compact JSON with its keys sorted at every level. The profile
// flags run it only with a settings suite of their own, so the real settings are never touched.
// Main thread only.
#include <filesystem>
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"
#include "core/profiles/ProfileHost.hpp"

namespace quova::Standards {

inline constexpr std::string_view dryFlag = "--standards-dry";
inline constexpr std::string_view tryFlag = "--standards-try";
// The name whose initials the report shows under the author rule.
inline constexpr std::string_view dryExampleName = "Tova P Wren";

struct DryRun {
  std::string line;  // "[standards] {…}" or "[standards] error …", without its line end
  int status = 0;    // 0 for a report, 1 when the profile could not be read
};

// Applies the profile in `file` with all its groups, then the standard without force; `tried` is the
// "--standards-try" argument (tool id → style to try against the locks), when given.
DryRun dryRun(ProfileHost& host, const std::filesystem::path& file, const std::optional<std::string>& tried);
// The report of the settings as they are, with the apply's report lines. "statusMenu" holds the titles
// Markups ▸ Set Status shows for these settings.
Json dryReport(ProfileHost& host, const Json& tried, const std::vector<std::string>& report);

}  // namespace quova::Standards
