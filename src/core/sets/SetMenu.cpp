/*
 * Defines the set commands, the rules that enable them and the menu that shows them. Each command
 * pairs a rule, which reads MenuState, with an action that forwards to the window in the
 * CommandContext and does nothing without one. add puts titles and ids into the menu, while
 * commands hands out the Command objects themselves and validate runs their rules. The column and
 * undo rules build on setMenuRule, so a condition added there reaches them as well.
 */
#include "core/sets/SetMenu.hpp"

#include "core/compare/CompareSetsMenu.hpp"

namespace quova::SetMenu {

namespace {
// Declared ahead because the command constants below take the addresses of these rules, whose
// bodies come after them.
Validation setMenuRule(const MenuState& s);
Validation setMenuApplyColumnsRule(const MenuState& s);
Validation setMenuUndoRenameRule(const MenuState& s);

Command setMenuCommand(const char* id, const char* title, Validation (*rule)(const MenuState&)) {
  return Command{.id = id, .title = title, .validate = rule};
}
// The set's exports: the window's own handling of each.
Command setMenuExport(const char* id, const char* title, SetExport kind) {
  Command c = setMenuCommand(id, title, setMenuRule);
  c.perform = [kind](CommandContext& context) {
    if (context.window) context.window->setExport(kind);
  };
  return c;
}
}  // namespace

// The lambda is called at once: setMenuCommand leaves `perform` unset, and this way it can be
// assigned while the finished command is still const.
const Command print = [] {
  Command c = setMenuCommand("setPrint", "Print Set\u2026", setMenuRule);
  c.perform = [](CommandContext& context) {
    if (context.window) context.window->printSet();
  };
  return c;
}();
const Command exportTransmittal = setMenuExport("setExportTransmittal", "Export Transmittal\u2026", SetExport::transmittal);
const Command exportSummary = setMenuExport("setExportSummary", "Export Set Summary PDF\u2026", SetExport::summary);
const Command exportCSV = setMenuExport("setExportCSV", "Export Set CSV\u2026", SetExport::csv);
const Command exportExcel = setMenuExport("setExportExcel", "Export Set to Excel\u2026", SetExport::excel);
const Command exportTakeoff = setMenuExport("setExportTakeoff", "Export Set Take-off Summary\u2026", SetExport::takeoff);
const Command flatten = [] {
  Command c = setMenuCommand("setFlatten", "Flatten Set\u2026", setMenuRule);
  c.perform = [](CommandContext& context) {
    if (context.window) context.window->setFlatten();
  };
  return c;
}();
// The rule does not look at the selection, so it can enable the item with nothing selected.
const Command statusForSelection = [] {
  Command c = setMenuCommand("setStatusForSelection", "Set Status for Selection\u2026", setMenuRule);
  c.perform = [](CommandContext& context) {
    if (context.window) context.window->setStatusForSelection();
  };
  return c;
}();
const Command applyColumns = [] {
  Command c = setMenuCommand("setApplyColumns", "Apply Columns to Set\u2026", setMenuApplyColumnsRule);
  c.perform = [](CommandContext& context) {
    if (context.window) context.window->setApplyColumns();
  };
  return c;
}();
const Command compareWithFolder = [] {
  Command c = setMenuCommand("setCompare", "Compare Set with Folder\u2026", setMenuRule);
  c.perform = [](CommandContext& context) {
    if (context.window) context.window->setCompareWithFolder();
  };
  return c;
}();
const Command renameFiles = [] {
  Command c = setMenuCommand("setRenameFiles", "Rename Files from Sheets\u2026", setMenuRule);
  c.perform = [](CommandContext& context) {
    if (context.window) context.window->renameSetFiles();
  };
  return c;
}();
const Command undoRename = [] {
  Command c = setMenuCommand("setUndoRename", "Undo Rename", setMenuUndoRenameRule);
  c.perform = [](CommandContext& context) {
    if (context.window) context.window->undoSetRename();
  };
  return c;
}();

namespace {
Validation setMenuRule(const MenuState& s) {
  // The null test on `doc` must stay first, since the rest reads through it. While setRunShowing
  // is true the rule is off even for a set with files.
  return {s.doc && s.doc->isSet && s.doc->setFiles > 0 && !s.doc->setRunShowing};
}
Validation setMenuApplyColumnsRule(const MenuState& s) {
  // setMenuRule comes first because its success proves `doc` non-null for the two reads after it.
  // One file with 3 column definitions stays disabled; two files with 1 definition are enabled.
  return {setMenuRule(s).enabled && s.doc->columnDefs > 0 && s.doc->setFiles >= 2};
}
// With a set open and no rename of it to undo, the item says so.
Validation setMenuUndoRenameRule(const MenuState& s) {
  // inSet is also false while a run is showing; the item is then disabled without the tip, as
  // there may well be a rename to undo.
  const bool inSet = setMenuRule(s).enabled;
  Validation v{inSet && s.doc->canUndoRename};
  if (inSet && !v.enabled) v.tip = "No rename to undo in this set";
  return v;
}
}  // namespace

const std::vector<const Command*>& commands() {
  // Holds pointers to the constants above, so no command is copied. CompareSetsMenu::compareSets
  // is in the menu but not in this list; a new command of this menu needs an entry both here and
  // in add.
  static const std::vector<const Command*> all{&print,        &exportTransmittal,  &exportSummary,    &exportCSV,
                                               &exportExcel,  &exportTakeoff,      &flatten,          &statusForSelection,
                                               &applyColumns, &compareWithFolder,  &renameFiles,      &undoRename};
  return all;
}

Validation validate(const Command& command, const MenuState& state) {
  // A command without a rule gets a default-constructed Validation.
  return command.validate ? command.validate(state) : Validation{};
}

Validation validateSheetIndex(const MenuState& s) {
  // Asks for an open file with pages and not for a set, so it can hold for a single document.
  return {s.doc && s.doc->hasFile && s.doc->pageCount > 0 && !s.doc->setRunShowing};
}

void add(MenuNode& menu) {
  auto item = [](const Command& command) { return MenuNode::item(command.title, command.id); };
  // Assignment replaces the children the node had, so calling add twice does not double the items.
  menu.children = {item(print),
                   item(exportTransmittal),
                   MenuNode::separator(),
                   item(exportSummary),
                   item(exportCSV),
                   item(exportExcel),
                   item(exportTakeoff),
                   item(flatten),
                   MenuNode::separator(),
                   item(statusForSelection),
                   item(applyColumns),
                   item(compareWithFolder),
                   item(CompareSetsMenu::compareSets),
                   MenuNode::separator(),
                   item(renameFiles),
                   item(undoRename)};
}

}  // namespace quova::SetMenu
