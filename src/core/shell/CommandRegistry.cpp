#include "core/shell/CommandRegistry.hpp"

#include <algorithm>
#include <array>

#include "core/shell/MenuActions.hpp"
#include "core/shell/ProductName.hpp"

namespace quova {

namespace {

namespace M = KeyModifier;

// Commands that do nothing without a focused document and are disabled then.
constexpr std::array<std::string_view, 42> kNeedDocument{
    "saveDocument",   "saveDocumentAs",     "revertDocument",  "exportCSV",        "exportExcel",
    "exportTakeoff",  "exportDxf",          "undo",            "redo",             "duplicateSelection",
    "deleteSelection", "chooseTool",        "setScale",        "bringToFront",     "sendToBack",
    "lockSelection",  "setStatus",          "removeViewports", "autoLink",         "detectSheetNumbers",
    "importToolSet",  "useStamp",           "createStamp",     "toggleSnap",       "compareWith",
    "comparePrev",    "compareNext",        "compareStop",     "flattenSelected",  "flattenAll",
    "insertLegend",   "revisionCloud",      "revisionSchedule", "insertRevisionSchedule", "unflatten",
    "exportFlattened", "exportSummary",     "slipSheet",       "batchSlipSheet",   "syncJoin",
    "syncConnectDoc", "syncDisconnectDoc",
};

// Commands on the sheets of a document with a file.
constexpr std::array<std::string_view, 8> kSheetCommands{
    "rotateSheetsRight", "rotateSheetsLeft", "moveSheetsUp", "moveSheetsDown",
    "moveSheetsTo",      "deleteSheets",     "insertPages",  "extractSheets",
};

bool in(auto& list, std::string_view id) { return std::find(list.begin(), list.end(), id) != list.end(); }

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

std::optional<std::string> sheetTitle(std::string_view id, const MenuState& s) {
  long long n = s.doc ? s.doc->selectedSheets : 1;
  if (id == "deleteSheets") return n < 2 ? std::string("Delete Sheet\u2026") : "Delete " + std::to_string(n) + " Sheets\u2026";
  if (id == "extractSheets") return n > 1 ? "Extract " + std::to_string(n) + " Sheets\u2026" : std::string("Extract Sheets\u2026");
  std::string base = id == "moveSheetsUp" ? "Move Sheet Up" : id == "moveSheetsDown" ? "Move Sheet Down" : "Move Sheet To\u2026";
  bool plural = s.doc && s.doc->selectedSheets > 1;
  return plural ? replaceAll(base, "Move Sheet ", "Move Sheets ") : base;
}

MenuKey key(std::string k, unsigned mods = M::Ctrl) { return {std::move(k), mods}; }

}  // namespace

Validation CommandRegistry::shellRule(std::string_view id, const MenuState& s) {
  Validation v;
  const DocSnapshot* doc = s.doc ? &*s.doc : nullptr;
  if (id == "toggleSnap") v.checked = s.snap;
  if (id == "copyCommand") {
    if (doc && doc->windowIsKey && !doc->editingText && doc->drawingFocused) v.enabled = !doc->selectedText.empty();
    else v.enabled = s.copyTargetAvailable;
    return v;
  }
  if (id == "searchSelectedText") {
    std::string text = doc ? doc->selectedText : std::string();
    v.title = MenuActions::searchItemTitle(text);
    v.enabled = !MenuActions::searchQuery(text).empty();
    return v;
  }
  if (id == "markupSelectedText") {
    v.enabled = doc && !doc->selectedText.empty();
    return v;
  }
  if (id == "deleteSelection") {
    // The Delete key reaches the drawing only while it has the focus and no text is being edited;
    // anywhere else it stays with the focused widget.
    v.enabled = doc && doc->windowIsKey && doc->drawingFocused && !doc->editingText;
    return v;
  }
  if (id == "toggleMarkups") {
    v.checked = s.showMarkups;
    return v;
  }
  if (id == "deleteSheets" || id == "extractSheets" || id == "moveSheetsUp" || id == "moveSheetsDown" ||
      id == "moveSheetsTo")
    v.title = sheetTitle(id, s);
  if (id == "syncDisconnectDoc" || id == "syncPull") {
    v.enabled = doc && doc->syncLinked;
    return v;
  }
  if (id == "toggleCollaborators") {
    v.checked = s.showCollaborators;
    return v;
  }
  if (id == "syncHistory") {
    v.enabled = doc && doc->syncLinked && doc->selectedMarkups == 1;
    return v;
  }
  if (id == "comparePrev" || id == "compareNext" || id == "compareStop") {
    v.enabled = doc && doc->comparing;
    return v;
  }
  if (id == "compareWith") {
    v.enabled = doc && doc->hasFile;
    return v;
  }
  if (id == "batchSlipSheet") {
    v.enabled = doc && doc->isSet;
    return v;
  }
  if (in(kSheetCommands, id)) {
    v.enabled = doc && doc->hasFile && doc->pageCount > 0;
    return v;
  }
  if (in(kNeedDocument, id)) v.enabled = doc != nullptr;
  return v;
}

bool CommandRegistry::add(Command command) {
  if (find(command.id, command.parameter)) return false;
  if (!command.validate) {
    std::string id = command.id;
    command.validate = [id](const MenuState& s) { return shellRule(id, s); };
  }
  commands_.push_back(std::move(command));
  return true;
}

const Command* CommandRegistry::find(std::string_view id, const std::optional<std::string>& parameter) const {
  for (const auto& c : commands_)
    if (c.id == id && c.parameter == parameter) return &c;
  return nullptr;
}

bool CommandRegistry::setKey(std::string_view id, const std::optional<std::string>& parameter, std::optional<MenuKey> k) {
  for (auto& c : commands_)
    if (c.id == id && c.parameter == parameter) {
      c.key = std::move(k);
      return true;
    }
  return false;
}

void CommandRegistry::addFeatureValidator(FeatureValidator validator) {
  featureValidators_.push_back(std::move(validator));
}

Validation CommandRegistry::validate(std::string_view id, const MenuState& state) const {
  std::optional<bool> snapCheck;
  if (id == "toggleSnap") snapCheck = state.snap;
  for (const auto& f : featureValidators_)
    if (auto v = f(id, state)) {
      if (snapCheck && !v->checked) v->checked = snapCheck;
      return *v;
    }
  for (const auto& c : commands_)
    if (c.id == id) return c.validate ? c.validate(state) : Validation{};
  return shellRule(id, state);
}

CommandRegistry CommandRegistry::standard(const std::vector<KeyedTool>& tools) {
  CommandRegistry r;
  std::string name(ProductName::display);
  auto add = [&](std::string id, std::string title, std::optional<MenuKey> k = std::nullopt) {
    r.add({std::move(id), std::nullopt, std::move(title), std::move(k)});
  };
  auto addWith = [&](std::string id, std::string parameter, std::string title) {
    r.add({std::move(id), std::move(parameter), std::move(title)});
  };
  auto addUnlisted = [&](std::string id, std::string title) {
    Command c{std::move(id), std::nullopt, std::move(title)};
    c.listed = false;
    r.add(std::move(c));
  };

  // The application menu.
  add("showAbout", "About " + name);
  add("checkForUpdates", "Check for Updates\u2026");
  add("showSettings", "Settings\u2026", key("comma"));
  add("quit", "Quit " + name, key("q"));
  // File.
  add("newWindow", "New Window", key("n"));
  add("openDocument", "Open\u2026", key("o"));
  add("openFolder", "Open Folder as Set\u2026", key("o", M::Ctrl | M::Shift));
  add("clearRecentDocuments", "Clear Menu");
  add("closeWindow", "Close", key("w"));
  add("saveDocument", "Save", key("s"));
  add("saveDocumentAs", "Save As\u2026", key("s", M::Ctrl | M::Shift));
  add("revertDocument", "Revert to Saved");
  add("slipSheet", "Slip-Sheet from Newer Issue\u2026");
  add("batchSlipSheet", "Slip-Sheet Set from Folder\u2026");
  add("insertPages", "Insert Pages\u2026");
  add("extractSheets", "Extract Sheets\u2026");
  add("exportCSV", "Export Markups as CSV\u2026", key("e", M::Ctrl | M::Shift));
  add("exportExcel", "Export Markups to Excel\u2026");
  add("exportTakeoff", "Export Take-off Summary\u2026");
  add("exportDxf", "Export Markups to DXF\u2026");
  add("exportFlattened", "Export Flattened Copy\u2026");
  add("exportSummary", "Export Markups Summary PDF\u2026");
  add("printDocument", "Print\u2026", key("p"));
  // Edit.
  add("undo", "Undo", key("z"));
  add("redo", "Redo", key("z", M::Ctrl | M::Shift));
  add("cut", "Cut", key("x"));
  add("copyCommand", "Copy", key("c"));
  add("paste", "Paste", key("v"));
  add("duplicateSelection", "Duplicate", key("d"));
  add("deleteSelection", "Delete", key("BackSpace", M::None));
  add("find", "Find\u2026", key("f"));
  add("findNext", "Find Next", key("g"));
  add("findPrevious", "Find Previous", key("g", M::Ctrl | M::Shift));
  add("searchSelectedText", "Search for Selected Text");
  addWith("markupSelectedText", "highlight", "Highlight Text");
  addWith("markupSelectedText", "underline", "Underline Text");
  addWith("markupSelectedText", "strikeout", "Strikeout Text");
  add("selectAll", "Select All", key("a"));
  add("deselect", "Deselect", key("a", M::Ctrl | M::Shift));
  // View.
  add("zoomIn", "Zoom In", key("equal"));
  add("zoomOut", "Zoom Out", key("minus"));
  add("fitPage", "Fit Page", key("0"));
  add("fitWidth", "Fit Width", key("1"));
  add("actualSize", "Actual Size", key("2"));
  add("nextSheet", "Next Sheet", key("Down"));
  add("previousSheet", "Previous Sheet", key("Up"));
  add("firstSheet", "First Sheet", key("Up", M::Ctrl | M::Alt));
  add("lastSheet", "Last Sheet", key("Down", M::Ctrl | M::Alt));
  add("goToSheet", "Go to Sheet\u2026", key("g", M::Ctrl | M::Alt));
  add("toggleToolPalette", "Tool Palette", key("t", M::Ctrl | M::Alt));
  add("toggleSidebar", "Show Sheets", key("s", M::Ctrl | M::Alt));
  add("toggleList", "Show Markups List", key("m", M::Ctrl | M::Alt));
  add("toggleInspector", "Show Properties", key("p", M::Ctrl | M::Alt));
  add("toggleMarkups", "Show Markups");
  add("toggleCollaborators", "Show Collaborators");
  addUnlisted("toggleLayer", "Layers");
  add("compareWith", "Compare With\u2026", key("k", M::Ctrl | M::Shift));
  add("compareDocuments", "Compare Documents\u2026");
  add("comparePrev", "Compare: Previous Sheet");
  add("compareNext", "Compare: Next Sheet");
  add("compareStop", "Stop Comparing");
  add("toggleFullScreen", "Enter Full Screen", key("f", M::Ctrl | M::Super));
  // Sheets.
  add("rotateSheetsRight", "Rotate Right", key("r"));
  add("rotateSheetsLeft", "Rotate Left", key("l"));
  add("moveSheetsUp", "Move Sheet Up");
  add("moveSheetsDown", "Move Sheet Down");
  add("moveSheetsTo", "Move Sheet To\u2026");
  add("deleteSheets", "Delete Sheet\u2026");
  // Tools.
  for (const auto& t : tools) {
    Command c{"chooseTool", t.id, t.title};
    if (!t.key.empty()) c.key = MenuKey{t.key, t.modifiers};
    c.keyIsShownOnly = true;
    r.add(std::move(c));
  }
  addUnlisted("useStamp", "Stamps");
  add("createStamp", "Create Stamp\u2026");
  add("setScale", "Set Scale\u2026");
  add("removeViewports", "Remove Scale Regions on This Sheet");
  add("autoLink", "Link Sheet References\u2026");
  add("detectSheetNumbers", "Detect Sheet Numbers\u2026");
  add("showSheetIndex", "Sheet Index\u2026");
  add("importToolSet", "Import Bluebeam Tool Set\u2026");
  add("toggleSnap", "Snap to Drawing", key("n", M::Ctrl | M::Alt));
  // Markups.
  add("insertLegend", "Insert Legend\u2026");
  add("cutOutFromArea", "Cut Out from Area");
  add("revisionCloud", "Revision Cloud");
  add("revisionSchedule", "Revision Schedule\u2026");
  add("insertRevisionSchedule", "Insert Revision Schedule");
  add("bringToFront", "Bring to Front", key("bracketright", M::Ctrl | M::Shift));
  add("sendToBack", "Send to Back", key("bracketleft", M::Ctrl | M::Shift));
  add("lockSelection", "Lock / Unlock", key("l", M::Ctrl | M::Shift));
  add("flattenSelected", "Flatten Selected");
  add("flattenAll", "Flatten All");
  add("unflatten", "Unflatten");
  addUnlisted("setStatus", "Set Status");
  add("removeCompareClouds", "Remove Compare Clouds");
  // Sync.
  add("syncJoin", "Join Server\u2026");
  add("syncConnectDoc", "Connect Document to Project\u2026");
  add("syncPull", "Update Sheets from Project");
  add("syncHistory", "Show Markup History\u2026");
  add("syncDisconnectDoc", "Disconnect Document");
  add("syncForget", "Forget This Computer's Servers");
  // Window.
  add("minimize", "Minimize", key("m"));
  add("zoom", "Zoom");
  add("arrangeInFront", "Bring All to Front");
  add("showWelcome", "Welcome", key("1", M::Ctrl | M::Shift));
  // Help.
  add("showHelp", name + " Help", key("question"));
  add("toggleKeyboardShortcuts", "Keyboard Shortcuts", key("slash"));
  add("toggleCommandPalette", "Command Palette\u2026", key("k"));
  add("showOnlineDocs", "Online Documentation");
  add("reportBug", "Report a Bug\u2026", key("b", M::Ctrl | M::Alt));
  return r;
}

}  // namespace quova
