#pragma once
// Putting the firm standard in force on this computer: installing a profile's standard, copying the
// items that have settings of their own into those settings (the tool styles, the default scale and
// its labels, the author rule, the stamps and the tool sets of the tool chest), the payload each
// document's engine is told, and what applying the standard to one document sends and says.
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

// --- Applying a standard to one document.

// What a document is sent: the merged column list when the profile adds columns, and the sheets
// (0-based, in order) whose page record says "scaleSet": false, each to get `scale`.
struct DocumentPlan {
  std::optional<Json> columns;  // the whole merged list, sent only when it adds any
  std::size_t columnsAdded = 0;
  std::vector<std::size_t> sheets;
  Json scale;  // the formatted default scale; null without one
  std::string scaleName;
};
DocumentPlan planDocument(const std::vector<Json>& columnDefs, const std::vector<Json>& pages, const Json& standard,
                          const std::vector<Json>& profileColumns);

// What the engine answered: an error for the columns call, and per failed sheet its index and error.
struct DocumentAnswers {
  std::optional<std::string> columnsError;
  std::vector<std::pair<std::size_t, std::string>> sheetErrors;
};
// "1 custom column added; 2 sheets without a scale set to 1/4\" = 1'-0\"." for what the engine did,
// followed by what it refused ("couldn't set the scale of 1 sheet: <why>"); "The document already
// follows the standard." when nothing was to be sent.
std::string documentSentence(const DocumentPlan& plan, const DocumentAnswers& answers);

}  // namespace quova::Standards
