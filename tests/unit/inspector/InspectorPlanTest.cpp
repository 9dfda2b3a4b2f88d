// Which rows the Properties form shows for a selection or a tool, and how the pane is titled.
#include <gtest/gtest.h>

#include "core/inspector/InspectorPlan.hpp"
#include "core/inspector/InspectorTables.hpp"

namespace quova::inspector {
namespace {

// Builds the input for a tool with nothing selected; the other helper adds a selection to it.
ShowInput tool(const std::string& id, const std::string& title) {
  ShowInput in;
  in.tool = id;
  in.toolTitle = title;
  return in;
}

// The tool title stays "Select" whichever id is passed, so tests that give another tool here
// should depend on its id alone.
ShowInput selected(std::vector<Json> records, const std::string& toolId = "select") {
  ShowInput in = tool(toolId, "Select");
  in.selection = std::move(records);
  return in;
}

// Looks in the plan's own rows, before withCompanions adds the rows that accompany them.
bool shows(const ShowPlan& p, const std::string& key) { return p.rows.contains(key); }

TEST(InspectorPlan, NothingSelectedShowsTheToolsDefaults) {
  auto first = plan(tool("select", "Select"));
  EXPECT_EQ(first.title, "Select defaults");
  // The whole set is compared, so a row added to the defaults of every tool breaks this test on
  // purpose.
  EXPECT_EQ(first.rows, (std::set<std::string>{"stroke", "fill", "width", "opacity"}));
  EXPECT_EQ(first.shownType, "select");

  ShowInput cloud = tool("cloud", "Cloud");
  // The tool's style has to arrive unchanged as the shown style, since no record supplies one.
  cloud.toolStyle = {{"stroke", "#00FF00"}, {"width", 3}};
  auto p = plan(cloud);
  EXPECT_EQ(p.title, "Cloud defaults");
  EXPECT_EQ(p.shownStyle, cloud.toolStyle);
  EXPECT_TRUE(shows(p, "cloud"));
  EXPECT_FALSE(shows(p, "subject")) << "the record's rows stay hidden";
  EXPECT_TRUE(p.positionIds.empty());
}

TEST(InspectorPlan, TwoMarkupsShowTheirCountThePositionAndTheFirstStyle) {
  // The first record has a measure text, bulges and a hole, which would bring up measure, arcs and
  // cutout rows if it were selected alone. This makes their absence below a result of the count
  // and not of empty data.
  auto p = plan(selected({{{"id", "a"}, {"type", "measureArea"}, {"style", {{"width", 4}}}, {"measureText", "12 sq ft"},
                           {"geometry", {{"bulges", {1, 0}}, {"holes", {Json::array()}}}}},
                          {{"id", "b"}, {"type", "rect"}, {"style", {{"width", 1}}}}}));
  EXPECT_EQ(p.title, "2 markups");
  EXPECT_EQ(p.shownType, "multiple");
  // Width 4 comes from the first record; the second record's width 1 is not merged in.
  EXPECT_EQ(p.shownStyle, (Json{{"width", 4}}));
  EXPECT_TRUE(shows(p, "position"));
  EXPECT_EQ(p.positionIds, (std::vector<std::string>{"a", "b"}));
  for (const char* hidden : {"replies", "reply", "history", "arcs", "measure", "cutouts", "cloud", "fontSize", "scale"})
    EXPECT_FALSE(shows(p, hidden)) << hidden;
  EXPECT_FALSE(p.historyId);
}

TEST(InspectorPlan, RowsByTypeForOneMarkup) {
  // Both lists are partial: a row named in neither is not checked. Some cases come in pairs around
  // one condition. A single slope segment shows "slope" and two show "slopeSegments". A stamp gets
  // "restamp" from a {author} placeholder or from listed fields, but not from a plain subtitle. A
  // legend with "live" set to false gains "legendRefresh".
  struct Case {
    Json record;
    std::vector<std::string> shown;
    std::vector<std::string> hidden;
  } cases[] = {
      {{{"type", "rect"}}, {"cloud", "position", "history", "replies", "subject"}, {"fontSize", "lineStart", "measure"}},
      {{{"type", "text"}}, {"fontSize", "align", "valign", "margin"}, {"cloud", "lineEnd"}},
      {{{"type", "callout"}}, {"lineStart", "lineEnd", "fontSize", "align", "margin"}, {"cloud"}},
      {{{"type", "measureLength"}, {"measureText", "10'-0\""}},
       {"lineStart", "lineEnd", "fontSize", "measureStyle", "scale", "scaleButtons", "measure", "slope"},
       {"labelPlace", "dimOffset", "cutouts"}},
      {{{"type", "measureLength"}, {"style", {{"dimension", true}}}}, {"labelPlace", "dimOffset"}, {}},
      {{{"type", "measureArea"}}, {"cutouts", "measure", "scale"}, {"cutoutEdges", "slope", "lineStart"}},
      {{{"type", "measureVolume"}, {"geometry", {{"holes", {Json::array()}}}}}, {"depth", "cutouts", "cutoutEdges"}, {}},
      {{{"type", "measureAngle"}}, {"fontSize", "measure"}, {"scale", "scaleButtons"}},
      {{{"type", "measureRadius"}}, {"radiusShow", "lineEnd"}, {"radiusPick"}},
      {{{"type", "measurePolylength"}, {"slopeSegments", {"1:12"}}}, {"slope"}, {"slopeSegments"}},
      {{{"type", "measurePolylength"}, {"slopeSegments", {"1:12", "8 %"}}}, {"slopeSegments"}, {"slope"}},
      {{{"type", "polyline"}, {"geometryText", "{\"bulges\":[0,0.5,\"x\"]}"}}, {"arcs", "lineStart"}, {}},
      {{{"type", "stamp"}, {"stamp", {{"subtitle", "by {author}"}}}}, {"stampTitle", "stampShape", "restamp", "fontSize"}, {}},
      {{{"type", "stamp"}, {"stamp", {{"subtitle", "plain"}}}}, {"stampTitle"}, {"restamp"}},
      {{{"type", "stamp"}, {"stamp", {{"fields", {"date"}}}}}, {"restamp"}, {}},
      {{{"type", "legend"}, {"legend", {{"kind", "revisions"}}}},
       {"legendTitle", "legendFont", "legendLive"},
       {"legendGroup", "legendScope", "legendColumns", "comments", "fontSize", "legendRefresh"}},
      {{{"type", "legend"}, {"legend", {{"live", false}}}}, {"legendGroup", "legendRefresh"}, {}},
      {{{"type", "unknown"}, {"id", "u"}}, {"subject", "comments", "author", "dates"},
       {"position", "history", "stroke", "status", "replies"}},
  };
  for (const auto& c : cases) {
    // Each record is planned under the select tool, so the rows come from the record and not from
    // the tool.
    auto p = plan(selected({c.record}));
    for (const auto& key : c.shown) EXPECT_TRUE(shows(p, key)) << c.record.dump() << " shows " << key;
    for (const auto& key : c.hidden) EXPECT_FALSE(shows(p, key)) << c.record.dump() << " hides " << key;
  }
}

TEST(InspectorPlan, AnUnknownMarkupShowsOnlyItsTextRows) {
  // The record has an id, so the empty position list and the unset history id follow from its
  // type.
  auto p = plan(selected({{{"type", "unknown"}, {"id", "u"}}}));
  EXPECT_EQ(p.rows, (std::set<std::string>{"subject", "comments", "author", "dates"}));
  EXPECT_TRUE(p.positionIds.empty());
  EXPECT_FALSE(p.historyId) << "the history panel is told there is no markup";
  EXPECT_EQ(p.title, "unknown");
}

TEST(InspectorPlan, TheToolCountsForScaleRowsAndThePickRow) {
  // The pick row belongs to the tool: a selected measureRadius markup under the select tool does
  // not show it.
  EXPECT_TRUE(shows(plan(tool("measureRadius", "Radius")), "radiusPick"));
  // A rectangle has no scale rows of its own, so these can only come from the active tool.
  for (const char* t : {"measureArea", "calibrate", "dynamicfill"})
    EXPECT_TRUE(shows(plan(selected({{{"type", "rect"}}}, t)), "scaleButtons")) << t;
  EXPECT_FALSE(shows(plan(selected({{{"type", "rect"}}}, "measureAngle")), "scale"));
}

TEST(InspectorPlan, SlopeShowsOnlyWhenEverySelectedMarkupCarriesOne) {
  // The two types differ, but both can carry a slope, so the row stays.
  EXPECT_TRUE(shows(plan(selected({{{"type", "measureLength"}}, {{"type", "measurePolylength"}}})), "slope"));
  auto mixed = plan(selected({{{"type", "measureLength"}}, {{"type", "rect"}}}));
  EXPECT_FALSE(shows(mixed, "slope"));
  EXPECT_FALSE(shows(mixed, "slopeSegments"));
}

TEST(InspectorPlan, TitlesFollowSubjectsTagsLinksSpacesAndCrop) {
  // An absent subject falls back to the type, whereas a subject that is present but empty is used
  // as it is and leaves the title empty.
  EXPECT_EQ(plan(selected({{{"type", "rect"}}})).title, "rect");
  EXPECT_EQ(plan(selected({{{"type", "rect"}, {"subject", ""}}})).title, "");
  Json tag = {{"type", "revtag"}, {"id", "t"}, {"rev", {{"number", "3"}}}};
  Json cloud = {{"type", "cloud"}, {"id", "c"}};
  // A cloud and a revision tag selected together are treated as one revision cloud, so the title
  // is not "2 markups" and the revision row appears. The tag supplies the number even though it is
  // second.
  auto both = plan(selected({cloud, tag}));
  EXPECT_EQ(both.title, "Revision Cloud 3");
  EXPECT_TRUE(shows(both, "revision"));
  EXPECT_FALSE(shows(both, "comments"));
  // Without a number in the tag the title ends after the words, with no trailing blank.
  EXPECT_EQ(plan(selected({cloud, {{"type", "revtag"}}})).title, "Revision Cloud");
  EXPECT_EQ(plan(selected({tag})).title, "Revision 3");
  // A subject of its own takes precedence over the title built from the revision number.
  EXPECT_EQ(plan(selected({{{"type", "revtag"}, {"subject", "Rev B"}}})).title, "Rev B");

  auto legend = plan(selected({{{"type", "legend"}, {"legend", {{"scope", "document"}, {"groupBy", "status"}}}}}));
  EXPECT_EQ(legend.title, "Legend");
  EXPECT_EQ(legend.subtitle, "All sheets \u00B7 by Status");

  auto redact = plan(tool("redact", "Redact"));
  // This title does not follow the usual pattern, which would have given "Redact defaults".
  EXPECT_EQ(redact.title, "Redaction defaults");
  EXPECT_EQ(withCompanions(redact.rows), (std::set<std::string>{"redaction", "redactionColour", "redactionNote"}));

  ShowInput link = tool("space", "Space");
  // A selected link outranks the space tool: the link's title and row replace those for spaces.
  // The "auto" flag picks the sheet reference title.
  link.selectedLink = Json{{"auto", true}};
  auto linked = plan(link);
  EXPECT_EQ(linked.title, "Sheet Reference Link");
  EXPECT_EQ(linked.rows, (std::set<std::string>{"link"}));
  link.selectedLink = Json{{"id", "l"}};
  EXPECT_EQ(plan(link).title, "Link");

  ShowInput spaces = tool("space", "Space");
  EXPECT_EQ(plan(spaces).title, "Spaces");
  // One space on the sheet is enough to change the title.
  spaces.spaces = {{{"name", "Lobby"}}};
  EXPECT_EQ(plan(spaces).title, "Spaces on This Sheet");
  EXPECT_EQ(plan(spaces).rows, (std::set<std::string>{"spaces"}));

  auto crop = plan(tool("crop", "Draw Crop Box"));
  EXPECT_TRUE(crop.rows.empty());
  EXPECT_EQ(crop.subtitle, "Drag a rectangle over the sheet.");
}

TEST(InspectorPlan, CompanionsNeverIncludeTheirOwnKey) {
  auto redaction = companionsOf("redaction");
  EXPECT_EQ(redaction, (std::vector<std::string>{"redactionColour", "redactionNote"}));
  // Adding companions keeps the key that brought them in.
  EXPECT_EQ(withCompanions({"position"}), (std::set<std::string>{"position", "positionSize", "positionScaled"}));
}

TEST(InspectorTables, RowKeysAreUniqueAndTheAnchorsExist) {
  std::set<std::string> keys;
  // The second member of insert's result is false for a repeated key, so a duplicate is reported
  // by name.
  for (const auto& r : rows()) EXPECT_TRUE(keys.insert(r.key).second) << r.key;
  // Adding or removing a row changes this count, which has to be updated with the table.
  EXPECT_EQ(rows().size(), 51u);
  // These anchors mark where the hosted panels' rows go in, so an anchor that no row matches would
  // leave its panel without a place. The set holds std::string, hence the conversion.
  for (auto anchor : {sequenceAnchor, countAnchor, positionAnchor, redactionAnchor})
    EXPECT_TRUE(keys.contains(std::string(anchor))) << anchor;
}

}  // namespace
}  // namespace quova::inspector
