#pragma once
// File ▸ Set: the set-wide commands, in their order and groups, and when each is enabled. A command
// without an action stays disabled with the reason it gives; its rule below decides when it has one.
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::SetMenu {

extern const Command print, exportTransmittal, exportSummary, exportCSV, exportExcel, exportTakeoff, flatten,
    statusForSelection, applyColumns, compareWithFolder, renameFiles, undoRename;

// The twelve commands above, in menu order.
const std::vector<const Command*>& commands();

// Fills the (empty) Set submenu: the twelve items and "Compare Sets…", which is not decided here.
void add(MenuNode& menu);

// Every set command: a focused document whose window shows a set with files and no set run's progress
// sheet. Apply Columns also needs a custom column in the open document and a second file; Undo Rename a
// logged rename of this set.
Validation validate(const Command& command, const MenuState& state);
// Tools ▸ Sheet Index…: a focused document with a file whose sheets are known, and no set run's
// progress sheet up in its window.
Validation validateSheetIndex(const MenuState& state);

}  // namespace quova::SetMenu
