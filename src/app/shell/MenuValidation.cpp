#include "app/shell/MenuValidation.hpp"

#include <algorithm>
#include <array>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "core/compare/Comparison.hpp"

namespace quova::MenuValidation {

namespace {

// Commands whose feature has not landed: the About panel, the settings window, updates, recents,
// sets, slip sheets, sheet commands, list exports, printing, search, panes, the tool palette,
// presence, layers, stamps, scale, sheet links and indexes, tool chests, legends, revisions,
// arranging, markup edits, compare sets, sync, the welcome window, help, shortcuts and bug reports.
constexpr auto kNotBuilt = std::to_array<std::string_view>({
    "showAbout",
    "checkForUpdates",
    "showSettings",
    "openFolder",
    "clearRecentDocuments",
    "slipSheet",
    "batchSlipSheet",
    "insertPages",
    "extractSheets",
    "rotateSheetsRight",
    "rotateSheetsLeft",
    "moveSheetsUp",
    "moveSheetsDown",
    "moveSheetsTo",
    "deleteSheets",
    "exportCSV",
    "exportExcel",
    "exportTakeoff",
    "exportDxf",
    "printDocument",
    "find",
    "findNext",
    "findPrevious",
    "searchSelectedText",
    "markupSelectedText",
    "toggleToolPalette",
    "toggleSidebar",
    "toggleList",
    "toggleInspector",
    "toggleCollaborators",
    "toggleLayer",
    "compareDocuments",
    "removeCompareClouds",
    "useStamp",
    "createStamp",
    "autoLink",
    "detectSheetNumbers",
    "showSheetIndex",
    "insertLegend",
    "revisionCloud",
    "revisionSchedule",
    "insertRevisionSchedule",
    "bringToFront",
    "sendToBack",
    "lockSelection",
    "setStatus",
    "syncJoin",
    "syncConnectDoc",
    "syncPull",
    "syncHistory",
    "syncDisconnectDoc",
    "syncForget",
    "showWelcome",
    "showHelp",
    "toggleKeyboardShortcuts",
    "toggleCommandPalette",
    "showOnlineDocs",
    "reportBug",
});

}  // namespace

bool available(std::string_view command) {
  return std::find(kNotBuilt.begin(), kNotBuilt.end(), command) == kNotBuilt.end();
}

bool drawingHasFocus(Doc& doc) {
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(doc.window().gobj()));
  GtkWidget* web = GTK_WIDGET(doc.web());
  if (!focus || !web) return false;
  return focus == web || gtk_widget_is_ancestor(focus, web);
}

DocSnapshot snapshot(Doc& doc) {
  DocSnapshot s;
  s.hasFile = doc.url().has_value();
  s.windowIsKey = doc.window().is_active();
  s.editingText = doc.editingText();
  s.drawingFocused = drawingHasFocus(doc);
  s.selectedText = doc.commands().selectedText();
  // The sidebar's sheet selection is not offered yet: sheet commands act on the current sheet.
  s.selectedSheets = 1;
  s.pageCount = doc.pageCount();
  s.selectedMarkups = doc.selection().size();
  s.comparing = doc.comparison().state() != nullptr;
  s.dirty = doc.isDirty();
  return s;
}

}  // namespace quova::MenuValidation
