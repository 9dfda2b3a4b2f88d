// Choosing tools, using tool-chest entries and changing styles, against a recording engine.
#include "core/commands/StyleCommands.hpp"

#include <algorithm>

#include "CommandFakes.hpp"

using namespace quova;
using test::CommandsTest;

namespace {
class StyleCommandsTest : public CommandsTest {
 protected:
  // The base class is constructed before this member, so `doc` already exists here. Tests may
  // change `doc` afterwards and the commands see the change.
  StyleCommands commands{doc};
};
}  // namespace

TEST_F(StyleCommandsTest, EffectiveStyleIsTheBaseWithTheToolsOverride) {
  // An override is merged key by key: "text" gains a fill and replaces the stroke but keeps the
  // base width, opacity, font size and line ends. A tool without an entry, like "line", has the
  // plain base.
  commands.setToolStyles({{"cloud", {{"width", 3}}}, {"text", {{"fill", "#FFFF00"}, {"stroke", "#0000FF"}}}});
  struct Case {
    const char* tool;
    Json expected;
  };
  Json base = StyleCommands::baseStyle();
  Json cloud = base;
  cloud["width"] = 3;
  Json text = base;
  text["fill"] = "#FFFF00";
  text["stroke"] = "#0000FF";
  for (const auto& c : {Case{"line", base}, Case{"cloud", cloud}, Case{"text", text}})
    EXPECT_EQ(commands.style(c.tool), c.expected) << c.tool;
  EXPECT_EQ(base, Json({{"stroke", "#E00000"}, {"width", 1.5}, {"opacity", 1.0}, {"fontSize", 12.0},
                        {"lineStart", "none"}, {"lineEnd", "none"}}));
}

TEST_F(StyleCommandsTest, TheScalePromptOpensOncePerSheetAndOnlyForAFalseScaleSet) {
  struct Case {
    const char* name;
    Json page;
    size_t prompts;
  };
  // Just the boolean false asks for a scale. A missing key or the string "false" does not count as
  // a sheet without one.
  const Case cases[] = {
      {"no scale", {{"scaleSet", false}}, 1},
      {"scale set", {{"scaleSet", true}}, 0},
      {"key missing", {{"width", 612}}, 0},
      {"not a boolean", {{"scaleSet", "false"}}, 0},
      {"empty record", Json::object(), 0},
  };
  for (const auto& c : cases) {
    test::FakeDocument d;
    d.pageRecords = {c.page};
    StyleCommands cmds(d);
    // The tool is chosen twice on the same sheet, so a single recorded prompt shows that the
    // second choice was not asked about again.
    cmds.chooseTool("measureLength", false);
    cmds.chooseTool("measureLength", false);
    ASSERT_EQ(d.scalePrompts.size(), c.prompts) << c.name;
    // The cases without a prompt have no element 0 to look at.
    if (c.prompts) {
      EXPECT_FALSE(d.scalePrompts[0].region.has_value());
      EXPECT_TRUE(d.scalePrompts[0].forMeasuring);
    }
    // The tool is armed every time, prompt or not.
    EXPECT_EQ(d.recorder.calls.size(), 2u) << c.name;
  }
}

TEST_F(StyleCommandsTest, WhichChoicesPromptForAScale) {
  // Both sheets lack a scale, so each can prompt once.
  doc.pageRecords = {{{"scaleSet", false}}, {{"scaleSet", false}}};
  commands.chooseTool("cloud", false);
  EXPECT_TRUE(doc.scalePrompts.empty());
  // A dynamicfill entry from the tool chest does not prompt, while choosing the tool itself does,
  // a few lines down. Since the entry goes first, it can't be silent merely because the sheet was
  // already asked about.
  commands.usePreset({{"type", "dynamicfill"}});
  EXPECT_TRUE(doc.scalePrompts.empty());
  commands.chooseTool("dynamicfill", true);
  EXPECT_EQ(doc.scalePrompts.size(), 1u);
  // Sheet 0 has had its prompt; moving to sheet 1 allows a second one, this time from a measuring
  // entry.
  doc.currentPage = 1;
  commands.usePreset({{"type", "measureArea"}});
  EXPECT_EQ(doc.scalePrompts.size(), 2u);
  EXPECT_EQ(doc.prompted, (std::set<long long>{0, 1}));
  // A stale sheet index prompts for nothing.
  doc.prompted.clear();
  // There are two records, so 7 is far past the end, 2 is the first index past it, and -1 lies
  // before the start. None may read a record or be marked as prompted.
  for (std::int64_t stale : {7, 2, -1}) {
    doc.currentPage = stale;
    commands.chooseTool("measureLength", false);
  }
  EXPECT_EQ(doc.scalePrompts.size(), 2u);
  EXPECT_TRUE(doc.prompted.empty());
}

TEST_F(StyleCommandsTest, ChoosingAToolSendsItsOverrideThenTheToolAsJson) {
  commands.chooseTool("cloud", false);
  EXPECT_EQ(doc.recorder.calls, std::vector<std::string>{"window.quova.setTool([\"cloud\"][0], {sticky: false})"});
  EXPECT_EQ(doc.focusRequests, 1);

  doc.recorder.calls.clear();
  // An override that exists but is empty, as for "line", sends no setStyle call.
  commands.setToolStyles({{"arrow", {{"stroke", "#00AA00"}}}, {"line", Json::object()}});
  // The style goes out before the tool here, the reverse of what a tool-chest entry does.
  commands.chooseTool("arrow", true);
  commands.chooseTool("line", true);
  EXPECT_EQ(doc.recorder.calls, (std::vector<std::string>{
                                    "window.quova.setStyle({\"stroke\":\"#00AA00\"})",
                                    "window.quova.setTool([\"arrow\"][0], {sticky: true})",
                                    "window.quova.setTool([\"line\"][0], {sticky: true})",
                                }));

  doc.recorder.calls.clear();
  // The name is written as a JSON string inside a one-element array, and [0] takes it out again.
  // Its quotes and brackets therefore stay text and can't end the call early.
  commands.chooseTool("x'); alert(1); ('", false);
  EXPECT_EQ(doc.recorder.calls[0], "window.quova.setTool([\"x'); alert(1); ('\"][0], {sticky: false})");
}

TEST_F(StyleCommandsTest, CutOutArmsTheCutoutTool) {
  commands.cutOutFromArea();
  EXPECT_EQ(doc.recorder.calls, std::vector<std::string>{"window.quova.setTool('cutout', {sticky: false})"});
  EXPECT_EQ(doc.focusRequests, 1);
}

TEST_F(StyleCommandsTest, AStrokeChangeOnASelectedCloudSavesTheDefaultAndTheRecentColour) {
  doc.currentTool = "cloud";
  doc.markupRecords = {{{"id", "c1"}, {"type", "cloud"}}};
  doc.selected = {"c1"};
  // The new colour is already second in the list. It must move to the front without appearing
  // twice, so the list stays three long.
  Settings::setRecentColors({"#112233", "#00FF00", "#445566"});
  // The earlier width has to survive the stroke change, both in the window's styles and in the
  // saved defaults.
  commands.setToolStyles({{"cloud", {{"width", 2}}}});

  commands.changeStyle({{"stroke", "#00FF00"}});

  EXPECT_EQ(doc.recorder.calls, std::vector<std::string>{"window.quova.setStyle({\"stroke\":\"#00FF00\"}, {edit: true})"});
  EXPECT_EQ(Settings::toolDefaults()["cloud"], Json({{"width", 2}, {"stroke", "#00FF00"}}));
  EXPECT_EQ(commands.toolStyles()["cloud"], Json({{"width", 2}, {"stroke", "#00FF00"}}));
  EXPECT_EQ(Settings::recentColors(), (std::vector<std::string>{"#00FF00", "#112233", "#445566"}));
  // With a markup selected the options bar is not refreshed from here, in contrast to a change
  // with nothing selected.
  EXPECT_EQ(doc.optionsBarUpdates, 0);
  EXPECT_EQ(doc.beeps, 0);
}

TEST_F(StyleCommandsTest, AChangeWithNothingSelectedStylesTheToolAndRefreshesTheOptionsBar) {
  doc.currentTool = "line";
  // A null fill means something to the engine, so it is sent as it is and not dropped from the
  // call.
  commands.changeStyle({{"fill", nullptr}, {"width", 4}});
  EXPECT_EQ(doc.recorder.calls, std::vector<std::string>{"window.quova.setStyle({\"fill\":null,\"width\":4}, {edit: true})"});
  // The window keeps the null; the saved default leaves it out.
  EXPECT_EQ(commands.toolStyles()["line"], Json({{"fill", nullptr}, {"width", 4}}));
  EXPECT_EQ(Settings::toolDefaults()["line"], Json({{"width", 4}}));
  EXPECT_EQ(doc.optionsBarUpdates, 1);
}

TEST_F(StyleCommandsTest, LockedKeysAreLeftOutAndAllLockedBeeps) {
  // The lock is on clouds alone, but one selected cloud is enough to hold the stroke back for the
  // line as well. The id "gone" has no record and plays no part.
  lockStyle("cloud", {{"stroke", "#FF0000"}});
  doc.currentTool = "select";
  doc.markupRecords = {{{"id", "a"}, {"type", "line"}}, {{"id", "b"}, {"type", "cloud"}}};
  doc.selected = {"a", "b", "gone"};

  commands.changeStyle({{"stroke", "#0A0B0C"}});
  // When every key of a change is locked, it stops before anything is sent, saved or remembered in
  // the window.
  EXPECT_EQ(doc.beeps, 1);
  EXPECT_TRUE(doc.recorder.calls.empty());
  EXPECT_TRUE(Settings::toolDefaults().empty());
  EXPECT_TRUE(commands.toolStyles().empty());

  // Here the unlocked width remains, so the change goes ahead without the stroke and without a
  // second beep.
  commands.changeStyle({{"stroke", "#0A0B0C"}, {"width", 5}});
  EXPECT_EQ(doc.beeps, 1);
  EXPECT_EQ(doc.recorder.calls, std::vector<std::string>{"window.quova.setStyle({\"width\":5}, {edit: true})"});
  // A stroke that was held back must not turn up among the recent colours.
  auto recent = Settings::recentColors();
  EXPECT_EQ(std::find(recent.begin(), recent.end(), "#0A0B0C"), recent.end());

  // A locked stroke locks the "color" that the drawing tools read too.
  commands.changeStyle({{"color", "#0A0B0C"}, {"stroke", "#0A0B0C"}});
  // Both keys fall away, which leaves nothing to send: one more beep, and still just the width
  // call from before.
  EXPECT_EQ(doc.beeps, 2);
  EXPECT_EQ(doc.recorder.calls.size(), 1u);
}

TEST_F(StyleCommandsTest, UsingAToolChestEntry) {
  Json entry = {{"type", "text"}, {"style", {{"fontSize", 18}}}, {"preset", {{"contents", "Verify on site"}}}};
  // The order is fixed: clear the selection, arm the tool with the entry's preset, then set the
  // style. The tool is armed as sticky.
  commands.usePreset(entry);
  EXPECT_EQ(doc.recorder.calls, (std::vector<std::string>{
                                    "window.quova.select([])",
                                    "window.quova.setTool([\"text\"][0], {\"preset\":{\"contents\":\"Verify on site\"},\"sticky\":true})",
                                    "window.quova.setStyle({\"fontSize\":18})",
                                }));
  // The entry's style becomes this window's style for the tool but is not saved as a default,
  // unlike a change made through changeStyle.
  EXPECT_EQ(commands.toolStyles()["text"], Json({{"fontSize", 18}}));
  EXPECT_TRUE(Settings::toolDefaults().empty());
  EXPECT_EQ(doc.focusRequests, 0);

  doc.recorder.calls.clear();
  // An absent preset and an empty style are sent as {}, so all three calls are still made.
  commands.usePreset({{"type", "cloud"}, {"style", Json::object()}});
  EXPECT_EQ(doc.recorder.calls, (std::vector<std::string>{
                                    "window.quova.select([])",
                                    "window.quova.setTool([\"cloud\"][0], {\"preset\":{},\"sticky\":true})",
                                    "window.quova.setStyle({})",
                                }));
}

TEST_F(StyleCommandsTest, EntriesWithoutATypeAndSignaturePictures) {
  // Refused in turn: no type, a type that is not a string, one with characters that don't belong
  // in a tool name, and one with a capital letter. The styles of the first and last must not be
  // kept either.
  commands.usePreset({{"style", {{"width", 2}}}});
  commands.usePreset({{"type", 4}});
  commands.usePreset({{"type", "x'); window.quova.save(); ('"}});
  commands.usePreset({{"type", "Rect"}, {"style", {{"width", 2}}}});
  EXPECT_TRUE(doc.recorder.calls.empty());

  // A snapshot whose image is a data: URL is handed whole to the document as a signature. No tool
  // is armed and its opacity does not become a tool style.
  Json signature = {{"type", "snapshot"}, {"style", {{"opacity", 0.5}}}, {"preset", {{"image", "data:image/png;base64,AA"}}}};
  commands.usePreset(signature);
  EXPECT_EQ(doc.signatures, std::vector<Json>{signature});
  EXPECT_TRUE(doc.recorder.calls.empty());
  EXPECT_TRUE(commands.toolStyles().empty());

  // A snapshot of a drawing region is an ordinary tool.
  commands.usePreset({{"type", "snapshot"}, {"preset", {{"image", "quova-doc://doc/1"}}}});
  EXPECT_EQ(doc.signatures.size(), 1u);
  // Two calls and not three, as this entry has no "style" key.
  EXPECT_EQ(doc.recorder.calls.size(), 2u);
}

TEST_F(StyleCommandsTest, OptionsBarInputFollowsTheSelectionOrTheTool) {
  doc.currentTool = "arrow";
  commands.setToolStyles({{"arrow", {{"width", 2}}}});
  // With nothing selected the records are an empty array, not null, and the style shown is that of
  // the current tool.
  auto idle = commands.optionsBarInput();
  EXPECT_EQ(idle.records, Json::array());
  EXPECT_EQ(idle.style, commands.style("arrow"));

  doc.markupRecords = {{{"id", "a"}, {"type", "line"}, {"style", {{"stroke", "#123456"}}}}, {{"id", "b"}, {"type", "text"}}};
  // The id without a record is skipped, so "a" is the first record found and its style is the one
  // shown.
  doc.selected = {"gone", "a", "b"};
  auto selected = commands.optionsBarInput();
  EXPECT_EQ(selected.records.size(), 2u);
  EXPECT_EQ(selected.style, Json({{"stroke", "#123456"}}));

  // Now "b" comes first and has no style. The tool's style is used then; the search does not move
  // on to "a".
  doc.selected = {"b", "a"};
  EXPECT_EQ(commands.optionsBarInput().style, commands.style("arrow"));
  // Records passed in take the place of the selection, which still begins with "b".
  auto given = commands.optionsBarInput(std::vector<Json>{doc.markupRecords[0]});
  EXPECT_EQ(given.style, Json({{"stroke", "#123456"}}));
}

TEST_F(StyleCommandsTest, DefaultDepthGoesToTheSettingsAndEveryWindow) {
  test::FakeEngine first, second;
  // The setting is stored once, while each engine in the list gets the same call.
  StyleCommands::setDefaultDepth(1.0, "ft", {&first, &second});
  EXPECT_EQ(Settings::volumeDepth(), 1.0);
  EXPECT_EQ(Settings::volumeDepthUnit(), "ft");
  EXPECT_EQ(first.calls, std::vector<std::string>{"window.quova.setDefaultDepth(1.0, [\"ft\"][0])"});
  EXPECT_EQ(second.calls, first.calls);
  // The unit is escaped as JSON, so its quote and bracket stay inside the string. The depth is
  // written as a plain decimal, 1.0 keeping its ".0".
  EXPECT_EQ(StyleCommands::defaultDepthScript(2.75, "m\"); x("), "window.quova.setDefaultDepth(2.75, [\"m\\\"); x(\"][0])");
  EXPECT_EQ(StyleCommands::defaultDepthScript(0.5, "in"), "window.quova.setDefaultDepth(0.5, [\"in\"][0])");
}
