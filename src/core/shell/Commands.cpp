/*
 * Defines the application's commands as constant records: an id, a title and often a key, an
 * optional validate function that reads a MenuState snapshot, and a perform function that acts on
 * a CommandContext. Small factories build both functions, so a record names little more than the
 * call it makes, and the factories deal with a missing application or window. Actions reach the
 * drawing through CommandWindow's methods, through its document, or by a script sent to its
 * engine. Two functions at the end gather pointers to the records: one joins this table with those
 * of the feature menus for the menu bar, the other lists the drawing's context menu.
 */
#include "core/shell/Commands.hpp"

#include "core/commands/ContextActions.hpp"
#include "core/document/EngineText.hpp"
#include "core/commands/EditOps.hpp"
#include "core/commands/HistoryMenus.hpp"
#include "core/links/LinkMenus.hpp"
#include "core/foundation/InvertDrawing.hpp"
#include "core/forms/FormsMenu.hpp"
#include "core/foundation/Settings.hpp"
#include "core/inspector/SequenceMenus.hpp"
#include "core/layout/LayoutMenuItems.hpp"
#include "core/layout/SplitMenu.hpp"
#include "core/layout/DetachMenu.hpp"
#include "core/navigation/ThumbnailSizes.hpp"
#include "core/shell/MenuActions.hpp"
#include "core/shell/ProductName.hpp"
#include "core/shell/RecentMenu.hpp"
#include "core/sets/BatchSlipText.hpp"
#include "core/sets/SetMenu.hpp"
#include "core/compare/CompareSetsMenu.hpp"
#include "core/sheetindex/DetectRevisionsMenu.hpp"
#include "core/shell/TabCommands.hpp"
#include "core/pagetools/PageToolsMenu.hpp"
#include "core/doctools/CompactMenu.hpp"
#include "core/profiles/ProfileColumnsCommand.hpp"
#include "core/doctools/CombineMenu.hpp"
#include "core/doctools/PdfAMenu.hpp"
#include "core/doctools/DocToolsMenu.hpp"
#include "core/shell/SnapMenu.hpp"
#include "core/signatures/SignatureMenu.hpp"
#include "core/signatures/Stamps.hpp"
#include "core/doctools/MarkupsExchange.hpp"
#include "core/spaces/Spaces.hpp"
#include "core/compare/OverlayMenu.hpp"
#include "core/signatures/DigitalSignMenu.hpp"
#include "core/search/OcrMenu.hpp"
#include "core/redaction/Redaction.hpp"

namespace quova::Commands {

namespace {

namespace M = KeyModifier;
using Perform = std::function<void(CommandContext&)>;

// Ctrl is only the default. Modifiers passed in replace it, so a combination names Ctrl again
// (M::Ctrl | M::Shift), and a bare key such as F11 passes M::None.
MenuKey key(std::string k, unsigned mods = M::Ctrl) { return {std::move(k), mods}; }

// --- Validation ---------------------------------------------------------------------------------------

// Enabled with a focused document window.
Validation needsDocument(const MenuState& s) { return {s.doc.has_value()}; }
// Enabled on the sheets of a document with a file.
Validation onSheets(const MenuState& s) { return {s.doc && s.doc->hasFile && s.doc->pageCount > 0}; }
// Enabled while markups are selected.
Validation onSelection(const MenuState& s) { return {s.doc && s.doc->selectedMarkups > 0}; }

// Works from left to right on its own copy of the string. `from` must not be empty: an empty
// string is found at every position, and the loop would not end.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
  // The search goes on behind the inserted text, so a replacement that contains `from` is not
  // replaced again. Replacing "a" by "aa" in "ba" finds position 1, gives "baa", goes on from
  // position 3 and stops.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// An item whose check mark shows a state, enabled while `enabled` holds (always without one).
std::function<Validation(const MenuState&)> checkShows(bool MenuState::*state,
                                                       std::function<bool(const MenuState&)> enabled = {}) {
  // The closure keeps a pointer to a member, not a value, so each call reads the flag from the
  // snapshot it is given. One function thus serves for the life of the record.
  return [state, enabled = std::move(enabled)](const MenuState& s) {
    // An empty std::function tests false, which leaves the item enabled. That test has to come
    // first, because calling an empty function throws std::bad_function_call.
    Validation v{!enabled || enabled(s)};
    // The mark is set whether or not the item is enabled. Snap to Drawing, for example, still
    // shows that snapping is on while no document is focused.
    v.checked = s.*state;
    return v;
  };
}

// A sheet command whose title counts the sheets it acts on.
std::function<Validation(const MenuState&)> onSheetsTitled(std::function<std::string(long long sheets)> title) {
  // The title is worked out again for each snapshot, so it follows the selection in the sheets
  // list. The record's own title is what stands before the first validation.
  return [title = std::move(title)](const MenuState& s) {
    Validation v = onSheets(s);
    // Without a document the count falls back to 1, which gives the singular title. The item is
    // already disabled then by onSheets.
    v.title = title(s.doc ? s.doc->selectedSheets : 1);
    return v;
  };
}
// Move Up and Down: enabled while the sheets acted on have room to move that way.
std::function<Validation(const MenuState&)> moveSheets(std::string base, int step = 0) {
  // The base title is written in the singular and changed only for two sheets or more: "Move Sheet
  // Up" becomes "Move Sheets Up" for 2 and stays as it is for 1. The search text ends in a space,
  // so a new base title needs "Move Sheet " in exactly that form to get its plural.
  auto titled = onSheetsTitled([base = std::move(base)](long long n) { return n > 1 ? replaceAll(base, "Move Sheet ", "Move Sheets ") : base; });
  // The sign of `step` picks the end of the document that is checked. With 0, as Move Sheet To
  // passes, neither test below applies and the rule of onSheets alone decides.
  return [titled, step](const MenuState& s) {
    Validation v = titled(s);
    // Testing v.enabled first is what allows s.doc to be dereferenced: onSheets enables the item
    // only with a document. Sheets that start at index 0 cannot move up.
    if (v.enabled && step < 0) v.enabled = s.doc->firstSheet > 0;
    // The sheets count as one run from firstSheet, and a sheet must remain behind it. In a
    // document of 10 sheets with firstSheet 7, two sheets give 9 < 10 and can move down, while
    // three give 10 < 10 and cannot.
    if (v.enabled && step > 0) v.enabled = s.doc->firstSheet + s.doc->selectedSheets < s.doc->pageCount;
    return v;
  };
}

// --- Actions ------------------------------------------------------------------------------------------

Perform onApp(std::function<void(CommandApp&, CommandWindow*)> act) {
  // The context menu's runs carry no application, and the action is then skipped. The window is
  // handed on as a pointer that may be null, so an action that uses it has to test it first, as
  // Copy and Paste do.
  return [act = std::move(act)](CommandContext& c) {
    if (c.app) act(*c.app, c.window);
  };
}
Perform onWindow(std::function<void(CommandWindow&)> act) {
  // Many records have no validate and stay enabled with no window open. This test turns such a run
  // into nothing, and it lets the action take a reference that needs no check of its own.
  return [act = std::move(act)](CommandContext& c) {
    if (c.window) act(*c.window);
  };
}
Perform onWindowWith(std::function<void(CommandWindow&, const std::optional<std::string>&)> act) {
  // The parameter is passed on as an optional. What a missing one means is left to the action: Set
  // Status ignores it, while the text markup commands fall back to a kind.
  return [act = std::move(act)](CommandContext& c) {
    if (c.window) act(*c.window, c.parameter);
  };
}
// Runs a script in the window's engine.
Perform engine(std::string js) {
  // The script is moved into the closure and kept there by value, because the record's function
  // runs long after this factory has returned.
  return onWindow([js = std::move(js)](CommandWindow& w) { w.call(js); });
}
// Undo, redo and select all in a focused text field act on the field; otherwise in the drawing.
Perform editing(TextEdit edit, std::string js) {
  // editText both asks and acts: true means that the field has already made the edit. Sending the
  // script regardless would let one keystroke change the field and the drawing together.
  return onWindow([edit, js = std::move(js)](CommandWindow& w) {
    if (!w.editText(edit)) w.call(js);
  });
}
Perform showing(AppPanel panel) {
  // These windows belong to the application, so the document window is ignored and the commands
  // also work with none open.
  return onApp([panel](CommandApp& app, CommandWindow*) { app.show(panel); });
}
Perform choosing(LayoutChoice choice, std::string (*value)(const std::optional<std::string>&)) {
  // Built without onApp, which would not hand over the item's parameter. `value` turns that
  // parameter, present or not, into the text of the layout choice, and no window is needed since
  // the choice applies to every window at once.
  return [choice, value](CommandContext& c) {
    if (c.app) c.app->chooseLayout(choice, value(c.parameter));
  };
}
Perform sheetCommand(SheetCommand command) {
  // Only the kind of command is passed. Which sheets it acts on is settled by the window at the
  // time of the run, from the selection in its sheets list.
  return onWindow([command](CommandWindow& w) { w.sheetCommand(command); });
}
Perform windowChange(WindowChange change) {
  return onWindow([change](CommandWindow& w) { w.change(change); });
}
Perform exportCopy(std::string title, std::string (*name)(std::string_view), std::string js) {
  // Runs in two steps. The save panel opens with a name derived from the file's, and the script
  // goes out only in the callback, when the engine's next copy is bound for the chosen file; sent
  // earlier, the copy would have no such destination. The callback uses the window handed back to
  // it instead of capturing `w`, which may have closed in the meantime.
  return onWindow([title = std::move(title), name, js = std::move(js)](CommandWindow& w) {
    // An empty window has no file name to derive a proposal from, so nothing opens. `js` is copied
    // into the callback, not moved, because the same record can be run again.
    if (auto file = w.fileName()) w.chooseExport(title, name(*file), [js](CommandWindow& again) { again.call(js); });
  });
}
// Pages through the comparison, never before its first sheet.
std::function<void(CommandWindow&)> pageOfComparison(bool forward) {
  return [forward](CommandWindow& w) {
    // The page comes from the comparison the window shows now, not from a menu snapshot. With none
    // showing there is nothing to page through, and no script is sent.
    const Json* state = w.comparison();
    if (!state) return;
    // A state without an integer pageIndex counts as being on the first sheet, index 0.
    long long page = json::integer(*state, "pageIndex").value_or(0);
    // From index 3, forward gives 4 and back gives 2. From index 0, back gives 0 again, so the
    // engine is not handed a negative page.
    long long to = forward ? page + 1 : (page - 1 < 0 ? 0 : page - 1);
    w.call("window.quova.compare.setPage(" + std::to_string(to) + ")");
  };
}

Validation comparing(const MenuState& s) { return {s.doc && s.doc->comparing}; }
Validation linked(const MenuState& s) { return {s.doc && s.doc->syncLinked}; }

// Used by the titles of About, Quit and Help while they are being constructed. Constants of one
// source file are initialized from top to bottom, so this has to stand above those records.
const std::string name(ProductName::display);

}  // namespace

// --- The application menu ---------------------------------------------------------------------------
const Command showAbout{.id = "showAbout", .title = "About " + name, .perform = showing(AppPanel::about)};
const Command checkForUpdates{.id = "checkForUpdates", .title = "Check for Updates\u2026",
                              .perform = showing(AppPanel::updateCheck)};
const Command showSettings{.id = "showSettings", .title = "Settings\u2026", .key = key("comma"),
                           .perform = showing(AppPanel::settings)};
const Command quit{.id = "quit", .title = "Quit " + name, .key = key("q"),
                   .perform = onApp([](CommandApp& app, CommandWindow*) { app.quit(); })};

// --- File ---------------------------------------------------------------------------------------------
const Command newWindow{.id = "newWindow", .title = "New Window", .key = key("n"),
                        .perform = onApp([](CommandApp& app, CommandWindow*) { app.newWindow(); })};
const Command openDocument{.id = "openDocument", .title = "Open\u2026", .key = key("o"),
                           .perform = onApp([](CommandApp& app, CommandWindow*) { app.openDocument(); })};
const Command openFolder{.id = "openFolder", .title = "Open Folder as Set\u2026", .key = key("o", M::Ctrl | M::Shift),
                         .perform = onApp([](CommandApp& app, CommandWindow*) { app.openFolder(); })};
// Neither function uses what it is given: the recent list is kept by RecentMenu, which both says
// whether there is something to clear and clears it. The command therefore needs no window and no
// application.
const Command clearRecentDocuments{.id = "clearRecentDocuments", .title = "Clear Menu",
                                   .validate = [](const MenuState&) { return Validation{RecentMenu::clearEnabled()}; },
                                   .perform = [](CommandContext&) { RecentMenu::clear(); }};
const Command closeWindow{.id = "closeWindow", .title = "Close", .key = key("w"),
                          .perform = windowChange(WindowChange::close)};
// The bookmark commands need a document with a file.
Perform bookmarking(BookmarkCommand command) {
  // Shared by the bookmark records of the menus and by the context menu's item. It tests for a
  // window only; the need for a file is stated in the rules of the menu records.
  return onWindow([command](CommandWindow& w) { w.bookmark(command); });
}
// Stricter than needsDocument, because an empty window counts as a document too but has hasFile
// false.
Validation needsFile(const MenuState& s) { return {s.doc && s.doc->hasFile}; }
const Command addBookmark{.id = "addBookmark", .title = "Add Bookmark", .validate = needsFile,
                          .perform = bookmarking(BookmarkCommand::addForView)};
const Command bookmarksFromSheetLabels{.id = "bookmarksFromSheetLabels", .title = "Bookmarks from Sheet Labels\u2026",
                                       .validate = needsFile, .perform = bookmarking(BookmarkCommand::fromSheetLabels)};
// The rule asks for a focused document only, with or without a file, so an empty window can be
// given this command as well. What saving means there is left to the window's save().
const Command saveDocument{.id = "saveDocument", .title = "Save", .key = key("s"), .validate = needsDocument,
                           .perform = onWindow([](CommandWindow& w) { w.save(); })};
const Command saveDocumentAs{.id = "saveDocumentAs", .title = "Save As\u2026", .key = key("s", M::Ctrl | M::Shift),
                             .perform = onWindow([](CommandWindow& w) { w.saveAs(); })};
const Command revertDocument{.id = "revertDocument", .title = "Revert to Saved", .validate = needsDocument,
                             .perform = onWindow([](CommandWindow& w) { w.revert(); })};
const Command slipSheet{.id = "slipSheet", .title = "Slip-Sheet from Newer Issue\u2026", .validate = needsDocument,
                        .perform = onWindow([](CommandWindow& w) { w.slipSheetFromNewerIssue(); })};
// Offered only when the focused window holds a set. Choosing the folder changes nothing yet; the
// window asks once more before it slip-sheets.
const Command batchSlipSheet{.id = "batchSlipSheet", .title = "Slip-Sheet Set from Folder\u2026",
                             .validate = [](const MenuState& s) { return Validation{s.doc && s.doc->isSet}; },
                             .perform = onWindow([](CommandWindow& w) {
                               // The work starts in the callback, after a folder has been chosen,
                               // on the window passed to it. Text for the panel comes from
                               // BatchSlipText, so the wording is changed there.
                               w.chooseFolder(BatchSlipText::panelMessage, BatchSlipText::panelButton,
                                              [](CommandWindow& again, const std::string& folder) { again.slipSheetSet(folder); });
                             })};
// Uses the plain onSheets rule, because the title does not depend on how many sheets are selected.
const Command insertPages{.id = "insertPages", .title = "Insert Pages\u2026", .validate = onSheets,
                          .perform = sheetCommand(SheetCommand::insertAfter)};
const Command extractSheets{
    .id = "extractSheets", .title = "Extract Sheets\u2026",
    .validate = onSheetsTitled([](long long n) {
      return n > 1 ? "Extract " + std::to_string(n) + " Sheets\u2026" : std::string("Extract Sheets\u2026");
    }),
    .perform = sheetCommand(SheetCommand::extract)};
// The Markups List's exports: its rows exist once a document's engine is ready.
Validation listReady(const MenuState& s) { return {s.doc && s.doc->hasFile && s.doc->ready}; }
// One action for three formats; `kind` is the only difference. The window opens the save dialog
// and the Markups List writes the file, so nothing here touches the rows.
Perform exportingList(ListExport kind) {
  return onWindow([kind](CommandWindow& w) { w.exportList(kind); });
}
const Command exportCSV{.id = "exportCSV", .title = "Export Markups as CSV\u2026", .key = key("e", M::Ctrl | M::Shift),
                        .validate = listReady, .perform = exportingList(ListExport::csv)};
const Command exportExcel{.id = "exportExcel", .title = "Export Markups to Excel\u2026", .validate = listReady,
                          .perform = exportingList(ListExport::excel)};
const Command exportTakeoff{.id = "exportTakeoff", .title = "Export Take-off Summary\u2026", .validate = listReady,
                            .perform = exportingList(ListExport::takeoff)};
const Command exportDxf{.id = "exportDxf", .title = "Export Markups to DXF\u2026", .validate = needsDocument,
                        .perform = onWindow([](CommandWindow& w) { w.exportDxf(); })};
const Command exportFlattened{
    .id = "exportFlattened", .title = "Export Flattened Copy\u2026", .validate = needsDocument,
    .perform = exportCopy("Export Flattened Copy", MenuActions::flattenedExportName, "window.quova.exportFlattened()")};
// Same path as the flattened copy, with another name function and another script. The panel's
// title leaves out the ellipsis, which marks the menu item as one that asks for more.
const Command exportSummary{
    .id = "exportSummary", .title = "Export Markups Summary PDF\u2026", .validate = needsDocument,
    .perform = exportCopy("Export Markups Summary PDF", MenuActions::summaryExportName, "window.quova.exportSummary()")};
// An empty window has no sheets to print, so a focused document alone is not enough here.
const Command printDocument{.id = "printDocument", .title = "Print\u2026", .key = key("p"),
                            .validate = [](const MenuState& s) { return Validation{s.doc && s.doc->hasFile}; },
                            .perform = onWindow([](CommandWindow& w) { w.printDocument(); })};

// --- Edit ---------------------------------------------------------------------------------------------
const Command undo{.id = "undo", .title = "Undo", .key = key("z"), .validate = needsDocument,
                   .perform = editing(TextEdit::undo, "window.quova.undo()")};
const Command redo{.id = "redo", .title = "Redo", .key = key("z", M::Ctrl | M::Shift), .validate = needsDocument,
                   .perform = editing(TextEdit::redo, "window.quova.redo()")};
// Unlike Copy and Paste, this has no branch for the drawing: the edit goes straight to the
// application's clipboard handling for the focused widget.
const Command cut{.id = "cut", .title = "Cut", .key = key("x"),
                  .perform = onApp([](CommandApp& app, CommandWindow*) { app.clipboard(ClipboardEdit::cut); })};
// Copy: the text selected in the drawing when the drawing has the focus, else its selected markups; else the
// focused widget's copy.
const Command copyCommand{
    .id = "copyCommand", .title = "Copy", .key = key("c"),
    .validate =
        [](const MenuState& s) {
          // A null pointer stands for "no document", which lets the test below check that and the
          // document's own flags in one condition.
          const DocSnapshot* doc = s.doc ? &*s.doc : nullptr;
          // These conditions match those under which copyDrawingText takes the copy on itself, so
          // the item's state agrees with what choosing it does. Keep the two in step. Inside the
          // drawing the answer is final: with nothing selected the item is off, whatever
          // copyTargetAvailable says.
          if (doc && doc->windowIsKey && !doc->editingText && doc->drawingFocused)
            return Validation{!doc->selectedText.empty() || doc->selectedMarkups > 0};
          return Validation{s.copyTargetAvailable};
        },
    .perform = onApp([](CommandApp& app, CommandWindow* w) {
      // copyDrawingText answers true when it has made the copy. False, or no window at all, passes
      // the command on to the focused widget, so the clipboard is written by one of the two and
      // not by both.
      if (!w || !w->copyDrawingText()) app.clipboard(ClipboardEdit::copy);
    })};
// Paste: markups on the clipboard go into the drawing when it has the focus; else the focused widget pastes.
const Command paste{.id = "paste", .title = "Paste", .key = key("v"),
                    .perform = onApp([](CommandApp& app, CommandWindow* w) {
                      // The drawing also declines when the clipboard holds no markups. Plain text
                      // therefore still reaches the focused widget through the second branch.
                      if (!w || !w->pasteIntoDrawing()) app.clipboard(ClipboardEdit::paste);
                    })};
// Goes to the engine directly, without asking a focused text field first as Undo and Select All
// do.
const Command duplicateSelection{.id = "duplicateSelection", .title = "Duplicate", .key = key("d"),
                                 .validate = needsDocument, .perform = engine("window.quova.duplicateSelection()")};
// The Delete key reaches the drawing only while it has the focus and no text is being edited; anywhere
// else it stays with the focused widget.
const Command deleteSelection{
    .id = "deleteSelection", .title = "Delete", .key = key("BackSpace", M::None),
    .validate =
        [](const MenuState& s) {
          // Each part keeps the key away from the drawing in one situation. Without the
          // editingText test, BackSpace typed in a text markup would be taken as deleting the
          // markup instead of a character.
          return Validation{s.doc && s.doc->windowIsKey && s.doc->drawingFocused && !s.doc->editingText};
        },
    .perform = engine("window.quova.deleteSelection()")};
const Command find{.id = "find", .title = "Find\u2026", .key = key("f"),
                   .perform = onWindow([](CommandWindow& w) { w.findInWindow(); })};
// With no hit to step to, Find Next asks for a sheet to go to and Find Previous rings the bell.
const Command findNext{.id = "findNext", .title = "Find Next", .key = key("g"),
                       .perform = onWindow([](CommandWindow& w) {
                         // A true answer means that the search moved to a hit, and the question
                         // for a sheet must then not appear.
                         if (w.stepSearch(+1)) return;
                         // Returns before the question is answered. The sheet index becomes part
                         // of the script only in the callback, which is not run when the window
                         // has closed by then.
                         w.askForSheet([](CommandWindow& again, long long index) {
                           again.call("window.quova.goTo(" + std::to_string(index) + ")");
                         });
                       })};
const Command findPrevious{.id = "findPrevious", .title = "Find Previous", .key = key("g", M::Ctrl | M::Shift),
                           .perform = onWindow([](CommandWindow& w) {
                             if (!w.stepSearch(-1)) w.bell();
                           })};
const Command searchSelectedText{.id = "searchSelectedText", .title = "Search for Selected Text",
                                 .validate = [](const MenuState& s) {
                                   // Without a document the text is empty, which follows the same
                                   // path as an empty selection and needs no case of its own.
                                   std::string text = s.doc ? s.doc->selectedText : std::string();
                                   // Whether the text can be searched for is decided by
                                   // searchQuery, not by the raw selection: the item is off when
                                   // the query made from it is empty. The title is made from the
                                   // same text, so the label and the state belong together.
                                   Validation v{!MenuActions::searchQuery(text).empty()};
                                   v.title = MenuActions::searchItemTitle(text);
                                   return v;
                                 },
                                 .perform = onWindow([](CommandWindow& w) { w.searchSelectedText(); })};
namespace {
// Marks up the selected PDF text, as the context menu of the selected text does; one item per
// text-markup kind.
Command markupSelectedText(std::string kind, std::string title) {
  // The three records built here share one id and differ in their parameter, and the registry
  // keeps them apart by both. Validation goes by id alone and uses the first record's rule, so the
  // three must go on sharing one rule.
  return {.id = "markupSelectedText", .parameter = std::move(kind), .title = std::move(title),
          .validate = [](const MenuState& s) { return Validation{s.doc && !s.doc->selectedText.empty()}; },
          .perform = onWindowWith([](CommandWindow& w, const std::optional<std::string>& kind) {
            // The kind is read from the run's context, not from the record, so whoever starts the
            // command has to pass the item's parameter along. A missing or empty one marks the
            // text as a highlight.
            w.markupSelectedText(kind && !kind->empty() ? *kind : "highlight");
          })};
}
}  // namespace
// These calls pass the kind first and the title second. Both are strings, so swapping them would
// still compile and would send the title as the kind.
const Command highlightText = markupSelectedText("highlight", "Highlight Text");
const Command underlineText = markupSelectedText("underline", "Underline Text");
const Command strikeoutText = markupSelectedText("strikeout", "Strikeout Text");
// Takes in the current sheet only: the script collects the ids of the markups on the page at
// state.pageIndex and selects those. A focused text field comes first and selects its own text
// instead.
const Command selectAll{
    .id = "selectAll", .title = "Select All", .key = key("a"),
    .perform = editing(TextEdit::selectAll,
                       "window.quova.select(window.quova.model.onPage(window.quova.state.pageIndex).map(m => m.id))")};
// Selecting an empty list clears the selection. Unlike Select All it does not ask a text field
// first, so it acts on the drawing even while a field has the focus.
const Command deselect{.id = "deselect", .title = "Deselect", .key = key("a", M::Ctrl | M::Shift),
                       .perform = engine("window.quova.select([])")};

// --- View ---------------------------------------------------------------------------------------------
const Command zoomIn{.id = "zoomIn", .title = "Zoom In", .key = key("equal"), .perform = engine("window.quova.zoomBy(1.25)")};
const Command zoomOut{.id = "zoomOut", .title = "Zoom Out", .key = key("minus"), .perform = engine("window.quova.zoomBy(0.8)")};
const Command fitPage{.id = "fitPage", .title = "Fit Page", .key = key("0"), .perform = engine("window.quova.fit()")};
const Command fitWidth{.id = "fitWidth", .title = "Fit Width", .key = key("1"), .perform = engine("window.quova.fitWidth()")};
const Command actualSize{.id = "actualSize", .title = "Actual Size", .key = key("2"),
                         .perform = engine("window.quova.zoomTo(1.3333333333333333)")};
// nextPage takes a signed step, so this and Previous Sheet are one engine call with 1 and -1.
const Command nextSheet{.id = "nextSheet", .title = "Next Sheet", .key = key("Down"), .perform = engine("window.quova.nextPage(1)")};
const Command previousSheet{.id = "previousSheet", .title = "Previous Sheet", .key = key("Up"),
                            .perform = engine("window.quova.nextPage(-1)")};
const Command firstSheet{.id = "firstSheet", .title = "First Sheet", .key = key("Home", M::Ctrl | M::Alt),
                         .perform = engine("window.quova.goTo(0)")};
// Sheets count from 0 in the engine, so a document of 12 sheets ends at index 11. The count is
// read inside the script when it runs, which keeps it right after sheets have been added or
// removed.
const Command lastSheet{.id = "lastSheet", .title = "Last Sheet", .key = key("End", M::Ctrl | M::Alt),
                        .perform = engine("window.quova.goTo(window.quova.state.pageCount - 1)")};
const Command goToSheet{.id = "goToSheet", .title = "Go to Sheet\u2026", .key = key("g", M::Ctrl | M::Alt),
                        .perform = onWindow([](CommandWindow& w) {
                          // The callback gets an index, not the number or label that was typed, so
                          // it goes into goTo without a conversion. An entry that matches no sheet
                          // does not reach this point.
                          w.askForSheet([](CommandWindow& again, long long index) {
                            again.call("window.quova.goTo(" + std::to_string(index) + ")");
                          });
                        })};
const Command toggleToolPalette{.id = "toggleToolPalette", .title = "Tool Palette", .key = key("t", M::Ctrl | M::Shift),
                                .perform = onApp([](CommandApp& app, CommandWindow*) { app.toggleToolPalette(); })};
// The three pane commands differ only in the pane they name. Their titles are fixed, and whether a
// pane is shown or hidden is worked out by the window.
const Command toggleSidebar{.id = "toggleSidebar", .title = "Show Sheets", .key = key("s", M::Ctrl | M::Alt),
                            .perform = onWindow([](CommandWindow& w) { w.togglePane(layout::Pane::sidebar); })};
const Command toggleList{.id = "toggleList", .title = "Show Markups List", .key = key("m", M::Ctrl | M::Alt),
                         .perform = onWindow([](CommandWindow& w) { w.togglePane(layout::Pane::list); })};
const Command toggleInspector{.id = "toggleInspector", .title = "Show Properties", .key = key("p", M::Ctrl | M::Alt),
                              .perform = onWindow([](CommandWindow& w) { w.togglePane(layout::Pane::inspector); })};
// The layout choices: their items (built with the View menu) carry the value chosen.
const Command placeSheets{.id = "placeSheets", .title = "Sheets at Left", .listed = false,
                          .perform = choosing(LayoutChoice::sheetsPlacement, layout::placementChoice),
                          .choice = true};
// Its id is "overlay", not the name of the constant, and lookups and actions have to use the id.
// As a choice, its items carry the value to set in their parameter.
const Command overlayPanels{.id = "overlay", .title = "Panels Overlay the Drawing", .listed = false,
                            .perform = choosing(LayoutChoice::overlayPanels, layout::overlayChoice),
                            .choice = true};
// View ▸ Sheets: a step of the thumbnail size, the strip's with the sheets at the bottom, else the list's.
const Command largerThumbnails{.id = "largerThumbnails", .title = "Larger Thumbnails",
                               .validate = [](const MenuState&) { return Validation{SheetThumbnailSize::canStep(1)}; },
                               .perform = onApp([](CommandApp&, CommandWindow*) { SheetThumbnailSize::step(1); })};
// canStep and step have to be given the same sign. With different ones the item would be switched
// off at the wrong end of the sizes.
const Command smallerThumbnails{.id = "smallerThumbnails", .title = "Smaller Thumbnails",
                                .validate = [](const MenuState&) { return Validation{SheetThumbnailSize::canStep(-1)}; },
                                .perform = onApp([](CommandApp&, CommandWindow*) { SheetThumbnailSize::step(-1); })};
// One state for the application: every document window's engine is told (MenuActions::markupsVisibleCall).
const Command toggleMarkups{.id = "toggleMarkups", .title = "Show Markups",
                            .validate = checkShows(&MenuState::showMarkups),
                            .perform = onApp([](CommandApp& app, CommandWindow*) {
                              // The new state has to be worked out before setMarkupsShown runs;
                              // read afterwards, markupsShown() would no longer give the old one.
                              bool on = !app.markupsShown();
                              app.setMarkupsShown(on);
                              // Marks the item at once rather than at the next validation. The
                              // record can be named inside its own initializer because this body
                              // runs only when the command is chosen, after construction has
                              // finished.
                              app.setChecked(toggleMarkups.id, on);
                            }),
                            .checkable = true};
// Kept in the standard settings, applied to every document window; offered with a window open.
const Command toggleInvertDrawing{.id = "toggleInvertDrawing", .title = InvertDrawing::title,
                                  .key = key("i", M::Ctrl | M::Alt),
                                  .validate = checkShows(&MenuState::drawingInverted,
                                                         [](const MenuState& s) { return s.anyWindow; }),
                                  .perform = onApp([](CommandApp& app, CommandWindow*) {
                                    // The switch is turned first and then read back, so the check
                                    // mark shows what InvertDrawing really holds and not a value
                                    // computed here.
                                    InvertDrawing::shared().toggle();
                                    app.setChecked(toggleInvertDrawing.id, InvertDrawing::shared().isOn());
                                  }),
                                  .checkable = true};
// Sets no check mark itself, unlike the two toggles above. The mark follows showCollaborators in
// the next snapshot.
const Command toggleCollaborators{.id = "toggleCollaborators", .title = "Show Collaborators",
                                  .validate = checkShows(&MenuState::showCollaborators),
                                  .perform = onApp([](CommandApp& app, CommandWindow*) { app.toggleCollaborators(); }),
                                  .checkable = true};
// One item per layer of the focused document, the layer's id its parameter: a layer shown is hidden and
// one hidden is shown; the check marks follow the layers the engine lists after the change.
const Command toggleLayer{.id = "toggleLayer", .title = "Layers", .listed = false, .validate = needsDocument,
                          .perform = onWindowWith([](CommandWindow& w, const std::optional<std::string>& id) {
                            // Gives no answer for an item without an id, and the command then ends
                            // without a script. The state is looked up in the window's layer list
                            // at the time of the run, so the toggle starts from the latest
                            // listing.
                            auto shown = id ? MenuActions::layerShown(w.layers(), *id) : std::nullopt;
                            if (!shown) return;
                            // The engine is told the wanted state, not "toggle": a layer now shown
                            // is sent "false". In `engine::single` the word before the colons
                            // names a namespace, since such a lookup passes over functions, and so
                            // it does not clash with the engine() factory above.
                            w.call("window.quova.setLayerVisible(" + engine::single(Json(*id)) + ", " +
                                   (*shown ? "false" : "true") + ")");
                          })};
const Command compareWith{
    .id = "compareWith", .title = "Compare With\u2026", .key = key("k", M::Ctrl | M::Shift),
    .validate = [](const MenuState& s) { return Validation{s.doc && s.doc->hasFile}; },
    .perform = onWindow([](CommandWindow& w) {
      // Nothing happens to the drawing until another PDF has been chosen. The callback gets the
      // address at which the engine reads that file, not its path on disk.
      w.chooseOtherPdf(
          "Choose the other issue of this sheet to overlay (open document in red, the other in blue).", "Compare",
          [](CommandWindow& again, const std::string& url) {
            // The page index is taken from the window when the panel has been answered, so the
            // comparison opens at the sheet on screen at that time, not at the one shown when the
            // menu was used.
            again.call("window.quova.compare.open('" + url + "', " + std::to_string(again.document().pageIndex()) + ")");
          });
    })};
// Off while a comparison of this document is running, so a second one cannot be started from the
// item before the first has ended.
const Command compareDocuments{
    .id = "compareDocuments", .title = "Compare Documents\u2026",
    .validate = [](const MenuState& s) { return Validation{s.doc && s.doc->hasFile && !s.doc->compareRunning}; },
    .perform = onWindow([](CommandWindow& w) { w.compareDocuments(); })};
// The rule and the action check the comparison separately: the rule reads the last snapshot, the
// action the window's present state, which may have changed since.
const Command comparePrev{.id = "comparePrev", .title = "Compare: Previous Sheet", .validate = comparing,
                          .perform = onWindow(pageOfComparison(false))};
const Command compareNext{.id = "compareNext", .title = "Compare: Next Sheet", .validate = comparing,
                          .perform = onWindow(pageOfComparison(true))};
const Command compareStop{.id = "compareStop", .title = "Stop Comparing", .validate = comparing,
                          .perform = engine("window.quova.compare.close()")};
const Command toggleFullScreen{.id = "toggleFullScreen", .title = "Enter Full Screen", .key = key("F11", M::None),
                               .validate =
                                   [](const MenuState& s) {
                                     // Enabled for any focused document, also an empty window,
                                     // because filling the screen does not depend on a file.
                                     Validation v{s.doc.has_value()};
                                     // A title is given in each case, even without a document.
                                     // Left unset, it could not bring "Enter Full Screen" back
                                     // once "Exit Full Screen" had been shown as a new title.
                                     v.title = s.doc && s.doc->fullScreen ? "Exit Full Screen" : "Enter Full Screen";
                                     return v;
                                   },
                               .perform = windowChange(WindowChange::toggleFullScreen)};

// --- Sheets -------------------------------------------------------------------------------------------
// What the sheets list's context menu does, on the sheets selected there (else the current sheet).
const Command rotateSheetsRight{.id = "rotateSheetsRight", .title = "Rotate Right", .key = key("r"), .validate = onSheets,
                                .perform = sheetCommand(SheetCommand::rotateRight)};
const Command rotateSheetsLeft{.id = "rotateSheetsLeft", .title = "Rotate Left", .key = key("l"), .validate = onSheets,
                               .perform = sheetCommand(SheetCommand::rotateLeft)};
// The -1 goes only into the rule, where it requires a sheet above the first one selected. The
// direction of the move itself comes from SheetCommand::moveUp, so the two have to agree.
const Command moveSheetsUp{.id = "moveSheetsUp", .title = "Move Sheet Up", .validate = moveSheets("Move Sheet Up", -1),
                           .perform = sheetCommand(SheetCommand::moveUp)};
const Command moveSheetsDown{.id = "moveSheetsDown", .title = "Move Sheet Down", .validate = moveSheets("Move Sheet Down", 1),
                             .perform = sheetCommand(SheetCommand::moveDown)};
const Command moveSheetsTo{.id = "moveSheetsTo", .title = "Move Sheet To\u2026", .validate = moveSheets("Move Sheet To\u2026"),
                           .perform = sheetCommand(SheetCommand::moveTo)};
const Command deleteSheets{
    .id = "deleteSheets", .title = "Delete Sheet\u2026",
    .validate = onSheetsTitled([](long long n) {
      return n < 2 ? std::string("Delete Sheet\u2026") : "Delete " + std::to_string(n) + " Sheets\u2026";
    }),
    .perform = sheetCommand(SheetCommand::remove)};

// --- Tools --------------------------------------------------------------------------------------------
const Command chooseTool{.id = "chooseTool", .title = "Choose Tool", .keyIsShownOnly = true, .validate = needsDocument,
                         .perform = onWindowWith([](CommandWindow& w, const std::optional<std::string>& tool) {
                           // The registry copies this record once per tool, so a single action
                           // serves them all and learns the tool from the parameter alone. toolId
                           // settles which tool is meant when there is none.
                           w.chooseTool(MenuActions::toolId(tool));
                         })};
// Not listed, because its items belong to a menu filled when it opens; each item says in its
// parameter which stamp it stands for.
const Command useStamp{.id = "useStamp", .title = "Stamps", .listed = false, .validate = needsDocument,
                       .perform = onWindowWith([](CommandWindow& w, const std::optional<std::string>& place) {
                         // The parameter is turned into a stamp entry only when the item is
                         // chosen. If no entry answers to it any more, nothing is armed.
                         if (auto entry = Stamps::menuEntry(place)) w.useStamp(*entry);
                       })};
const Command createStamp{.id = "createStamp", .title = "Create Stamp\u2026", .validate = needsDocument,
                          .perform = onWindow([](CommandWindow& w) { w.createStamp(); })};
const Command setScale{.id = "setScale", .title = "Set Scale\u2026", .validate = needsDocument,
                       .perform = onWindow([](CommandWindow& w) { w.document().showSetScale(std::nullopt, false); })};
const Command removeViewports{.id = "removeViewports", .title = "Remove Scale Regions on This Sheet",
                              .perform = onWindow([](CommandWindow& w) {
                                // The sheet is the one on screen when the command runs. Its index
                                // goes into the script as a number, so the engine removes the
                                // regions of that sheet and does not depend on its own idea of the
                                // current one.
                                w.call("window.quova.removeViewports(" + std::to_string(w.document().pageIndex()) + ")");
                              })};
const Command autoLink{.id = "autoLink", .title = "Link Sheet References\u2026", .validate = needsDocument,
                       .perform = onWindow([](CommandWindow& w) { w.linkSheetReferences(); })};
// As the sheets list's context menu reads them.
const Command detectSheetNumbers{.id = "detectSheetNumbers", .title = "Detect Sheet Numbers\u2026",
                                 .validate = [](const MenuState& s) { return Validation{onSheets(s).enabled && s.doc->ready}; },
                                 .perform = onWindow([](CommandWindow& w) { w.detectSheetNumbers(); })};
// The rule is borrowed from SetMenu, so the conditions for this item are changed there and not
// here.
const Command showSheetIndex{.id = "showSheetIndex", .title = "Sheet Index\u2026", .validate = SetMenu::validateSheetIndex,
                             .perform = onWindow([](CommandWindow& w) { w.showSheetIndex(); })};
const Command importToolSet{.id = "importToolSet", .title = "Import Bluebeam Tool Set\u2026", .validate = needsDocument,
                            .perform = onWindow([](CommandWindow& w) { w.importToolSet(); })};
// Flips snapping, sends the choice to every ready window and restyles every window's snap button.
const Command toggleSnap{.id = "toggleSnap", .title = "Snap to Drawing", .key = key("n", M::Ctrl | M::Alt),
                         .validate = checkShows(&MenuState::snap, [](const MenuState& s) { return s.doc.has_value(); }),
                         .perform = onApp([](CommandApp& app, CommandWindow*) {
                           // Snapping is flipped before the setting is read for the check mark. In
                           // the other order the item would show the old state.
                           SnapMenu::shared().toggleSnap();
                           app.setChecked(toggleSnap.id, Settings::snap());
                         }),
                         .checkable = true};

// --- Markups ------------------------------------------------------------------------------------------
// The legend's sheet needs the drawing's file, and none of the window's own sheets in front of it: while one
// shows the item is off rather than chosen to no effect.
const Command insertLegend{.id = "insertLegend", .title = "Insert Legend\u2026",
                           .validate = [](const MenuState& s) { return Validation{s.doc && s.doc->hasFile && !s.doc->showsSheet}; },
                           .perform = onWindow([](CommandWindow& w) { w.insertLegend(); })};
const Command cutOutFromArea{.id = "cutOutFromArea", .title = "Cut Out from Area",
                             .perform = onWindow([](CommandWindow& w) { w.cutOutFromArea(); })};
// The three revision commands go through one window method and are told apart by the
// RevisionCommand value.
const Command revisionCloud{.id = "revisionCloud", .title = "Revision Cloud", .validate = needsDocument,
                            .perform = onWindow([](CommandWindow& w) { w.revisions(RevisionCommand::cloud); })};
const Command revisionSchedule{.id = "revisionSchedule", .title = "Revision Schedule\u2026", .validate = needsDocument,
                               .perform = onWindow([](CommandWindow& w) { w.revisions(RevisionCommand::schedule); })};
const Command insertRevisionSchedule{.id = "insertRevisionSchedule", .title = "Insert Revision Schedule",
                                     .validate = needsDocument,
                                     .perform = onWindow([](CommandWindow& w) { w.revisions(RevisionCommand::insertSchedule); })};
// A bookmark for a markup needs both a file and a selection, so neither needsFile nor onSelection
// would do alone. The context menu's item runs the same action.
const Command bookmarkMarkup{.id = "bookmarkMarkup", .title = "Bookmark This Markup",
                             .validate = [](const MenuState& s) { return Validation{s.doc && s.doc->hasFile && s.doc->selectedMarkups > 0}; },
                             .perform = bookmarking(BookmarkCommand::forSelectedMarkup)};
// The script comes from EditOps, which is given the direction as a word; Send to Back differs in
// that word and the key only.
const Command bringToFront{.id = "bringToFront", .title = "Bring to Front", .key = key("bracketright", M::Ctrl | M::Shift),
                           .validate = needsDocument,
                           .perform = onWindow([](CommandWindow& w) { w.call(EditOps::arrangeScript("front")); })};
const Command sendToBack{.id = "sendToBack", .title = "Send to Back", .key = key("bracketleft", M::Ctrl | M::Shift),
                         .validate = needsDocument,
                         .perform = onWindow([](CommandWindow& w) { w.call(EditOps::arrangeScript("back")); })};
// Lock / Unlock and Set Status edit the selected markups as the drawing's context menu does.
const Command lockSelection{.id = "lockSelection", .title = "Lock / Unlock", .key = key("l", M::Ctrl | M::Shift),
                            .validate = onSelection,
                            .perform = onWindow([](CommandWindow& w) { ContextActions::toggleLock(w.document()); })};
const Command flattenSelected{.id = "flattenSelected", .title = "Flatten Selected", .validate = needsDocument,
                              .perform = onWindow([](CommandWindow& w) {
                                // An empty selection ends here, before a script is built. The same
                                // engine call without an argument is what Flatten All sends, so
                                // the list of ids is what limits the effect to the selection.
                                const auto& ids = w.document().selection();
                                if (ids.empty()) return;
                                // The ids are written as a JSON array on one line, which is also a
                                // valid script argument. The replace handler puts a substitute
                                // character in place of invalid UTF-8, where the default handler
                                // would throw.
                                w.call("window.quova.flatten(" +
                                       Json(ids).dump(-1, ' ', false, Json::error_handler_t::replace) + ")");
                              })};
const Command flattenAll{.id = "flattenAll", .title = "Flatten All", .validate = needsDocument,
                         .perform = onWindow([](CommandWindow& w) {
                           // Flattening starts in the callback, after the user has confirmed;
                           // Cancel leaves the markups alone. The call has no argument, which
                           // makes it cover all markups, not just the selected ones.
                           w.confirm("Flatten all markups?",
                                     "Markups become part of the drawing and lock. Markups \u25B8 Unflatten brings them back.",
                                     "Flatten", [](CommandWindow& again) { again.call("window.quova.flatten()"); });
                         })};
const Command unflatten{.id = "unflatten", .title = "Unflatten", .validate = needsDocument,
                        .perform = engine("window.quova.unflatten()")};
// One item per status, the status its parameter.
const Command setStatus{.id = "setStatus", .title = "Set Status", .listed = false, .validate = onSelection,
                        .perform = onWindowWith([](CommandWindow& w, const std::optional<std::string>& status) {
                          // An item without a status does nothing here. The context menu's version
                          // passes an empty status on instead, so the two are not interchangeable
                          // for a missing parameter.
                          if (status) ContextActions::setStatus(w.document(), *status);
                        })};
// compareClouds is read from the snapshot, so the item goes off again once the last cloud has left
// the compare layer.
const Command removeCompareClouds{
    .id = "removeCompareClouds", .title = "Remove Compare Clouds",
    .validate = [](const MenuState& s) { return Validation{s.doc && s.doc->hasFile && s.doc->compareClouds}; },
    .perform = engine("window.quova.compare.removeClouds()")};

// --- Sync ---------------------------------------------------------------------------------------------
const Command syncJoin{.id = "syncJoin", .title = "Join Server\u2026", .validate = needsDocument,
                       .perform = onWindow([](CommandWindow& w) { w.syncCommand("syncJoin"); })};
// The text handed to the window repeats the record's id, because the window tells the Sync
// commands apart by it. Renaming one means renaming the other.
const Command syncConnectDoc{.id = "syncConnectDoc", .title = "Connect Document to Project\u2026", .validate = needsDocument,
                             .perform = onWindow([](CommandWindow& w) { w.syncCommand("syncConnectDoc"); })};
// Needs a document linked to a project. Joining and connecting ask only for a focused document,
// since they come before there is a link.
const Command syncPull{.id = "syncPull", .title = "Update Sheets from Project", .validate = linked,
                       .perform = onWindow([](CommandWindow& w) { w.syncCommand("syncPull"); })};
// Wants exactly one selected markup, as the history shown is that of a single markup. With none or
// with two the item is off, also in a linked document.
const Command syncHistory{
    .id = "syncHistory", .title = "Show Markup History\u2026",
    .validate = [](const MenuState& s) { return Validation{s.doc && s.doc->syncLinked && s.doc->selectedMarkups == 1}; },
    .perform = onWindow([](CommandWindow& w) { w.syncCommand("syncHistory"); })};
// Also a drawing whose link file names a server this computer holds no token for is unlinked by it.
const Command syncDisconnectDoc{.id = "syncDisconnectDoc", .title = "Disconnect Document", .validate = needsDocument,
                                .perform = onWindow([](CommandWindow& w) { w.syncCommand("syncDisconnectDoc"); })};
// Acts on the application, not on a document, so it also works with no window open. No question
// comes before it: the servers and their tokens are removed at once.
const Command syncForget{.id = "syncForget", .title = "Forget This Computer's Servers",
                         .perform = onApp([](CommandApp& app, CommandWindow*) { app.forgetSyncServers(); })};

// --- Window -------------------------------------------------------------------------------------------
const Command minimize{.id = "minimize", .title = "Minimize", .key = key("m"), .perform = windowChange(WindowChange::minimize)};
// A window that fills the screen has no other size to zoom to.
const Command zoom{.id = "zoom", .title = "Zoom",
                   .validate = [](const MenuState& s) { return Validation{s.doc && !s.doc->fullScreen}; },
                   .perform = windowChange(WindowChange::zoom)};
const Command arrangeInFront{.id = "arrangeInFront", .title = "Bring All to Front",
                             .perform = onApp([](CommandApp& app, CommandWindow*) { app.bringAllToFront(); })};
const Command showWelcome{.id = "showWelcome", .title = "Welcome", .key = key("1", M::Ctrl | M::Shift),
                          .perform = showing(AppPanel::welcome)};

// --- Help ---------------------------------------------------------------------------------------------
const Command showHelp{.id = "showHelp", .title = name + " Help", .key = key("question"), .perform = showing(AppPanel::help)};
const Command toggleKeyboardShortcuts{.id = "toggleKeyboardShortcuts", .title = "Keyboard Shortcuts", .key = key("slash"),
                                      .perform = onApp([](CommandApp& app, CommandWindow*) { app.toggleKeyboardShortcuts(); })};
// Has no rule although the palette needs a document: the application answers with a beep when
// there is none, so the key is not silently ignored.
const Command toggleCommandPalette{.id = "toggleCommandPalette", .title = "Command Palette\u2026", .key = key("k"),
                                   .perform = onApp([](CommandApp& app, CommandWindow*) { app.toggleCommandPalette(); })};
const Command showOnlineDocs{.id = "showOnlineDocs", .title = "Online Documentation", .perform = showing(AppPanel::onlineDocs)};
const Command reportBug{.id = "reportBug", .title = "Report a Bug\u2026", .key = key("b", M::Ctrl | M::Alt),
                         .perform = showing(AppPanel::reportBug)};

// --- The drawing's context menu -----------------------------------------------------------------------
const Command contextCopyText{.id = "ctxCopyText", .title = "Copy", .listed = false,
                              .perform = onWindow([](CommandWindow& w) { w.copySelectedText(); })};
// One record serves the text-markup kinds of the context menu, with the kind in the parameter and
// the same fallback as the Edit menu's items. Its id differs from theirs, so the two sets do not
// collide.
const Command contextMarkupText{.id = "ctxMarkupText", .title = "Highlight", .listed = false,
                                .perform = onWindowWith([](CommandWindow& w, const std::optional<std::string>& kind) {
                                  w.markupSelectedText(kind && !kind->empty() ? *kind : "highlight");
                                })};
// The context is ignored and runMarkText takes no arguments, so which text it marks is settled in
// Redaction. The record carries no window test for the same reason.
const Command contextMarkForRedaction{.id = "markText", .title = "Mark for Redaction", .listed = false,
                                      .perform = [](CommandContext&) { Redaction::runMarkText(); }};
const Command contextSearchText{.id = "ctxSearchText", .title = "Search for Selected Text", .listed = false,
                                .perform = onWindow([](CommandWindow& w) { w.searchSelectedText(); })};
// The three link commands pass a SelectedLinkAction to one window method, which finds the selected
// link by itself.
const Command contextFollowLink{.id = "ctxFollowLink", .title = "Follow Link", .listed = false,
                                .perform = onWindow([](CommandWindow& w) { w.selectedLink(SelectedLinkAction::follow); })};
const Command contextEditLink{.id = "ctxEditLink", .title = "Edit Link\u2026", .listed = false,
                              .perform = onWindow([](CommandWindow& w) { w.selectedLink(SelectedLinkAction::edit); })};
const Command contextRemoveLink{.id = "ctxRemoveLink", .title = "Remove Link", .listed = false,
                                .perform = onWindow([](CommandWindow& w) { w.selectedLink(SelectedLinkAction::remove); })};
// Goes through ContextActions on the window's document, not through the script of the Edit menu's
// Delete, and has none of that command's conditions about focus.
const Command contextDelete{.id = "ctxDelete", .title = "Delete", .listed = false,
                            .perform = onWindow([](CommandWindow& w) { ContextActions::deleteSelection(w.document()); })};
const Command contextDuplicate{.id = "ctxDuplicate", .title = "Duplicate", .listed = false,
                               .perform = onWindow([](CommandWindow& w) { ContextActions::duplicateSelection(w.document()); })};
const Command contextAddToToolChest{.id = "ctxChest", .title = "Add to Tool Chest\u2026", .listed = false,
                                    .perform = onWindow([](CommandWindow& w) { w.addSelectionToToolChest(); })};
const Command contextAddLink{.id = "ctxAddLink", .title = "Add Link to Markup\u2026", .listed = false,
                             .perform = onWindow([](CommandWindow& w) { ContextActions::addLinkToSelection(w.document()); })};
// Shares its action with Bookmark This Markup in the Markups menu, so a change to bookmarking()
// reaches both.
const Command contextBookmark{.id = "ctxBookmark", .title = "Bookmark This Markup", .listed = false,
                               .perform = bookmarking(BookmarkCommand::forSelectedMarkup)};
const Command contextBringToFront{.id = "ctxFront", .title = "Bring to Front", .listed = false,
                                  .perform = onWindow([](CommandWindow& w) { ContextActions::arrange(w.document(), "front"); })};
const Command contextSendToBack{.id = "ctxBack", .title = "Send to Back", .listed = false,
                                .perform = onWindow([](CommandWindow& w) { ContextActions::arrange(w.document(), "back"); })};
const Command contextSetStatus{.id = "ctxStatus", .title = "Set Status", .listed = false,
                               .perform = onWindowWith([](CommandWindow& w, const std::optional<std::string>& status) {
                                 // A missing status is passed on as an empty one, where the
                                 // Markups menu's Set Status would do nothing.
                                 ContextActions::setStatus(w.document(), status.value_or(""));
                               })};
// Titled "Lock" but runs the same toggle as Lock / Unlock, so it also unlocks.
const Command contextLock{.id = "ctxLock", .title = "Lock", .listed = false,
                          .perform = onWindow([](CommandWindow& w) { ContextActions::toggleLock(w.document()); })};
const Command contextFitPage{.id = "ctxFit", .title = "Fit Page", .listed = false,
                             .perform = onWindow([](CommandWindow& w) { ContextActions::fitPage(w.document()); })};
const Command contextSetScale{.id = "ctxScale", .title = "Set Scale\u2026", .listed = false,
                              .perform = onWindow([](CommandWindow& w) { w.document().showSetScale(std::nullopt, false); })};

// The order of this list is the order of the registry, and a search by id alone stops at the first
// match. The list holds addresses, and the registry recognizes Choose Tool by the address of its
// record, so that entry must not be replaced by a copy.
const std::vector<const Command*>& menuBar() {
  static const std::vector<const Command*> entries = {
      &showAbout, &checkForUpdates, &showSettings, &quit,
      &newWindow, &openDocument, &openFolder, &clearRecentDocuments, &closeWindow, &saveDocument, &saveDocumentAs,
      &revertDocument, &slipSheet, &batchSlipSheet, &insertPages, &extractSheets, &exportCSV, &exportExcel,
      &exportTakeoff, &exportDxf, &exportFlattened, &exportSummary, &printDocument,
      &undo, &redo, &cut, &copyCommand, &paste, &duplicateSelection, &deleteSelection, &find, &findNext, &findPrevious,
      &searchSelectedText, &highlightText, &underlineText, &strikeoutText, &selectAll, &deselect,
      &zoomIn, &zoomOut, &fitPage, &fitWidth, &actualSize, &nextSheet, &previousSheet, &firstSheet, &lastSheet,
      &goToSheet, &toggleToolPalette, &toggleSidebar, &toggleList, &toggleInspector, &placeSheets, &overlayPanels, &largerThumbnails, &smallerThumbnails, &toggleMarkups,
      &toggleInvertDrawing, &toggleCollaborators, &toggleLayer, &compareWith, &compareDocuments, &comparePrev,
      &compareNext, &compareStop, &toggleFullScreen,
      &rotateSheetsRight, &rotateSheetsLeft, &moveSheetsUp, &moveSheetsDown, &moveSheetsTo, &deleteSheets, &addBookmark,
      &bookmarksFromSheetLabels,
      &chooseTool, &useStamp, &createStamp, &setScale, &removeViewports, &autoLink, &detectSheetNumbers,
      &showSheetIndex, &importToolSet, &toggleSnap,
      &insertLegend, &cutOutFromArea, &revisionCloud, &revisionSchedule, &insertRevisionSchedule, &bookmarkMarkup,
      &bringToFront,
      &sendToBack, &lockSelection, &flattenSelected, &flattenAll, &unflatten, &setStatus, &removeCompareClouds,
      &syncJoin, &syncConnectDoc, &syncPull, &syncHistory, &syncDisconnectDoc, &syncForget,
      &minimize, &zoom, &arrangeInFront, &showWelcome,
      &showHelp, &toggleKeyboardShortcuts, &toggleCommandPalette, &showOnlineDocs, &reportBug,
  };
  // Joined once, on the first call, and kept from then on; a command added to another table later
  // would not appear. Waiting for that call also avoids relying on the order in which constants of
  // different source files are initialized, which C++ leaves open.
  static const std::vector<const Command*> withEditOps = [] {
    std::vector<const Command*> all = entries;
    // commands() is called twice for one range, so both calls must return a reference to the same
    // container. Two separate copies would give a begin and an end that do not belong together.
    // The same holds for the tables that follow.
    all.insert(all.end(), EditOps::commands().begin(), EditOps::commands().end());
    all.insert(all.end(), TabCommands::commands().begin(), TabCommands::commands().end());
    all.insert(all.end(), RecentMenu::commands().begin(), RecentMenu::commands().end());
    all.insert(all.end(), SequenceMenus::commands().begin(), SequenceMenus::commands().end());
    all.insert(all.end(), HistoryMenus::commands().begin(), HistoryMenus::commands().end());
    all.insert(all.end(), LinkMenus::commands().begin(), LinkMenus::commands().end());
    all.insert(all.end(), SplitMenu::commands().begin(), SplitMenu::commands().end());
    all.insert(all.end(), DetachMenu::commands().begin(), DetachMenu::commands().end());
    all.insert(all.end(), SetMenu::commands().begin(), SetMenu::commands().end());
    all.insert(all.end(), CompareSetsMenu::commands().begin(), CompareSetsMenu::commands().end());
    all.insert(all.end(), DetectRevisionsMenu::commands().begin(), DetectRevisionsMenu::commands().end());
    all.insert(all.end(), FormsMenu::commands().begin(), FormsMenu::commands().end());
    // Ids have to be unique across the joined tables, apart from records that differ in their
    // parameter. The registry refuses a second record with the same id and parameter, so the table
    // inserted first would win and the later command would be missing.
    all.insert(all.end(), PageToolsMenu::commands().begin(), PageToolsMenu::commands().end());
    all.insert(all.end(), SnapMenu::commands().begin(), SnapMenu::commands().end());
    all.insert(all.end(), SignatureMenu::commands().begin(), SignatureMenu::commands().end());
    all.insert(all.end(), MarkupsExchange::commands().begin(), MarkupsExchange::commands().end());
    all.insert(all.end(), CompactMenu::commands().begin(), CompactMenu::commands().end());
    all.insert(all.end(), Spaces::commands().begin(), Spaces::commands().end());
    all.insert(all.end(), OverlayMenu::commands().begin(), OverlayMenu::commands().end());
    all.insert(all.end(), DigitalSignMenu::commands().begin(), DigitalSignMenu::commands().end());
    all.insert(all.end(), OcrMenu::commands().begin(), OcrMenu::commands().end());
    all.insert(all.end(), CombineMenu::commands().begin(), CombineMenu::commands().end());
    all.insert(all.end(), ProfileColumnsCommand::commands().begin(), ProfileColumnsCommand::commands().end());
    all.insert(all.end(), PdfAMenu::commands().begin(), PdfAMenu::commands().end());
    all.insert(all.end(), DocToolsMenu::commands().begin(), DocToolsMenu::commands().end());
    all.insert(all.end(), Redaction::commands().begin(), Redaction::commands().end());
    return all;
  }();
  // The reference stays valid for the rest of the program, since the vector is static and is not
  // changed after it has been built.
  return withEditOps;
}

// Kept apart from menuBar(), so the standard registry does not contain these records. None of them
// has a validate or is listed, which leaves it to the builder of the menu to offer only items that
// fit what was clicked.
const std::vector<const Command*>& contextMenu() {
  static const std::vector<const Command*> entries = {
      &contextCopyText, &contextMarkupText, &contextMarkForRedaction, &contextSearchText, &contextFollowLink,
      &contextEditLink, &contextRemoveLink, &contextDelete, &contextDuplicate, &contextAddToToolChest,
      &contextAddLink, &contextBookmark, &contextBringToFront, &contextSendToBack, &contextSetStatus, &contextLock,
      &contextFitPage, &contextSetScale,
  };
  return entries;
}

}  // namespace quova::Commands
