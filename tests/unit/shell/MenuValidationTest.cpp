/*
 * Checks how the command registry turns a snapshot of the application's state into a menu item's
 * enabled flag, title and check mark. Three helpers build the base states, from no window to an
 * open document, and tests change single fields before calling validate. Each test makes its own
 * registry, so keys and entries added in one do not reach another. The remaining tests cover the
 * registry itself: reasons for unavailable commands, unique entries and key changes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/foundation/Tool.hpp"
#include "core/shell/CommandRegistry.hpp"
#include "core/shell/EngineReadiness.hpp"

namespace quova {
namespace {

// The default state has no document snapshot, so code that reads s.doc must first check that it is
// there.
MenuState noWindow() { return {}; }

// A window without a file: the snapshot exists, but hasFile is not set. This separates commands
// that need only a window from those that need a document.
MenuState emptyWindow() {
  MenuState s;
  s.doc = DocSnapshot{};
  s.doc->windowIsKey = true;
  return s;
}

// Ten sheets with one selected unless the caller says otherwise. The Move Down cases below depend
// on the count of ten.
MenuState document(long long selectedSheets = 1) {
  MenuState s = emptyWindow();
  s.doc->hasFile = true;
  s.doc->pageCount = 10;
  s.doc->selectedSheets = selectedSheets;
  return s;
}

// One row gives the expected enabled flag for each of the three base states. The id also becomes
// the test's name, so it must be unique and use only characters that Google Test accepts in names.
struct EnabledCase {
  std::string id;
  bool noWindow;
  bool emptyWindow;
  bool document;
};

class MenuEnabled : public testing::TestWithParam<EnabledCase> {};

TEST_P(MenuEnabled, DependsOnTheFocusedDocument) {
  auto r = CommandRegistry::standard();
  const auto& c = GetParam();
  EXPECT_EQ(r.validate(c.id, noWindow()).enabled, c.noWindow) << "no window";
  EXPECT_EQ(r.validate(c.id, emptyWindow()).enabled, c.emptyWindow) << "empty window";
  EXPECT_EQ(r.validate(c.id, document()).enabled, c.document) << "document";
}

// Read the flags as no window, empty window, document. saveDocument needs just a window,
// deleteSheets needs a file, and zoomIn is enabled in all three. Rows that are false throughout
// need more than document() provides; bookmarkMarkup, for example, needs a selected markup.
INSTANTIATE_TEST_SUITE_P(Table, MenuEnabled,
                         testing::Values(EnabledCase{"saveDocument", false, true, true},
                                         EnabledCase{"undo", false, true, true},
                                         EnabledCase{"deleteSheets", false, false, true},
                                         EnabledCase{"rotateSheetsRight", false, false, true},
                                         EnabledCase{"insertPages", false, false, true},
                                         EnabledCase{"compareWith", false, false, true},
                                         EnabledCase{"zoomIn", true, true, true},
                                         EnabledCase{"goToSheet", true, true, true},
                                         EnabledCase{"find", true, true, true},
                                         EnabledCase{"syncForget", true, true, true},
                                         EnabledCase{"toggleCollaborators", true, true, true},
                                         EnabledCase{"comparePrev", false, false, false},
                                         EnabledCase{"batchSlipSheet", false, false, false},
                                         EnabledCase{"syncPull", false, false, false},
                                         EnabledCase{"syncDisconnectDoc", false, true, true},
                                         EnabledCase{"markupSelectedText", false, false, false},
                                         EnabledCase{"addBookmark", false, false, true},
                                         EnabledCase{"bookmarksFromSheetLabels", false, false, true},
                                         EnabledCase{"bookmarkMarkup", false, false, false},
                                         EnabledCase{"aFeatureAction", true, true, true}),
                         [](const auto& info) { return info.param.id; });

TEST(MenuValidation, BookmarkThisMarkupNeedsASelectedMarkup) {
  auto r = CommandRegistry::standard();
  auto s = document();
  // Two markups are enough here, whereas syncHistory below accepts exactly one.
  s.doc->selectedMarkups = 2;
  EXPECT_TRUE(r.validate("bookmarkMarkup", s).enabled);
}

TEST(MenuValidation, SheetCommandTitlesFollowTheSelectedSheets) {
  auto r = CommandRegistry::standard();
  struct Case {
    std::string id;
    std::string one;
    std::string three;
  };
  // Delete and Extract put the count in the title, while the Move commands only switch to the
  // plural. Without a window the title falls back to the singular form and the item is disabled.
  for (const auto& c : std::vector<Case>{
           {"deleteSheets", "Delete Sheet\u2026", "Delete 3 Sheets\u2026"},
           {"extractSheets", "Extract Sheets\u2026", "Extract 3 Sheets\u2026"},
           {"moveSheetsUp", "Move Sheet Up", "Move Sheets Up"},
           {"moveSheetsDown", "Move Sheet Down", "Move Sheets Down"},
           {"moveSheetsTo", "Move Sheet To\u2026", "Move Sheets To\u2026"},
       }) {
    EXPECT_EQ(r.validate(c.id, document(3)).title, c.three);
    EXPECT_EQ(r.validate(c.id, document(1)).title, c.one);
    EXPECT_EQ(r.validate(c.id, noWindow()).title, c.one);
    EXPECT_FALSE(r.validate(c.id, noWindow()).enabled);
  }
}

// An item that would do nothing in this state is disabled: Move Up on the first sheet, Move Down on the
// last, Lock / Unlock and Set Status without selected markups, Zoom in full screen, the tab items with one
// tab or one window.
TEST(MenuValidation, ItemsThatWouldDoNothingAreDisabled) {
  auto r = CommandRegistry::standard();
  struct Case {
    std::string id;
    std::function<void(MenuState&)> set;
    bool enabled;
  };
  // firstSheet counts from zero. With three sheets selected from index 7, the block ends at 7 + 3
  // = 10, the page count, so it cannot move down; from index 6 it ends at 9 and can. Merging
  // windows depends on the number of document windows, so three tabs in a single window do not
  // enable it.
  for (const auto& c : std::vector<Case>{
           {"moveSheetsUp", [](MenuState& s) { s.doc->firstSheet = 0; }, false},
           {"moveSheetsUp", [](MenuState& s) { s.doc->firstSheet = 1; }, true},
           {"moveSheetsDown", [](MenuState& s) { s.doc->firstSheet = 9; }, false},
           {"moveSheetsDown", [](MenuState& s) { s.doc->firstSheet = 7; s.doc->selectedSheets = 3; }, false},
           {"moveSheetsDown", [](MenuState& s) { s.doc->firstSheet = 6; s.doc->selectedSheets = 3; }, true},
           {"lockSelection", [](MenuState&) {}, false},
           {"lockSelection", [](MenuState& s) { s.doc->selectedMarkups = 1; }, true},
           {"setStatus", [](MenuState&) {}, false},
           {"setStatus", [](MenuState& s) { s.doc->selectedMarkups = 2; }, true},
           {"zoom", [](MenuState&) {}, true},
           {"zoom", [](MenuState& s) { s.doc->fullScreen = true; }, false},
           {"selectNextTab", [](MenuState& s) { s.tabs = 1; }, false},
           {"selectNextTab", [](MenuState& s) { s.tabs = 2; }, true},
           {"moveTabToNewWindow", [](MenuState& s) { s.tabs = 1; }, false},
           {"toggleTabOverview", [](MenuState& s) { s.tabs = 2; }, true},
           {"mergeAllWindows", [](MenuState& s) { s.documentWindows = 1; s.tabs = 3; }, false},
           {"mergeAllWindows", [](MenuState& s) { s.documentWindows = 2; }, true},
           {"toggleTabBar", [](MenuState& s) { s.anyWindow = true; }, true},
           {"detectSheetNumbers", [](MenuState&) {}, false},
           {"detectSheetNumbers", [](MenuState& s) { s.doc->ready = true; }, true},
           {"insertLegend", [](MenuState&) {}, true},
           {"insertLegend", [](MenuState& s) { s.doc->hasFile = false; }, false},
           {"insertLegend", [](MenuState& s) { s.doc->showsSheet = true; }, false},
       }) {
    // Each row starts from a fresh document, so a field set by one case cannot affect the next.
    auto s = document();
    c.set(s);
    EXPECT_EQ(r.validate(c.id, s).enabled, c.enabled) << c.id;
  }
  // Full screen disables Zoom, but its own command stays and changes its title to offer the way
  // out.
  auto full = document();
  full.doc->fullScreen = true;
  EXPECT_EQ(r.validate("toggleFullScreen", full).title, "Exit Full Screen");
  EXPECT_EQ(r.validate("toggleFullScreen", document()).title, "Enter Full Screen");
}

// The reason a disabled item gives is its entry's own; none for a command that acts. Every command of the
// menus, the tools' items among them, can act or says why not.
TEST(CommandRegistry, ACommandThatCannotActSaysWhy) {
  // Taking every tool from the catalogue gives the registry an item for each, so the loop below
  // covers them along with the fixed commands.
  std::vector<KeyedTool> tools;
  for (const auto& t : Tool::all()) {
    // The toolbar, the palette and Tools offer every tool of the catalogue, so the stage draws with each.
    EXPECT_TRUE(EngineReadiness::toolBuilt(t.id)) << t.id;
    tools.push_back({t.id, t.title, t.key()});
  }
  auto r = CommandRegistry::standard(tools);
  for (const auto& c : r.all()) {
    // Only commands that cannot act are checked, and both a missing reason and an empty one fail.
    if (r.available(c.id)) continue;
    auto why = r.unavailableReason(c.id);
    EXPECT_TRUE(why && !why->empty()) << c.id << " cannot act and gives no reason";
  }
  EXPECT_NE(r.find("chooseTool", std::string("link")), nullptr) << "Tools \u25B8 Link is an item";
  // Availability is asked by command id alone, while looking up an item also needs its parameter:
  // find("chooseTool") with no parameter returns null in a later test.
  EXPECT_TRUE(r.available("chooseTool"));
  EXPECT_EQ(r.unavailableReason("toggleSnap"), std::nullopt) << "snapping acts";
  EXPECT_EQ(r.unavailableReason("syncDisconnectDoc"), std::nullopt) << "disconnecting acts";
  EXPECT_EQ(r.unavailableReason("toggleCollaborators"), std::nullopt) << "showing collaborators acts";
  EXPECT_EQ(r.unavailableReason("printDocument"), std::nullopt);
  EXPECT_EQ(r.unavailableReason("zoomIn"), std::nullopt);
  EXPECT_EQ(r.unavailableReason("rotateSheetsRight"), std::nullopt);
}

TEST(MenuValidation, SearchForSelectedTextTitle) {
  auto r = CommandRegistry::standard();
  auto s = document();
  // Blank lines are skipped and the rest of the selection is ignored. The 40 characters are cut to
  // 27 plus an ellipsis, as in searchTitle, so "FLOORS" loses its last letter.
  s.doc->selectedText = "\n  \nGENERAL NOTES FOR ALL FLOORS AND ROOMS X\nsecond line";  // a first line of 40 characters
  auto v = r.validate("searchSelectedText", s);
  EXPECT_TRUE(v.enabled);
  EXPECT_EQ(v.title, "Search for \u201cGENERAL NOTES FOR ALL FLOOR\u2026\u201d");

  // Text made only of whitespace leaves an empty query, which disables the item but keeps the
  // quotation marks in the title. Without a document the general title is used instead.
  s.doc->selectedText = "   \n\t";
  v = r.validate("searchSelectedText", s);
  EXPECT_FALSE(v.enabled);
  EXPECT_EQ(v.title, "Search for \u201c\u201d");
  v = r.validate("searchSelectedText", noWindow());
  EXPECT_FALSE(v.enabled);
  EXPECT_EQ(v.title, "Search for Selected Text");
}

TEST(MenuValidation, CopyFollowsTheFocus) {
  auto r = CommandRegistry::standard();
  auto s = document();
  // While the drawing has the focus, only its own selected text or markups count, so the available
  // copy target does not enable the item.
  s.doc->drawingFocused = true;
  s.copyTargetAvailable = true;
  EXPECT_FALSE(r.validate("copyCommand", s).enabled);  // the drawing has no selected text or markups
  s.doc->selectedMarkups = 2;
  EXPECT_TRUE(r.validate("copyCommand", s).enabled) << "the selected markups are copied";
  s.doc->selectedMarkups = 0;
  s.doc->selectedText = "A-101";
  EXPECT_TRUE(r.validate("copyCommand", s).enabled);
  // With the focus elsewhere the rule turns round: copyTargetAvailable decides, and the text still
  // selected in the drawing does not help.
  s.doc->drawingFocused = false;
  s.copyTargetAvailable = false;
  EXPECT_FALSE(r.validate("copyCommand", s).enabled);
  s.copyTargetAvailable = true;
  EXPECT_TRUE(r.validate("copyCommand", s).enabled);
}

TEST(MenuValidation, DeleteActsOnlyInTheDrawingWhileNoTextIsEdited) {
  auto r = CommandRegistry::standard();
  auto s = document();
  // Delete needs the drawing focused and no text being edited. The number of selected markups is
  // not set here, so the item is enabled even with nothing selected.
  EXPECT_FALSE(r.validate("deleteSelection", s).enabled);
  s.doc->drawingFocused = true;
  EXPECT_TRUE(r.validate("deleteSelection", s).enabled);
  s.doc->editingText = true;
  EXPECT_FALSE(r.validate("deleteSelection", s).enabled);
  EXPECT_FALSE(r.validate("deleteSelection", noWindow()).enabled);
}

TEST(MenuValidation, SyncHistoryNeedsALinkAndOneSelectedMarkup) {
  auto r = CommandRegistry::standard();
  auto s = document();
  // Both conditions are needed: the link alone fails with two markups selected, and a single
  // markup fails without the link.
  s.doc->syncLinked = true;
  s.doc->selectedMarkups = 1;
  EXPECT_TRUE(r.validate("syncHistory", s).enabled);
  s.doc->selectedMarkups = 2;
  EXPECT_FALSE(r.validate("syncHistory", s).enabled);
  s.doc->selectedMarkups = 1;
  s.doc->syncLinked = false;
  EXPECT_FALSE(r.validate("syncHistory", s).enabled);
}

TEST(MenuValidation, CheckMarks) {
  auto r = CommandRegistry::standard();
  auto s = noWindow();
  s.snap = true;
  s.showCollaborators = true;
  s.showMarkups = false;
  // The check mark and the enabled flag are independent: without a window Snap is disabled but
  // still shows its mark.
  auto snap = r.validate("toggleSnap", s);
  EXPECT_EQ(snap.checked, true);
  EXPECT_FALSE(snap.enabled);
  // The fields are enabled, title and checked. An empty title here means that validation supplies
  // no replacement title.
  EXPECT_EQ(r.validate("toggleCollaborators", s), (Validation{true, std::nullopt, true}));
  EXPECT_EQ(r.validate("toggleMarkups", s).checked, false);
}

TEST(CommandRegistry, OneEntryPerCommandAndParameter) {
  std::vector<KeyedTool> tools{{"rectangle", "Rectangle", "r"}, {"cloud", "Cloud", "r", KeyModifier::Shift}};
  auto r = CommandRegistry::standard(tools);
  // An entry is identified by its command and parameter together, so a second saveDocument is
  // refused even under another title. compact is accepted because the standard registry does not
  // hold it.
  EXPECT_FALSE(r.add({"saveDocument", std::nullopt, "Save Again"}));
  EXPECT_TRUE(r.add({"compact", std::nullopt, "Compact File"}));
  // ASSERT ends the test if the entry is missing, since the following lines dereference the
  // result.
  ASSERT_TRUE(r.find("chooseTool", std::string("cloud")));
  EXPECT_EQ(r.find("chooseTool", std::string("cloud"))->key, (MenuKey{"r", KeyModifier::Shift}));
  // A tool's key is marked as shown only, while the key itself is still stored in the entry.
  EXPECT_TRUE(r.find("chooseTool", std::string("cloud"))->keyIsShownOnly);
  EXPECT_EQ(r.find("markupSelectedText", std::string("underline"))->title, "Underline Text");
  EXPECT_EQ(r.find("chooseTool"), nullptr);
  // setKey replaces the key of an existing entry and reports false for an unknown command. The
  // accelerator text lists Control before Alt, then the letter.
  EXPECT_TRUE(r.setKey("saveDocument", std::nullopt, MenuKey{"s", KeyModifier::Ctrl | KeyModifier::Alt}));
  EXPECT_EQ(accelerator(*r.find("saveDocument")->key), "<Control><Alt>s");
  EXPECT_FALSE(r.setKey("noSuchCommand", std::nullopt, std::nullopt));
}

}  // namespace
}  // namespace quova
