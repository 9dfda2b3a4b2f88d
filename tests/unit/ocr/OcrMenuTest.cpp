// Document ▸ Recognize Text (OCR)…: its place at the end of the Document menu, and when it is enabled.
#include <gtest/gtest.h>

#include "core/search/OcrMenu.hpp"

using namespace quova;

TEST(OcrMenu, TheItemEndsTheDocumentMenuAfterASeparatorAndNeedsThatMenu) {
  MenuNode bar = MenuNode::submenu("", {MenuNode::submenu("View", {}), MenuNode::submenu("Document", {MenuNode::item("Crop Pages\u2026", "cropPages")})});
  OcrMenu::addMenus(bar);
  const auto& document = bar.findSubmenu("Document")->children;
  ASSERT_EQ(document.size(), 3u);
  EXPECT_EQ(document[1].kind, MenuNode::Kind::Separator);
  EXPECT_EQ(document[2].title, "Recognize Text (OCR)\u2026");
  EXPECT_EQ(document[2].command, OcrMenu::recognize.id);

  MenuNode bare = MenuNode::submenu("", {MenuNode::submenu("View", {})});
  OcrMenu::addMenus(bare);
  EXPECT_EQ(bare.findSubmenu("Document"), nullptr);
  EXPECT_TRUE(bare.findSubmenu("View")->children.empty());
}

TEST(OcrMenu, TheItemIsEnabledForAReadyDocumentWithAFileAndSheetsAndNoRunGoing) {
  bool busy = false;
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
    EXPECT_EQ(v.tip, std::optional<std::string>("Make scanned sheets searchable and selectable")) << c.what;
  }
  OcrMenu::setHandlers({});
}
