#pragma once
// What the application's commands act on: the application itself, and a document window (its commands'
// view of the document, with the window's own dialogs, panels and focus). The command table calls
// these; the application and each window implement them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/commands/CommandDocument.hpp"
#include "core/foundation/Json.hpp"
#include "core/layout/LayoutRules.hpp"
#include "core/layout/SplitControl.hpp"
#include "core/navigation/SheetList.hpp"

namespace quova {

// The clipboard commands of whatever has the keyboard focus.
enum class ClipboardEdit { cut, copy, paste };
// The edits a focused text field makes itself.
enum class TextEdit { undo, redo, selectAll };
enum class WindowChange { close, toggleFullScreen, minimize, zoom };
// The application's own windows.
enum class AppPanel { settings, about, updateCheck, help, onlineDocs, reportBug, welcome };
// The layout choices that apply to every window at once.
enum class LayoutChoice { sheetsPlacement, overlayPanels };
// The bookmark commands of the Sheets and Markups menus.
enum class BookmarkCommand { addForView, fromSheetLabels, forSelectedMarkup };
// The exports of the Markups List that the File menu offers.
enum class ListExport { csv, excel, takeoff };
// What the context menu does with the link selected in the drawing.
enum class SelectedLinkAction { follow, edit, remove };

enum class TabAction { previous, next, moveToNewWindow, mergeAll, toggleTabBar, showAll };
// The revision commands of the Markups menu.
enum class RevisionCommand { cloud, schedule, insertSchedule, detect };

enum class FormCommand { clear, flatten, exportData, importData };
// The markups exchange's commands of the Markups and Tools menus.
enum class ExchangeCommand { exportMarkups, importMarkups, manageToolChest };

enum class SetExport { summary, transmittal, csv, excel, takeoff };

class CommandWindow {
 public:
  virtual ~CommandWindow() = default;

  // The document as the command logic sees it: engine, mirror, display effects.
  virtual CommandDocument& document() = 0;
  void call(const std::string& js) { document().engine().call(js); }

  // A text field of the key window has the focus: it makes the edit itself (true).
  virtual bool editText(TextEdit edit) = 0;
  // The drawing of the key window has the focus and no text markup is being edited: the selected PDF
  // text goes to the clipboard, or with no text selected the selected markups (true).
  virtual bool copyDrawingText() = 0;
  // The drawing of the key window has the focus, no text markup is being edited and the clipboard
  // holds markups: they are pasted into the drawing (true).
  virtual bool pasteIntoDrawing() = 0;
  // The selected PDF text, as the context menu copies it and marks it up.
  virtual bool copySelectedText() = 0;
  virtual void markupSelectedText(const std::string& kind) = 0;
  virtual void addSelectionToToolChest() = 0;

  // The file: its name (none for an empty window), saving, and opening it again as it is on disk.
  virtual std::optional<std::string> fileName() const = 0;
  virtual void save() = 0;
  virtual void saveAs() = 0;
  virtual void revert() = 0;
  // The comparison the window shows, or none.
  virtual const Json* comparison() const = 0;
  virtual void change(WindowChange change) = 0;
  // Shows or hides one of the window's panes.
  virtual void togglePane(layout::Pane pane) = 0;
  virtual void importToolSet() = 0;
  // Arms a drawing tool as the window's tool commands do: the scale is asked for once per sheet, the
  // tool's saved style goes with it, and the drawing takes the keyboard.
  virtual void chooseTool(const std::string& tool) = 0;
  virtual void cutOutFromArea() = 0;
  // Adds bookmarks as the window's bookmarks pane does.
  virtual void bookmark(BookmarkCommand command) = 0;

  // The window's dialogs and panels. What follows an answer gets the window again, and does not run
  // once the window has closed.
  // Asks for a sheet number or label: `then` gets the sheet's index; anything else beeps.
  virtual void askForSheet(std::function<void(CommandWindow&, long long index)> then) = 0;
  // Asks before an action: `confirm` is the default button's title, Cancel the other.
  virtual void confirm(const std::string& title, const std::string& detail, const std::string& confirm,
                       std::function<void(CommandWindow&)> then) = 0;
  // The open panel for another PDF: `then` gets the address at which the window's engine reads it.
  virtual void chooseOtherPdf(const std::string& prompt, const std::string& accept,
                              std::function<void(CommandWindow&, const std::string& url)> then) = 0;
  // The folder panel: `then` gets the folder chosen.
  virtual void chooseFolder(const std::string& title, const std::string& accept,
                            std::function<void(CommandWindow&, const std::string& folder)> then) = 0;
  // Slip-sheets the window's set from the newer issue in `folder`, after asking (the batch slip-sheet).
  virtual void slipSheetSet(const std::string& folder) = 0;
  // The save panel for a copy of the document beside its file, proposing `name`: `then` runs once the
  // engine's next copy goes to the chosen file.
  virtual void chooseExport(const std::string& title, const std::string& name,
                            std::function<void(CommandWindow&)> then) = 0;
  // Evaluates a script in the document's own web view; `then` gets its text result (none when it is not
  // a string), and does not run once the window has closed.
  virtual void ask(const std::string& js, std::function<void(CommandWindow&, std::optional<std::string>)> then) = 0;
  // The Move to Layer sheet: the engine's layer names to choose from and the name it starts with; `then`
  // gets the name typed or chosen. Nothing happens while the window already shows a sheet.
  virtual void askForLayer(const std::vector<std::string>& names, const std::string& initial,
                           std::function<void(CommandWindow&, const std::string&)> then) = 0;
  // The save dialog of one of the Markups List's exports, on the window; the list writes the file.
  virtual void exportList(ListExport kind) = 0;
  // Export Markups to DXF: the save dialog on the window.
  virtual void exportDxf() {}
  // The New Sequence dialog; "Start" arms the text or callout tool with the new sequence.
  virtual void newSequence() = 0;
  // The markup history: the since sheet, then the changes since the chosen time; clearing them.
  virtual void showChangesSince() {}
  virtual void clearChanges() {}
  // The Insert Legend sheet.
  virtual void insertLegend() {}
  // Slip-sheets the document from a newer issue the user chooses, after asking; nothing without a file.
  virtual void slipSheetFromNewerIssue() = 0;
  // The window's split view; none where the window has none.
  virtual SplitControl* split() { return nullptr; }
  // Follows, edits or removes the link selected in the drawing, as the link rows of Properties do.
  virtual void selectedLink(SelectedLinkAction) {}
  // Links the sheet references of the document's text, after asking; nothing without a file.
  virtual void linkSheetReferences() {}
  // A sheet command on the sheets selected in the sheets list (else the current sheet), and reading the
  // sheet numbers from the title blocks: what the sheets list's context menu does.
  virtual void sheetCommand(SheetCommand) {}
  virtual void detectSheetNumbers() {}
  // File ▸ Set ▸ Rename Files from Sheets… and Undo Rename on the window's set.
  virtual void renameSetFiles() {}
  virtual void undoSetRename() {}
  virtual void setStatusForSelection() {}
  virtual void setApplyColumns() {}
  virtual void setFlatten() {}
  // File ▸ Set's exports: the summary and the transmittal through their save panels, and the Markups
  // List's exports over the whole set.
  virtual void setExport(SetExport) {}
  virtual void setCompareWithFolder() {}
  // File ▸ Set ▸ Print Set…: the Print sheet for the window's set.
  virtual void printSet() {}
  // File ▸ Set ▸ Compare Sets…: the previous issue's panel, then the options.
  virtual void compareSets() {}
  // The window's find pane: Find… shows it and gives its field the keyboard; a step to the next or
  // previous hit answers false with nothing to step through; a search for the drawing's selected text.
  virtual void findInWindow() {}
  virtual bool stepSearch(int) { return false; }
  virtual void searchSelectedText() {}
  // The error bell of the window.
  virtual void bell() {}
  // The document's layer records, as the engine last listed them.
  virtual std::vector<Json> layers() const { return {}; }
  // Compare Documents: the open panel for the other issue, then the options.
  virtual void compareDocuments() {}
  // Stamps and signature pictures: arming a stamp entry, the Create Stamp sheet, the Add Signature sheet.
  virtual void useStamp(const Json&) {}
  virtual void createStamp() {}
  virtual void addSignature() {}
  // View ▸ Overlay Pages…: the Overlay Pages sheet on the sheets the window offers.
  virtual void overlayPages() {}
  // Markups ▸ Revision Cloud, Revision Schedule… and Insert Revision Schedule.
  virtual void revisions(RevisionCommand) {}
  // Tools ▸ Sheet Index…: reads the drawing index of the file on screen into the Sheet Index sheet.
  virtual void showSheetIndex() {}
  // File ▸ Print…: the Print sheet.
  virtual void printDocument() {}
  // The Forms menu's commands on the window's PDF form.
  virtual void formCommand(FormCommand) {}
  // A page tool of the File, Sheets and Document menus, by its command ("splitDocument"): its dialog.
  virtual void pageTool(const std::string& /*command*/) {}
  // Export Markups…, Import Markups… and Manage Tool Chest… on the window's document.
  virtual void exchange(ExchangeCommand) {}
  // The Sync menu's commands on the window's document, by the command's id ("syncJoin"): their dialogs.
  virtual void syncCommand(const std::string& /*command*/) {}
};

class CommandApp {
 public:
  virtual ~CommandApp() = default;
  virtual void quit() = 0;
  // A new empty window, and the open panel.
  virtual void newWindow() = 0;
  virtual void openDocument() = 0;
  // The folder panel; the folder chosen opens as a set.
  virtual void openFolder() = 0;
  virtual void bringAllToFront() = 0;
  virtual void clipboard(ClipboardEdit edit) = 0;
  // The application-wide "Show Markups": every open document window's drawing follows it, and each one
  // opened later does once its engine is ready.
  virtual bool markupsShown() const = 0;
  virtual void setMarkupsShown(bool on) = 0;
  // Sets the check mark of a command's item at once.
  virtual void setChecked(std::string_view command, bool on) = 0;
  // The settings window, the About panel, or an update check the user asked for.
  virtual void show(AppPanel panel) = 0;
  // A layout choice for every open window, kept in the settings (also with none open).
  virtual void chooseLayout(LayoutChoice choice, const std::string& value) = 0;
  // Pops the floating tool palette out, or back in.
  virtual void toggleToolPalette() = 0;
  // Makes `style` the default of `tool`: merged into every open window's tool styles and into the stored
  // tool defaults.
  virtual void setToolDefault(const std::string& tool, const Json& style) = 0;
  // A tab command of the focused window (window tabs); nothing where tabs are not kept.
  virtual void tabs(TabAction action) {}
  // Turns Highlight Fields over and sends it to every open document.
  virtual void toggleFormHighlight() {}
  // Turns Show Collaborators over and applies it to every open document.
  virtual void toggleCollaborators() {}
  // Removes every remembered sync server and its token from the keyring, without asking.
  virtual void forgetSyncServers() {}
  // Opens the command palette over the focused document, or closes it; beeps without a document.
  virtual void toggleCommandPalette() {}
  // Shows the shortcut card over the focused document, or hides it; beeps without a document.
  virtual void toggleKeyboardShortcuts() {}
};

// One run of a command.
struct CommandContext {
  CommandApp* app = nullptr;             // none for the drawing's context menu
  CommandWindow* window = nullptr;       // the focused document window (or the context menu's); none without one
  std::optional<std::string> parameter;  // the item's parameter: a tool id, a markup kind, a status
};

}  // namespace quova
