/*
 * Pins two kinds of exact text: the one-line description of a window's layout, and the JavaScript
 * calls sent to the page's window.quova object. The layout cases start from one set of facts and
 * change copies of it, so each expected line shows what those fields do. The call cases cover
 * argument order, quoting, number format and what may be sent before the page is ready.
 */
#include <gtest/gtest.h>

#include "core/layout/EnginePushes.hpp"
#include "core/layout/LayoutDescription.hpp"

namespace quova::layout {
namespace {

TEST(LayoutDescription, OneLinePerWindow) {
  LayoutFacts wide;
  wide.contentWidth = 1440;
  wide.stripHeight = 104;
  wide.stageWidth = 860;
  wide.stageHeight = 700;
  EXPECT_EQ(layoutDescription(wide),
            "mode docked (auto, below 1280, content 1440) floating [] pinned [] sheets bottom strip 104 search false "
            "stage 860x700 zoom 100%");

  LayoutFacts narrow = wide;
  narrow.mode = LayoutMode::overlay;
  // Lengths lose their fraction, so 1200.7 prints as 1200 and 899.9 as 899, but zoom is rounded:
  // 0.125 is 12.5% and prints as 13%.
  narrow.contentWidth = 1200.7;
  narrow.floating = {PanelSide::left};
  narrow.stageWidth = 899.9;
  narrow.stageHeight = 592;
  narrow.zoom = 0.125;
  EXPECT_EQ(layoutDescription(narrow),
            "mode overlay (auto, below 1280, content 1200) floating [left] pinned [] sheets bottom strip 104 search "
            "false stage 899x592 zoom 13%");

  LayoutFacts pinned = wide;
  // In a pin, true means docked and false means floating, printed as "left=dock" and "left=float".
  pinned.pinned = {{PanelSide::left, true}};
  pinned.sheetsPlacement = "left";
  pinned.stripHeight = 0;
  pinned.searchOpen = true;
  pinned.overlayPanels = "never";
  pinned.overlayPanelsBelow = 1000.9;
  pinned.zoom = 1.375;
  EXPECT_EQ(layoutDescription(pinned),
            "mode docked (never, below 1000, content 1440) floating [] pinned [\"left=dock\"] sheets left strip 0 "
            "search true stage 860x700 zoom 138%");

  LayoutFacts both = wide;
  // Both lists are given right side first and still print left first, so the text does not depend
  // on insertion order.
  both.floating = {PanelSide::right, PanelSide::left};
  both.pinned = {{PanelSide::right, false}, {PanelSide::left, false}};
  EXPECT_NE(layoutDescription(both).find("floating [left,right] pinned [\"left=float\", \"right=float\"]"),
            std::string::npos);
}

TEST(EnginePushes, CallTexts) {
  // The right inset is the third argument of the call, not the second; the second and fourth stay
  // 0 here.
  EXPECT_EQ(stageInsetsCall({268, 0}), "window.quova.setStageInsets(268, 0, 0, 0)");
  EXPECT_EQ(stageInsetsCall({0, 308}), "window.quova.setStageInsets(0, 0, 308, 0)");
  // Quotes and backslashes arrive as written.
  EXPECT_EQ(authorCall("Ann \"AJ\" O\\Neil"), R"(window.quova.setAuthor(["Ann \"AJ\" O\\Neil"][0]))");
  // The interval keeps a decimal even when whole, while the count prints as an integer. The ?.
  // makes the second call do nothing on a page that lacks that function.
  EXPECT_EQ(autosaveCalls(300, 25),
            (std::vector<std::string>{"window.quova.setAutosave(300.0)", "window.quova.setCompactAfter?.(25)"}));
  EXPECT_EQ(autosaveCalls(0, 0)[0], "window.quova.setAutosave(0.0)");
}

TEST(EnginePushes, ASettingsChangeBeforeReadySendsOnlyTheAuthor) {
  // With ready false, both autosave calls are held back; once it is true they follow the author
  // call.
  SettingsPush push{"Ann", false, 120, 10};
  EXPECT_EQ(settingsChangedCalls(push), (std::vector<std::string>{R"(window.quova.setAuthor(["Ann"][0]))"}));
  push.ready = true;
  EXPECT_EQ(settingsChangedCalls(push),
            (std::vector<std::string>{R"(window.quova.setAuthor(["Ann"][0]))", "window.quova.setAutosave(120.0)",
                                      "window.quova.setCompactAfter?.(10)"}));
}

}  // namespace
}  // namespace quova::layout
