// The Properties pane of a real document window: markups the engine draws on a sheet at 1/4" = 1'-0",
// selected in turn, and the current tool's defaults with nothing selected.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/ui/inspector/EmptyRows.hpp"

using namespace quova;
namespace fs = std::filesystem;

// Follows markups from the engine to the form in a real window: edits and selections go in through
// doc->call, the engine's records come back into the document, and the pane shows them. The
// answers come later, so the test waits for a sign of them, such as a new title, before it reads
// rows. The scale has to be set before the measured values are compared.
TEST(InspectorWindow, ARectangleAndALengthShowTheirRowsAndValuesAndTheCloudToolItsDefaults) {
  test::EmptyRowsShown emptyRows;
  test::startGtk();
  test::TempFolder folder("quova-inspector");
  const fs::path& dir = folder.path();
  fs::path file = dir / "T-101.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-tools-sheet.mjs' '" + file.string() + "'"));

  auto doc = test::openWindow(file, 1400, 900);
  ASSERT_TRUE(test::drawingRead(*doc));
  doc->call(test::kQuarterInchScale);
  doc->call("window.quova.fit('page')");
  test::pump(0.5);
  // A rectangle and a length of 180 points: 10 feet at 1/4" = 1'-0".
  doc->call("window.quova.applyEdits(" +
            Doc::json(Json::array(
                {{{"op", "put"},
                  {"markup", {{"id", "rect-1"}, {"type", "rect"}, {"page", 0}, {"geometry", {{"rect", {100, 100, 250, 180}}}}}}},
                 {{"op", "put"},
                  {"markup",
                   {{"id", "length-1"}, {"type", "measureLength"}, {"page", 0},
                    {"geometry", {{"points", {{100, 300}, {280, 300}}}}}}}}})) +
            ")");
  ASSERT_TRUE(test::runUntil([&] { return test::markupOfType(doc->markups(), "rect") && test::markupOfType(doc->markups(), "measureLength"); }, 20));
  // The ids are read from the engine's records and used for the selections below, so the test does
  // not rely on the engine keeping the ids it was given. The wait above makes sure both records
  // exist before they are dereferenced.
  const std::string rectId = *json::str(*test::markupOfType(doc->markups(), "rect"), "id");
  const std::string lengthId = *json::str(*test::markupOfType(doc->markups(), "measureLength"), "id");
  auto& pane = doc->inspector();

  doc->call("window.quova.select(" + Doc::json(Json::array({rectId})) + ")");
  ASSERT_TRUE(test::runUntil([&] { return pane.title() == "Rectangle"; }, 10)) << pane.title();
  for (const char* key : {"subject", "status", "comments", "stroke", "fill", "width", "opacity", "cloud", "position",
                          "positionSize", "layer", "space", "label", "locked", "author", "dates", "replies", "reply"})
    EXPECT_TRUE(pane.rowShown(key)) << key;
  for (const char* key : {"measure", "scale", "lineStart", "fontSize", "measureStyle", "slope", "align"})
    EXPECT_FALSE(pane.rowShown(key)) << key;
  EXPECT_EQ(pane.text("subject"), "Rectangle");
  EXPECT_EQ(pane.text("width"), "1.5");
  EXPECT_EQ(pane.text("stroke"), "#E00000");
  EXPECT_EQ(pane.text("opacityLabel"), "100%");
  EXPECT_EQ(pane.text("cloudy"), "off");
  EXPECT_TRUE(pane.text("dates").starts_with("Created ")) << pane.text("dates");
  // The box from the engine: 150 by 80 points, 8'-4" by 4'-5 5/16" at the sheet's scale.
  ASSERT_TRUE(test::runUntil([&] { return !pane.text("positionScaled").empty(); }, 10));
  // The rectangle was given by two corners, not by a corner and a size: 250 - 100 = 150 and 180 -
  // 100 = 80.
  EXPECT_EQ(pane.text("positionW") + " \u00D7 " + pane.text("positionH"), "150 \u00D7 80");
  // A foot is a quarter inch on paper, or 18 points. 150 / 18 is 8.333 feet, which is 8'-4"; 80 /
  // 18 is 4.444 feet, or 4'-5.33", shown to the nearest sixteenth as 5 5/16".
  EXPECT_TRUE(pane.text("positionScaled").starts_with("8'-4\" \u00D7 4'-5 5/16\" at ")) << pane.text("positionScaled");

  doc->call("window.quova.select(" + Doc::json(Json::array({lengthId})) + ")");
  ASSERT_TRUE(test::runUntil([&] { return pane.title() == "Length"; }, 10)) << pane.title();
  for (const char* key : {"lineStart", "lineEnd", "fontSize", "measureStyle", "scale", "scaleButtons", "measure",
                          "slope", "position"})
    EXPECT_TRUE(pane.rowShown(key)) << key;
  for (const char* key : {"cloud", "labelPlace", "dimOffset", "cutouts", "depth", "align"})
    EXPECT_FALSE(pane.rowShown(key)) << key;
  const std::string measured = json::str(*test::markupOfType(doc->markups(), "measureLength"), "measureText").value_or("");
  // The pane must show the engine's own text for the length; the next check then fixes that text
  // at 10 feet.
  EXPECT_EQ(pane.text("measure"), measured);
  EXPECT_EQ(measured, "10'-0\"");
  EXPECT_EQ(pane.text("scale"), "1/4\" = 1'-0\"");
  EXPECT_EQ(pane.text("lineStart"), "Butt");
  EXPECT_EQ(pane.text("measureStyle"), "Plain");
  EXPECT_EQ(pane.text("fontSize"), "12");

  // The selection is cleared first, because the tool's defaults are shown only when nothing is
  // selected.
  doc->call("window.quova.select([])");
  doc->call("window.quova.setTool('cloud', {sticky: false})");
  ASSERT_TRUE(test::runUntil([&] { return pane.title() == "Cloud defaults"; }, 10)) << pane.title();
  EXPECT_TRUE(pane.rowShown("cloud"));
  EXPECT_EQ(pane.text("cloudy"), "on");
  // For the cloud tool the box is ticked and cannot be changed.
  EXPECT_FALSE(pane.enabled("cloudy"));
  for (const char* key : {"subject", "comments", "position", "measure"}) EXPECT_FALSE(pane.rowShown(key)) << key;

  // The window and document go before the temporary folder, which was declared earlier and so is
  // destroyed after them. The pane reference must not be used past this point.
  doc->window().destroy();
  doc.reset();
  test::pump(0.1);
}
