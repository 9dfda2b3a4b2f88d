/*
 * Gathers what the menu bar needs to know of one document window into a plain DocSnapshot.
 * MenuRefresh::refresh takes a new one each time for the focused document, so the values describe
 * that moment and are not updated afterwards. The facts come from the document and its helpers:
 * selection, sidebar, engine mirror, set, comparison, forms and redaction.
 */
#include "app/shell/MenuValidation.hpp"

#include <algorithm>

#include "app/commands/DocCommands.hpp"
#include "app/commands/DocHistory.hpp"
#include "app/document/Doc.hpp"
#include "app/forms/DocForms.hpp"
#include "app/layout/SplitView.hpp"
#include "app/links/DocLinkEditing.hpp"
#include "core/commands/EditOps.hpp"
#include "core/compare/Comparison.hpp"
#include "app/compare/CompareDocuments.hpp"
#include "core/compare/CompareDocs.hpp"
#include "app/compare/OverlayRun.hpp"
#include "app/compare/OverlaySheet.hpp"
#include "core/sets/WindowSet.hpp"
#include "app/redaction/RedactionCommands.hpp"
#include "app/sync/DocSync.hpp"
#include "core/redaction/Redaction.hpp"

namespace quova::MenuValidation {

DocSnapshot snapshot(Doc& doc) {
  DocSnapshot s;
  s.hasFile = doc.url().has_value();
  s.windowIsKey = doc.isKey();
  s.fullScreen = doc.window().is_fullscreen();
  s.editingText = doc.editingText();
  s.drawingFocused = doc.drawingHasFocus();
  s.selectedText = doc.commands().selectedText();
  // Sheet commands act on the sheets selected in the sidebar, else on the current sheet.
  const auto sheets = doc.sidebar().selectedSheets();
  // Never 0, so an empty sidebar selection counts as the current sheet: on page index 2 it gives 1
  // sheet starting at 2, while a selection of 4 and 7 gives 2 sheets starting at 4.
  s.selectedSheets = std::max<long long>(1, static_cast<long long>(sheets.size()));
  s.firstSheet = sheets.empty() ? doc.pageIndex() : sheets.front();
  s.pageCount = doc.pageCount();
  s.selectedMarkups = doc.selection().size();
  s.markupCount = static_cast<long long>(doc.markups().size());
  s.comparing = doc.comparison().state() != nullptr;
  s.dirty = doc.isDirty();
  s.isSet = doc.set().folder().has_value();
  s.setFiles = static_cast<long long>(doc.set().files().size());
  s.setRunShowing = doc.set().jobs().running() != nullptr;
  s.canUndoRename = RenameFiles::canUndo(doc.set().folder());
  s.columnDefs = static_cast<long long>(doc.mirror().columnDefs().size());
  s.ready = doc.isReady();
  // One pass over the markups and the selection yields both the group flag and the first type.
  const auto facts = EditOps::factsOf(doc.mirror().markups(), doc.selection());
  s.selectionGrouped = facts.anyGroup;
  s.firstSelectedType = facts.firstType;
  // Tests that a result is present, not what it holds, so an empty set of changes still counts as
  // shown.
  s.changesShown = DocHistory::changesSince(doc).has_value();
  s.split = doc.split().snapshot();
  s.compareRunning = CompareDocuments::running(doc);
  s.compareClouds = CompareDocs::hasCompareClouds(doc.mirror().markups());
  s.overlayRunning = OverlayRun::running(doc);
  // Asked without the document: an overlay sheet open for another window sets this too, unlike
  // overlayRunning.
  s.overlayShown = OverlaySheet::current() != nullptr;
  s.showsSheet = doc.showsSheet();
  s.tool = doc.tool();
  s.formFieldCount = doc.forms().state().fieldCount;
  s.formFieldFocused = doc.forms().state().focusedField.has_value();
  s.spacesOnSheet = static_cast<long long>(doc.linkEditing().editing().state().spaces.size());
  s.redactionSearchHits = RedactionCommands::searchHits(doc);
  s.redactionMarks = static_cast<long long>(Redaction::marks(doc.mirror().markups()).size());
  s.syncLinked = doc.sync().link().has_value();
  s.readOnly = doc.readOnly();
  return s;
}

}  // namespace quova::MenuValidation
