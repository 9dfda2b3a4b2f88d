/*
 * Builds the menu bar as a tree of MenuNode values and reads the finished tree back as entries or
 * as text. buildMainMenu assembles one menu at a time in a local node, takes its items from a
 * Builder, runs the seams at their places between the items, and then moves the menu into the bar.
 * Once Markups is in the bar, features get the whole bar to extend, before Sync, Window and Help
 * follow. The order of statements is therefore the order on screen. layersMenu stands apart and
 * makes the contents of one submenu from layer records.
 */
#include "core/shell/MainMenu.hpp"

#include <algorithm>

#include "core/redaction/Redaction.hpp"
#include "core/shell/Commands.hpp"
#include "core/shell/EngineReadiness.hpp"
#include "core/shell/ProductName.hpp"
#include "core/shell/RecentMenu.hpp"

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

// Searches depth first in menu order: a child is compared before its own children, and its whole
// subtree before the next sibling. The pointer refers into a children vector, so it is good only
// until that vector grows or is moved into another place.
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

// Takes `nodes` by value so that the elements can be moved, subtrees and all, instead of copied.
// `at` must belong to `list`; the insertion invalidates it, along with pointers to the nodes
// behind it. The constant true lets the callers return the call directly.
bool insertAt(std::vector<MenuNode>& list, std::vector<MenuNode>::iterator at, std::vector<MenuNode> nodes) {
  list.insert(at, std::make_move_iterator(nodes.begin()), std::make_move_iterator(nodes.end()));
  return true;
}

}  // namespace

// Looks at direct children alone, so a caller first finds the menu that holds the command. Nothing
// is changed when there is no match, and `nodes` is then dropped.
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

// Matching by title reaches submenus and headers as well, which carry no command to look for.
bool MenuNode::insertAfterTitle(std::string_view t, std::vector<MenuNode> nodes) {
  auto it = std::find_if(children.begin(), children.end(), [&](const MenuNode& n) { return n.title == t; });
  if (it == children.end()) return false;
  return insertAt(children, std::next(it), std::move(nodes));
}

namespace {

// Keeps references to the registry and the seams, so a Builder may not outlive the arguments of
// the build it serves.
class Builder {
 public:
  Builder(const CommandRegistry& commands, const std::map<MenuSeam, MenuSeamFill>& seams)
      : commands_(commands), seams_(seams) {}

  // An item for a command of the table, with the title and key the registry holds for it.
  MenuNode cmd(const Command& entry, std::optional<std::string> parameter = std::nullopt) const {
    // A parameter given by the caller wins over the one in the command table, and the registry is
    // asked with the result. This is how one command can stand for many items, such as chooseTool
    // with each tool's id.
    if (!parameter) parameter = entry.parameter;
    const Command* c = commands_.find(entry.id, parameter);
    // Without a registry entry for this id and parameter, the title and key of the command table
    // are used, so the item still appears.
    MenuNode n = MenuNode::item(c ? c->title : entry.title, entry.id, c ? c->key : entry.key);
    // Moved last, because the lookup above still needs the value.
    n.parameter = std::move(parameter);
    return n;
  }

  void seam(MenuSeam s, MenuNode& menu) const {
    // A seam without an entry is skipped, and so is one whose function is empty, since calling an
    // empty std::function throws.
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
    // Separators go before the third tool and before "measureLength" and "link". It is one
    // condition, so a tool that meets two of the cases still gets a single separator.
    if (i == 2 || t.id == "measureLength" || t.id == "link") m.children.push_back(MenuNode::separator());
    MenuNode item = b.cmd(Commands::chooseTool, t.id);
    // An id the engine's stage has no tool for is shown without an action: disabled.
    if (!EngineReadiness::toolBuilt(t.id)) item.command.clear();
    // The catalogue's title and key replace what cmd looked up. A tool with an empty key gets no
    // key at all, even if the registry or the table holds one for the command.
    item.title = t.title;
    item.key = t.key.empty() ? std::nullopt : std::optional(MenuKey{t.key, t.modifiers});
    m.children.push_back(std::move(item));
    // The stamp tool brings two companions directly below it: a submenu left empty here and marked
    // with the role "stamps", and the item to create a stamp. If the catalogue has no "stamp"
    // tool, both are absent.
    if (t.id == "stamp") {
      m.children.push_back(MenuNode::submenu("Stamps", {}, "stamps"));
      m.children.push_back(b.cmd(Commands::createStamp));
    }
  }
  // The Tool Chest submenu, filled from the focused window's tool chest, comes right after Import.
  for (auto n : {MenuNode::separator(), b.cmd(Commands::setScale), b.cmd(Commands::removeViewports), MenuNode::separator(),
                 b.cmd(Commands::autoLink), b.cmd(Commands::detectSheetNumbers), b.cmd(Commands::showSheetIndex), b.cmd(Commands::importToolSet),
                 MenuNode::submenu("Tool Chest", {}, "chest"), b.cmd(Commands::toggleSnap)})
    m.children.push_back(std::move(n));
  return m;
}

}  // namespace

MenuNode buildMainMenu(const CommandRegistry& commands, const std::vector<KeyedTool>& tools,
                       const std::map<MenuSeam, MenuSeamFill>& seams) {
  Builder b(commands, seams);
  auto sep = [] { return MenuNode::separator(); };
  // The root is an untitled submenu whose children are the menus of the bar. menuListing and
  // menuEntries start at those children, so the empty title does not show up in their output.
  MenuNode bar = MenuNode::submenu("");

  MenuNode app = MenuNode::submenu(std::string(ProductName::display),
                                   {b.cmd(Commands::showAbout), sep(), b.cmd(Commands::checkForUpdates), sep(), b.cmd(Commands::showSettings),
                                    sep(), b.cmd(Commands::quit)});
  bar.children.push_back(std::move(app));

  MenuNode file = MenuNode::submenu("File", {b.cmd(Commands::newWindow), b.cmd(Commands::openDocument), b.cmd(Commands::openFolder),
                                             MenuNode::submenu("Open Recent", {b.cmd(Commands::clearRecentDocuments)}, "recent"),
                                             sep(), b.cmd(Commands::closeWindow), b.cmd(Commands::saveDocument), b.cmd(Commands::saveDocumentAs)});
  // What this fill appends lands between Save As and Revert. Moving a seam call relative to the
  // items around it moves the feature's items in the menu.
  b.seam(MenuSeam::CompactFile, file);
  // Elements of a braced list are const, so `n` is a copy and the move takes from that copy.
  for (auto n : {b.cmd(Commands::revertDocument), sep(), b.cmd(Commands::slipSheet), b.cmd(Commands::batchSlipSheet)})
    file.children.push_back(std::move(n));
  file.children.push_back(MenuNode::submenu("Set", {}, "set"));
  // Hands over the Set submenu just added, not the File menu. The call must directly follow the
  // push, as back() means whichever child was added last.
  b.seam(MenuSeam::SetMenu, file.children.back());
  file.children.push_back(b.cmd(Commands::insertPages));
  file.children.push_back(b.cmd(Commands::extractSheets));
  b.seam(MenuSeam::CombineFiles, file);
  b.seam(MenuSeam::DocToolsFile, file);
  for (auto n : {sep(), b.cmd(Commands::exportCSV), b.cmd(Commands::exportExcel), b.cmd(Commands::exportTakeoff), b.cmd(Commands::exportDxf),
                 b.cmd(Commands::exportFlattened)})
    file.children.push_back(std::move(n));
  b.seam(MenuSeam::PdfA, file);
  file.children.push_back(b.cmd(Commands::exportSummary));
  file.children.push_back(sep());
  // Runs between two separators, so the profile items form a group of their own above Print.
  b.seam(MenuSeam::Profiles, file);
  file.children.push_back(sep());
  file.children.push_back(b.cmd(Commands::printDocument));
  bar.children.push_back(std::move(file));

  MenuNode edit = MenuNode::submenu(
      "Edit", {b.cmd(Commands::undo), b.cmd(Commands::redo), sep(), b.cmd(Commands::cut), b.cmd(Commands::copyCommand), b.cmd(Commands::paste),
               b.cmd(Commands::duplicateSelection), b.cmd(Commands::deleteSelection), sep(), b.cmd(Commands::find), b.cmd(Commands::findNext),
               b.cmd(Commands::findPrevious), b.cmd(Commands::searchSelectedText), sep(), b.cmd(Commands::highlightText),
               b.cmd(Commands::underlineText), b.cmd(Commands::strikeoutText), sep(),
               b.cmd(Commands::selectAll), b.cmd(Commands::deselect)});
  bar.children.push_back(std::move(edit));

  MenuNode view = MenuNode::submenu(
      "View", {b.cmd(Commands::zoomIn), b.cmd(Commands::zoomOut), b.cmd(Commands::fitPage), b.cmd(Commands::fitWidth), b.cmd(Commands::actualSize), sep(),
               b.cmd(Commands::nextSheet), b.cmd(Commands::previousSheet), b.cmd(Commands::firstSheet), b.cmd(Commands::lastSheet), b.cmd(Commands::goToSheet),
               sep(), b.cmd(Commands::toggleToolPalette), b.cmd(Commands::toggleSidebar), b.cmd(Commands::toggleList), b.cmd(Commands::toggleInspector)});
  b.seam(MenuSeam::Detach, view);
  b.seam(MenuSeam::Layout, view);
  b.seam(MenuSeam::Thumbnails, view);
  MenuNode markups = b.cmd(Commands::toggleMarkups);
  // Markups start out shown, so this item begins with its mark on. The other items built here
  // leave `checked` unset, which means they have no check state, as opposed to being off.
  markups.checked = true;
  view.children.push_back(std::move(markups));
  view.children.push_back(b.cmd(Commands::toggleInvertDrawing));
  view.children.push_back(b.cmd(Commands::toggleCollaborators));
  view.children.push_back(MenuNode::submenu("Layers", {}, "layers"));
  b.seam(MenuSeam::SplitView, view);
  for (auto n : {sep(), b.cmd(Commands::compareWith), b.cmd(Commands::compareDocuments)}) view.children.push_back(std::move(n));
  b.seam(MenuSeam::Overlay, view);
  for (auto n : {b.cmd(Commands::comparePrev), b.cmd(Commands::compareNext), b.cmd(Commands::compareStop), sep()})
    view.children.push_back(std::move(n));
  b.seam(MenuSeam::TabsView, view);
  view.children.push_back(b.cmd(Commands::toggleFullScreen));
  bar.children.push_back(std::move(view));

  // Insert Pages and Extract Sheets also stand in the File menu. File comes earlier in the bar, so
  // findCommand called on the bar returns the File items; to reach these, search from the Sheets
  // menu.
  MenuNode sheets = MenuNode::submenu(
      "Sheets", {b.cmd(Commands::rotateSheetsRight), b.cmd(Commands::rotateSheetsLeft), sep(), b.cmd(Commands::moveSheetsUp),
                 b.cmd(Commands::moveSheetsDown), b.cmd(Commands::moveSheetsTo), sep(), b.cmd(Commands::insertPages), b.cmd(Commands::extractSheets),
                 sep(), b.cmd(Commands::deleteSheets), sep(), b.cmd(Commands::addBookmark),
                 b.cmd(Commands::bookmarksFromSheetLabels)});
  bar.children.push_back(std::move(sheets));

  MenuNode tools_ = toolsMenu(b, tools);
  // Runs after toolsMenu has added its last item, so appended items follow the snap toggle.
  b.seam(MenuSeam::Snap, tools_);
  bar.children.push_back(std::move(tools_));

  MenuNode marks = MenuNode::submenu(
      "Markups", {b.cmd(Commands::insertLegend), b.cmd(Commands::cutOutFromArea), sep(), b.cmd(Commands::revisionCloud),
                  b.cmd(Commands::revisionSchedule), b.cmd(Commands::insertRevisionSchedule), sep(), b.cmd(Commands::bookmarkMarkup), sep(),
                  b.cmd(Commands::bringToFront),
                  b.cmd(Commands::sendToBack), b.cmd(Commands::lockSelection), sep(), b.cmd(Commands::flattenSelected), b.cmd(Commands::flattenAll),
                  b.cmd(Commands::unflatten), MenuNode::submenu("Set Status", {}, "status")});
  // Relies on Set Status being the last entry of the list above. An item added after it there
  // would be handed to the fill in its place.
  b.seam(MenuSeam::Status, marks.children.back());
  marks.children.push_back(sep());
  marks.children.push_back(b.cmd(Commands::removeCompareClouds));
  bar.children.push_back(std::move(marks));

  // Edit ▸ Mark Text / Mark Search Results for Redaction, Markups ▸ Mark Area for Redaction and Apply.
  Redaction::addMenus(bar);
  // These fills can look up File to Markups with findSubmenu, but Sync, Window and Help do not
  // exist yet. A menu that a fill appends to the bar therefore stands between Markups and Sync.
  // The order of this list matters too: a later fill sees what the earlier ones have added.
  for (MenuSeam s : {MenuSeam::History, MenuSeam::Exchange, MenuSeam::Links, MenuSeam::Signatures, MenuSeam::Sequence,
                     MenuSeam::EditOps, MenuSeam::Redaction, MenuSeam::Bookmarks, MenuSeam::Forms,
                     MenuSeam::DocToolsDocument, MenuSeam::PageToolsFile, MenuSeam::PageToolsSheets,
                     MenuSeam::PageToolsDocument, MenuSeam::Ocr, MenuSeam::DigitalSign, MenuSeam::DetectRevisions})
    b.seam(s, bar);

  bar.children.push_back(MenuNode::submenu(
      "Sync", {b.cmd(Commands::syncJoin), b.cmd(Commands::syncConnectDoc), b.cmd(Commands::syncPull), b.cmd(Commands::syncHistory),
               b.cmd(Commands::syncDisconnectDoc), sep(), b.cmd(Commands::syncForget)}));

  MenuNode window = MenuNode::submenu("Window", {b.cmd(Commands::minimize), b.cmd(Commands::zoom)}, "windows");
  b.seam(MenuSeam::TabsWindow, window);
  for (auto n : {sep(), b.cmd(Commands::arrangeInFront), sep(), b.cmd(Commands::showWelcome)}) window.children.push_back(std::move(n));
  // Called after the fixed items are in place, and before the menu is moved into the bar.
  RecentMenu::addWindowList(window);
  bar.children.push_back(std::move(window));

  MenuNode help = MenuNode::submenu("Help", {b.cmd(Commands::showHelp), b.cmd(Commands::toggleKeyboardShortcuts),
                                             b.cmd(Commands::toggleCommandPalette), sep(), b.cmd(Commands::showOnlineDocs),
                                             b.cmd(Commands::reportBug)},
                                    "help");
  b.seam(MenuSeam::PreviousReports, help);
  bar.children.push_back(std::move(help));
  return bar;
}

std::vector<MenuNode> layersMenu(const Json* layers) {
  std::vector<MenuNode> out;
  // A null pointer, a value that is not an array and an empty array all give the same single
  // header, so the menu is not blank.
  if (!layers || !layers->is_array() || layers->empty()) {
    out.push_back(MenuNode::header("No Layers"));
    return out;
  }
  std::string previous;
  for (const auto& layer : *layers) {
    std::string kind = json::str(layer, "kind").value_or("pdf");
    // A new group begins whenever the kind differs from the layer before; nothing is sorted. The
    // kinds pdf, pdf, markup give a header, two items, a separator, a header and one item, while
    // pdf, markup, pdf give three groups. `previous` is empty before the first group, which keeps
    // a separator off the top.
    if (kind != previous) {
      if (!previous.empty()) out.push_back(MenuNode::separator());
      out.push_back(MenuNode::header(kind == "pdf" ? "PDF Layers" : "Markup Layers"));
      previous = kind;
    }
    MenuNode item = MenuNode::item(json::str(layer, "name").value_or("Layer"), Commands::toggleLayer.id);
    item.parameter = json::str(layer, "id");
    // Only an explicit false clears the mark; a layer without a visibility value counts as
    // visible. MenuActions::layerShown follows the same rule.
    item.checked = json::boolean(layer, "visible") != std::optional(false);
    out.push_back(std::move(item));
  }
  return out;
}

namespace {

// Indents by two spaces per level and ends each node with a line break. The Open Recent submenu,
// one level below File, gives two spaces and then "Open Recent > {recent}".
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
      // An item whose command was cleared, such as a tool that is not built, is listed without the
      // bracketed part.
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

namespace {
void collectEntries(const MenuNode& menu, const std::string& path, std::vector<MenuEntry>& out) {
  static const std::vector<std::string_view> filledFromFiles = {"recent", "stamps", "layers", "chest", RecentMenu::windowsRole};
  // Tests the role of the menu itself before its children, so everything below a listed role is
  // left out, fixed items included: Clear Recent in Open Recent yields no entry. Submenus with the
  // roles "set" and "status" are walked as usual.
  if (std::find(filledFromFiles.begin(), filledFromFiles.end(), menu.role) != filledFromFiles.end()) return;
  for (const auto& node : menu.children) {
    // A submenu adds its title to the path but yields no entry itself. Items directly in File get
    // the path "File", and those in its Set submenu get "File ▸ Set".
    if (node.kind == MenuNode::Kind::Submenu) collectEntries(node, path + " \u25B8 " + node.title, out);
    else if (node.kind == MenuNode::Kind::Item && !node.command.empty())
      out.push_back({path, node.command, node.parameter, node.title, node.key});
  }
}
}  // namespace

// Starts each path with the title of a top menu, so paths carry no leading arrow from the untitled
// root.
std::vector<MenuEntry> menuEntries(const MenuNode& bar) {
  std::vector<MenuEntry> out;
  for (const auto& top : bar.children)
    if (top.kind == MenuNode::Kind::Submenu) collectEntries(top, top.title, out);
  return out;
}

std::string menuListing(const MenuNode& root) {
  std::string out;
  for (const auto& c : root.children) list(c, 0, out);
  return out;
}

}  // namespace quova
