// The "--importbpx" run's steps over a profile host, and the profiles screenshot aid's sample library.
#include <gtest/gtest.h>

#include "core/markups/ListViews.hpp"
#include "core/profiles/ProfileFile.hpp"
#include "core/profiles/ProfileRuns.hpp"
#include "core/profiles/Profiles.hpp"
#include "core/profiles/RevuProfiles.hpp"
#include "tests/unit/profiles/ProfileFakes.hpp"

namespace quova {
namespace {

// A profile as the engine's Revu reader answers it: two tool sets, a part it does not carry.
Json bpxRunReadProfile() {
  // The tool list holds three tools while the reader's report names one set, because the loose
  // note has no set. The counts in the tests below rest on that difference.
  return Json::parse(R"({
    "format": "quova-profile", "version": 1, "name": "office",
    "toolChest": {"format": "quova-tools", "version": 1, "tools": [
      {"name": "Punch cloud", "type": "cloud", "set": "Punch"},
      {"name": "Punch arrow", "type": "arrow", "set": "Punch"},
      {"name": "Loose note", "type": "text"}]},
    "revu": {"file": "office.bpx", "toolSets": [{"name": "Punch"}], "notCarried": ["Profile.xml"],
             "notes": [], "skipped": [{"name": "3D tool", "reason": "no 3D here"}]}
  })");
}

TEST(ProfileBpxRunPreview, TellsWhatTheReadProfileCarries) {
  const Json preview = ProfileRuns::bpxPreview(bpxRunReadProfile());
  EXPECT_EQ(preview["name"], "office");
  // Counted from the tool chest, whereas the sets and the parts not carried are taken over from
  // the reader's report.
  EXPECT_EQ(preview["tools"], 3);
  EXPECT_EQ(preview["toolSets"], Json::parse(R"([{"name": "Punch"}])"));
  EXPECT_EQ(preview["notCarried"], Json::array({"Profile.xml"}));
  EXPECT_EQ(preview["skipped"].size(), 1u);
  EXPECT_EQ(preview["columns"], Json::array());
  EXPECT_EQ(preview["views"], Json::array());
  // The groups tell what the profile can apply. It has tools but no columns member, so the first
  // key is listed and the second is not.
  EXPECT_NE(std::find(preview["groups"].begin(), preview["groups"].end(), "toolSets"), preview["groups"].end());
  EXPECT_EQ(std::find(preview["groups"].begin(), preview["groups"].end(), "columns"), preview["groups"].end());
  EXPECT_NE(preview["summary"].get<std::string>().find("Not carried: Profile.xml."), std::string::npos);

  // Without the reader's report the arrays are empty rather than missing.
  const Json bare = ProfileRuns::bpxPreview(Json{{"format", "quova-profile"}});
  for (const char* key : {"toolSets", "skipped", "notCarried", "notes", "columns", "views"})
    EXPECT_EQ(bare[key], Json::array()) << key;
  EXPECT_EQ(bare["name"], "");
  EXPECT_EQ(bare["summary"], "");
}

// The host starts with a tool, a column, a view and a remembered view name, so a leftover of one
// of these kinds would show in the result.
TEST(ProfileBpxRunApply, ReplacesTheWholeSetupWithTheProfile) {
  test::FakeProfileHost host;
  host.chest = {Json{{"name", "Old cloud"}, {"type", "cloud"}, {"set", "Old"}}};
  Profiles::setColumns(host.store(), {Json{{"key", "c9"}, {"name", "Old column"}}});
  ListViews::setStored(host.store(), {*ListViews::normalized({{"name", "Old view"}, {"sort", "author"}})});
  ListViews::setLastName(host.store(), "Old view");

  Json profile = bpxRunReadProfile();
  // The second column has a key but no name. It is kept all the same and appears below as an empty
  // string.
  profile["columns"] = Json::array({{{"key", "col0"}, {"name", "QTY"}, {"type", "number"}}, {{"key", "col1"}}});
  // Takes no options, so the run itself decides what is replaced. bpxApplied then reads the
  // outcome back from the host and passes the report through.
  const auto report = ProfileRuns::bpxApply(host, profile);
  const Json applied = ProfileRuns::bpxApplied(host, report);

  EXPECT_EQ(applied["report"], Json(report));
  EXPECT_EQ(applied["tools"], 3);
  // Tools are counted per set, with the loose note under the empty name.
  EXPECT_EQ(applied["sets"], Json::parse(R"({"Punch": 2, "": 1})"));
  EXPECT_EQ(applied["columns"], Json::array({"QTY", ""}));
  // The profile has no views member, yet the stored view is gone: this run clears what the profile
  // does not mention.
  EXPECT_EQ(applied["views"], Json::array());
  EXPECT_EQ(applied["active"], "office");
  // The remembered name has to go together with the views, or it would point at one that is no
  // longer stored.
  EXPECT_FALSE(ListViews::lastName(host.store()).has_value());

  ProfileRuns::bpxEmptySetup(host);
  EXPECT_TRUE(host.chest.empty());
  EXPECT_TRUE(Profiles::columns(host.store()).empty());
}

// Cells are addressed by column key but chosen by column name. Case is ignored and nothing else
// is: "Qty " with a trailing space does not match, and a matching column without a key gets no
// cell. In the last case "Unit Cost" alone is left, under the key d.
TEST(ProfileBpxRunCheck, QuantityAndUnitCostCellsGoToColumnsOfThoseNamesInAnyCase) {
  struct Case {
    const char* label;
    std::vector<Json> columns;
    Json cells;
  } cases[]{
      {"no columns", {}, Json::object()},
      {"capitals", {Json{{"key", "a"}, {"name", "QTY"}}, Json{{"key", "b"}, {"name", "UNIT COST"}}},
       Json{{"a", "4"}, {"b", "12.50"}}},
      {"other names and no key",
       {Json{{"key", "a"}, {"name", "Qty "}}, Json{{"name", "Qty"}}, Json{{"key", "c"}, {"name", "Total"}},
        Json{{"key", "d"}, {"name", "Unit Cost"}}},
       Json{{"d", "12.50"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(RevuProfiles::checkCells(c.columns), c.cells) << c.label;
}

TEST(ProfileBpxRunCheck, TheEnginesColumnTextIsReadByColumnName) {
  // Covers the ways a column can be labelled: by its name, by its key when the name is missing,
  // and not at all when it has no key. The last column therefore appears in none of the expected
  // results.
  const std::vector<Json> columns = {Json{{"key", "col0"}, {"name", "Qty"}}, Json{{"key", "col1"}},
                                     Json{{"key", "col2"}, {"name", "Total"}}, Json{{"name", "No key"}}};
  struct Case {
    const char* label;
    // The engine's answer is a JSON string that itself contains JSON, so it has to be parsed a
    // second time. It is empty when the engine reports an error instead.
    std::optional<Json> value;
    std::optional<std::string> error;
    Json computed;
  } cases[]{
      {"texts", Json(R"({"columnText": {"col0": "4", "col2": "$50.00"}})"), std::nullopt,
       Json::parse(R"({"cells": {"Qty": "4", "col1": null, "Total": "$50.00"}, "error": ""})")},
      {"no row", Json(R"({"columnText": null})"), std::nullopt,
       Json::parse(R"({"cells": {"Qty": null, "col1": null, "Total": null}, "error": ""})")},
      {"not text", Json{{"columnText", {{"col0", "4"}}}}, std::nullopt,
       Json::parse(R"({"cells": {"Qty": null, "col1": null, "Total": null}, "error": ""})")},
      {"not JSON", Json("{oops"), std::nullopt,
       Json::parse(R"({"cells": {"Qty": null, "col1": null, "Total": null}, "error": ""})")},
      {"engine error", std::nullopt, "TypeError: boom",
       Json::parse(R"({"cells": {"Qty": null, "col1": null, "Total": null}, "error": "TypeError: boom"})")},
  };
  // An answer that is missing, not text or not parsable gives null for each keyed column instead
  // of leaving cells out. The error member carries the engine's own message alone; text that fails
  // to parse leaves it empty.
  for (const auto& c : cases) EXPECT_EQ(RevuProfiles::checkComputed(columns, c.value, c.error), c.computed) << c.label;
  // The columns decide which cells exist, so a text for the unknown key x is dropped.
  EXPECT_EQ(RevuProfiles::checkComputed({}, Json(R"({"columnText": {"x": "1"}})"), std::nullopt)["cells"], Json::object());
}

TEST(ProfileBpxRunView, TheFirstStoredViewIsComparedWithTheListsArrangement) {
  // With no stored view the difference is the entry "no view", which keeps this case apart from an
  // empty list meaning that view and arrangement agree.
  const Json none = ProfileRuns::bpxView({}, Json::object(), std::nullopt);
  EXPECT_EQ(none, Json::parse(R"({"name": "", "diff": ["no view"]})"));

  const Json view = *ListViews::normalized({{"name", "Costs"}, {"sort", "author"}});
  const Json other = *ListViews::normalized({{"name", "Other"}, {"sort", "subject"}});
  // The same view serves as the stored one and as the list's arrangement, so nothing differs. The
  // second stored view would differ in its sort but is not looked at.
  const Json shown = ProfileRuns::bpxView({view, other}, view, std::string("Costs"));
  EXPECT_EQ(shown["name"], "Costs");
  EXPECT_EQ(shown["diff"], Json::array());
  EXPECT_EQ(shown["sort"], "author");
  EXPECT_EQ(shown["tick"], "Costs");
  EXPECT_FALSE(shown["columns"].empty());

  // The two differ in name as well, yet the sort alone is listed: a name is no part of the
  // arrangement. Without a remembered name the tick is empty rather than missing.
  const Json changed = ProfileRuns::bpxView({view}, other, std::nullopt);
  EXPECT_EQ(changed["diff"], Json::array({"sort"}));
  EXPECT_EQ(changed["tick"], "");
}

// The replacement is plain text matching over the whole path, so a folder called a.png changes
// too. It is case sensitive, and a path without ".png" comes back unchanged, which makes the
// picture's path the same as the given one.
TEST(ProfilesScreenshotAid, PicturePathsReplaceEveryPngSuffix) {
  struct Case {
    const char* out;
    const char* suffix;
    const char* picture;
  } cases[]{
      {"/tmp/out.png", "-profiles.png", "/tmp/out-profiles.png"},
      {"/tmp/out.png", "-sheet.png", "/tmp/out-sheet.png"},
      {"/tmp/a.png/b.png", "-sheet.png", "/tmp/a-sheet.png/b-sheet.png"},
      {"/tmp/out.PNG", "-sheet.png", "/tmp/out.PNG"},
      {"out", "-sheet.png", "out"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfileRuns::screenshotPicture(c.out, c.suffix), c.picture) << c.out;
}

TEST(ProfilesScreenshotAid, SamplesCarryTheirToolsColumnsAndStatuses) {
  const auto& samples = ProfileRuns::screenshotSamples();
  ASSERT_EQ(samples.size(), 3u);
  EXPECT_EQ(samples[0].firm, samples[1].firm);
  EXPECT_FALSE(samples[0].firm.empty());
  EXPECT_TRUE(samples[2].firm.empty());

  // The captured columns are empty, so the columns found further down must come from the sample.
  const Json captured = {{"format", "quova-profile"}, {"name", samples[0].name}, {"columns", Json::array()}};
  const Json profile = ProfileRuns::screenshotProfile(captured, samples[0]);
  const auto tools = ProfileFile::tools(profile);
  ASSERT_EQ(tools.size(), 24u);
  EXPECT_EQ(tools[0]["name"], "Tool 1");
  // The fourth tool is in Punch again, so the sets repeat after three. Numbering of the names
  // starts at 1, for index 0.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(tools[i]["set"], Json::array({"Punch", "Take-off", "Review", "Punch"})[i]);
  EXPECT_EQ(tools[23]["style"], Json::parse(R"({"stroke": "#E00000", "width": 1.5})"));
  EXPECT_EQ(profile["name"], samples[0].name);
  EXPECT_EQ(profile["columns"][2]["formula"], "area * [Unit Cost]");
  EXPECT_EQ(profile["statuses"], Json::array({"For Review", "Issued"}));
  // It reads back as a profile file.
  auto data = ProfileFile::data(profile);
  ASSERT_TRUE(data.has_value());
  EXPECT_TRUE(ProfileFile::read(*data, "sample.quova-profile.json").has_value());
}

}  // namespace
}  // namespace quova
