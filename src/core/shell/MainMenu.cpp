#include "core/shell/MainMenu.hpp"

#include <algorithm>

#include "core/shell/ProductName.hpp"

namespace quova {

MenuNode MenuNode::item(std::string title, std::string command, std::optional<MenuKey> key) {
  MenuNode n;
  n.title = std::move(title);
  n.command = std::move(command);
  n.key = std::move(key);
  return n;
}

MenuNode MenuNode::separator() {
  MenuNode n;
  n.kind = Kind::Separator;
  return n;
}

MenuNode MenuNode::submenu(std::string title, std::vector<MenuNode> children, std::string role) {
  MenuNode n;
  n.kind = Kind::Submenu;
  n.title = std::move(title);
  n.children = std::move(children);
  n.role = std::move(role);
  return n;
}

MenuNode MenuNode::header(std::string title) {
  MenuNode n;
  n.kind = Kind::Header;
  n.title = std::move(title);
  return n;
}

MenuNode* MenuNode::findCommand(std::string_view c) {
  for (auto& child : children) {
    if (child.kind == Kind::Item && child.command == c) return &child;
    if (auto* found = child.findCommand(c)) return found;
  }
  return nullptr;
}

MenuNode* MenuNode::findSubmenu(std::string_view t) {
  for (auto& child : children)
    if (child.kind == Kind::Submenu && child.title == t) return &child;
  return nullptr;
}

namespace {

bool insertAt(std::vector<MenuNode>& list, std::vector<MenuNode>::iterator at, std::vector<MenuNode> nodes) {
  list.insert(at, std::make_move_iterator(nodes.begin()), std::make_move_iterator(nodes.end()));
  return true;
}

}  // namespace

bool MenuNode::insertAfter(std::string_view c, std::vector<MenuNode> nodes) {
  auto it = std::find_if(children.begin(), children.end(), [&](const MenuNode& n) { return n.command == c; });
  if (it == children.end()) return false;
  return insertAt(children, std::next(it), std::move(nodes));
}

bool MenuNode::insertBefore(std::string_view c, std::vector<MenuNode> nodes) {
  auto it = std::find_if(children.begin(), children.end(), [&](const MenuNode& n) { return n.command == c; });
  if (it == children.end()) return false;
  return insertAt(children, it, std::move(nodes));
}

bool MenuNode::insertAfterTitle(std::string_view t, std::vector<MenuNode> nodes) {
  auto it = std::find_if(children.begin(), children.end(), [&](const MenuNode& n) { return n.title == t; });
  if (it == children.end()) return false;
  return insertAt(children, std::next(it), std::move(nodes));
}

namespace {

class Builder {
 public:
  Builder(const CommandRegistry& commands, const std::map<MenuSeam, MenuSeamFill>& seams)
      : commands_(commands), seams_(seams) {}

  // An item for a registered command, with its title and key.
  MenuNode cmd(std::string_view id, std::optional<std::string> parameter = std::nullopt) const {
    const Command* c = commands_.find(id, parameter);
    MenuNode n = MenuNode::item(c ? c->title : std::string(id), std::string(id), c ? c->key : std::nullopt);
    n.parameter = std::move(parameter);
    return n;
  }

  void seam(MenuSeam s, MenuNode& menu) const {
    if (auto it = seams_.find(s); it != seams_.end() && it->second) it->second(menu);
  }

 private:
  const CommandRegistry& commands_;
  const std::map<MenuSeam, MenuSeamFill>& seams_;
};

MenuNode toolsMenu(const Builder& b, const std::vector<KeyedTool>& tools) {
  MenuNode m = MenuNode::submenu("Tools");
  for (size_t i = 0; i < tools.size(); ++i) {
    const auto& t = tools[i];
    if (i == 2 || t.id == "measureLength" || t.id == "link") m.children.push_back(MenuNode::separator());
    MenuNode item = b.cmd("chooseTool", t.id);
    item.title = t.title;
    item.key = t.key.empty() ? std::nullopt : std::optional(MenuKey{t.key, t.modifiers});
    m.children.push_back(std::move(item));
    if (t.id == "stamp") {
      m.children.push_back(MenuNode::submenu("Stamps", {}, "stamps"));
      m.children.push_back(b.cmd("createStamp"));
    }
  }
  for (auto n : {MenuNode::separator(), b.cmd("setScale"), b.cmd("removeViewports"), MenuNode::separator(),
                 b.cmd("autoLink"), b.cmd("detectSheetNumbers"), b.cmd("showSheetIndex"), b.cmd("importToolSet"),
                 b.cmd("toggleSnap")})
    m.children.push_back(std::move(n));
  return m;
}

}  // namespace

MenuNode buildMainMenu(const CommandRegistry& commands, const std::vector<KeyedTool>& tools,
                       const std::map<MenuSeam, MenuSeamFill>& seams) {
  Builder b(commands, seams);
  auto sep = [] { return MenuNode::separator(); };
  MenuNode bar = MenuNode::submenu("");

  MenuNode app = MenuNode::submenu(std::string(ProductName::display),
                                   {b.cmd("showAbout"), sep(), b.cmd("checkForUpdates"), sep(), b.cmd("showSettings"),
                                    sep(), b.cmd("quit")});
  bar.children.push_back(std::move(app));

  MenuNode file = MenuNode::submenu("File", {b.cmd("newWindow"), b.cmd("openDocument"), b.cmd("openFolder"),
                                             MenuNode::submenu("Open Recent", {b.cmd("clearRecentDocuments")}, "recent"),
                                             sep(), b.cmd("closeWindow"), b.cmd("saveDocument"), b.cmd("saveDocumentAs")});
  b.seam(MenuSeam::CompactFile, file);
  for (auto n : {b.cmd("revertDocument"), sep(), b.cmd("slipSheet"), b.cmd("batchSlipSheet")})
    file.children.push_back(std::move(n));
  file.children.push_back(MenuNode::submenu("Set", {}, "set"));
  b.seam(MenuSeam::SetMenu, file.children.back());
  file.children.push_back(b.cmd("insertPages"));
  file.children.push_back(b.cmd("extractSheets"));
  b.seam(MenuSeam::DocToolsFile, file);
  for (auto n : {sep(), b.cmd("exportCSV"), b.cmd("exportExcel"), b.cmd("exportTakeoff"), b.cmd("exportDxf"),
                 b.cmd("exportFlattened")})
    file.children.push_back(std::move(n));
  b.seam(MenuSeam::PdfA, file);
  file.children.push_back(b.cmd("exportSummary"));
  file.children.push_back(sep());
  b.seam(MenuSeam::Profiles, file);
  file.children.push_back(sep());
  file.children.push_back(b.cmd("printDocument"));
  bar.children.push_back(std::move(file));

  MenuNode edit = MenuNode::submenu(
      "Edit", {b.cmd("undo"), b.cmd("redo"), sep(), b.cmd("cut"), b.cmd("copyCommand"), b.cmd("paste"),
               b.cmd("duplicateSelection"), b.cmd("deleteSelection"), sep(), b.cmd("find"), b.cmd("findNext"),
               b.cmd("findPrevious"), b.cmd("searchSelectedText"), sep(), b.cmd("markupSelectedText", "highlight"),
               b.cmd("markupSelectedText", "underline"), b.cmd("markupSelectedText", "strikeout"), sep(),
               b.cmd("selectAll"), b.cmd("deselect")});
  bar.children.push_back(std::move(edit));

  MenuNode view = MenuNode::submenu(
      "View", {b.cmd("zoomIn"), b.cmd("zoomOut"), b.cmd("fitPage"), b.cmd("fitWidth"), b.cmd("actualSize"), sep(),
               b.cmd("nextSheet"), b.cmd("previousSheet"), b.cmd("firstSheet"), b.cmd("lastSheet"), b.cmd("goToSheet"),
               sep(), b.cmd("toggleToolPalette"), b.cmd("toggleSidebar"), b.cmd("toggleList"), b.cmd("toggleInspector")});
  b.seam(MenuSeam::Detach, view);
  b.seam(MenuSeam::Layout, view);
  b.seam(MenuSeam::Thumbnails, view);
  MenuNode markups = b.cmd("toggleMarkups");
  markups.checked = true;
  view.children.push_back(std::move(markups));
  b.seam(MenuSeam::InvertDrawing, view);
  view.children.push_back(b.cmd("toggleCollaborators"));
  view.children.push_back(MenuNode::submenu("Layers", {}, "layers"));
  b.seam(MenuSeam::SplitView, view);
  for (auto n : {sep(), b.cmd("compareWith"), b.cmd("compareDocuments")}) view.children.push_back(std::move(n));
  b.seam(MenuSeam::Overlay, view);
  for (auto n : {b.cmd("comparePrev"), b.cmd("compareNext"), b.cmd("compareStop"), sep()})
    view.children.push_back(std::move(n));
  b.seam(MenuSeam::TabsView, view);
  view.children.push_back(b.cmd("toggleFullScreen"));
  bar.children.push_back(std::move(view));

  MenuNode sheets = MenuNode::submenu(
      "Sheets", {b.cmd("rotateSheetsRight"), b.cmd("rotateSheetsLeft"), sep(), b.cmd("moveSheetsUp"),
                 b.cmd("moveSheetsDown"), b.cmd("moveSheetsTo"), sep(), b.cmd("insertPages"), b.cmd("extractSheets"),
                 sep(), b.cmd("deleteSheets")});
  bar.children.push_back(std::move(sheets));

  MenuNode tools_ = toolsMenu(b, tools);
  b.seam(MenuSeam::Snap, tools_);
  bar.children.push_back(std::move(tools_));

  MenuNode marks = MenuNode::submenu(
      "Markups", {b.cmd("insertLegend"), b.cmd("cutOutFromArea"), sep(), b.cmd("revisionCloud"),
                  b.cmd("revisionSchedule"), b.cmd("insertRevisionSchedule"), sep(), b.cmd("bringToFront"),
                  b.cmd("sendToBack"), b.cmd("lockSelection"), sep(), b.cmd("flattenSelected"), b.cmd("flattenAll"),
                  b.cmd("unflatten"), MenuNode::submenu("Set Status", {}, "status")});
  b.seam(MenuSeam::Status, marks.children.back());
  marks.children.push_back(sep());
  marks.children.push_back(b.cmd("removeCompareClouds"));
  bar.children.push_back(std::move(marks));

  for (MenuSeam s : {MenuSeam::History, MenuSeam::Exchange, MenuSeam::Links, MenuSeam::Signatures, MenuSeam::Sequence,
                     MenuSeam::EditOps, MenuSeam::Redaction, MenuSeam::Bookmarks, MenuSeam::Forms,
                     MenuSeam::DocToolsDocument, MenuSeam::PageToolsFile, MenuSeam::PageToolsSheets,
                     MenuSeam::PageToolsDocument, MenuSeam::Ocr, MenuSeam::DigitalSign, MenuSeam::DetectRevisions})
    b.seam(s, bar);

  bar.children.push_back(MenuNode::submenu(
      "Sync", {b.cmd("syncJoin"), b.cmd("syncConnectDoc"), b.cmd("syncPull"), b.cmd("syncHistory"),
               b.cmd("syncDisconnectDoc"), sep(), b.cmd("syncForget")}));

  MenuNode window = MenuNode::submenu("Window", {b.cmd("minimize"), b.cmd("zoom")}, "windows");
  b.seam(MenuSeam::TabsWindow, window);
  for (auto n : {sep(), b.cmd("arrangeInFront"), sep(), b.cmd("showWelcome")}) window.children.push_back(std::move(n));
  bar.children.push_back(std::move(window));

  MenuNode help = MenuNode::submenu("Help", {b.cmd("showHelp"), b.cmd("toggleKeyboardShortcuts"),
                                             b.cmd("toggleCommandPalette"), sep(), b.cmd("showOnlineDocs"),
                                             b.cmd("reportBug")},
                                    "help");
  b.seam(MenuSeam::PreviousReports, help);
  bar.children.push_back(std::move(help));
  return bar;
}

std::vector<MenuNode> layersMenu(const Json* layers) {
  std::vector<MenuNode> out;
  if (!layers || !layers->is_array() || layers->empty()) {
    out.push_back(MenuNode::header("No Layers"));
    return out;
  }
  std::string previous;
  for (const auto& layer : *layers) {
    std::string kind = json::str(layer, "kind").value_or("pdf");
    if (kind != previous) {
      if (!previous.empty()) out.push_back(MenuNode::separator());
      out.push_back(MenuNode::header(kind == "pdf" ? "PDF Layers" : "Markup Layers"));
      previous = kind;
    }
    MenuNode item = MenuNode::item(json::str(layer, "name").value_or("Layer"), "toggleLayer");
    item.parameter = json::str(layer, "id");
    item.checked = json::boolean(layer, "visible") != std::optional(false);
    out.push_back(std::move(item));
  }
  return out;
}

namespace {

void list(const MenuNode& node, int depth, std::string& out) {
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  switch (node.kind) {
    case MenuNode::Kind::Separator:
      out += indent + "----\n";
      return;
    case MenuNode::Kind::Header:
      out += indent + "(" + node.title + ")\n";
      return;
    case MenuNode::Kind::Submenu:
      out += indent + node.title + " >";
      if (!node.role.empty()) out += " {" + node.role + "}";
      out += "\n";
      for (const auto& c : node.children) list(c, depth + 1, out);
      return;
    case MenuNode::Kind::Item:
      out += indent + node.title;
      if (!node.command.empty()) {
        out += "  [" + node.command;
        if (node.parameter) out += " " + *node.parameter;
        out += "]";
      }
      if (node.key) out += "  " + accelerator(*node.key);
      if (node.checked) out += *node.checked ? "  (on)" : "  (off)";
      out += "\n";
      return;
  }
}

}  // namespace

std::string menuListing(const MenuNode& root) {
  std::string out;
  for (const auto& c : root.children) list(c, 0, out);
  return out;
}

}  // namespace quova
