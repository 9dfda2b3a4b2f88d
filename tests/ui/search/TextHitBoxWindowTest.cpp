// A text hit's box in a real window over the sample set's site plan: "plan" typed in the find pane and
// Return find the title block's "SITE PLAN", whose box begins where the sheet draws the P (the letters are
// drawn at the widths of Helvetica Bold, which the drawing does not embed), not inside it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/search/DocSearch.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"

namespace fs = std::filesystem;

namespace quova {
namespace {

TEST(TextHitBoxWindow, TheSitePlanHitsBoxBeginsWhereThePIsDrawn) {
  test::startGtk();
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder folder("quova-hitbox");
  const fs::path file = folder.path() / "C-101 Site Plan.pdf";
  fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "resources/Samples/set/C-101 Site Plan.pdf", file);
  Settings::setSidebarVisible(true);
  auto doc = test::openWindow(file, 1300, 850);
  ASSERT_TRUE(test::drawingRead(*doc));
  auto& search = doc->search();
  auto& controller = search.controller();
  auto& sidebar = doc->sidebar();
  doc->layout().revealSheetSearch();
  search.focus();
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active() && sidebar.filter().get_mapped(); }, 10));
  test::pump(0.3);
  sidebar.setFilterText("plan");
  sidebar.filter().grab_focus();
  ASSERT_TRUE(test::runUntil([&] {
    auto* focus = doc->window().get_focus();
    return focus && (focus == &sidebar.filter() || focus->is_ancestor(sidebar.filter()));
  }, 10));
  test::pump(0.2);
  input.type(GDK_KEY_Return);
  ASSERT_TRUE(test::runUntil([&] { return controller.shownQuery() == "plan" && !controller.running() && !controller.hits().empty(); }, 30))
      << "shown " << controller.shownQuery().value_or("none") << " running " << controller.running() << " hits "
      << controller.hits().size() << " field " << std::string(sidebar.filter().get_text()) << " status "
      << std::string(sidebar.searchStatus().get_text());

  // The title block's line: "SITE PLAN" at 13 points from x 1068; "SITE " is 2501 thousandths of the size
  // wide in Helvetica Bold and "PLAN" 2722.
  std::optional<std::size_t> titleBlock;
  for (std::size_t k = 0; k < controller.hits().size(); ++k) {
    const Json& hit = controller.hits()[k];
    if (hit.contains("rect") && hit["rect"][0].get<double>() > 1000) titleBlock = k;
  }
  ASSERT_TRUE(titleBlock) << Json(controller.hits()).dump();
  const Json rect = controller.hits()[*titleBlock]["rect"];
  EXPECT_NEAR(rect[0].get<double>(), 1068 + 2.501 * 13, 0.05) << rect.dump();
  EXPECT_NEAR(rect[2].get<double>(), 1068 + 5.223 * 13, 0.05) << rect.dump();

  controller.jump(*titleBlock);
  test::pump(1.5);
  const fs::path captures = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(captures);
  EXPECT_TRUE(test::capturePng(doc->window(), captures / "site-plan-hit.png"));
  doc->close();
  test::pump(0.3);
}

}  // namespace
}  // namespace quova
