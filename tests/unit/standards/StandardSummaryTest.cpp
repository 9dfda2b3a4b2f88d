// The one-line descriptions of a standard's items and tool styles, word for word.
#include <gtest/gtest.h>

#include <limits>

#include "core/standards/StandardSummary.hpp"

using namespace quova;
using I = StandardItem;

// Each row stores one entry under its item's key and compares the whole sentence, so separators
// and plurals count too.
TEST(StandardSummary, ItemsReadAsTheirValues) {
  // Long lists are cut: six subjects show five names and "(6)", and four stamps show three after
  // the full count. The locked key is not counted as a tool. A colour shows its name, else its hex
  // value, and is left out with neither, but one entry that is no object discards the whole colour
  // list. A freeText value that is not a boolean is ignored, so "no" still reads as others
  // allowed.
  const struct {
    I item;
    // For measure formats the precision 16 reads as 1/16 with feet and inches and 2 as two
    // decimals with millimetres. A fraction is cut off, so 1.7 gives 1 decimal, and 0 adds no
    // precision to Inches. An unknown display is shown by its key, and a missing one gives an
    // empty text.
    Json entry;
    const char* text;
  } cases[] = {
      {I::toolStyles, {{"pen", {{"style", Json::object()}}}, {"rect", Json::object()}, {"locked", true}}, "2 tools"},
      {I::toolStyles, {{"pen", Json::object()}}, "1 tool"},
      {I::toolStyles, Json::object(), "0 tools"},
      {I::hotColours, {{"colours", {{{"name", "Red"}, {"hex", "#E00000"}}, {{"hex", "#00A000"}}, {{"x", 1}}}}}, "Red, #00A000"},
      {I::hotColours, {{"colours", Json::array()}}, "Quova PDF's colours"},
      {I::hotColours, {{"colours", {{{"name", "Red"}}, "#00A000"}}}, "Quova PDF's colours"},
      {I::subjects, {{"values", {"A", "B", "C", "D", "E", "F"}}}, "A, B, C, D, E \u2026 (6) \u00B7 others allowed"},
      {I::subjects, {{"values", {"Door", "Window"}}, {"freeText", false}}, "Door, Window \u00B7 only these"},
      {I::statuses, {{"values", {"Open"}}, {"freeText", "no"}}, "Open \u00B7 others allowed"},
      {I::statuses, {{"values", Json::array()}}, "\u2014"},
      {I::scale, {{"scale", {{"name", "1:50"}}}, {"volumeDepthUnit", "ft"}}, "1:50 \u00B7 depth in ft"},
      {I::scale, {{"volumeDepthUnit", "m"}}, "depth in m"},
      {I::scale, {{"scale", Json::object()}}, ""},
      {I::measureFormats,
       {{"imperial", {{"display", "ftin"}, {"precision", 16}}}, {"metric", {{"display", "mm"}, {"precision", 2}}}},
       "Feet and inches to 1/16\" \u00B7 Millimetres to 2 decimals"},
      {I::measureFormats, {{"metric", {{"display", "cm"}, {"precision", 1.7}}}}, "Centimetres to 1 decimal"},
      {I::measureFormats, {{"imperial", {{"display", "in"}, {"precision", 0}}}}, "Inches"},
      {I::measureFormats, {{"imperial", {{"display", "yards"}}}}, "yards"},
      {I::measureFormats, {{"imperial", {{"precision", 2}}}}, ""},
      {I::author, {{"rule", "initials"}}, "Initials"},
      {I::author, {{"rule", "nickname"}}, "Full name"},
      {I::headers, {{"presets", {{{"name", "Issue"}}, {{"name", "Draft"}}}}}, "Issue, Draft"},
      {I::headers, {{"presets", Json::array()}}, "No presets"},
      {I::stamps, {{"items", {{{"name", "A"}}, {{"name", "B"}}, {{"name", "C"}}, {{"name", "D"}}}}}, "4 stamps: A, B, C"},
      {I::stamps, {{"items", {{{"name", "A"}}}}}, "1 stamp: A"},
      {I::stamps, {{"items", Json::array()}}, "None"},
      {I::legends, {{"templates", {{{"name", "Doors"}}}}}, "Doors"},
      {I::legends, Json::object(), "No templates"},
      {I::toolSets, {{"locked", true}}, "The profile's tool sets, put back at each launch"},
      {I::toolSets, Json::object(), "The profile's tool sets"},
  };
  for (const auto& c : cases) {
    // The key is taken from the item itself, so the entry is stored under the same name that the
    // summary looks up.
    const Json standard = {{std::string(StandardItems::key(c.item)), c.entry}};
    EXPECT_EQ(Standards::summary(c.item, standard), c.text) << standard.dump();
  }
}

TEST(StandardSummary, AMissingItemReadsAsADashButToolSetsAsNotLocked) {
  // The text "x" and the number 3 are present but are no objects, and they read the same as an
  // item that is absent. Tool sets have their own wording because their absence still says
  // something: they are not locked.
  for (auto item : StandardItems::all())
    EXPECT_EQ(Standards::summary(item, {{"toolSets", "x"}, {"author", 3}}),
              item == I::toolSets ? "Not locked" : "\u2014");
}

// Values equal to the plain look are left out, such as opacity 1, left alignment, bold false and a
// line end of "none". If no part remains, the fixed text about defaults is returned. A null fill
// is different from a missing one and reads as "no fill".
TEST(StandardSummary, ToolStylesReadAsTheirParts) {
  // The largest finite double. As an opacity it is multiplied by 100 for the percentage, which
  // overflows, so its negative reads as "-inf%".
  const double huge = std::numeric_limits<double>::max();
  // A known colour is shown by name, as "#e00000" is by Red, and another one by its hex value in
  // capitals. Opacity is rounded to a whole percentage: 0.125 is 12.5 and reads as 13%. Widths and
  // text sizes keep their fraction, as in 1.5 pt.
  const struct {
    Json style;
    const char* text;
  } cases[] = {
      {{{"stroke", "#e00000"}, {"width", 2}, {"opacity", 0.5}}, "Red \u00B7 2 pt \u00B7 50%"},
      {{{"stroke", "#abcdef"}, {"fill", nullptr}, {"width", 1.5}}, "#ABCDEF \u00B7 no fill \u00B7 1.5 pt"},
      {{{"fill", "#ffd426"}, {"opacity", 1}}, "fill #FFD426"},
      {{{"lineStart", "none"}, {"lineEnd", "arrow"}, {"cloud", true}}, "end arrow \u00B7 cloud"},
      {{{"lineStart", "circle"}}, "start circle"},
      {{{"font", "Helvetica"}, {"fontSize", 12}, {"bold", true}, {"italic", true}, {"align", "center"}},
       "Helvetica \u00B7 12 pt text \u00B7 bold \u00B7 italic \u00B7 center"},
      {{{"fontSize", 10.5}, {"align", "left"}, {"bold", false}}, "10.5 pt text"},
      {{{"opacity", 0.125}}, "13%"},
      {Json::object(), "Quova PDF's defaults"},
      {{{"opacity", 1}, {"align", "left"}, {"cloud", false}}, "Quova PDF's defaults"},
      // Numbers beyond any integer still give a text.
      {{{"width", 1e300}}, "1e+300 pt"},
      {{{"width", huge}, {"opacity", -1e300}}, "1.7976931348623157e+308 pt \u00B7 -1e+302%"},
      {{{"opacity", -huge}}, "-inf%"},
      {{{"fontSize", 1e20}}, "1e+20 pt text"},
  };
  // The dump is added to the message because the rows carry no name of their own to tell which
  // style failed.
  for (const auto& c : cases) EXPECT_EQ(Standards::styleSummary(c.style), c.text) << c.style.dump();
}
