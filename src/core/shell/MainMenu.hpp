#pragma once
// The menu bar as data: a tree of menus, items and separators that the application turns into a
// Gio::Menu (items name their command's action and parameter; titles and keys come from the command
// registry, the items from the command table).
// Features add their items at fixed points of the build through named seams.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/CommandRegistry.hpp"
#include "core/shell/SingleKeyChoice.hpp"

namespace quova {

struct MenuNode {
  enum class Kind { Item, Separator, Submenu, Header };
  Kind kind = Kind::Item;
  std::string title;
  std::string command;                   // the action name; empty for none
  std::optional<std::string> parameter;  // what the item hands its action
  std::optional<MenuKey> key;            // the key shown beside the item
  std::optional<bool> checked;           // items built with a check mark state
  std::string role;                      // a menu filled elsewhere: "recent", "set", "stamps", "layers", "status", "chest", "windows", "help"
  std::vector<MenuNode> children;

  static MenuNode item(std::string title, std::string command, std::optional<MenuKey> key = std::nullopt);
  static MenuNode separator();
  static MenuNode submenu(std::string title, std::vector<MenuNode> children = {}, std::string role = {});
  static MenuNode header(std::string title);

  // The first item, anywhere below this node, whose action is `command` (and parameter, when given).
  MenuNode* findCommand(std::string_view command);
  // The direct child submenu with this title.
  MenuNode* findSubmenu(std::string_view title);
  // Inserts the nodes right after (or before) the first direct child whose action is `command`;
  // false when there is none.
  bool insertAfter(std::string_view command, std::vector<MenuNode> nodes);
  bool insertBefore(std::string_view command, std::vector<MenuNode> nodes);
  // Inserts right after the direct child with this title; false when there is none.
  bool insertAfterTitle(std::string_view title, std::vector<MenuNode> nodes);
};

// The points of the build where features add their items, in build order. A seam is handed the menu
// being built (items appended go where the seam stands) or, for the seams after the Markups menu,
// the whole bar.
enum class MenuSeam {
  // In the File menu.
  CompactFile, SetMenu, DocToolsFile, PdfA, Profiles,
  // In the File menu, right before the document tools' items.
  CombineFiles,
  // In the View menu.
  Detach, Layout, Thumbnails, InvertDrawing, SplitView, Overlay, TabsView,
  // In the Tools and Markups menus.
  Snap, Status,
  // After the Markups menu, on the whole bar.
  History, Exchange, Links, Signatures, Sequence, EditOps, Redaction, Bookmarks, Forms, DocToolsDocument,
  PageToolsFile, PageToolsSheets, PageToolsDocument, Ocr, DigitalSign, DetectRevisions,
  // In the Window and Help menus.
  TabsWindow, PreviousReports,
};
using MenuSeamFill = std::function<void(MenuNode& menu)>;

// The bar: application menu, File, Edit, View, Sheets, Tools, Markups, (Forms, Document from their
// features), Sync, Window, Help. Titles and keys come from the registry; tools from the catalogue.
MenuNode buildMainMenu(const CommandRegistry& commands, const std::vector<KeyedTool>& tools,
                       const std::map<MenuSeam, MenuSeamFill>& seams = {});

// The contents of the Layers menu for the focused document's layer records (none without a document):
// groups of "PDF Layers" and "Markup Layers" in the layers' order, each layer checked when visible.
std::vector<MenuNode> layersMenu(const Json* layers);

// One item of the menu bar that a key can be given to: the path of the menu that holds it (the titles
// from the bar down, joined by " ▸ "), its command, its parameter, its title and its key.
struct MenuEntry {
  std::string path;
  std::string command;
  std::optional<std::string> parameter;
  std::string title;
  std::optional<MenuKey> key;
};

// The items of the bar in menu order: separators, headers and items without a command are left out,
// and so are the menus filled while the application runs from the user's files and the document
// (Open Recent, Stamps, Layers, Tool Chest). The shortcut binding, the palette and the listing read it.
std::vector<MenuEntry> menuEntries(const MenuNode& bar);

// A plain-text listing of a menu tree, one line per node, indented by depth.
std::string menuListing(const MenuNode& root);

}  // namespace quova
