/*
 * Checks how PaletteCatalog::build flattens a menu bar, a command registry, tool lists, sheets and
 * markups into one list of palette entries, and how recently used ids are kept in a settings
 * store. Each build test fills a PaletteSources, builds once and looks entries up by id, since the
 * id is what ties an entry to its source. The sources hold plain pointers to the test's own menu,
 * registry, pages and markups, so those must outlive the build call. The recents test builds no
 * catalog: noteRecent and recents share nothing but the store passed to them.
 */
#include <gtest/gtest.h>

#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/palette/PaletteCatalog.hpp"
#include "core/palette/PaletteRanking.hpp"

namespace quova {
namespace {

// Wraps the accelerator in a second pair of brackets, so an expected value shows that the text
// came through keyLabel: Ctrl with "s" gives "<Control>s", then "<<Control>s>".
std::string catalogTestLabel(const MenuKey& key) { return "<" + accelerator(key) + ">"; }

// Returns the first entry with this id, or nullptr. The pointer goes into the vector passed in, so
// it is valid only while that vector lives and is not changed; don't pass a temporary.
const PaletteEntry* catalogFind(const std::vector<PaletteEntry>& entries, std::string_view id) {
  for (const auto& e : entries)
    if (e.id == id) return &e;
  return nullptr;
}

TEST(PaletteCatalog, MenuCommandsTakeIdsPathsKeysAndStates) {
  CommandRegistry registry;
  // Save is enabled only while the state holds a document, which is why the test sets
  // sources.state.doc before it builds.
  registry.add({.id = "saveDocument", .title = "Save", .key = MenuKey{"s", KeyModifier::Ctrl},
                .validate = [](const MenuState& s) { return Validation{s.doc.has_value()}; },
                .perform = [](CommandContext&) {}});
  registry.add({.id = "exportCSV", .title = "CSV\u2026", .perform = [](CommandContext&) {}});
  // Sets checked alone; enabled keeps its default, which the table below expects to be true.
  registry.add({.id = "toggleMarkups", .title = "Show Markups", .validate = [](const MenuState&) { return Validation{.checked = true}; },
                .perform = [](CommandContext&) {}});
  registry.add({.id = "setStatus", .title = "Status", .perform = [](CommandContext&) {}});
  registry.add({.id = "printDocument", .title = "Print\u2026"});  // not built: disabled
  MenuNode bar;
  // The tree covers the cases the ids must handle: an action used once, one action with two titles
  // (setStatus), the same action and title twice (exportCSV), and items that must be left out.
  bar.children = {
      MenuNode::submenu("File", {MenuNode::item("Save", "saveDocument", MenuKey{"s", KeyModifier::Ctrl}),
                                 MenuNode::submenu("Export", {MenuNode::item("CSV\u2026", "exportCSV"),
                                                              MenuNode::item("CSV\u2026", "exportCSV")}),
                                 MenuNode::item("Print\u2026", "printDocument"),
                                 MenuNode::submenu("Tool Chest", {MenuNode::item("Hidden", "exportCSV")}, "chest")}),
      MenuNode::submenu("Markups", {MenuNode::item("Approved", "setStatus"), MenuNode::item("Rejected", "setStatus"),
                                    MenuNode::item("Show Markups", "toggleMarkups"),
                                    MenuNode::item("Rectangle", "chooseTool"),
                                    MenuNode::item("Command Palette\u2026", "toggleCommandPalette")}),
  };
  // Reaches the Rectangle item by position: second menu, fourth child. Adding or moving items in
  // the Markups menu above means changing these indexes too.
  bar.children[1].children[3].parameter = "rect";
  PaletteSources sources{.bar = &bar, .commands = &registry, .keyLabel = catalogTestLabel};
  sources.state.doc = DocSnapshot{};
  const auto entries = PaletteCatalog::build(sources);

  struct Case {
    std::string id;
    std::string title;
    std::string path;
    std::string keys;
    bool enabled;
    bool checked;
    std::string symbol;
  };
  // An id ends in the title when several items share an action, as with setStatus, and is left
  // bare when the action occurs once, as with saveDocument. The path names the enclosing menus
  // without the item itself, and the symbol follows the top menu, so an item inside Export still
  // gets "doc".
  for (const auto& c : std::vector<Case>{
           {"menu:saveDocument::", "Save", "File", "<<Control>s>", true, false, "doc"},
           {"menu:exportCSV::CSV\u2026", "CSV\u2026", "File \u25B8 Export", "", true, false, "doc"},
           {"menu:printDocument::", "Print\u2026", "File", "", false, false, "doc"},
           {"menu:setStatus::Approved", "Approved", "Markups", "", true, false, "scribble.variable"},
           {"menu:setStatus::Rejected", "Rejected", "Markups", "", true, false, "scribble.variable"},
           {"menu:toggleMarkups::", "Show Markups", "Markups", "", true, true, "scribble.variable"},
       }) {
    const PaletteEntry* e = catalogFind(entries, c.id);
    // Must be the fatal form: the lines after it dereference e, and a missing id would otherwise
    // crash the test run instead of failing one test.
    ASSERT_TRUE(e) << c.id;
    EXPECT_EQ(e->title, c.title) << c.id;
    EXPECT_EQ(e->path, c.path) << c.id;
    EXPECT_EQ(e->keys, c.keys) << c.id;
    EXPECT_EQ(e->enabled, c.enabled) << c.id;
    EXPECT_EQ(e->checked, c.checked) << c.id;
    EXPECT_EQ(e->symbol, c.symbol) << c.id;
  }
  // The two CSV items share one id (the title tells items of one action apart): the first is listed. Tools, the palette's own command and the
  // Tool Chest's items are not menu entries.
  int menus = 0;
  // Adds 1 for each menu entry. The six are Save, one CSV, Print, Approved, Rejected and Show
  // Markups.
  for (const auto& e : entries) menus += e.kind == PaletteEntry::Kind::menu;
  EXPECT_EQ(menus, 6);
  EXPECT_FALSE(catalogFind(entries, "menu:chooseTool::"));
  EXPECT_FALSE(catalogFind(entries, "menu:toggleCommandPalette::"));
}

TEST(PaletteCatalog, ToolsPresetsStampsSheetsAndMarkups) {
  // The second sheet has no label and the third an empty one; both fall back to "Sheet" and the
  // one-based number.
  const std::vector<Json> pages = {Json{{"label", "A-101"}, {"scaleName", "1/4\" = 1'-0\""}}, Json::object(),
                                   Json{{"label", ""}}};
  // Pages are zero-based, so page 2 reads as Sheet 3. m2 names no page and is listed under the
  // first sheet, A-101.
  std::vector<Json> markups = {
      Json{{"id", "m1"}, {"page", 2}, {"type", "REVISION CLOUD"}, {"author", "Ann"}, {"contents", "a\nb"}},
      Json{{"id", "m2"}, {"subject", "Door swing"}, {"style", {{"stroke", "#ff0000"}}}},
      Json{{"page", 0}},  // no id: left out
  };
  // The current tool and pageIndex decide which tool and which sheet are checked: "rect" and the
  // second sheet. The thumbnail callback takes the same zero-based sheet index and says yes for
  // the first sheet alone.
  PaletteSources sources{.currentTool = "rect",
                         .toolChest = {Json{{"name", "Red Box"}, {"type", "rect"}, {"set", "Walls"}},
                                       Json{{"type", "ellipse"}, {"set", ""}},
                                       Json{{"name", "Checked"}, {"type", "stamp"}, {"set", "Stamps"}}},
                         .projectTools = {Json{{"name", "Shared"}, {"type", "line"}, {"set", "Site"}}},
                         .stampLibrary = {Json{{"name", "APPROVED"}, {"type", "stamp"}}},
                         .pages = &pages,
                         .markups = &markups,
                         .pageIndex = 1,
                         .hasThumbnail = [](long long i) { return i == 0; }};
  sources.keyLabel = catalogTestLabel;
  const auto entries = PaletteCatalog::build(sources);

  struct Case {
    std::string id;
    std::string title;
    std::string path;
    std::string keys;
    bool checked;
  };
  // Preset ids join set and name with a slash. An empty set keeps the slash and the trailing
  // separator in the path, and a missing name becomes "Preset". A stamp from the tool chest goes
  // under My Stamps whatever its set is called. For m1 the type is shown in title case and the
  // line break in its contents becomes a space.
  for (const auto& c : std::vector<Case>{
           {"tool:select", "Select", "Tools", "<v>", false},
           {"tool:rect", "Rectangle", "Tools", "<r>", true},
           {"tool:measureLength", "Length", "Tools \u25B8 Measure", "<<Shift><Alt>l>", false},
           {"preset:Walls/Red Box", "Red Box", "Tool Chest \u25B8 Walls", "", false},
           {"preset:/Preset", "Preset", "Tool Chest \u25B8 ", "", false},
           {"project:Site/Shared", "Shared", "Tool Chest \u25B8 Project Tools \u25B8 Site", "", false},
           {"stamp:APPROVED", "APPROVED", "Tools \u25B8 Stamps", "", false},
           {"stamp:Checked", "Checked", "Tools \u25B8 Stamps \u25B8 My Stamps", "", false},
           {"sheet:0", "A-101", "Sheet 1 of 3 \u00B7 1/4\" = 1'-0\"", "", false},
           {"sheet:1", "Sheet 2", "Sheet 2 of 3 \u00B7 current", "", true},
           {"sheet:2", "Sheet 3", "Sheet 3 of 3", "", false},
           {"markup:m1", "Revision Cloud", "Sheet 3 \u00B7 Ann \u00B7 a b", "", false},
           {"markup:m2", "Door swing", "A-101", "", false},
       }) {
    const PaletteEntry* e = catalogFind(entries, c.id);
    ASSERT_TRUE(e) << c.id;
    EXPECT_EQ(e->title, c.title) << c.id;
    EXPECT_EQ(e->path, c.path) << c.id;
    EXPECT_EQ(e->keys, c.keys) << c.id;
    EXPECT_EQ(e->checked, c.checked) << c.id;
  }
  EXPECT_FALSE(catalogFind(entries, "preset:Stamps/Checked"));  // a stamp in the chest is a stamp only
  // These lookups are dereferenced unchecked because the loop above has already stopped the test
  // if one of the ids is missing.
  EXPECT_TRUE(catalogFind(entries, "sheet:0")->thumbnail);
  EXPECT_EQ(catalogFind(entries, "sheet:1")->symbol, "doc.richtext");
  // The keywords hold the one-based number, so a sheet can be found by number even when its label
  // doesn't show it.
  EXPECT_EQ(catalogFind(entries, "sheet:1")->keywords, "sheet 2");
  // Keywords keep the type as it was written, after the contents; the title alone changes its
  // case.
  EXPECT_EQ(catalogFind(entries, "markup:m1")->keywords, "a b REVISION CLOUD");
  // The swatch keeps the style and leaves out the id and subject.
  EXPECT_EQ(catalogFind(entries, "markup:m2")->swatch, (Json{{"style", {{"stroke", "#ff0000"}}}}));
  // The index to run is the markup's page, 2, and not its place in the list, which is 0.
  EXPECT_EQ(catalogFind(entries, "markup:m1")->run.index, 2);
  EXPECT_EQ(catalogFind(entries, "sheet:2")->run.kind, PaletteRun::Kind::sheet);
}

TEST(PaletteCatalog, OnlyTheFirst2000MarkupRecordsAreRead) {
  std::vector<Json> markups;
  // Record 10 has no id, which shows that the limit counts records read and not entries made: 2000
  // read less 1 skipped gives 1999, with m1999 the last one in.
  for (int i = 0; i < 2500; ++i) markups.push_back(i == 10 ? Json::object() : Json{{"id", "m" + std::to_string(i)}});
  // The menu bar, commands and pages stay unset here, so build must also cope with sources that
  // are absent.
  PaletteSources sources{.markups = &markups};
  const auto entries = PaletteCatalog::build(sources);
  size_t count = 0;
  for (const auto& e : entries) count += e.kind == PaletteEntry::Kind::markup;
  EXPECT_EQ(count, 1999u);
  EXPECT_TRUE(catalogFind(entries, "markup:m1999"));
  EXPECT_FALSE(catalogFind(entries, "markup:m2000"));
}

TEST(PaletteCatalog, RecentsKeepTwelveMostRecentFirst) {
  InMemorySettingsStore store;
  // Notes tool:0 to tool:12, thirteen ids for twelve places, so tool:0 drops out and tool:1 is
  // left as the oldest.
  for (int i = 0; i < 13; ++i) PaletteCatalog::noteRecent(store, "tool:" + std::to_string(i), false);
  auto list = PaletteCatalog::recents(store);
  ASSERT_EQ(list.size(), 12u);
  EXPECT_EQ(list.front(), "tool:12");
  EXPECT_EQ(list.back(), "tool:1");  // the 13th evicted the oldest
  // tool:5 is already in the list. Noting it again moves it to the front, without a second copy
  // and without pushing another id out.
  PaletteCatalog::noteRecent(store, "tool:5", false);
  list = PaletteCatalog::recents(store);
  EXPECT_EQ(list.size(), 12u);
  EXPECT_EQ(list.front(), "tool:5");
  EXPECT_EQ(std::count(list.begin(), list.end(), "tool:5"), 1);
  // Under a developer flag nothing is stored.
  PaletteCatalog::noteRecent(store, "tool:new", true);
  EXPECT_EQ(PaletteCatalog::recents(store).front(), "tool:5");
  // Reads the stored array itself, so the limit is shown to hold in what is saved and not just in
  // what recents returns.
  EXPECT_EQ(store.stringArray(PaletteCatalog::recentKey)->size(), 12u);
}


// A project tool (or preset) of a kind the drawing cannot arm is listed disabled, saying why, so that
// Return on it is refused with the reason in sight; one it can arm runs.
TEST(PaletteCatalog, ToolsOfAKindTheDrawingCannotArmAreDisabledWithTheReason) {
  // The type is matched with its case: "Rect" is refused. These records have no "set" at all, so
  // their ids have no slash, unlike the empty set in the test above.
  PaletteSources sources{.toolChest = {Json{{"name", "Odd"}, {"type", "Rect"}}},
                         .projectTools = {Json{{"name", "Shared"}, {"type", "line"}},
                                          Json{{"name", "Laser"}, {"type", "laserScan"}}, Json{{"name", "Blank"}}}};
  const auto entries = PaletteCatalog::build(sources);
  struct Case {
    std::string id;
    bool enabled;
    std::string reason;
  };
  // There are two reasons: a type the drawing doesn't know is quoted as written, while a record
  // without a type is told that it names no kind.
  for (const auto& c : std::vector<Case>{
           {"project:Shared", true, ""},
           {"project:Laser", false, "The drawing has no \u201ClaserScan\u201D tool to draw this with."},
           {"project:Blank", false, "This tool names no kind of markup to draw."},
           {"preset:Odd", false, "The drawing has no \u201CRect\u201D tool to draw this with."},
       }) {
    const PaletteEntry* e = catalogFind(entries, c.id);
    ASSERT_TRUE(e) << c.id;
    EXPECT_EQ(e->enabled, c.enabled) << c.id;
    EXPECT_EQ(e->reason, c.reason) << c.id;
  }
  // The reason must also be in the spoken form, straight after "unavailable", so that it is heard
  // as well as seen.
  EXPECT_NE(paletteSpoken(*catalogFind(entries, "project:Laser")).find("unavailable, The drawing has no"), std::string::npos);
}

}  // namespace
}  // namespace quova
