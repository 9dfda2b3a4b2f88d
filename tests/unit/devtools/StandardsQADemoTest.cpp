/*
 * Checks the demo standard, the demo profile that carries it, and the mapping from a dialog id to
 * the row its editor opens on. The standard is held against a JSON text written out here, in which
 * two nulls are filled at run time from the theme's colours and the scale presets. The profile is
 * built from a fake host, to show which parts come from the host and which from the demo.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/devtools/StandardsQADemo.hpp"
#include "core/foundation/Theme.hpp"
#include "core/standards/MeasureFormat.hpp"
#include "core/standards/StandardItem.hpp"
#include "tests/unit/profiles/ProfileFakes.hpp"

namespace quova {
namespace {

// The demo standard item by item; the hot colours and the scale are filled in from the theme's built-in
// colours and the third scale preset.
constexpr std::string_view kStdQaDemoExpected = R"({
  "toolStyles": {
    "cloud": {"style": {"stroke": "#E00000", "width": 2, "cloud": true}, "locked": true},
    "text": {"style": {"font": "Helvetica", "fontSize": 10, "bold": true, "stroke": "#2563C9"}, "locked": true},
    "measureLength": {"style": {"stroke": "#7C3AED", "fontSize": 9, "lineStart": "slash", "lineEnd": "slash"},
                      "locked": false}
  },
  "hotColours": {"colours": null, "locked": false},
  "subjects": {"values": ["Door", "Window", "Wall type", "Ceiling", "RFI"], "freeText": true, "locked": false},
  "statuses": {"values": ["None", "For Review", "Reviewed", "Revise and Resubmit", "Issued"], "freeText": false,
               "locked": true},
  "scale": {"scale": null, "volumeDepthUnit": "ft", "locked": true},
  "measureFormats": {"imperial": {"display": "ftin", "precision": 16}, "metric": {"display": "mm", "precision": 0},
                     "locked": false},
  "author": {"rule": "initials", "locked": true},
  "headers": {"presets": [{"name": "Issue for Construction",
                           "spec": {"footerLeft": "{file}", "footerCenter": "Sheet {label} · {page} of {pages}",
                                    "footerRight": "{date}", "fontSize": 9, "margin": 36, "mode": "markups"}}],
              "locked": false},
  "legends": {"templates": [{"name": "Punch by status", "title": "PUNCH LIST", "groupBy": "status",
                             "scope": "document", "columns": ["swatch", "subject", "count"]}],
              "locked": false},
  "toolSets": {"locked": false}
})";

TEST(StandardsQADemo, TheDemoStandardHoldsTenItemsWithoutStampsAsWritten) {
  // Read back from its serialised text, as a profile file carries it.
  const Json read = Json::parse(StandardsQADemo::demo().dump());

  std::set<std::string> keys;
  for (const auto& [key, value] : read.items()) keys.insert(key);
  std::set<std::string> expectedKeys;
  // Taking the keys from the full list of items, less stamps, means that a new standard item fails
  // this test until the demo covers it.
  for (StandardItem item : StandardItems::all())
    if (item != StandardItem::stamps) expectedKeys.insert(std::string(StandardItems::key(item)));
  EXPECT_EQ(keys.size(), 10u);
  EXPECT_EQ(keys, expectedKeys);
  EXPECT_FALSE(read.contains("stamps"));

  // Comparing the values alone would miss a change of number type, since nlohmann's equality
  // treats 2 and 2.0 as equal; hence the comparison of dumped texts below.
  Json expected = Json::parse(kStdQaDemoExpected);
  Json colours = Json::array();
  for (const auto& hot : Theme::builtInHot()) colours.push_back({{"name", hot.name}, {"hex", hot.hex}});
  ASSERT_EQ(colours.size(), 9u);
  expected["hotColours"]["colours"] = colours;
  // Index 2 is the third preset. Its name is checked separately below, because this expected value
  // is itself read from the table and would move with it if the presets were reordered.
  expected["scale"]["scale"] = ScalePresets::all().at(2);
  // The text form too: integers stay integers ("width": 2, never 2.0).
  EXPECT_EQ(read.dump(), expected.dump());
  EXPECT_EQ(json::str(read["scale"]["scale"], "name"), "1/8\" = 1'-0\"");
}

TEST(StandardsQADemo, TheDemoProfileIsThisComputersSetupUnderTheDemoNameWithTheDemoStandard) {
  test::FakeProfileHost host;
  // A standard installed here is not what the demo profile carries.
  host.standard = Json{{"author", {{"rule", "fullName"}, {"locked", false}}}};
  // One tool in the host's chest must come out as one tool in the profile, which shows that the
  // chest is taken from the host while the standard is not.
  host.chest = {Json{{"name", "Door tag"}, {"type", "text"}}};

  const Json profile = StandardsQADemo::profile(host);
  EXPECT_EQ(json::str(profile, "name"), "Veltrane Standard");
  EXPECT_EQ(json::str(profile, "firm"), "Veltrane Architects");
  EXPECT_EQ(profile["signatureImages"], false);
  EXPECT_EQ(profile["toolChest"]["tools"].size(), 1u);
  EXPECT_EQ(profile["standards"], StandardsQADemo::demo());
}

TEST(StandardsQADemo, EachDialogIdOpensTheEditorOnItsRowOrNone) {
  using Row = StandardsQADemo::EditorRow;
  struct Case {
    const char* id;
    std::optional<Row> row;
  };
  // An empty result means no row at all, while a Row with an empty second part, as for
  // "standardslist", names an item without an entry inside it. "standardsother" shows that a
  // shared beginning is not enough.
  for (const auto& c : std::vector<Case>{
           {"standardsedit", Row{StandardItem::toolStyles, "text"}},
           {"standardslist", Row{StandardItem::statuses, std::nullopt}},
           {"standards", std::nullopt},
           {"standardsother", std::nullopt},
           {"StandardsEdit", std::nullopt},  // ids are compared exactly
       })
    EXPECT_EQ(StandardsQADemo::editorRow(c.id), c.row) << c.id;
}

}  // namespace
}  // namespace quova
