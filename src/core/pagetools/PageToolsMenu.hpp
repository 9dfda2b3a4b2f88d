#pragma once
// The page tools in the menu bar: File ▸ Split Document… and Export Sheets as Images…, Sheets ▸ Insert
// Blank Page… and Insert Image Pages…, and their block at the end of the Document menu (made here when
// no feature has made that menu yet). Each item opens its tool's dialog.
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::PageToolsMenu {

extern const Command splitDocument, exportImages, insertBlankPage, insertImagePages, cropPages, drawCropBox, resizePages,
    stampAll;

const std::vector<const Command*>& commands();

// Every item: a focused document with a file, its engine ready, and at least one sheet.
Validation validate(const MenuState& state);

// The seams, each given the whole bar. File: Split Document… after Reduce File Size… (else after
// Extract Sheets…, where the document tools' items go), Export Sheets as Images… after Export Markups
// Summary PDF…. Sheets: the two insert items after Insert Pages…. Document: a separator, the five sheet
// edits, a separator and Apply Stamp to Every Sheet…. An anchor that is not there leaves its item out.
void addFileItems(MenuNode& bar);
void addSheetsItems(MenuNode& bar);
void addDocumentItems(MenuNode& bar);

}  // namespace quova::PageToolsMenu
