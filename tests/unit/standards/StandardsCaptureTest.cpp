// Capturing this computer's setup into a standard: which items are replaced and from what, what carries
// over from the previous standard, and the locks, which a capture never changes.
#include <gtest/gtest.h>

#include "core/standards/StandardsCapture.hpp"

using namespace quova;
using Standards::capture;
using Standards::CaptureSource;

namespace {

// The least a capture starts from here: two hot colours, three statuses and feet as the depth
// unit. Markups, default scale, tool defaults, header spec, legend options and tool chest stay as
// CaptureSource leaves them, so a test sets only the field it is about.
CaptureSource scBare() {
  CaptureSource source;
  source.hot = {{"Red", "#FF0000"}, {"Blue", "#0000FF"}};
  source.statuses = {"None", "Open", "Closed"};
  source.volumeDepthUnit = "ft";
  return source;
}

// An empty subject stands for a markup whose subject was left blank. The tests also use a markup
// without the key, and capture must skip both.
Json scMarkup(const char* subject) { return Json{{"type", "rect"}, {"subject", subject}}; }

}  // namespace

// The whole object is compared, so a capture that also wrote toolStyles, subjects, scale or
// measureFormats would fail here. With no previous standard, freeText starts as true and each lock
// as false.
TEST(StandardsCapture, ABareComputerGivesColoursStatusesAuthorAndToolSetsAllUnlocked) {
  EXPECT_EQ(capture(Json::object(), scBare()),
            (Json{{"hotColours",
                   {{"colours",
                     Json::array({{{"name", "Red"}, {"hex", "#FF0000"}}, {{"name", "Blue"}, {"hex", "#0000FF"}}})},
                    {"locked", false}}},
                  {"statuses", {{"values", {"None", "Open", "Closed"}}, {"freeText", true}, {"locked", false}}},
                  {"author", {{"rule", "fullName"}, {"locked", false}}},
                  {"toolSets", {{"locked", false}}}}));
  // The source's own rule replaces fullName, which is what the item gets when the source names
  // none.
  auto source = scBare();
  source.authorRule = "initials";
  EXPECT_EQ(capture(Json::object(), source)["author"], (Json{{"rule", "initials"}, {"locked", false}}));
}

TEST(StandardsCapture, LocksStayWhateverIsReplacedAndWhatCannotBeSeenCarriesOver) {
  // Each entry sets up one rule: pen is locked and cloud has no lock key, statuses hold a value to
  // replace beside a freeText to keep, toolSets hold a list that must go, and custom is a key that
  // capture has no item for.
  const Json keeping = {
      {"toolStyles",
       {{"pen", {{"style", {{"stroke", "#000000"}}}, {"locked", true}}}, {"cloud", {{"style", {{"width", 1}}}}}}},
      {"statuses", {{"values", {"Old"}}, {"freeText", false}, {"locked", true}}},
      {"subjects", {{"values", {"Door"}}, {"locked", true}}},
      {"scale", {{"scale", {{"name", "1:100"}}}, {"locked", true}}},
      {"toolSets", {{"tools", Json::array({{{"name", "kit"}}})}, {"locked", true}}},
      {"custom", 7}};
  auto source = scBare();
  // Pen exists in the previous standard and line does not, so one keeps its lock and the other
  // starts unlocked. Text has an empty style and must produce no entry at all.
  source.toolDefaults = {{"pen", {{"stroke", "#FF0000"}}}, {"line", {{"width", 2}}}, {"text", Json::object()}};
  const Json out = capture(keeping, source);
  // Only tools with a default style, each with its own lock; a tool only the old standard had is gone.
  EXPECT_EQ(out["toolStyles"], (Json{{"pen", {{"style", {{"stroke", "#FF0000"}}}, {"locked", true}}},
                                     {"line", {{"style", {{"width", 2}}}, {"locked", false}}}}));
  // Only the values come from the computer. The freeText of false and the lock come from the
  // previous item, although a fresh capture would write true and false.
  EXPECT_EQ(out["statuses"], (Json{{"values", {"None", "Open", "Closed"}}, {"freeText", false}, {"locked", true}}));
  // The tool sets item is rebuilt from its lock alone, so the previous tools list is dropped.
  EXPECT_EQ(out["toolSets"], (Json{{"locked", true}}));
  // Not captured here: no document, no default scale.
  EXPECT_EQ(out["subjects"], keeping["subjects"]);
  EXPECT_EQ(out["scale"], keeping["scale"]);
  EXPECT_EQ(out["custom"], 7);
  // With neither a default scale nor a previous item, the key is left out rather than written
  // empty.
  EXPECT_FALSE(out.contains("measureFormats"));
  // Without tool defaults the previous tool styles stay as they were.
  EXPECT_EQ(capture(keeping, scBare())["toolStyles"], keeping["toolStyles"]);
}

// Beam appears twice and comes out once. It sorts before anchor because the order is by character
// code, where capitals precede small letters, so a sort that ignores case would fail the first
// case.
TEST(StandardsCapture, SubjectsComeFromTheDocumentsMarkupsDistinctAndSorted) {
  // There is no lock key here. A replaced item gets locked: false added, while a kept item must
  // come back exactly as it was, without one.
  const Json keeping = {{"subjects", {{"values", {"Door"}}, {"freeText", false}}}};
  const struct {
    const char* name;
    // No value means no open document, which is different from an open document whose markups give
    // no subjects. Both keep the previous values.
    std::optional<std::vector<Json>> markups;
    Json subjects;
  } cases[] = {
      {"subjects of the document",
       std::vector<Json>{scMarkup("Beam"), scMarkup("anchor"), scMarkup("Beam"), scMarkup(""), Json{{"type", "pen"}}},
       {{"values", {"Beam", "anchor"}}, {"freeText", false}, {"locked", false}}},
      {"a document without subjects", std::vector<Json>{scMarkup(""), Json{{"type", "pen"}}}, keeping["subjects"]},
      {"no document", std::nullopt, keeping["subjects"]},
  };
  for (const auto& c : cases) {
    auto source = scBare();
    source.markups = c.markups;
    EXPECT_EQ(capture(keeping, source)["subjects"], c.subjects) << c.name;
  }
}

TEST(StandardsCapture, TheDefaultScaleGivesTheScaleAndItsSystemsLabels) {
  // These differ from the 16 that feet and inches get by default, so the first case can tell a
  // kept imperial side from a rewritten one.
  const Json imperialBefore = {{"display", "in"}, {"precision", 8}};
  const Json keeping = {{"measureFormats", {{"imperial", imperialBefore}, {"locked", true}}},
                        {"scale", {{"scale", {{"name", "old"}}}}}};
  // A world unit of m fills the metric side and leaves imperial alone; ft or no unit fills
  // imperial. Missing display and precision become mm and 0 for metric, ftin and 16 for imperial.
  const struct {
    const char* name;
    std::optional<Json> scale;
    Json imperial;
    Json metric;
  } cases[] = {
      {"metric without display or precision", Json{{"name", "1:50"}, {"worldUnit", "m"}}, imperialBefore,
       {{"display", "mm"}, {"precision", 0}}},
      {"imperial with its own display",
       Json{{"name", "1/8"}, {"worldUnit", "ft"}, {"display", "decimalFt"}, {"precision", 2}},
       {{"display", "decimalFt"}, {"precision", 2}}, nullptr},
      {"no world unit counts as feet", Json{{"name", "plain"}}, {{"display", "ftin"}, {"precision", 16}}, nullptr},
  };
  for (const auto& c : cases) {
    auto source = scBare();
    source.defaultScale = c.scale;
    // Metres differ from the ft of scBare and from the world unit of the last two cases, which
    // shows that the depth unit is taken from the source and not worked out from the scale.
    source.volumeDepthUnit = "m";
    const Json out = capture(keeping, source);
    EXPECT_EQ(out["scale"], (Json{{"scale", *c.scale}, {"volumeDepthUnit", "m"}, {"locked", false}})) << c.name;
    EXPECT_EQ(out["measureFormats"]["imperial"], c.imperial) << c.name;
    // A null expectation means that the metric side is absent, since value() gives back the null
    // default when the key is missing.
    EXPECT_EQ(out["measureFormats"].value("metric", Json()), c.metric) << c.name;
    // The locks are separate: measureFormats stays locked from before, while scale, which had no
    // lock, is written as unlocked.
    EXPECT_EQ(out["measureFormats"]["locked"], true) << c.name;
  }
  // A default scale that is not a dictionary captures neither item.
  for (const auto& scale :
       {std::optional<Json>(), std::optional<Json>(Json::array({1, 2})), std::optional<Json>(Json("1:50"))}) {
    auto source = scBare();
    source.defaultScale = scale;
    const Json out = capture(keeping, source);
    EXPECT_EQ(out["scale"], keeping["scale"]);
    EXPECT_EQ(out["measureFormats"], keeping["measureFormats"]);
  }
}

TEST(StandardsCapture, LastUsedPresetsAreRefreshedAtTheEndAndStampsComeFromTheToolChest) {
  auto source = scBare();
  source.headersSpec = {{"left", "Sheet <page>"}};
  source.legendOptions = {{"title", "LEGEND"}, {"groupBy", "subject"}};
  source.toolChest = {{{"type", "stamp"}, {"name", "Approved"}}, {{"type", "tool"}, {"name", "Pen"}},
                      {{"type", "stamp"}, {"name", "Void"}}};
  // Templates is deliberately no list. Capturing legends must start a new list in its place and
  // still keep the item's lock.
  const Json keeping = {{"headers", {{"presets", Json::array({{{"name", "Firm"}, {"spec", {{"left", "F"}}}}})}}},
                        {"legends", {{"templates", "not a list"}, {"locked", true}}}};
  // The second capture takes the first one's result as its previous standard. An entry called Last
  // used must then be replaced and not added again, so the headers end with two presets, Firm and
  // Last used, and not three.
  const Json twice = capture(capture(keeping, source), source);
  EXPECT_EQ(twice["headers"]["presets"],
            Json::array({{{"name", "Firm"}, {"spec", {{"left", "F"}}}},
                         {{"name", "Last used"}, {"spec", {{"left", "Sheet <page>"}}}}}));
  // Legend options lie directly beside the name, whereas a header preset nests its texts under
  // spec.
  EXPECT_EQ(twice["legends"],
            (Json{{"templates", Json::array({{{"title", "LEGEND"}, {"groupBy", "subject"}, {"name", "Last used"}}})},
                  {"locked", true}}));
  // Only entries of type stamp are taken, whole and in the order of the chest, so Pen is skipped
  // between the two.
  EXPECT_EQ(twice["stamps"], (Json{{"items", Json::array({{{"type", "stamp"}, {"name", "Approved"}},
                                                          {{"type", "stamp"}, {"name", "Void"}}})},
                                   {"locked", false}}));
  // Nothing remembered and no stamps: the previous items stay.
  EXPECT_EQ(capture(keeping, scBare())["headers"], keeping["headers"]);
  // Even the malformed templates value survives, because without legend options the item is not
  // touched.
  EXPECT_EQ(capture(keeping, scBare())["legends"], keeping["legends"]);
  EXPECT_FALSE(capture(keeping, scBare()).contains("stamps"));
}
