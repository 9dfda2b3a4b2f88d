#pragma once
// A rename of a set's drawings, or the undo of the last one, as one job of the window's set queue: the
// shown file is saved first, then the files move, the open windows follow them and the report is
// shown, all in one turn. The job shows no progress sheet and can't be cancelled. Also the JSON that
// the rename's developer run prints.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/sets/RenameFiles.hpp"

namespace quova {

class SetJobs;

namespace SetRename {

// Makes the open windows, the recents and the fallback autosave copies follow the drawings that moved.
using Follow = std::function<void(const std::filesystem::path& folder, const std::vector<RenamePair>& moved)>;

// Nothing without a set folder. `done`, when given, gets the outcome after the report.
void run(SetJobs& jobs, const std::optional<std::filesystem::path>& folder, bool undo, std::vector<RenameRow> rows,
         std::string pattern, Follow follow, std::function<void(const RenameOutcome&)> done);

// Per row: "from" and "to" (file names), "status" and "reason".
Json preview(const std::vector<RenameRow>& rows);
// "files" and "sidecars" as [old name, new name], "errors", and "log": the folder's rename log as
// [from, to] (none without a folder).
Json outcome(const RenameOutcome& outcome, const std::optional<std::filesystem::path>& folder);

}  // namespace SetRename
}  // namespace quova
