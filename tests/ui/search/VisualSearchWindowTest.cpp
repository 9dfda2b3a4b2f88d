// The visual search in a real window: the find pane's Visual mode, Pick Symbol…, a box dragged round a
// door tag on the sheet through the X server with All Sheets on, the symbols found on both sheets, and
// Place Counts putting one Count markup on each sheet.
#include <gtest/gtest.h>
#include <glib.h>
#include <unistd.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/layout/LayoutController.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "tests/support/Capture.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/redaction/RedactionApplyFlow.hpp"
#include "app/search/DocSearch.hpp"
#include "app/search/SearchOptionsBar.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"

namespace fs = std::filesystem;

namespace quova {
namespace {

long long visualCountMarkups(Doc& doc) {
  long long n = 0;
  for (const auto& m : doc.markups()) n += m.value("type", std::string()) == "measureCount";
  return n;
}

TEST(VisualSearchWindow, ABoxDraggedRoundATagFindsEveryTagAndPlaceCountsMarksEachSheet) {
  test::startGtk();
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder folder("quova-visual");
  const fs::path& dir = folder.path();
  fs::path file = dir / "Tags.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-symbol-drawing.mjs' '" + file.string() + "'"));
  // The box is where the hand drags it: nothing pulls its corners onto the tag's lines.
  const bool snapWas = Settings::snap();
  Settings::setSnap(false);
  Settings::setSheetsPlacement("left");
  Settings::setSidebarVisible(true);

  auto doc = test::openWindow(file, 1300, 850);
  ASSERT_TRUE(test::drawingRead(*doc, 2));
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  auto& search = doc->search();
  auto& bar = search.bar();
  // Edit ▸ Find: the sidebar's search field and the options bar under it.
  doc->layout().revealSheetSearch();
  search.focus();
  ASSERT_TRUE(test::runUntil([&] { return bar.modeButton(SearchController::Mode::visual).get_mapped(); }, 10));
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  test::pump(0.3);
  test::clickWidget(input, bar.modeButton(SearchController::Mode::visual));
  ASSERT_TRUE(test::runUntil([&] { return search.controller().mode() == SearchController::Mode::visual; }, 10))
      << "active " << bar.modeButton(SearchController::Mode::visual).get_active() << " sensitive "
      << bar.modeButton(SearchController::Mode::visual).get_sensitive() << " mode " << static_cast<int>(search.controller().mode());
  ASSERT_TRUE(test::runUntil([&] { return bar.pickButton().get_mapped() && bar.allSheets().get_mapped(); }, 10));
  EXPECT_FALSE(bar.placeCountsButton().get_sensitive()) << "nothing found yet";
  EXPECT_EQ(bar.thresholdLabel().get_text(), "80 %");
  // A click on the slider's trough puts it at a fraction of no round value; the search is handed the
  // value in hundredths, as the label shows it.
  {
    auto& slider = bar.threshold();
    test::clickAt(input, slider, slider.get_width() * 0.37, slider.get_height() / 2.0);
    ASSERT_TRUE(test::runUntil([&] { return std::abs(search.controller().visual().threshold - 0.8) > 1e-9; }, 10))
        << slider.get_value();
    const double shown = slider.get_value();
    const double passed = search.controller().visual().threshold;
    EXPECT_NE(std::round(shown * 100) / 100, shown) << "the click lands between hundredths: " << shown;
    EXPECT_DOUBLE_EQ(passed, std::round(shown * 100) / 100) << shown;
    EXPECT_EQ(std::string(bar.thresholdLabel().get_text()), std::to_string(std::lround(passed * 100)) + " %");
    slider.set_value(0.8);
    ASSERT_TRUE(test::runUntil([&] { return search.controller().visual().threshold == 0.8; }, 10));
  }
  test::clickWidget(input, bar.allSheets());
  ASSERT_TRUE(test::runUntil([&] { return search.controller().visual().allSheets; }, 10));

  test::clickWidget(input, bar.pickButton());
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "symbol"; }, 10)) << doc->tool();
  EXPECT_EQ(doc->sidebar().searchStatus().get_text(), "Drag a box around a symbol on the sheet");
  test::PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  // Round the tag at (200, 300) of the first sheet.
  sheet.drag(178, 322, 222, 278);
  ASSERT_TRUE(test::runUntil([&] { return doc->sidebar().searchStatus().get_text() == "6 symbols on 2 sheets"; }, 60))
      << doc->sidebar().searchStatus().get_text();
  EXPECT_EQ(doc->tool(), "select");
  // The box is remembered once the engine has said which it searched.
  ASSERT_TRUE(test::runUntil([&] { return search.controller().visualSource().has_value(); }, 10));
  EXPECT_EQ(search.controller().visualSource()->page, 0);
  ASSERT_TRUE(test::runUntil([&] { return bar.placeCountsButton().get_sensitive(); }, 10));
  const fs::path captures = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(captures);
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(doc->window(), captures / "visual-search.png"));

  test::pump(0.6);  // past the double-click time
  test::clickWidget(input, bar.placeCountsButton());
  ASSERT_TRUE(test::runUntil([&] { return visualCountMarkups(*doc) == 2; }, 20)) << visualCountMarkups(*doc);

  Settings::setSnap(snapWas);
  Settings::setSheetsPlacement("bottom");
  doc->close();
  test::pump(0.3);
}

long long visualRedactMarks(Doc& doc) {
  long long n = 0;
  for (const auto& m : doc.markups()) n += m.value("type", std::string()) == "redact";
  return n;
}

// Mark for Redaction on the symbols found: disabled until there are finds, then one click makes a mark on
// each find as one undo step, the status line tells how many, and applying the marks takes the tags'
// words out of the copy written while the word beside them stays.
TEST(VisualSearchWindow, MarkForRedactionMarksEveryFindAndApplyingTheMarksRemovesWhatIsUnder) {
  test::startGtk();
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder folder("quova-visual-redact");
  const fs::path& dir = folder.path();
  fs::path file = dir / "Tags.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-symbol-drawing.mjs' '" + file.string() +
                                  "' --labels"));
  Settings::setSheetsPlacement("left");
  Settings::setSidebarVisible(true);
  auto doc = test::openWindow(file, 1300, 850);
  ASSERT_TRUE(test::drawingRead(*doc, 2));
  auto& search = doc->search();
  auto& bar = search.bar();
  doc->layout().revealSheetSearch();
  search.focus();
  ASSERT_TRUE(test::runUntil([&] { return bar.modeButton(SearchController::Mode::visual).get_mapped(); }, 10));
  ASSERT_TRUE(test::runUntil([&] { return doc->window().is_active(); }, 10));
  test::pump(0.3);
  test::clickWidget(input, bar.modeButton(SearchController::Mode::visual));
  ASSERT_TRUE(test::runUntil([&] { return bar.markRedactionButton().get_mapped(); }, 10));
  EXPECT_FALSE(bar.markRedactionButton().get_sensitive()) << "nothing found yet";
  EXPECT_EQ(std::string(bar.markRedactionButton().get_tooltip_text()), "Pick Symbol\u2026 first: there are no symbols found yet");

  search.controller().visualChanged({0.8, false, false, true});
  search.controller().pickSymbol(std::vector<double>{180, 280, 220, 320}, 0);
  ASSERT_TRUE(test::runUntil([&] { return doc->sidebar().searchStatus().get_text() == "6 symbols on 2 sheets"; }, 60))
      << doc->sidebar().searchStatus().get_text();
  ASSERT_TRUE(test::runUntil([&] { return bar.markRedactionButton().get_sensitive(); }, 10));
  EXPECT_EQ(std::string(bar.markRedactionButton().get_tooltip_text()), "A redaction mark over every symbol found");
  test::pump(0.6);  // past the double-click time
  test::clickWidget(input, bar.markRedactionButton());
  ASSERT_TRUE(test::runUntil([&] { return visualRedactMarks(*doc) == 6; }, 20)) << visualRedactMarks(*doc);
  EXPECT_TRUE(test::runUntil([&] {
    return doc->sidebar().searchStatus().get_text() == "6 symbols on 2 sheets \u00B7 6 marked for redaction";
  }, 10)) << doc->sidebar().searchStatus().get_text();
  // One step: Undo takes all six away together.
  doc->call("window.quova.undo()");
  ASSERT_TRUE(test::runUntil([&] { return visualRedactMarks(*doc) == 0; }, 20)) << visualRedactMarks(*doc);
  test::pump(0.6);
  test::clickWidget(input, bar.markRedactionButton());
  ASSERT_TRUE(test::runUntil([&] { return visualRedactMarks(*doc) == 6; }, 20)) << visualRedactMarks(*doc);

  const fs::path out = dir / "Tags redacted.pdf";
  RedactionApplyFlow::run(*doc, Json::object(), out);
  ASSERT_TRUE(test::runUntil([&] { return RedactionApplyFlow::shownAlert() != nullptr && fs::exists(out); }, 60));
  const std::string text = test::commandOutput("pdftotext '" + out.string() + "' -").value_or("?");
  EXPECT_EQ(text.find("TAG"), std::string::npos) << text;
  EXPECT_NE(text.find("KEEP"), std::string::npos) << text;
  if (auto* alert = RedactionApplyFlow::shownAlert()) alert->window().close();
  Settings::setSheetsPlacement("bottom");
  doc->close();
  test::pump(0.3);
}

// The capture aid of QUOVA_SCREENSHOT_VISUAL: the visual search on the box it names, with the second hit
// selected and shown.
TEST(VisualSearchWindow, TheCaptureAidSearchesTheBoxItIsGivenAndShowsTheSecondHit) {
  test::startGtk();
  test::TempFolder folder("quova-visual-aid");
  const fs::path& dir = folder.path();
  fs::path file = dir / "Tags.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-symbol-drawing.mjs' '" + file.string() + "'"));
  Settings::setSheetsPlacement("left");
  Settings::setSidebarVisible(true);
  auto doc = test::openWindow(file, 1300, 850);
  ASSERT_TRUE(test::drawingRead(*doc, 2));
  ::setenv("QUOVA_SCREENSHOT_VISUAL", R"({"rect":[180,280,220,320],"page":0,"scope":"document"})", 1);
  doc->search().screenshotAid("DOOR");
  ::unsetenv("QUOVA_SCREENSHOT_VISUAL");
  auto& controller = doc->search().controller();
  ASSERT_TRUE(test::runUntil([&] { return doc->sidebar().searchStatus().get_text() == "6 symbols on 2 sheets"; }, 60))
      << doc->sidebar().searchStatus().get_text();
  EXPECT_EQ(controller.mode(), SearchController::Mode::visual);
  EXPECT_TRUE(doc->search().bar().pickButton().get_mapped()) << "the visual rows show";
  ASSERT_TRUE(test::runUntil([&] { return doc->search().counter().get_text() == "2 of 6"; }, 10))
      << doc->search().counter().get_text();
  const fs::path captures = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(captures);
  // The picture is for a person to look at; a frame the renderer could not give yet is asked for again.
  EXPECT_TRUE(test::runUntil([&] {
    test::pump(0.3);
    return WidgetCapture::savePng(doc->window(), captures / "visual-search-aid.png");
  }, 10));
  Settings::setSheetsPlacement("bottom");
  doc->close();
  test::pump(0.3);
}

}  // namespace
}  // namespace quova
