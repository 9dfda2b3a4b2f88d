#pragma once
// File ▸ Set ▸ Rename Files from Sheets… and Undo Rename on a document window, and what the open windows,
// the recents and the fallback autosave copies do when a set's drawings were renamed.
#include <filesystem>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/sets/RenameFiles.hpp"

namespace quova {

class AppServices;
class Doc;

namespace SetRenaming {

// Saves the shown file first when it has unsaved changes, reads the set's files, then shows the sheet
// with one source per file. Nothing without a set folder.
void renameFiles(Doc& doc);
// Puts the names of the set's last rename back, as a job of the window.
void undoRename(Doc& doc);
// Every open window: its document addresses follow the moves, a window showing a moved drawing shows it
// under its new name, a window on the set lists it again; then the recents and the fallback autosave
// copies follow each move.
void follow(AppServices& app, const std::filesystem::path& folder, const std::vector<RenamePair>& moved);
// The window after a rename, as the developer run prints it: "url", "title", "represented", "saves", "set".
Json windowReport(Doc& doc);

}  // namespace SetRenaming
}  // namespace quova
