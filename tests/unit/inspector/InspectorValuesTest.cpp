// The values the Properties form shows, their number formats, the firm standard's locks and the
// legend options.
#include <gtest/gtest.h>

#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/inspector/InspectorValues.hpp"
#include "core/inspector/Legend.hpp"

namespace quova::inspector {
namespace {

// Runs plan and then values on the same input, so these tests cover both steps: a value depends on
// what the plan decided for the selection.
FormValues shown(std::vector<Json> records, ValueInput settings = {}) {
  ShowInput in;
  in.tool = "select";
  in.toolTitle = "Select";
  in.selection = std::move(records);
  auto p = plan(in);
  return values(p, in, settings);
}

// Shortcut for one record that differs in its style alone.
FormValues styled(Json style, const std::string& type = "rect") {
  return shown({{{"type", type}, {"style", std::move(style)}}});
}

TEST(InspectorValues, NumberFormats) {
  // Width is written without trailing zeros, and a record with no width shows 1.
  EXPECT_EQ(styled({{"width", 1.5}}).width, "1.5");
  EXPECT_EQ(styled({{"width", 2}}).width, "2");
  EXPECT_EQ(styled(Json::object()).width, "1");
  EXPECT_EQ(styled({{"width", 0.1}}).width, "0.1");
  // The label is rounded from 45.6 to 46 percent, but the control's own value must keep 0.456.
  auto half = styled({{"opacity", 0.456}});
  EXPECT_DOUBLE_EQ(half.opacity, 0.456);
  EXPECT_EQ(half.opacityLabel, "46%");
  EXPECT_EQ(styled(Json::object()).opacityLabel, "100%");
  // A fractional offset gets two decimals and a whole one gets none, unlike width, which would
  // show 2.5 here.
  EXPECT_EQ(styled({{"dimOffset", 2.5}}).dimOffset, "2.50");
  EXPECT_EQ(styled({{"dimOffset", 3}}).dimOffset, "3");
  EXPECT_EQ(styled(Json::object()).dimOffset, "0");
  EXPECT_EQ(styled({{"fontSize", 10.6}}, "text").fontSize, "11");
  EXPECT_EQ(styled({{"fontSize", 10.5}}, "text").fontSize, "11") << "halves away from zero";
  // A stamp keeps the fraction of its font size, where a text markup rounds 10.6 to 11.
  EXPECT_EQ(shown({{{"type", "stamp"}, {"style", {{"fontSize", 10.6}}}}}).fontSize, "10.6");
  EXPECT_EQ(styled({{"margin", 4.25}}, "text").margin, "4.25");
  EXPECT_EQ(styled({{"width", "3"}}).width, "1") << "a value of another type counts as absent";
}

TEST(InspectorValues, ColoursAndFill) {
  auto v = styled({{"stroke", "#00FF00"}, {"fill", "#0000FF"}});
  EXPECT_EQ(v.stroke, (Colour{0, 1, 0, 1}));
  EXPECT_TRUE(v.fillOn);
  // "green" is not in the #RRGGBB form and yields no colour. A fill of "none" yields no colour
  // either and also clears the fill box.
  auto none = styled({{"stroke", "green"}, {"fill", "none"}});
  EXPECT_FALSE(none.stroke) << "the pill keeps its colour";
  EXPECT_FALSE(none.fill);
  EXPECT_FALSE(none.fillOn);
}

TEST(InspectorValues, RecordValuesOfOneMarkupAndOfSeveral) {
  Json door = {{"type", "rect"},      {"subject", "Door"},   {"status", "Accepted"},
               {"contents", "Check"}, {"layer", "A-Doors"},  {"locked", true},
               {"author", "Kim"},     {"created", "2024-03-05T15:07:00Z"}};
  auto one = shown({door});
  EXPECT_EQ(one.subject, "Door");
  EXPECT_EQ(one.status, "Accepted");
  EXPECT_EQ(one.comments, "Check");
  EXPECT_TRUE(one.locked);
  // The markup is locked, so its geometry can't be edited, while the two markups below report it
  // as editable although both are locked.
  EXPECT_FALSE(one.geometryEditable);
  EXPECT_EQ(one.dates, "") << "created without modified leaves the dates empty";
  EXPECT_EQ(one.replies, "No replies");
  // Both records are identical, yet subject and status fall back to their defaults: the values of
  // several markups are not merged even when they agree.
  auto two = shown({door, door});
  EXPECT_EQ(two.subject, "");
  EXPECT_EQ(two.status, "None");
  EXPECT_FALSE(two.locked);
  EXPECT_TRUE(two.geometryEditable);
}

TEST(InspectorValues, RepliesAndDates) {
  // Dates that can't be parsed are shown as stored, which also keeps the expected text free of
  // time zones.
  auto v = shown({{{"type", "rect"},
                   {"created", "not a date"},
                   {"modified", "also not"},
                   {"replies", {{{"contents", "Agreed"}}, {{"author", "Bo"}, {"created", "x"}, {"contents", "Done"}}}}}});
  EXPECT_EQ(v.dates, "Created not a date\nModified also not");
  // The first reply has neither author nor time, so their places stay empty around the fixed dot
  // and colon.
  EXPECT_EQ(v.replies, " \u00B7 : Agreed\nBo \u00B7 x: Done");
}

TEST(InspectorValues, ArcsHolesAndCloud) {
  // One bulge gives the singular, three give the plural.
  EXPECT_EQ(shown({{{"type", "polyline"}, {"geometry", {{"bulges", {0.3}}}}}}).arcCount, "1 arc");
  EXPECT_EQ(shown({{{"type", "polyline"}, {"geometry", {{"bulges", {0.3, -1, 2}}}}}}).arcCount, "3 arcs");
  auto area = shown({{{"type", "measureArea"}}});
  EXPECT_EQ(area.cutoutCount, "None");
  EXPECT_TRUE(area.cutoutRemoveHidden);
  auto cloud = shown({{{"type", "cloud"}}});
  EXPECT_TRUE(cloud.cloudy);
  // A cloud is cloudy by its type, so the box is ticked but can't be changed. A rectangle can be
  // either, so its box stays enabled.
  EXPECT_FALSE(cloud.cloudyEnabled);
  auto rect = styled({{"cloud", true}});
  EXPECT_TRUE(rect.cloudy);
  EXPECT_TRUE(rect.cloudyEnabled);
}

TEST(InspectorValues, MeasureDepthAndSlope) {
  // The stored settings offer a depth of 2.5 m for markups that have none of their own.
  ValueInput settings{2.5, "m", {}};
  auto volume = shown({{{"type", "measureVolume"}, {"measureText", "10.00 cu ft"}, {"measure", {{"depth", 0}}}}}, settings);
  EXPECT_EQ(volume.measure, "10.00 cu ft");
  auto area = shown({{{"type", "measureArea"}, {"measureText", "96.00 sq ft"},
                      {"measure", {{"perimeterText", "48'-0\""}, {"includeHolePerimeter", true}}}}});
  EXPECT_EQ(area.measure, "96.00 sq ft\nPerimeter 48'-0\"");
  EXPECT_TRUE(area.cutoutEdges);
  // The record's own depth of 0 shows as blank and is not replaced by the 2.5 from the settings.
  EXPECT_EQ(volume.depth, "");
  // Neither volume carries a depth, so the one from the settings is shown, even for two markups.
  EXPECT_EQ(shown({{{"type", "measureVolume"}}, {{"type", "measureVolume"}}}, settings).depth, "2.5");
  EXPECT_EQ(shown({{{"type", "measureLength"}, {"slopeText", "1:12"}}, {{"type", "measureLength"}, {"slopeText", "1:12"}}}).slope,
            "1:12");
  // Slope is shown for several markups when they all have the same text; one without a slope
  // leaves it empty.
  EXPECT_EQ(shown({{{"type", "measureLength"}, {"slopeText", "1:12"}}, {{"type", "measureLength"}}}).slope, "");
}

TEST(InspectorValues, LegendAndRevisionTag) {
  auto legend = shown({{{"type", "legend"}, {"legend", {{"columns", {"count", "comments"}}, {"fontSize", 7.5}}}}});
  // The boxes stand for swatch, count, length, area, volume and comments, so count and comments
  // tick the second and the sixth.
  EXPECT_EQ(legend.legendColumns, (std::vector<bool>{false, true, false, false, false, true}));
  EXPECT_EQ(legend.legendFont, "7.5");
  EXPECT_TRUE(legend.legendLive);
  auto plain = shown({{{"type", "legend"}}});
  // With no stored columns every box but comments is ticked.
  EXPECT_EQ(plain.legendColumns, (std::vector<bool>{true, true, true, true, true, false}));
  EXPECT_EQ(plain.legendTitle, "Legend");
  auto tag = shown({{{"type", "revtag"}, {"rev", {{"number", "4"}, {"shape", "hexagon"}, {"description", "Doors"}}}}});
  EXPECT_EQ(tag.revisionNumber, "4");
  // The shape is shown as a position in the pop-up, and hexagon is at index 2.
  EXPECT_EQ(tag.revShape, 2u);
  EXPECT_EQ(tag.revDescription, "Doors");
  // A shape name that is not known selects index 1 and does not fail.
  EXPECT_EQ(shown({{{"type", "stamp"}, {"stamp", {{"shape", "star"}}}}}).stampShape, 1u);
}

TEST(InspectorLocks, HotColoursLockOnlyTheColourPills) {
  std::map<std::string, bool> locked;
  // The standard sets no field here, so any lock comes from the hot colours flag. Controls absent
  // from the plan read as false through the map's operator[].
  for (auto& [control, on] : lockPlan({}, true)) locked[control] = on;
  EXPECT_TRUE(locked["stroke"]);
  EXPECT_TRUE(locked["fill"]);
  EXPECT_FALSE(locked["fillOn"]);
  // Without clearing, the stroke lock from the first plan could carry over and spoil the last
  // check.
  locked.clear();
  // Fields and controls are not one to one: "fill" also locks the fillOn box, and the field
  // "cloud" locks the control "cloudy".
  for (auto& [control, on] : lockPlan({"fill", "cloud"}, false)) locked[control] = on;
  EXPECT_TRUE(locked["fillOn"]);
  EXPECT_TRUE(locked["cloudy"]);
  EXPECT_FALSE(locked["stroke"]);
}

TEST(InspectorLocks, UnlockingGivesBackTheTooltipFromBeforeTheFirstLock) {
  // The object remembers the tooltip each control had when it was first locked, so the order of
  // calls in this test matters.
  LockedTips tips;
  auto lock = tips.apply("width", true, "Line width", "Set by Acme");
  EXPECT_FALSE(lock.enabled);
  EXPECT_EQ(lock.tooltip, "Set by Acme");
  // Still locked: the lock's own tooltip is not taken for the earlier one.
  tips.apply("width", true, "Set by Acme", "Set by Acme");
  // The tooltip now on the control is the lock's own, so "Line width" can only come from memory.
  // The entry is dropped afterwards, which lets a later lock store a new one.
  auto unlock = tips.apply("width", false, "Set by Acme", "Set by Acme");
  EXPECT_TRUE(unlock.enabled);
  EXPECT_TRUE(unlock.setTooltip);
  EXPECT_EQ(unlock.tooltip, "Line width");
  EXPECT_FALSE(tips.holds("width"));
  // A control without a tooltip gets none back; one never locked is left alone.
  tips.apply("align", true, "", "Set by Acme");
  auto bare = tips.apply("align", false, "Set by Acme", "Set by Acme");
  // The tooltip has to be set to nothing, as leaving it alone would keep the lock's text on an
  // unlocked control.
  EXPECT_TRUE(bare.setTooltip);
  EXPECT_FALSE(bare.tooltip);
  EXPECT_FALSE(tips.apply("fontSize", false, "Size", "Set by Acme").setTooltip);
}

TEST(InspectorLocks, SubjectTooltip) {
  EXPECT_FALSE(subjectTooltip({}, true, "Set by Acme"));
  // The source is the lock text without its leading "Set by ". The sentence "Only these." appears
  // because the list is binding.
  EXPECT_EQ(subjectTooltip({"Door", "Window"}, true, "Set by Acme"),
            "Subjects (Acme): Door, Window. Only these. Esc lists them.");
  EXPECT_EQ(subjectTooltip({"Door"}, false, "Set by the firm profile"), "Subjects (the firm profile): Door. Esc lists them.");
}

TEST(InspectorEdits, OnlyTheTitleNoneClearsTheStatus) {
  // The title "None" is turned into null, while any other title is stored as it is, whatever its
  // place in the list.
  EXPECT_TRUE(statusValue("None").is_null());
  EXPECT_EQ(statusValue("Open"), "Open") << "a firm list whose first status is real keeps it settable";
}

TEST(LegendOptions, SummaryAndStoredOptions) {
  EXPECT_EQ(Legend::summary(Json::object()), "This sheet \u00B7 by Subject");
  // A revision schedule covers all sheets and has no grouping in its summary. "Not live" is added
  // when the flag is off.
  EXPECT_EQ(Legend::summary({{"legend", {{"kind", "revisions"}, {"live", false}}}}),
            "Revision schedule \u00B7 all sheets \u00B7 not live");
  InMemorySettingsStore store;
  Legend::setLastOptions(store, {{"title", "Doors"}}, true);
  EXPECT_TRUE(store.values.empty()) << "a developer run stores nothing";
  // "colour" names no grouping, so reading the options back gives "subject", while the valid title
  // and scope are kept.
  Legend::setLastOptions(store, {{"title", "Doors"}, {"groupBy", "colour"}, {"scope", "document"}}, false);
  auto options = Legend::lastOptions(store);
  EXPECT_EQ(options["title"], "Doors");
  EXPECT_EQ(options["groupBy"], "subject") << "a key that names no group falls back";
  EXPECT_EQ(options["scope"], "document");
  // No columns were stored, so the defaults come back: six of them, which fits the five boxes
  // ticked by default plus the subject.
  EXPECT_EQ(options["columns"].size(), 6u);
}

}  // namespace
}  // namespace quova::inspector
