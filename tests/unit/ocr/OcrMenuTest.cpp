// Document ▸ Recognize Text (OCR)… and View ▸ Show Recognized Text: their places, and when they are
// enabled and checked.
#include <gtest/gtest.h>

#include "core/search/OcrMenu.hpp"

using namespace quova;

TEST(OcrMenu, TheItemEndsTheDocumentMenuAfterASeparatorAndNeedsThatMenu) {
  MenuNode bar = MenuNode::submenu("", {MenuNode::submenu("View", {}), MenuNode::submenu("Document", {MenuNode::item("Crop Pages\u2026", "cropPages")})});
  OcrMenu::addMenus(bar);
  // Taken after addMenus, so that it refers to the finished list; the size is asserted before
  // items are read by position.
  const auto& document = bar.findSubmenu("Document")->children;
  ASSERT_EQ(document.size(), 3u);
  EXPECT_EQ(document[1].kind, MenuNode::Kind::Separator);
  EXPECT_EQ(document[2].title, "Recognize Text (OCR)\u2026");
  EXPECT_EQ(document[2].command, OcrMenu::recognize.id);

  // Without a Document menu the View menu gets nothing either, so neither item appears without the
  // other.
  MenuNode bare = MenuNode::submenu("", {MenuNode::submenu("View", {})});
  OcrMenu::addMenus(bare);
  EXPECT_EQ(bare.findSubmenu("Document"), nullptr);
  EXPECT_TRUE(bare.findSubmenu("View")->children.empty());
}

TEST(OcrMenu, TheItemIsEnabledForAReadyDocumentWithAFileAndSheetsAndNoRunGoing) {
  bool busy = false;
  // The second handler tells whether a run is going. It reads busy by reference, so each case can
  // switch it without setting the handlers again.
  OcrMenu::setHandlers({[] {}, [&] { return busy; }});
  DocSnapshot ready;
  ready.hasFile = true;
  ready.ready = true;
  ready.pageCount = 1;
  struct OcrMenuCase {
    const char* what;
    std::optional<DocSnapshot> doc;
    bool running;
    bool enabled;
  };
  // Each copy differs from the ready document in one field, so a disabled item can be put down to
  // that condition alone.
  DocSnapshot noFile = ready, notReady = ready, noSheets = ready;
  noFile.hasFile = false;
  notReady.ready = false;
  noSheets.pageCount = 0;
  const OcrMenuCase cases[] = {
      {"a ready document", ready, false, true},   {"no document", std::nullopt, false, false},
      {"no file", noFile, false, false},          {"the engine not ready", notReady, false, false},
      {"no sheets", noSheets, false, false},      {"a run going", ready, true, false},
  };
  for (const auto& c : cases) {
    busy = c.running;
    MenuState state;
    state.doc = c.doc;
    auto v = OcrMenu::validate(state);
    EXPECT_EQ(v.enabled, c.enabled) << c.what;
    // The tip is the same whether the item is enabled or not.
    EXPECT_EQ(v.tip, std::optional<std::string>("Make scanned sheets searchable and selectable")) << c.what;
  }
  // The handlers outlive the test unless replaced, and they refer to its local busy; clearing them
  // keeps later tests from calling into a dead variable.
  OcrMenu::setHandlers({});
}

TEST(OcrMenu, ShowRecognizedTextFollowsShowSpacesOrEndsTheViewMenu) {
  struct OcrViewCase {
    const char* what;
    std::vector<MenuNode> view;
    std::vector<std::string> titles;
  };
  const OcrViewCase cases[] = {
      {"after Show Spaces",
       {MenuNode::item("Show Links", "toggleShowLinks"), MenuNode::item("Show Spaces", "toggleShowSpaces"),
        MenuNode::item("Zoom In", "zoomIn")},
       {"Show Links", "Show Spaces", "Show Recognized Text", "Zoom In"}},
      {"last without Show Spaces", {MenuNode::item("Zoom In", "zoomIn")}, {"Zoom In", "Show Recognized Text"}},
  };
  for (const auto& c : cases) {
    // The empty Document menu has to be there, since addMenus leaves View alone without it.
    MenuNode bar = MenuNode::submenu("", {MenuNode::submenu("View", c.view), MenuNode::submenu("Document", {})});
    OcrMenu::addMenus(bar);
    std::vector<std::string> titles;
    for (const auto& n : bar.findSubmenu("View")->children) {
      titles.push_back(n.title);
      if (n.title == "Show Recognized Text") {
        EXPECT_EQ(n.command, OcrMenu::showRecognized.id) << c.what;
      }
    }
    // Comparing the full list checks the place and also that the item was added once; the command
    // check in the loop would pass silently if it were missing.
    EXPECT_EQ(titles, c.titles) << c.what;
  }
}

TEST(OcrMenu, ShowRecognizedTextIsEnabledForAReadyDocumentWithAFileAndCheckedWhileReviewed) {
  bool reviewing = false;
  // The first handler toggles the review and the second reports it; the cases below set the flag
  // directly and never run the toggle.
  OcrMenu::setReviewHandlers({[&] { reviewing = !reviewing; }, [&] { return reviewing; }});
  DocSnapshot ready;
  ready.hasFile = true;
  ready.ready = true;
  DocSnapshot noFile = ready, notReady = ready;
  noFile.hasFile = false;
  notReady.ready = false;
  struct OcrReviewCase {
    const char* what;
    std::optional<DocSnapshot> doc;
    bool reviewing;
    bool enabled;
    bool checked;
  };
  // The check mark and the enabling are separate: a review on a document that isn't ready stays
  // checked while disabled, but with no document the mark is off even though the handler reports a
  // review. Unlike recognition, no page count is set for the enabled cases.
  const OcrReviewCase cases[] = {
      {"a ready document", ready, false, true, false},   {"reviewed", ready, true, true, true},
      {"no document", std::nullopt, true, false, false}, {"no file", noFile, false, false, false},
      {"the engine not ready", notReady, true, false, true},
  };
  for (const auto& c : cases) {
    reviewing = c.reviewing;
    MenuState state;
    state.doc = c.doc;
    auto v = OcrMenu::validateReview(state);
    EXPECT_EQ(v.enabled, c.enabled) << c.what;
    EXPECT_EQ(v.checked, std::optional<bool>(c.checked)) << c.what;
    EXPECT_EQ(v.tip, std::optional<std::string>("Each recognized word's box; double-click a word to correct it")) << c.what;
  }
  // Drops the handlers before reviewing, which they hold by reference, goes out of scope.
  OcrMenu::setReviewHandlers({});
}
