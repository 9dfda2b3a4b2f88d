// The Position rows of the Properties pane in a real document window: the selection's box from the
// engine, a width typed into its field and sent as text, a value the engine refuses, and a locked markup.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/foundation/PillField.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/inspector/PositionPanel.hpp"
#include "core/document/ModelRecords.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

double rectAt(Doc& doc, const std::string& id, size_t i) {
  const Json* m = test::markupWithId(doc, id);
  if (!m) return -1;
  const Json g = ModelRecords::geometry(*m);
  const Json* r = json::array(g, "rect");
  return r && r->size() == 4 ? (*r)[i].get<double>() : -1;
}

void typeInto(PillField& field, const std::string& text) {
  field.grab_focus();
  field.set_text(text);
  // Return in the field.
  g_signal_emit_by_name(field.gobj(), "activate");
}

}  // namespace

TEST(PositionWindow, TypedValuesMoveAndSizeTheMarkupsAndRefusedOnesComeBack) {
  test::startGtk();
  test::TempFolder folder("quova-position");
  const fs::path& dir = folder.path();
  fs::path file = dir / "T-101.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-tools-sheet.mjs' '" + file.string() + "'"));

  auto doc = test::openWindow(file, 1400, 900);
  ASSERT_TRUE(test::drawingRead(*doc));
  doc->call("window.quova.applyEdits(" +
            Doc::json(Json::array({{{"op", "put"},
                                    {"markup",
                                     {{"id", "rect-1"}, {"type", "rect"}, {"page", 0},
                                      {"geometry", {{"rect", {100, 100, 250, 180.5}}}}}}}})) +
            ")");
  ASSERT_TRUE(test::runUntil([&] { return test::markupWithId(*doc, "rect-1") != nullptr; }, 20));
  auto& pane = doc->inspector();
  auto& panel = pane.positionPanel();
  doc->call("window.quova.select(" + Doc::json(Json::array({"rect-1"})) + ")");
  ASSERT_TRUE(test::runUntil([&] { return pane.text("positionW") == "150"; }, 10)) << pane.text("positionW");
  EXPECT_EQ(pane.text("positionH"), "80.5");
  EXPECT_EQ(pane.text("positionX"), "100");
  EXPECT_TRUE(pane.rowShown("position"));
  EXPECT_TRUE(pane.rowShown("positionSize"));
  EXPECT_NE(pane.text("positionScaled").find(" at "), std::string::npos) << pane.text("positionScaled");
  EXPECT_TRUE(pane.enabled("positionW"));
  EXPECT_EQ(pane.tooltip("positionX"), "Left edge, from the sheet's left: points, or a length in the sheet's scale (12'-6\", 3.5 m)");

  // A width typed into its field: the engine sizes the box from its left edge.
  typeInto(panel.field("w"), "300");
  ASSERT_TRUE(test::runUntil([&] { return rectAt(*doc, "rect-1", 2) == 400; }, 10)) << rectAt(*doc, "rect-1", 2);
  EXPECT_EQ(rectAt(*doc, "rect-1", 0), 100);
  ASSERT_TRUE(test::runUntil([&] { return pane.text("positionW") == "300"; }, 10)) << pane.text("positionW");

  // A value the engine cannot read: the engine's value comes back into the field.
  typeInto(panel.field("h"), "tall");
  ASSERT_TRUE(test::runUntil([&] { return pane.text("positionH") == "80.5"; }, 10)) << pane.text("positionH");
  EXPECT_EQ(rectAt(*doc, "rect-1", 3), 180.5);

  // An emptied field shows its value again and sends nothing.
  typeInto(panel.field("x"), "");
  EXPECT_EQ(pane.text("positionX"), "100");

  // A locked markup shows its box in disabled fields.
  doc->call("window.quova.applyEdits(" +
            Doc::json(Json::array({{{"op", "put"},
                                    {"markup",
                                     {{"id", "rect-1"}, {"type", "rect"}, {"page", 0}, {"locked", true},
                                      {"geometry", {{"rect", {100, 100, 400, 180.5}}}}}}}})) +
            ")");
  ASSERT_TRUE(test::runUntil([&] { return !pane.enabled("positionW"); }, 10));
  EXPECT_EQ(pane.text("positionW"), "300");

  doc->window().destroy();
  doc.reset();
  test::pump(0.1);
}
