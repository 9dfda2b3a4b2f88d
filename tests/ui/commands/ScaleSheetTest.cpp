// The Set Scale and Calibrate sheets on the sample sheet, with the real engine.
#include "app/commands/CalibrateSheet.hpp"
#include "app/commands/ScaleSheet.hpp"
#include "SampleDoc.hpp"
#include "tests/support/UiTest.hpp"

using namespace quova;

namespace {
// Opens the two sheets through the document's own commands and messages, presses their buttons or
// types into them, and checks which calls reach the engine. The fixture's helpers open a sheet and
// wait until its window is visible. The tests then wait for the recorded calls, and where the page
// or a markup must change as a result, for that change as well. Engine answers arrive later, so
// results are polled with runUntil rather than read straight after a click.
class ScaleSheetTest : public test::SampleDoc {
 protected:
  // Returns null when the sheet does not appear in time. An ASSERT cannot be used in a function
  // that returns a value, so callers check the pointer before using it.
  ScaleSheet* openScaleSheet(std::optional<ScaleRegion> region, bool forMeasuring) {
    commands().showSetScale(std::move(region), forMeasuring);
    EXPECT_TRUE(test::runUntil([&] { return commands().scaleSheet() && commands().scaleSheet()->window().get_visible(); }));
    return commands().scaleSheet();
  }
  // Feeds the document a calibrate message holding two points on page 0, so no clicking on the
  // drawing is needed. May return null, like openScaleSheet.
  CalibrateSheet* openCalibrateSheet(const Json& points) {
    doc->receive({{"type", "calibrate"}, {"pageIndex", 0}, {"points", points}});
    EXPECT_TRUE(
        test::runUntil([&] { return commands().calibrateSheet() && commands().calibrateSheet()->window().get_visible(); }));
    return commands().calibrateSheet();
  }
  // Types a distance with a unit and presses Calibrate.
  void calibrate(const std::string& distance, const std::string& unit) {
    // The points are 300 apart along x (400 - 100), the length that the typed distance is set
    // against.
    CalibrateSheet* sheet = openCalibrateSheet({{100, 700}, {400, 700}});
    // A failed ASSERT leaves only this helper. The calling test goes on, so it has to check the
    // engine calls itself.
    ASSERT_NE(sheet, nullptr);
    sheet->distance().set_text(distance);
    const auto& units = sheet->unit().items();
    for (std::size_t i = 0; i < units.size(); ++i)
      if (units[i].title == unit) {
        ASSERT_TRUE(sheet->unit().choose(i));
      }
    click(sheet->calibrateButton());
    // The sheet has to be gone before the helper returns, or the next calibrate() could pick up
    // the old one.
    ASSERT_TRUE(test::runUntil([&] { return commands().calibrateSheet() == nullptr; }));
  }
};

// Marks disabled items in the text, so one comparison covers the titles, their order and which of
// them can be chosen.
std::vector<std::string> titles(const PopUpChoice& popup) {
  std::vector<std::string> out;
  for (const auto& item : popup.items()) out.push_back(item.title + (item.enabled ? "" : " (disabled)"));
  return out;
}
}  // namespace

TEST_F(ScaleSheetTest, OneSheetDisablesTheWiderChoicesAndSetScaleSendsTheFinishedPreset) {
  ScaleSheet* sheet = openScaleSheet(std::nullopt, false);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->window().get_title(), "Sheet Scale");
  EXPECT_EQ(sheet->window().get_transient_for(), &doc->window());
  EXPECT_TRUE(sheet->window().get_modal());
  ASSERT_NE(sheet->applyTo(), nullptr);
  EXPECT_EQ(titles(*sheet->applyTo()),
            (std::vector<std::string>{"Apply to this sheet", "Apply to sheets of the same size (1) (disabled)",
                                      "Apply to all sheets (1) (disabled)"}));
  // The pop-up's own menu cannot pick a disabled item either.
  sheet->applyTo()->activate_action("choice.item2");
  // Gives a wrong selection time to take effect. Without the pause the check below could pass too
  // early.
  test::pump(0.05);
  EXPECT_EQ(sheet->applyTo()->selectedValue(), "sheet");
  // No scale on the sheet and none by default: the first preset.
  EXPECT_EQ(sheet->presets().selectedIndex(), 0u);
  ASSERT_GT(sheet->presets().items().size(), 4u);
  const std::string quarter = sheet->presets().items()[4].title;
  // Item numbers in the action names count from 0, so choice.item4 is the entry whose title was
  // read from items()[4].
  ASSERT_TRUE(sheet->presets().activate_action("choice.item4"));
  EXPECT_EQ(sheet->presets().selectedIndex(), 4u);

  click(sheet->setScaleButton());
  ASSERT_TRUE(waitForCalls("setScale", 1));
  Json args = calls("setScale")[0];
  EXPECT_EQ(args[0], 0);
  EXPECT_EQ(args[1]["name"], quarter);
  EXPECT_EQ(args[1]["precision"], 16);
  EXPECT_EQ(args[1]["display"], "ftin");
  // The recorded call only shows that the request was sent. The page's scaleName shows that the
  // document has taken the new scale, which the reopened sheet preselects below.
  ASSERT_TRUE(test::runUntil([&] { return json::str(doc->pages()[0], "scaleName") == quarter; }));
  EXPECT_TRUE(test::runUntil([&] { return commands().scaleSheet() == nullptr; }));

  // Now the sheet's own scale is preselected.
  sheet = openScaleSheet(std::nullopt, false);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->presets().selectedTitle(), quarter);
  click(sheet->cancelButton());
  EXPECT_TRUE(test::runUntil([&] { return commands().scaleSheet() == nullptr; }));
  // Still the one call from before: Cancel sent nothing.
  EXPECT_EQ(calls("setScale").size(), 1u);
}

TEST_F(ScaleSheetTest, ARegionGetsAViewportAndNoApplyChoice) {
  doc->receive({{"type", "viewport"}, {"rect", {100, 100, 500, 400}}});
  ASSERT_TRUE(test::runUntil([&] { return commands().scaleSheet() != nullptr; }));
  ScaleSheet* sheet = commands().scaleSheet();
  EXPECT_EQ(sheet->window().get_title(), "Scale for This Region");
  EXPECT_EQ(sheet->applyTo(), nullptr);
  const std::string first = sheet->dialog().presetTitles.at(0);
  click(sheet->setScaleButton());
  ASSERT_TRUE(waitForCalls("addViewport", 1));
  Json args = calls("addViewport")[0];
  EXPECT_EQ(args[0], 0);
  // The rectangle reaches the engine with the same four numbers as in the message. The page index
  // 0 before it was not in the message.
  EXPECT_EQ(args[1], Json::array({100, 100, 500, 400}));
  EXPECT_EQ(args[2]["name"], first);
  EXPECT_TRUE(calls("setScale").empty());
}

TEST_F(ScaleSheetTest, TheScalePromptOpensOnceForAMeasuringTool) {
  // The prompt depends on this. The comparison also fails if scaleSet is absent, since a missing
  // value is not equal to false.
  ASSERT_EQ(json::boolean(doc->pages()[0], "scaleSet"), false);
  commands().chooseTool("measureLength", false);
  ASSERT_TRUE(test::runUntil([&] { return commands().scaleSheet() != nullptr; }));
  ScaleSheet* sheet = commands().scaleSheet();
  EXPECT_EQ(sheet->window().get_title(), "This Sheet Has No Scale");
  // The tool is chosen even though the prompt is open; the sheet does not hold it back.
  EXPECT_TRUE(test::runUntil([&] { return doc->tool() == "measureLength"; }));

  click(sheet->calibrateButton());
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "calibrate"; }));
  EXPECT_EQ(calls("setTool").back(), Json::array({"calibrate", {{"sticky", false}}}));

  commands().chooseTool("measureLength", false);
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "measureLength"; }));
  // Nothing has set a scale in the meantime, so only the earlier prompt can keep the sheet closed.
  // Absence cannot be waited for, hence the fixed pause.
  test::pump(0.2);
  EXPECT_EQ(commands().scaleSheet(), nullptr);
}

TEST_F(ScaleSheetTest, CalibrationThenALengthMeasuresInTheCalibratedUnit) {
  CalibrateSheet* sheet = openCalibrateSheet({{100, 700}, {400, 700}});
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->window().get_title(), "Calibrate");
  EXPECT_EQ(sheet->distance().get_placeholder_text(), "e.g. 10 or 10'-6\"");
  EXPECT_EQ(sheet->unit().selectedTitle(), "ft");
  // Keyboard focus in a GTK entry rests on a text widget inside it, so the search climbs from the
  // focused widget to the field.
  EXPECT_TRUE(test::runUntil([&] {
    for (Gtk::Widget* w = sheet->window().get_focus(); w; w = w->get_parent())
      if (w == &sheet->distance()) return true;
    return false;
  }));
  EXPECT_EQ(titles(sheet->applyTo()),
            (std::vector<std::string>{"Apply to this sheet", "Apply to sheets of the same size (1) (disabled)",
                                      "Apply to all sheets (1) (disabled)"}));
  click(sheet->cancelButton());
  ASSERT_TRUE(test::runUntil([&] { return commands().calibrateSheet() == nullptr; }));

  // 300 points on the drawing are 10'-6"; typed with "in" chosen, it is still feet.
  calibrate("10'-6", "in");
  ASSERT_TRUE(waitForCalls("calibrateFrom", 1));
  // 10'-6 is 10 + 6/12 = 10.5 feet. The foot mark in the text outweighs the chosen "in", and the
  // unit sent is "ft".
  EXPECT_EQ(calls("calibrateFrom")[0], Json::array({0, {{100, 700}, {400, 700}}, 10.5, "ft", "sheet"}));
  // The line below must not be added before the scale is in place, as its measured length comes
  // from it.
  ASSERT_TRUE(test::runUntil([&] { return json::boolean(doc->pages()[0], "scaleSet") == true; }));

  // A line of 600 points is then 21 feet.
  doc->call(
      "window.quova.applyEdits([{ op: 'put', markup: { id: 'len-1', type: 'measureLength', page: 0, "
      "geometry: { points: [[100, 900], [700, 900]] } } }])");
  ASSERT_TRUE(test::runUntil([&] { return doc->mirror().markup("len-1") != nullptr; }));
  const Json* length = doc->mirror().markup("len-1");
  EXPECT_EQ(json::str(*length, "measureText"), "21'-0\"");
  const Json* measure = json::object(*length, "measure");
  ASSERT_NE(measure, nullptr);
  // 10.5 ft over 300 points is 0.035 ft a point, and 600 × 0.035 = 21. The tolerance allows for
  // floating-point rounding.
  EXPECT_NEAR(json::num(*measure, "value").value_or(0), 21.0, 1e-9);
  EXPECT_EQ(json::str(*measure, "unit"), "ft");
}

TEST_F(ScaleSheetTest, MetricAndUnreadableDistances) {
  // Zero and a word without digits both close the sheet like a good answer, but neither may reach
  // the engine.
  calibrate("0'", "ft");
  calibrate("ten", "ft");
  test::pump(0.2);
  EXPECT_TRUE(calls("calibrateFrom").empty());

  // Return in the field answers with the default button.
  CalibrateSheet* sheet = openCalibrateSheet({{100, 700}, {400, 700}});
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->unit().choose(3));
  auto& keys = uitest::XInput::get();
  ASSERT_TRUE(keys.available());
  // Key presses go to whichever window is active, so typing has to wait for the sheet.
  ASSERT_TRUE(test::runUntil([&] { return sheet->window().is_active(); }));
  keys.tap(GDK_KEY_2);
  keys.tap(GDK_KEY_5);
  // Both digits must have arrived before Return, or a shorter number could be sent.
  ASSERT_TRUE(test::runUntil([&] { return sheet->distance().get_text() == "25"; }));
  keys.tap(GDK_KEY_Return);
  ASSERT_TRUE(test::runUntil([&] { return commands().calibrateSheet() == nullptr; }));
  ASSERT_TRUE(waitForCalls("calibrateFrom", 1));
  EXPECT_EQ(calls("calibrateFrom")[0][2], 25.0);
  EXPECT_EQ(calls("calibrateFrom")[0][3], "mm");
}
