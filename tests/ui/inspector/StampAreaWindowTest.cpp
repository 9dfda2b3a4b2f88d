// The Properties pane's engine actions in a real document window, worked with the X server's pointer and
// keyboard: Update Fields fills a stamp's date in again; Cut Out arms the cut-out tool, the polygon
// clicked inside an area measurement takes its area off the figure, and undo puts it back; the cut-out
// edges box adds the cut-outs' edges to the area's perimeter and takes them off again.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/inspector/InspectorController.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/support/XTest.hpp"
#include "tests/ui/document/PointerSheet.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

class StampAreaWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    test::startGtk();
    file = folder.path() / "A-201.pdf";
    ASSERT_TRUE(test::makeSheets(file, 1));
    Settings::setInspectorVisible(true);
    doc = test::openWindow(file, 1400, 1100);
    ASSERT_TRUE(test::drawingRead(*doc));
    doc->call(test::kQuarterInchScale);
    doc->call("window.quova.fit('page')");
    test::pump(0.5);
  }
  void TearDown() override {
    if (doc) doc->window().destroy();
    doc.reset();
    test::pump(0.1);
  }
  // Puts the markup on the sheet and selects it; its id as the engine gave it.
  std::string put(const Json& markup) {
    doc->call("window.quova.applyEdits(" + Doc::json(Json::array({{{"op", "put"}, {"markup", markup}}})) + ")");
    const std::string type = markup["type"];
    const Json* made = nullptr;
    test::runUntil([&] { return (made = test::markupOfType(doc->markups(), type)) != nullptr; }, 20);
    if (!made) return "";
    const std::string id = json::str(*made, "id").value_or("");
    doc->call("window.quova.select(" + Doc::json(Json::array({id})) + ")");
    return id;
  }
  // The control of the pane once it shows and can be clicked.
  Gtk::Widget* shownControl(const std::string& name) {
    auto& pane = doc->inspector();
    Gtk::Widget* control = nullptr;
    test::runUntil([&] {
      control = pane.control(name);
      return control && pane.rowShown(name == "cutoutAdd" ? "cutouts" : name) && pane.enabled(name) && control->get_mapped();
    }, 20);
    if (!control || !control->get_mapped()) return nullptr;
    // A long form scrolls: the control with the focus is scrolled into view.
    control->grab_focus();
    test::pump(0.5);
    return control;
  }
  const Json* record(const std::string& id) { return test::markupWithId(*doc, id); }

  test::TempFolder folder{"quova-stamp-area"};
  fs::path file;
  std::shared_ptr<Doc> doc;
};

TEST_F(StampAreaWindow, UpdateFieldsFillsTheStampsDateInAgain) {
  test::Input pointer;
  ASSERT_TRUE(pointer.usable()) << "the X server's test extension is needed";
  const Json stale = Json::array({"Date: 2001-02-03"});
  const std::string st = put({{"id", "st"}, {"type", "stamp"}, {"page", 0}, {"geometry", {{"rect", {100, 100, 260, 160}}}},
       {"stamp", {{"title", "CHECKED"}, {"fields", {"date"}}, {"shape", "rect"}, {"border", true}}},
       {"stampLines", stale}, {"contents", "CHECKED\nDate: 2001-02-03"}});
  ASSERT_FALSE(st.empty());
  Gtk::Widget* update = shownControl("restamp");
  ASSERT_NE(update, nullptr) << "Update Fields shows and acts for a stamp with fields";
  EXPECT_EQ(update->get_tooltip_text(), "Fill the stamp's date, time, author and other fields in again, now");
  ASSERT_TRUE(test::clickUntil(pointer, *update, [&] {
    const Json* stamp = record(st);
    return stamp && stamp->contains("stampLines") && (*stamp)["stampLines"] != stale;
  })) << record(st)->dump();
  const std::string lines = (*record(st))["stampLines"].dump();
  EXPECT_EQ(lines.find("2001"), std::string::npos) << lines;
  EXPECT_NE(json::str(*record(st), "contents").value_or("").find("CHECKED"), std::string::npos);
}

TEST_F(StampAreaWindow, CutOutTakesThePolygonDrawnInsideAnAreaOffItsFigureAndUndoPutsItBack) {
  test::Input pointer;
  ASSERT_TRUE(pointer.usable()) << "the X server's test extension is needed";
  // A room of 360 × 270 points: 20 × 15 ft at 1/4" = 1'-0".
  const std::string id = put({{"id", "room"}, {"type", "measureArea"}, {"page", 0},
       {"geometry", {{"points", {{100, 150}, {460, 150}, {460, 420}, {100, 420}}}}}});
  ASSERT_FALSE(id.empty());
  auto value = [&] {
    const Json* room = record(id);
    const Json* measure = room ? json::object(*room, "measure") : nullptr;
    return measure ? json::num(*measure, "value").value_or(-1.0) : -1.0;
  };
  ASSERT_TRUE(test::runUntil([&] { return std::abs(value() - 300) < 1e-6; }, 20)) << value();

  Gtk::Widget* cutOut = shownControl("cutoutAdd");
  ASSERT_NE(cutOut, nullptr);
  ASSERT_TRUE(test::clickUntil(pointer, *cutOut, [&] { return doc->tool() == "cutout"; })) << doc->tool();

  // A column of 90 × 90 points (5 × 5 ft) clicked corner by corner, the last with a double click.
  test::PointerSheet sheet(*doc, pointer);
  ASSERT_TRUE(sheet.calibrate());
  sheet.click(200, 250);
  sheet.click(290, 250);
  sheet.click(290, 340);
  sheet.doubleClickEnd(200, 340);
  // The corners land where the pointer's pixels fall: within a small part of a square foot.
  ASSERT_TRUE(test::runUntil([&] { return std::abs(value() - 275) < 0.5; }, 20)) << value();
  const auto geometry = json::parse(json::str(*record(id), "geometryText").value_or("{}"));
  ASSERT_TRUE(geometry && geometry->contains("holes")) << record(id)->dump();
  EXPECT_EQ((*geometry)["holes"].size(), 1u);
  EXPECT_TRUE(test::runUntil([&] { return doc->inspector().text("cutoutCount") == "1"; }, 10))
      << doc->inspector().text("cutoutCount");
  EXPECT_TRUE(test::runUntil([&] { return doc->tool() == "select"; }, 10));
  // The stage draws the hole: inside the column the area's fill is open, beside it the area is filled.
  std::optional<std::string> fills;
  bool answered = false;
  doc->evaluateText(
      "(() => { const p = document.querySelector('g.markup[data-id=\"' + " + Json(id).dump() +
          " + '\"] path'); if (!p) return 'no path';"
          " const at = (x, y) => { const q = new DOMPoint(x, y); return p.isPointInFill(q) ? 'filled' : 'open'; };"
          " return [p.getAttribute('fill-rule'), at(245, 295), at(150, 200)].join(' '); })()",
      [&](std::optional<std::string> text) {
        fills = text;
        answered = true;
      });
  ASSERT_TRUE(test::runUntil([&] { return answered; }, 10));
  EXPECT_EQ(fills, "evenodd open filled");
  const auto captures = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(captures);
  EXPECT_TRUE(test::capturePng(doc->window(), captures / "cut-out-area.png"));

  // Undo, from the keyboard in the drawing, puts the area back whole.
  gtk_widget_grab_focus(GTK_WIDGET(doc->web()));
  test::pump(0.3);
  test::XTest::get().chord({GDK_KEY_Control_L, GDK_KEY_z});
  ASSERT_TRUE(test::runUntil([&] { return std::abs(value() - 300) < 1e-6; }, 20)) << value();
}

TEST_F(StampAreaWindow, TheCutOutEdgesBoxAddsTheCutOutsEdgesToThePerimeterAndTakesThemOffAgain) {
  test::Input pointer;
  ASSERT_TRUE(pointer.usable()) << "the X server's test extension is needed";
  // A room of 20 × 15 ft (70 ft round) with a column of 5 × 5 ft (20 ft round) cut out of it.
  const std::string id = put({{"id", "room"}, {"type", "measureArea"}, {"page", 0},
       {"geometry", {{"points", {{100, 150}, {460, 150}, {460, 420}, {100, 420}}},
                     {"holes", {{{200, 250}, {290, 250}, {290, 340}, {200, 340}}}}}}});
  ASSERT_FALSE(id.empty());
  auto perimeter = [&] {
    const Json* room = record(id);
    const Json* measure = room ? json::object(*room, "measure") : nullptr;
    return measure ? json::num(*measure, "perimeter").value_or(-1.0) : -1.0;
  };
  auto& pane = doc->inspector();
  const std::string outline = "275.00 sq ft\nPerimeter 70'-0\"";
  const std::string withHole = "275.00 sq ft\nPerimeter 90'-0\"";
  ASSERT_TRUE(test::runUntil([&] { return pane.text("measure") == outline; }, 20)) << pane.text("measure");
  EXPECT_DOUBLE_EQ(perimeter(), 70);
  EXPECT_EQ(pane.text("cutoutEdges"), "off");

  Gtk::Widget* edges = shownControl("cutoutEdges");
  ASSERT_NE(edges, nullptr) << "the box shows for an area with a cut-out";
  ASSERT_TRUE(test::clickUntil(pointer, *edges, [&] { return pane.text("measure") == withHole; }))
      << pane.text("measure");
  EXPECT_DOUBLE_EQ(perimeter(), 90);
  EXPECT_EQ(json::boolean(*json::object(*record(id), "measure"), "includeHolePerimeter"), true);
  const auto captures = fs::path(QUOVA_BINARY_DIR) / "test-captures";
  fs::create_directories(captures);
  EXPECT_TRUE(test::capturePng(doc->window(), captures / "cut-out-perimeter.png"));

  test::pump(0.6);  // past the double-click time
  ASSERT_TRUE(test::clickUntil(pointer, *edges, [&] { return pane.text("measure") == outline; }))
      << pane.text("measure");
  EXPECT_DOUBLE_EQ(perimeter(), 70);
}

}  // namespace
