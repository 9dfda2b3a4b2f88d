#pragma once
// Putting the firm standard in force on this computer: installing a profile's standard, copying the
// items that have settings of their own into those settings (the tool styles, the default scale and
// its labels, the author rule, the stamps and the tool sets of the tool chest), and the payload each
// document's engine is told (applying it to one document: StandardsDocument.hpp).
//
// Every apply that finds a standard leaves a mark: the canonical JSON text of the standard under
// "profileStandardsApplied". A standard that differs from the mark is applied in full; the one already
// in force only has its locked items put back. Main thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/standards/StandardsDocument.hpp"

namespace quova::Standards {

inline constexpr std::string_view removedLine = "Standards removed.";

// The report lines of installing `standard` from the profile named `from`; `profile` is the whole
// profile, or null for none. An empty standard removes the installed one.
std::vector<std::string> install(const Json& standard, std::string_view from, const Json& profile);

// What one apply did: its report lines ("Tool styles: 2.", "Default scale: 1/4\" = 1'-0\".",
// "Stamps: 1.", "Tool sets: 1.", in that order, each only when its step copied something), and the
// backup of the tool chest entries it replaced, when it kept one.
struct MacApply {
  std::vector<std::string> report;
  std::optional<std::filesystem::path> backup;
};

// Copies the installed standard into this computer's settings. With `force` the standard counts as
// new whatever the mark says. Without a standard: an empty report, nothing written or posted.
std::vector<std::string> applyToMac(bool force);
// The same, for a launch: the stamps and tools a locked item replaces with something else are first
// written into a profile file in `backupFolder` (named with the date), which the answer names.
MacApply applyAtLaunch(const std::filesystem::path& backupFolder);

// Called after every apply and every removal, before the notifications, to rebuild the Set Status
// menu; nothing until one is given.
void setStatusMenuRebuild(std::function<void()> rebuild);

// The standard as a document's engine is told it: {"author": {"rule": ...}} always; with an installed
// standard also "name" (the profile's name or "") and each of "toolStyles", "measureFormats",
// "subjects" and "statuses" that the standard holds, unchanged.
Json pagePayload();

}  // namespace quova::Standards
