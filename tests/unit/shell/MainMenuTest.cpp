/*
 * Builds the main menu bar from a command registry and a tool list, then checks it as flat text,
 * through its node tree, or through the entry walk used for shortcuts. The registry and the bar
 * builder are given the same tool list in each test, because the tool items need matching
 * commands. Features add their own menus through fill callbacks, which change a node while the bar
 * is being built. The Layers tests feed JSON straight to the layer builder and compare the text
 * listing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/shell/MainMenu.hpp"

namespace quova {
namespace {

namespace M = KeyModifier;

// Rectangle and Cloud share the key "r" and differ only by Shift. The golden listing is made from
// this list, so a change here also changes the expected file.
const std::vector<KeyedTool> kTools{
    {"select", "Select", "v"},       {"pan", "Pan", "h"},          {"rectangle", "Rectangle", "r"},
    {"cloud", "Cloud", "r", M::Shift}, {"measureLength", "Length", "m"}, {"stamp", "Stamp", "s"},
    {"link", "Link", "k"},
};

// A file that cannot be opened gives an empty string, so a missing golden file shows up as a
// listing mismatch and not as a read error.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(MainMenu, MatchesTheGoldenListing) {
  auto registry = CommandRegistry::standard(kTools);
  std::string listing = menuListing(buildMainMenu(registry, kTools));
  std::string path = std::string(QUOVA_SOURCE_DIR) + "/tests/unit/shell/main-menu.golden";
  // Any value of the variable, even an empty one, rewrites the golden file. The temporary stream
  // closes at the end of the statement, so the read below sees the complete new text.
  if (std::getenv("QUOVA_UPDATE_GOLDEN")) std::ofstream(path) << listing;
  EXPECT_EQ(listing, readFile(path));
}

TEST(MainMenu, TopLevelOrderWithTheFeatureMenus) {
  std::map<MenuSeam, MenuSeamFill> seams;
  seams[MenuSeam::Forms] = [](MenuNode& bar) { bar.children.push_back(MenuNode::submenu("Forms")); };
  seams[MenuSeam::DocToolsDocument] = [](MenuNode& bar) {
    bar.children.push_back(MenuNode::submenu("Document", {MenuNode::item("Headers & Footers\u2026", "headersFooters")}));
  };
  // This fill looks up the Document menu that the DocToolsDocument fill adds, so it has to run
  // after that one.
  seams[MenuSeam::Ocr] = [](MenuNode& bar) {
    bar.findSubmenu("Document")->children.push_back(MenuNode::separator());
    bar.findSubmenu("Document")->children.push_back(MenuNode::item("Recognize Text (OCR)\u2026", "recognize"));
  };
  // Unlike the fills that receive the whole bar, this one receives the File menu and appends to
  // whatever it holds at that moment. The check below finds the item right after saveDocumentAs,
  // so the position depends on when the fill is called.
  seams[MenuSeam::CompactFile] = [](MenuNode& file) { file.children.push_back(MenuNode::item("Compact File", "compact")); };
  seams[MenuSeam::Exchange] = [](MenuNode& bar) {
    bar.findSubmenu("Tools")->insertAfter("importToolSet", {MenuNode::item("Manage Tool Chest\u2026", "manageToolChest")});
  };
  auto bar = buildMainMenu(CommandRegistry::standard(kTools), kTools, seams);
  std::vector<std::string> titles;
  for (const auto& m : bar.children) titles.push_back(m.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Quova PDF", "File", "Edit", "View", "Sheets", "Tools", "Markups", "Forms",
                                              "Document", "Sync", "Window", "Help"}));
  auto& file = *bar.findSubmenu("File");
  auto saveAs = std::find_if(file.children.begin(), file.children.end(), [](auto& n) { return n.command == "saveDocumentAs"; });
  EXPECT_EQ(std::next(saveAs)->command, "compact");
  auto& tools = *bar.findSubmenu("Tools");
  auto import = std::find_if(tools.children.begin(), tools.children.end(), [](auto& n) { return n.command == "importToolSet"; });
  EXPECT_EQ(std::next(import)->command, "manageToolChest");
  EXPECT_EQ(bar.findSubmenu("Document")->children.back().command, "recognize");
}

TEST(MainMenu, ToolSeparatorsComeOncePerTool) {
  std::vector<KeyedTool> tools{{"select", "Select", "v"}, {"pan", "Pan", "h"}, {"measureLength", "Length", "m"},
                               {"link", "Link", "k"}};
  auto bar = buildMainMenu(CommandRegistry::standard(tools), tools);
  std::string listing = menuListing(*bar.findSubmenu("Tools"));
  // Cutting at "Set Scale" leaves only the tool items. Tools such as rectangle and stamp are left
  // out of this list, and their absence must not leave two separators in a row.
  EXPECT_EQ(listing.substr(0, listing.find("Set Scale")),
            "Select  [chooseTool select]  v\n"
            "Pan  [chooseTool pan]  h\n"
            "----\n"
            "Length  [chooseTool measureLength]  m\n"
            "----\n"
            "Link  [chooseTool link]  k\n"
            "----\n");
}

TEST(LayersMenu, GroupsByKindInLayerOrder) {
  // The last layer covers the fallbacks: no name gives "Layer", a numeric id gives no parameter,
  // and a "visible" that is not a boolean counts as on. Doors has no kind and is listed as PDF. A
  // new group starts whenever the kind changes, so PDF Layers appears twice and the layer order is
  // kept.
  Json layers = Json::parse(R"([
    {"id": "p1", "name": "Walls", "kind": "pdf", "visible": true},
    {"id": "p2", "name": "Doors", "visible": false},
    {"id": "m1", "name": "Review", "kind": "markup"},
    {"id": 5, "kind": "pdf", "visible": "no"}
  ])");
  MenuNode menu = MenuNode::submenu("Layers", layersMenu(&layers));
  EXPECT_EQ(menuListing(menu),
            "(PDF Layers)\n"
            "Walls  [toggleLayer p1]  (on)\n"
            "Doors  [toggleLayer p2]  (off)\n"
            "----\n"
            "(Markup Layers)\n"
            "Review  [toggleLayer m1]  (on)\n"
            "----\n"
            "(PDF Layers)\n"
            "Layer  [toggleLayer]  (on)\n");
  // An empty array and a null pointer both give one placeholder line, so the submenu does not come
  // out blank.
  Json none = Json::array();
  EXPECT_EQ(menuListing(MenuNode::submenu("Layers", layersMenu(&none))), "(No Layers)\n");
  EXPECT_EQ(menuListing(MenuNode::submenu("Layers", layersMenu(nullptr))), "(No Layers)\n");
}

}  // namespace
}  // namespace quova

namespace quova {
namespace {

// The walk the shortcut binding reads: items with their menu's path, parameters and keys, and no items
// of the menus filled from the user's files.
TEST(MainMenu, EntriesCarryTheirPathsParametersAndKeys) {
  // Of all these nodes only Open, Flatten and Pan come back. Loose sits outside any menu, Link has
  // an empty command, and the "recent" and "stamps" submenus are skipped. The "set" submenu also
  // carries a tag but is still walked.
  MenuNode bar;
  bar.children = {
      MenuNode::submenu("File", {MenuNode::item("Open\u2026", "openDocument", MenuKey{"o", KeyModifier::Ctrl}),
                                 MenuNode::submenu("Open Recent", {MenuNode::item("Clear Menu", "clearRecent")}, "recent"),
                                 MenuNode::separator(),
                                 MenuNode::submenu("Set", {MenuNode::item("Flatten\u2026", "flattenSet")}, "set")}),
      MenuNode::item("Loose", "loose"),
      MenuNode::submenu("Tools", {MenuNode::header("Drawing"), MenuNode::item("Link", ""),
                                  MenuNode::submenu("Stamps", {MenuNode::item("Approved", "useStamp")}, "stamps")}),
  };
  MenuNode pan = MenuNode::item("Pan", "chooseTool", MenuKey{"h"});
  pan.parameter = "pan";
  bar.children.back().children.push_back(pan);
  const auto entries = menuEntries(bar);
  // ASSERT stops the test here on a wrong count, so the indexing below cannot run past the end.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].path, "File");
  EXPECT_EQ(entries[0].key, (MenuKey{"o", KeyModifier::Ctrl}));
  EXPECT_EQ(entries[1].path, "File \u25B8 Set");
  EXPECT_EQ(entries[1].command, "flattenSet");
  EXPECT_EQ(entries[2].path, "Tools");
  EXPECT_EQ(entries[2].parameter, "pan");
  EXPECT_EQ(entries[2].title, "Pan");
}

}  // namespace
}  // namespace quova
