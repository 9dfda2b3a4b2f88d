// The Set Scale and Calibrate dialogs' questions, choices and calls.
#include "core/commands/ScaleCommands.hpp"

#include "CommandFakes.hpp"

using namespace quova;
using test::CommandsTest;
using ScaleCommands::ApplyChoice;

namespace {
// These presets lack "precision" and "display", as the engine's answer does here. Both keys must
// appear once a preset is written into a setScale call.
const Json kArchitectural = {{"name", "1/4\" = 1'-0\""}, {"kind", "architectural"}, {"worldUnit", "ft"}};
const Json kMetric = {{"name", "1:100"}, {"kind", "metric"}, {"worldUnit", "m"}};
const Json kEighth = {{"name", "1/8\" = 1'-0\""}, {"kind", "architectural"}, {"worldUnit", "ft"}};

// Builds the text the engine would answer with: the three presets in a fixed order, which the
// preselection tests count on, and the indices of the sheets that share the size.
std::string presetsAnswerText(const Json& same) {
  return Json({{"presets", {kArchitectural, kMetric, kEighth}}, {"same", same}}).dump();
}

class ScaleCommandsTest : public CommandsTest {
 protected:
  // Runs the whole exchange: ask, let the fake engine answer, and return the dialog that opened.
  // The result is empty when the callback was not called, which is how the tests see a refused
  // answer.
  std::optional<ScaleCommands::SetScaleDialog> askSetScale(std::optional<ScaleRegion> region, bool forMeasuring,
                                                           std::optional<std::string> answer) {
    std::optional<ScaleCommands::SetScaleDialog> opened;
    ScaleCommands::askSetScale(doc, region, forMeasuring, [&](ScaleCommands::SetScaleDialog d) { opened = std::move(d); });
    // Nothing may open before the engine has answered, since the presets come from that answer.
    EXPECT_FALSE(opened.has_value());
    doc.recorder.answer(std::move(answer));
    return opened;
  }
};
}  // namespace

TEST_F(ScaleCommandsTest, ApplyChoicesFollowTheSheetCounts) {
  struct Case {
    std::int64_t same, sheets;
    std::vector<ApplyChoice> expected;
  };
  // A choice holds its label, the value passed on as "apply", and whether it is enabled. A wider
  // choice is enabled from two sheets up, so 3 of 5 enables both and 1 of 1 neither. A sheet count
  // of 0 is shown as 1.
  const Case cases[] = {
      {1, 1,
       {{"Apply to this sheet", "sheet", true},
        {"Apply to sheets of the same size (1)", "sameSize", false},
        {"Apply to all sheets (1)", "all", false}}},
      {3, 5,
       {{"Apply to this sheet", "sheet", true},
        {"Apply to sheets of the same size (3)", "sameSize", true},
        {"Apply to all sheets (5)", "all", true}}},
      {1, 0,
       {{"Apply to this sheet", "sheet", true},
        {"Apply to sheets of the same size (1)", "sameSize", false},
        {"Apply to all sheets (1)", "all", false}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleCommands::applyChoices(c.same, c.sheets), c.expected) << c.same << "/" << c.sheets;
}

TEST_F(ScaleCommandsTest, TheSetScaleDialogFromTheEnginesAnswer) {
  doc.currentPage = 1;
  doc.sheetCount = 4;
  // Record 1 belongs to the current sheet. Its "1:100" is the second preset title, which gives the
  // preselected index 1 below.
  doc.pageRecords = {Json::object(), {{"scaleName", "1:100"}}};
  auto dialog = askSetScale(std::nullopt, false, presetsAnswerText({1, 3}));
  ASSERT_EQ(doc.recorder.evaluated.size(), 1u);
  // The script asks for presets and same-size sheets in one evaluation. Where the engine has no
  // sameSizeSheets, the script puts in the current sheet's own index, [1].
  EXPECT_EQ(doc.recorder.evaluated[0],
            "JSON.stringify({ presets: JSON.parse(window.quova.presets()), same: window.quova.sameSizeSheets ? "
            "JSON.parse(window.quova.sameSizeSheets(1)) : [1] })");
  ASSERT_TRUE(dialog.has_value());
  EXPECT_EQ(dialog->title, "Sheet Scale");
  EXPECT_EQ(dialog->text, "The drawing scale used for measurements on this sheet.");
  EXPECT_EQ(dialog->presetTitles, (std::vector<std::string>{"1/4\" = 1'-0\"", "1:100", "1/8\" = 1'-0\""}));
  EXPECT_EQ(dialog->preselected, 1u);
  // The answer named sheets 1 and 3, so the count is 2, out of the 4 sheets in the document.
  EXPECT_EQ(dialog->applyChoices, ScaleCommands::applyChoices(2, 4));
  EXPECT_EQ(dialog->page, 1);
}

TEST_F(ScaleCommandsTest, UnusableAnswersOpenNoDialog) {
  // In turn: no answer, text that is not JSON, an array where an object is needed, presets that
  // are not an array, and presets whose entries are not objects.
  for (std::optional<std::string> answer :
       {std::optional<std::string>(), std::optional<std::string>("not json"), std::optional<std::string>("[]"),
        std::optional<std::string>("{\"presets\": {}}"), std::optional<std::string>("{\"presets\": [1, 2]}")}) {
    EXPECT_FALSE(askSetScale(std::nullopt, true, answer).has_value()) << answer.value_or("none");
  }
  // An engine without same-size sheets answers with the sheet alone.
  auto dialog = askSetScale(std::nullopt, true, Json({{"presets", {kMetric}}}).dump());
  ASSERT_TRUE(dialog.has_value());
  // With no "same" key the count falls back to 1, which leaves the same-size choice visible but
  // disabled.
  EXPECT_EQ(dialog->applyChoices[1], (ApplyChoice{"Apply to sheets of the same size (1)", "sameSize", false}));
}

TEST_F(ScaleCommandsTest, PreselectionFromTheSheetThenTheDefaultScale) {
  const std::vector<std::string> titles = {"A", "B", "C"};
  Json named = {{"scaleName", "C"}};
  Json blank = {{"scaleName", ""}};
  Json unknown = {{"scaleName", "Z"}};
  Json defaultB = {{"name", "B"}};
  struct Case {
    const char* name;
    // A null pointer stands for a sheet that has no record.
    const Json* page;
    std::optional<Json> defaultScale;
    size_t expected;
  };
  // The sheet's own name comes first, then the default scale, then index 0. A name that matches no
  // preset still blocks the default: "Z" with default "B" gives 0, not 1. Only an empty name or a
  // missing record lets the default count.
  const Case cases[] = {
      {"sheet's scale", &named, defaultB, 2},
      {"empty name, no default", &blank, std::nullopt, 0},
      {"empty name, default", &blank, defaultB, 1},
      {"no page", nullptr, defaultB, 1},
      {"unknown name", &unknown, defaultB, 0},
      {"default without a name", &blank, Json::object(), 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScaleCommands::preselectedPreset(titles, c.page, c.defaultScale), c.expected) << c.name;

  // The default scale comes from the settings.
  Settings::setDefaultScale(kEighth.dump());
  // The empty name hands the choice to the default scale, whose name is the third title, hence
  // index 2. With scaleSet false and the dialog opened for measuring, the title says that the
  // scale is missing.
  doc.pageRecords = {{{"scaleName", ""}, {"scaleSet", false}}};
  auto dialog = askSetScale(std::nullopt, true, presetsAnswerText({0}));
  ASSERT_TRUE(dialog.has_value());
  EXPECT_EQ(dialog->preselected, 2u);
  EXPECT_EQ(dialog->title, "This Sheet Has No Scale");
  EXPECT_EQ(dialog->text,
            "Pick the drawing's scale, or calibrate from a distance you know. Until then measurements use the default "
            "scale from Settings.");
}

TEST_F(ScaleCommandsTest, SetScaleCallsByApplyChoice) {
  doc.currentPage = 2;
  doc.sheetCount = 3;
  auto dialog = askSetScale(std::nullopt, false, presetsAnswerText({0, 2}));
  ASSERT_TRUE(dialog.has_value());
  // The expected text lists its keys alphabetically because the JSON library sorts object keys by
  // default. A changed key order would break these comparisons without changing the call's
  // meaning.
  const std::string arch =
      "{\"display\":\"ftin\",\"kind\":\"architectural\",\"name\":\"1/4\\\" = 1'-0\\\"\",\"precision\":16,"
      "\"worldUnit\":\"ft\"}";
  const std::string metric = "{\"display\":\"m\",\"kind\":\"metric\",\"name\":\"1:100\",\"precision\":2,\"worldUnit\":\"m\"}";
  // The sheet index 2 was fixed when the dialog was asked for. It goes along with "sheet" and
  // "sameSize", while "all" needs no index.
  EXPECT_EQ(ScaleCommands::setScaleScript(*dialog, 0, "sheet"), "window.quova.setScale(2, " + arch + ")");
  EXPECT_EQ(ScaleCommands::setScaleScript(*dialog, 1, "sameSize"), "window.quova.setScaleSameSize(2, " + metric + ")");
  EXPECT_EQ(ScaleCommands::setScaleScript(*dialog, 1, "all"), "window.quova.setScaleAll(" + metric + ")");
  // An empty choice counts as "sheet", the narrowest one.
  EXPECT_EQ(ScaleCommands::setScaleScript(*dialog, 1, ""), "window.quova.setScale(2, " + metric + ")");
  // No picked preset, or an index past the three on offer, gives no script, so the caller has
  // nothing to run.
  EXPECT_EQ(ScaleCommands::setScaleScript(*dialog, std::nullopt, "sheet"), std::nullopt);
  EXPECT_EQ(ScaleCommands::setScaleScript(*dialog, 9, "sheet"), std::nullopt);
}

TEST_F(ScaleCommandsTest, ARegionGetsItsOwnViewportWhateverTheChoice) {
  // The region brings its own sheet index, 3, and that index is used both in the question to the
  // engine and in the final call.
  ScaleRegion region{3, Json::array({10.5, 20, 300, 400})};
  auto dialog = askSetScale(region, false, presetsAnswerText({3}));
  ASSERT_TRUE(dialog.has_value());
  EXPECT_EQ(doc.recorder.evaluated[0].find("sameSizeSheets(3)") != std::string::npos, true);
  EXPECT_EQ(dialog->title, "Scale for This Region");
  EXPECT_EQ(dialog->text,
            "Measurements that start inside the region you drew use this scale; the rest of the sheet keeps its own.");
  EXPECT_TRUE(dialog->applyChoices.empty());
  // Each value leads to the same addViewport call, so a leftover choice can't spread a region's
  // scale to whole sheets.
  for (const char* apply : {"sheet", "sameSize", "all"}) {
    auto script = ScaleCommands::setScaleScript(*dialog, 1, apply);
    ASSERT_TRUE(script.has_value());
    // Checks the start alone: the sheet, the rectangle with its numbers unchanged, and the opening
    // brace of the preset.
    EXPECT_EQ(script->rfind("window.quova.addViewport(3, [10.5,20,300,400], {", 0), 0u) << *script;
  }
}

TEST_F(ScaleCommandsTest, CalibrationCountsTheSheetsOfTheSameSize) {
  const Json points = {{10, 20}, {310, 20}};
  struct Case {
    std::optional<std::string> answer;
    std::int64_t same;
  };
  // The array [0,2,5] counts as three sheets. No answer, an object and broken text each count as
  // 1, so unlike the Set Scale dialog this one still opens when the engine's answer is unusable.
  for (const auto& c : {Case{"[0,2,5]", 3}, Case{std::nullopt, 1}, Case{"{\"a\":1}", 1}, Case{"broken", 1}}) {
    test::FakeDocument d;
    d.sheetCount = 6;
    std::optional<ScaleCommands::CalibrateDialog> opened;
    ScaleCommands::askCalibrate(d, 2, points, [&](ScaleCommands::CalibrateDialog dialog) { opened = dialog; });
    // The fallback is the string '[2]' and not an array, because sameSizeSheets itself returns
    // JSON text and both ways must give the same kind of answer.
    EXPECT_EQ(d.recorder.evaluated,
              std::vector<std::string>{"window.quova.sameSizeSheets ? window.quova.sameSizeSheets(2) : '[2]'"});
    d.recorder.answer(c.answer);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->page, 2);
    EXPECT_EQ(opened->points, points);
    EXPECT_EQ(opened->applyChoices, ScaleCommands::applyChoices(c.same, 6)) << c.answer.value_or("none");
  }
}

TEST_F(ScaleCommandsTest, CalibrationCalls) {
  const Json points = {{10, 20}, {310, 20}};
  struct Case {
    const char* text;
    const char* unit;
    const char* apply;
    std::optional<std::string> expected;
  };
  // A foot mark in the text overrides the unit picked beside it, so "10'-6" with "in" is sent as
  // 10.5 "ft". A plain "25" keeps its "mm". Zero and unreadable text give no call at all.
  const Case cases[] = {
      {"10'-6", "in", "sheet",
       "window.quova.calibrateFrom(0, [[10,20],[310,20]], 10.5, [\"ft\"][0], [\"sheet\"][0])"},
      {"10' 6 1/2", "ft", "all",
       "window.quova.calibrateFrom(0, [[10,20],[310,20]], 10.541666666666666, [\"ft\"][0], [\"all\"][0])"},
      {"25", "mm", "sameSize",
       "window.quova.calibrateFrom(0, [[10,20],[310,20]], 25.0, [\"mm\"][0], [\"sameSize\"][0])"},
      {"25", "mm", "", "window.quova.calibrateFrom(0, [[10,20],[310,20]], 25.0, [\"mm\"][0], [\"sheet\"][0])"},
      {"0'", "ft", "sheet", std::nullopt},
      {"word", "ft", "sheet", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScaleCommands::calibrationScript(0, points, c.text, c.unit, c.apply), c.expected) << c.text;
  // The order matters too, as this compares the whole list.
  EXPECT_EQ(ScaleCommands::calibrationUnits(), (std::vector<std::string>{"ft", "in", "m", "mm", "cm"}));
}
