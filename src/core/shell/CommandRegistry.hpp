#pragma once
// The application's commands as the running application holds them: the command table's entries, one
// item per catalogue tool for Choose Tool, with the keys the shortcut catalogue may change. The menu
// bar, the command palette and the shortcut listing all read it.
//
// GTK has no "validate before the menu opens" hook, so enabling, check marks and dynamic titles are
// recomputed from a snapshot of the state whenever that state changes (the focused window, the
// selection, the sheet count, the dirty state); a command's validate() is that one function.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/layout/SplitSnapshot.hpp"
#include "core/shell/CommandTarget.hpp"
#include "core/shell/MenuKey.hpp"
#include "core/shell/SingleKeyChoice.hpp"

namespace quova {

// What validation reads of the focused document.
struct DocSnapshot {
  bool hasFile = false;         // a file is loaded (not an empty window)
  bool windowIsKey = false;
  bool fullScreen = false;      // the window fills the screen
  bool editingText = false;     // the engine edits a text markup
  bool drawingFocused = false;  // the window's focus is in the drawing of either pane
  std::string selectedText;     // text selected in the drawing
  long long selectedSheets = 1; // the sheets a sheet command acts on
  long long firstSheet = 0;     // the first of them (from 0)
  long long pageCount = 0;
  bool syncLinked = false;
  size_t selectedMarkups = 0;
  bool comparing = false;
  bool isSet = false;
  long long setFiles = 0;            // the files of the window's set
  bool setRunShowing = false;        // a set run's progress sheet is up in the window
  long long columnDefs = 0;          // the open document's custom columns
  bool canUndoRename = false;        // the set's last rename of files is logged and can be undone
  bool dirty = false;
  bool ready = false;           // the engine page has posted "ready"
  bool selectionGrouped = false;     // a selected markup belongs to a group
  std::string firstSelectedType;     // the type of the first selected markup in model order
  bool changesShown = false;         // the window shows the markups changed since a time
  SplitSnapshot split;               // the window's split view
  bool compareRunning = false;       // a comparison of the document runs
  bool compareClouds = false;        // a markup is a cloud on the compare layer
  bool overlayRunning = false;       // an overlay of the document renders
  bool overlayShown = false;         // an Overlay Pages sheet is shown in some window
  bool showsSheet = false;           // the window shows a modal dialog of its own
  std::string tool = "select";       // the engine's current tool
  long long formFieldCount = 0;      // the fields of the document's PDF form
  bool formFieldFocused = false;     // a form field is being edited on the sheet
  long long markupCount = 0;         // the document's markup records
  long long spacesOnSheet = 0;       // the spaces of the current sheet
  long long redactionSearchHits = 0; // the find pane's text hits in this file
  long long redactionMarks = 0;      // the markups of type "redact"
  bool readOnly = false;             // the drawing takes no markups (a protected file)
};

struct MenuState {
  std::optional<DocSnapshot> doc;    // the focused document; none without one
  bool anyWindow = false;            // a document window is open
  long long documentWindows = 0;     // the document windows open (each holds one or more tabs)
  long long tabs = 0;                // the tabs of the focused document's window
  bool snap = false;                 // the "snap" setting
  std::map<std::string, bool> snapSources;  // what snapping snaps to, by source (a missing one is on)
  bool showCollaborators = false;
  bool showMarkups = true;           // the application-wide "Show Markups" check
  bool drawingInverted = false;      // the Invert Drawing switch
  bool copyTargetAvailable = false;  // outside the drawing, the focused widget can copy
  bool formHighlight = false;        // the Highlight Fields setting
  bool signatureDateBeside = false;  // a placed signature gets the date beside it
};

struct Validation {
  bool enabled = true;
  std::optional<std::string> title;  // a new title, when the command's title changes
  std::optional<bool> checked;       // the check mark, for commands that show one
  std::optional<std::string> tip;    // the item's tooltip, shown whether or not it can act
  bool operator==(const Validation&) const = default;
};

struct Command {
  std::string id;                        // the action name, "saveDocument"
  std::optional<std::string> parameter;  // what the item hands its action: a tool id, a markup kind
  std::string title;                     // the title as built
  std::optional<MenuKey> key;
  bool keyIsShownOnly = false;           // the key is typed to the drawing, not registered (tool keys)
  bool listed = true;                    // false for actions of menus filled when they open, and the context menu's
  std::function<Validation(const MenuState&)> validate;  // none: always enabled
  std::function<void(CommandContext&)> perform;          // none: its feature is not built yet (the item stays disabled)
  std::string unavailable;                               // why its item is disabled while it cannot act (the item's tooltip)
  bool checkable = false;                                // the item shows a check mark
  bool choice = false;                                   // its items are choices of one value, marked by the one in force
};

class CommandRegistry {
 public:
  // Adds a command; one whose id and parameter are already present is refused (false).
  bool add(Command command);
  const Command* find(std::string_view id, const std::optional<std::string>& parameter = std::nullopt) const;
  // The first command of this id, whatever its parameter.
  const Command* findAny(std::string_view id) const;
  const std::vector<Command>& all() const { return commands_; }
  // Changes the key of a command (the shortcut catalogue's override); false when it is unknown.
  bool setKey(std::string_view id, const std::optional<std::string>& parameter, std::optional<MenuKey> key);

  // The command's rule (enabling, check mark, title); an unknown command is enabled.
  Validation validate(std::string_view id, const MenuState& state) const;
  // Whether the command's feature is built: it has an action, and every engine call it makes is built.
  bool available(std::string_view id) const;
  // The tooltip of the item of a command that cannot act: the entry's own reason. None for a command
  // that can act, and for one whose entry gives no reason.
  std::optional<std::string> unavailableReason(std::string_view id) const;

  // The menu bar's commands of the command table, in menu order, with one Choose Tool item per
  // catalogue tool the drawing engine draws with.
  static CommandRegistry standard(const std::vector<KeyedTool>& tools = {});

 private:
  std::vector<Command> commands_;
};

}  // namespace quova
