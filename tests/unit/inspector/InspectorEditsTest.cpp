// What the Properties form's typed texts commit, and the record changes its rows make.
#include <gtest/gtest.h>

#include "core/inspector/InspectorEdits.hpp"

namespace quova::inspector {
namespace {

// Each case sends a field name and a typed text to styleNumber and expects the number to commit,
// or nullopt when the text is refused. The accepted range and the pt suffix depend on the field,
// so one text can pass for one field and fail for another.
TEST(InspectorEdits, StyleFieldsAcceptTheirNumbersAndRefuseTheRest) {
  struct Case {
    const char* field;
    const char* text;
    // Optional, because 0 is a real answer for margin and must stay apart from a refusal.
    std::optional<double> sent;
  };
  // Width refuses 0 while margin accepts it. Margin takes 72 and refuses 73; dimOffset takes -2000
  // and 2000 but not -2000.5. The pt suffix passes for width, margin and dimOffset, with or
  // without a space, but not for fontSize. An exponent and a single leading plus are read (1e1
  // gives 10), while inf, nan, hex and a decimal comma are refused. Layer is not a number field,
  // so even "3" gives nullopt.
  const Case cases[] = {
      {"width", "2 pt", 2},         {"width", "2pt", 2},          {"width", "0", std::nullopt},
      {"width", "-1", std::nullopt}, {"width", "1,5", std::nullopt}, {"width", "1.5", 1.5},
      {"fontSize", "12", 12},       {"fontSize", "12 pt", std::nullopt}, {"fontSize", "0", std::nullopt},
      {"dimOffset", "-2000", -2000}, {"dimOffset", "2000 pt", 2000}, {"dimOffset", "-2000.5", std::nullopt},
      {"margin", "72pt", 72},       {"margin", "73", std::nullopt}, {"margin", "0", 0},
      {"margin", "-0.5", std::nullopt}, {"width", "1e1", 10},      {"width", "inf", std::nullopt},
      {"width", "nan", std::nullopt}, {"width", "0x10", std::nullopt}, {"width", "+3", 3},
      {"width", "+-3", std::nullopt}, {"width", "", std::nullopt},  {"layer", "3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(styleNumber(c.field, c.text), c.sent) << c.field << " \"" << c.text << '"';
}

TEST(InspectorEdits, TheDimensionStyleAddsSlashEndsOnlyWhereThereAreNone) {
  // One arrow end is enough: the change then carries no line-end keys, so the user's arrow is not
  // overwritten by slashes.
  const Json arrow = {{"lineStart", "openArrow"}};
  EXPECT_EQ(dimensionChange(true, &arrow), (Json{{"dimension", true}}));
  // The text "none" counts as having no end, so both ends are sent as slash, including the one
  // that was stored as "none".
  const Json plain = {{"lineEnd", "none"}};
  EXPECT_EQ(dimensionChange(true, &plain), (Json{{"dimension", true}, {"lineStart", "slash"}, {"lineEnd", "slash"}}));
  EXPECT_EQ(dimensionChange(true, nullptr), (Json{{"dimension", true}, {"lineStart", "slash"}, {"lineEnd", "slash"}}));
  // Switching the style off sends the flag alone, with no keys for the line ends.
  EXPECT_EQ(dimensionChange(false, nullptr), (Json{{"dimension", false}}));
}

TEST(InspectorEdits, ASpaceNameThatEveryMarkupAlreadyHasLockedSendsNothing) {
  const Json pinned = {{"space", "Lobby"}, {"spaceLocked", true}};
  const Json loose = {{"space", "Lobby"}};
  EXPECT_TRUE(spaceUnchanged({pinned, pinned}, "Lobby"));
  // The names agree, but one markup does not have its space locked, so the edit still has
  // something to change.
  EXPECT_FALSE(spaceUnchanged({pinned, loose}, "Lobby"));
  // An empty text on a record that has no space is no change either.
  EXPECT_TRUE(spaceUnchanged({Json::object()}, ""));
  Json r = loose;
  setSpace(r, "Lobby");
  EXPECT_EQ(r["spaceLocked"], true);
  setSpace(r, "");
  // Indexing a non-const Json with an absent key yields null, so this holds for a stored null and
  // for a removed key alike.
  EXPECT_TRUE(r["space"].is_null());
  EXPECT_EQ(r["spaceLocked"], false);
}

TEST(InspectorEdits, AReplyHasAnIdOf32HexDigitsAndAnInternetTime) {
  // The UUID has 36 characters. Dropping its four hyphens and lowering its letters leaves 32 hex
  // digits, which follow the "r_" prefix.
  auto r = reply("Agreed", "Ann", "2026-12-14T10:00:00Z", "1B4E28BA-2FA1-11D2-883F-0016D3CCA427");
  EXPECT_EQ(r["id"], "r_1b4e28ba2fa111d2883f0016d3cca427");
  EXPECT_EQ(r["contents"], "Agreed");
  EXPECT_EQ(r["author"], "Ann");
  // The clock's value can't be predicted, so just the shape is checked: a time such as
  // 2026-12-14T10:00:00Z has 20 characters and ends in Z.
  const std::string now = internetTimeNow();
  EXPECT_EQ(now.size(), 20u) << now;
  EXPECT_EQ(now.back(), 'Z');
}

TEST(InspectorEdits, SubjectCompletionsAndTheFirmsList) {
  const std::vector<std::string> list{"Door", "Window"};
  // Matching ignores case and looks at the start of the subject: "Window" contains a d but is not
  // offered.
  EXPECT_EQ(subjectCompletions(list, "d"), std::vector<std::string>{"Door"});
  EXPECT_EQ(subjectCompletions(list, ""), list);
  // The flag says whether the list is binding. "Wall" is not on the list, so it passes while the
  // flag is false and fails once it is true.
  EXPECT_TRUE(subjectAllowed(list, false, "Wall"));
  EXPECT_FALSE(subjectAllowed(list, true, "Wall"));
  EXPECT_TRUE(subjectAllowed(list, true, "Door"));
}

TEST(InspectorEdits, SlopeEditsTouchOnlyLengthMeasurements) {
  Json poly = {{"type", "measurePolylength"}, {"measure", {{"slope", "1:12"}, {"rise", "3'"}, {"kind", "length"}}}};
  // Whole-segment clearing also takes away the single slope and its rise, while the unrelated
  // "kind" must survive.
  setSegmentSlopes(poly, {"", "", ""});
  EXPECT_EQ(poly["measure"], (Json{{"kind", "length"}})) << "all-empty segment texts remove slope, rise and slopes";
  // One filled text is enough to store the list, and the empty first text is kept so that each
  // slope stays at its segment's index.
  setSegmentSlopes(poly, {"", "8 %", "1:12"});
  EXPECT_EQ(poly["measure"]["slopes"], (Json{"", "8 %", "1:12"}));
  // Clearing the single slope must also clear the per-segment list, or the old segment slopes
  // would remain in the measure.
  setSlope(poly, "");
  EXPECT_EQ(poly["measure"], (Json{{"kind", "length"}}));
  Json rect = {{"type", "rect"}};
  // A rectangle is not a length measurement, so the call must not even create an empty "measure"
  // object.
  setSlope(rect, "1:12");
  EXPECT_FALSE(rect.contains("measure"));
  Json line = {{"type", "measureLength"}};
  // Segment slopes belong to a polylength; a measureLength record is left untouched by them.
  setSegmentSlopes(line, {"1:12"});
  EXPECT_FALSE(line.contains("measure"));
  // With no stored list the texts in the second argument are used.
  EXPECT_EQ(segmentTexts(std::nullopt, {"", "8 %", ""}, 3)[1], "8 %");
  // A stored list wins outright. It has one entry for three segments, so the rest are filled with
  // empty texts and x, y and z are ignored.
  EXPECT_EQ(segmentTexts(std::vector<std::string>{"1:4"}, {"x", "y", "z"}, 3), (std::vector<std::string>{"1:4", "", ""}));
}

TEST(InspectorEdits, TheSegmentTableReadsTheEnginesTexts) {
  EXPECT_TRUE(slopeSegments(nullptr).empty());
  const Json flat = {{"type", "measurePolylength"}};
  EXPECT_TRUE(slopeSegments(&flat).empty());
  EXPECT_EQ(slopeTotal(&flat), "Flat: the 3D length is the plan length");
  // Nullopt means that no list is stored, which differs from a stored list of empty texts.
  EXPECT_EQ(storedSlopes(&flat), std::nullopt);
  // The slopes list holds a number as its second entry. It must keep its place as an empty text,
  // since dropping it would shift later slopes to the wrong segments.
  const Json mixed = {{"slopeText", "mixed"},
                      {"length3dText", "24'-1 11/16\""},
                      {"measure", {{"slopes", {"", 3}}}},
                      {"slopeSegments", {{{"planText", "10'-0\""}}, {{"planText", "10'-0\""}, {"slopeText", "1:1"}}}}};
  EXPECT_EQ(slopeTotal(&mixed), "Total 3D length 24'-1 11/16\" (mixed)");
  EXPECT_EQ(slopeSegments(&mixed)[1].slope, "1:1");
  EXPECT_EQ(storedSlopes(&mixed), (std::vector<std::string>{"", ""})) << "a slope that is not a text reads as flat";
}

TEST(InspectorEdits, DepthTexts) {
  // Blanks and tabs around the number are ignored, but a unit after it is refused; setDepth takes
  // the unit as its own argument.
  EXPECT_EQ(depthNumber(" 2.5\t"), 2.5);
  EXPECT_EQ(depthNumber("0"), 0);
  EXPECT_EQ(depthNumber(""), std::nullopt);
  EXPECT_EQ(depthNumber("-1"), std::nullopt);
  EXPECT_EQ(depthNumber("2 ft"), std::nullopt);
  Json r = {{"type", "rect"}};
  // Unlike the slope setters, setDepth creates the "measure" object on a rectangle.
  setDepth(r, 2.5, "m");
  EXPECT_EQ(r["measure"], (Json{{"depth", 2.5}, {"depthUnit", "m"}}));
}

TEST(InspectorEdits, NumberColumnTexts) {
  struct Case {
    const char* typed;
    std::optional<std::string> stored;
  };
  // Currency signs and grouping are stripped before the number is read and written back in short
  // form: "1 200.50 €" becomes 1200.50 and is stored as "1200.5". Fifteen nines keep their digits,
  // while 1e15 is stored with an exponent. A lone "$" leaves no number to read.
  const Case cases[] = {{"$1,200", "1200"},       {"1 200.50 \u20AC", "1200.5"}, {"1e15", "1e+15"},
                        {"0.1", "0.1"},           {"7.0", "7"},                  {"12abc", std::nullopt},
                        {"\u00A3-3", "-3"},       {"999999999999999", "999999999999999"},
                        {"$", std::nullopt},      {"1.2.3", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(columnNumberText(c.typed), c.stored) << c.typed;
  // The exponent form must read back as the same number.
  EXPECT_EQ(std::stod(*columnNumberText("1e15")), 1e15);
}

TEST(InspectorEdits, ColumnValuesAndCheckBoxes) {
  // Case and a trailing blank are ignored, and both check mark characters count. The whole text
  // must match, so "yess" below is unchecked.
  for (const char* on : {"yes", "Yes ", "Y", "TRUE", "1", "x", "\u2713", "\u2714"}) EXPECT_TRUE(columnChecked(on)) << on;
  for (const char* off : {"", "no", "0", "yess"}) EXPECT_FALSE(columnChecked(off)) << off;
  Json r = {{"columns", {{"cost", "5"}}}};
  setColumn(r, "trade", "Electrical");
  // An empty value removes the key, which the comparison of the whole "columns" object proves: a
  // leftover "cost" with an empty text would fail it.
  setColumn(r, "cost", "");
  EXPECT_EQ(r["columns"], (Json{{"trade", "Electrical"}}));
  const Json defs = Json::array({{{"key", "cost"}, {"type", "number"}}});
  ASSERT_NE(columnDefinition(defs, "cost"), nullptr);
  EXPECT_EQ(columnDefinition(defs, "trade"), nullptr);
}

TEST(InspectorEdits, StampAndLegendTexts) {
  EXPECT_EQ(stampTitle("  approved\n"), "APPROVED");
  // Upper-casing has to handle letters outside ASCII, here é to É.
  EXPECT_EQ(stampTitle("\u00E9tude"), "\u00C9TUDE");
  EXPECT_EQ(stampTitle(" \t"), std::nullopt);
  // A blank title falls back to the default, but a title with any text is kept as typed, leading
  // blank included.
  EXPECT_EQ(legendTitle("  \t"), "Legend");
  EXPECT_EQ(legendTitle(" Doors"), " Doors");
  // The tests fix 4 as accepted and 3 and 49 as refused. The pt suffix is allowed here, though the
  // fontSize style field refuses it.
  EXPECT_EQ(legendFontSize("12pt"), 12);
  EXPECT_EQ(legendFontSize("3"), std::nullopt);
  EXPECT_EQ(legendFontSize("49"), std::nullopt);
  EXPECT_EQ(legendFontSize("4"), 4);
  Json rect = {{"type", "rect"}};
  setLegend(rect, "live", false);
  EXPECT_FALSE(rect.contains("legend")) << "only legends change";
  Json stamp = {{"type", "stamp"}, {"stamp", {{"title", "OLD"}, {"name", "Approved"}}}};
  // The fields are merged into the stamp, so the title and name that are not in the change
  // survive.
  setStampFields(stamp, {{"shape", "none"}, {"border", false}});
  EXPECT_EQ(stamp["stamp"], (Json{{"title", "OLD"}, {"name", "Approved"}, {"shape", "none"}, {"border", false}}));
}

TEST(InspectorEdits, LegendColumnsKeepTheDefaultOrderThenTheOthersThenCustomColumns) {
  // "length" is stored but its box is off, so it drops out. "subject" has no box and stays in
  // every result. Ticked count and comments join in the default order, and the custom "col:cost"
  // comes last although it was stored before "length".
  const Json legend = {{"columns", {"swatch", "subject", "col:cost", "length"}}};
  // Boxes: swatch, count, length, area, volume, comments.
  EXPECT_EQ(legendColumns({true, true, false, false, false, true}, &legend),
            (std::vector<std::string>{"swatch", "subject", "count", "comments", "col:cost"}));
  EXPECT_EQ(legendColumns({false, false, false, false, false, false}, &legend),
            (std::vector<std::string>{"subject", "col:cost"}));
  // Without a stored legend there are no custom columns to carry over.
  EXPECT_EQ(legendColumns({false, false, false, false, false, true}, nullptr),
            (std::vector<std::string>{"subject", "comments"}));
}

TEST(InspectorEdits, TheRevisionPopUpAddsTheTagsNumberASeparatorAndNewRevision) {
  const Json schedule = Json::array({{{"number", "1"}, {"date", "2026-01-05"}, {"description", "Issued"}},
                                     {{"number", "2"}, {"description", ""}}});
  // Number 3 is not in the schedule, so it is added as an item of its own after 1 and 2 and is
  // selected at index 2. The separator follows at index 3 with empty texts, which keeps titles and
  // numbers parallel. Revision 2 has no date and an empty description, so its title has no dots.
  auto items = revisionItems(schedule, "3");
  EXPECT_EQ(items.titles, (std::vector<std::string>{"1 \u00B7 2026-01-05 \u00B7 Issued", "2", "3", "", "New Revision\u2026"}));
  EXPECT_EQ(items.numbers, (std::vector<std::string>{"1", "2", "3", "", "+new"}));
  EXPECT_EQ(items.separator, 3u);
  EXPECT_EQ(items.selected, 2u);
  // Number 1 is already listed, so nothing is added for the tag: two revisions, the separator and
  // New Revision make four.
  auto known = revisionItems(schedule, "1");
  EXPECT_EQ(known.titles.size(), 4u);
  EXPECT_EQ(known.selected, 0u);
  // A null schedule still offers the tag's own number.
  auto empty = revisionItems(Json(), "A");
  EXPECT_EQ(empty.numbers, (std::vector<std::string>{"A", "", "+new"}));
}

}  // namespace
}  // namespace quova::inspector
