// File ▸ Set: its thirteen items in four groups, and when each set command is enabled.
#include "core/sets/SetMenu.hpp"

#include <gtest/gtest.h>

using namespace quova;

TEST(SetMenuTest, TheSetSubmenuListsEveryCommandInItsGroups) {
  // The submenu starts without children, so everything collected below was put there by
  // SetMenu::add.
  MenuNode menu = MenuNode::submenu("Set", {}, "set");
  SetMenu::add(menu);
  std::vector<std::string> titles, commands;
  for (const auto& item : menu.children) {
    // Separators are recorded as dashes, so one comparison covers the titles, their sequence and
    // the places where the groups break.
    titles.push_back(item.kind == MenuNode::Kind::Separator ? "----" : item.title);
    // Separators carry no command, so this list is shorter than titles: thirteen entries against
    // sixteen.
    if (item.kind == MenuNode::Kind::Item) commands.push_back(item.command);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Print Set\u2026", "Export Transmittal\u2026", "----",
                                              "Export Set Summary PDF\u2026", "Export Set CSV\u2026",
                                              "Export Set to Excel\u2026", "Export Set Take-off Summary\u2026",
                                              "Flatten Set\u2026", "----", "Set Status for Selection\u2026",
                                              "Apply Columns to Set\u2026", "Compare Set with Folder\u2026",
                                              "Compare Sets\u2026", "----", "Rename Files from Sheets\u2026",
                                              "Undo Rename"}));
  EXPECT_EQ(commands, (std::vector<std::string>{"setPrint", "setExportTransmittal", "setExportSummary", "setExportCSV",
                                                "setExportExcel", "setExportTakeoff", "setFlatten",
                                                "setStatusForSelection", "setApplyColumns", "setCompare", "compareSets",
                                                "setRenameFiles", "setUndoRename"}));
  // An operation that is not built keeps its item disabled whatever the state; the renames, the flatten,
  // the status, the columns, the exports, the compare with a folder and the set print are built.
  auto registry = CommandRegistry::standard();
  // Commands are told apart by address, so the list below must name the very objects that
  // commands() points to. A command that matches none of them is expected to be unavailable; of
  // the thirteen above, that is compareSets. When an operation gets built, its command has to be
  // added here.
  for (const Command* command : SetMenu::commands())
    EXPECT_EQ(registry.available(command->id),
              command == &SetMenu::renameFiles || command == &SetMenu::undoRename || command == &SetMenu::flatten ||
                  command == &SetMenu::statusForSelection || command == &SetMenu::applyColumns ||
                  command == &SetMenu::exportTransmittal || command == &SetMenu::exportSummary ||
                  command == &SetMenu::exportCSV || command == &SetMenu::exportExcel || command == &SetMenu::exportTakeoff ||
                  command == &SetMenu::compareWithFolder || command == &SetMenu::print)
        << command->id;
}

TEST(SetMenuTest, SetCommandsNeedASetWithFilesAndNoRunShowingItsSheet) {
  // This snapshot meets every condition at once, so whatever a case below turns off comes from the
  // change that case makes.
  DocSnapshot set;
  set.hasFile = true;
  set.pageCount = 4;
  set.isSet = true;
  set.setFiles = 3;
  set.columnDefs = 1;
  set.canUndoRename = true;
  // The plain column holds for every set command except Apply Columns and Undo Rename, which have
  // columns of their own because they need more than a set with files. The sheetIndex column
  // belongs to validateSheetIndex, which is checked separately.
  struct Case {
    const char* name;
    std::function<void(MenuState&)> change;
    bool plain, applyColumns, undoRename, sheetIndex;
  };
  // Apply Columns needs a custom column and more than one file, so a set of one file turns it off
  // and leaves the others on. A page count of zero affects the sheet index alone. The sheet index
  // in turn does not need a set: a single document keeps it enabled.
  const Case cases[] = {
      {"a set of three files with a column and a logged rename", [](MenuState&) {}, true, true, true, true},
      {"no document window", [](MenuState& s) { s.doc.reset(); }, false, false, false, false},
      {"a single document", [](MenuState& s) { s.doc->isSet = false; s.doc->setFiles = 0; }, false, false, false, true},
      {"a set without files", [](MenuState& s) { s.doc->setFiles = 0; }, false, false, false, true},
      {"a set run shows its sheet", [](MenuState& s) { s.doc->setRunShowing = true; }, false, false, false, false},
      {"a set of one file", [](MenuState& s) { s.doc->setFiles = 1; }, true, false, true, true},
      {"no custom column", [](MenuState& s) { s.doc->columnDefs = 0; }, true, false, true, true},
      {"no rename logged", [](MenuState& s) { s.doc->canUndoRename = false; }, true, true, false, true},
      {"sheets not known yet", [](MenuState& s) { s.doc->pageCount = 0; }, true, true, true, false},
      {"an empty window", [](MenuState& s) { s.doc->hasFile = false; }, true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy of the snapshot, so changes do not add up. The document
    // must be set before the change runs, because most changes write through it and one removes
    // it.
    MenuState state;
    state.doc = set;
    c.change(state);
    for (const Command* command : SetMenu::commands()) {
      bool expected = command == &SetMenu::applyColumns ? c.applyColumns
                      : command == &SetMenu::undoRename ? c.undoRename
                                                        : c.plain;
      EXPECT_EQ(SetMenu::validate(*command, state).enabled, expected) << command->id;
    }
    // This stands outside the loop because it takes no command and follows the open document
    // rather than the set.
    EXPECT_EQ(SetMenu::validateSheetIndex(state).enabled, c.sheetIndex);
    // Undo Rename says why it cannot act in a set with nothing to undo; elsewhere it says nothing.
    const auto undo = SetMenu::validate(SetMenu::undoRename, state);
    // With no rename logged, plain is true and undo is off, so the tip is expected. While a set
    // run shows its sheet, plain is false too and there must be no tip; an enabled item has none
    // either.
    EXPECT_EQ(undo.tip, !undo.enabled && c.plain ? std::optional<std::string>("No rename to undo in this set") : std::nullopt);
  }
}
