/*
 * Captures profiles from a fake host and checks the JSON that results, the short description of
 * each group, and the writing of the file. Profiles::capture gathers the chest, settings, columns,
 * statuses, shortcuts, standards and views into one object. Profiles::contents then works from
 * that object alone, so its wording can also be tested on hand-written profiles without a host.
 * Its available flag marks the groups that can be applied, and allGroups is expected to agree with
 * it. Write turns the profile into a file that ProfileFile::read must give back unchanged.
 */
#include <gtest/gtest.h>

#include "core/profiles/Profiles.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/unit/profiles/ProfileFakes.hpp"

namespace quova {
namespace {

const Json kCaptureSignature = Json::parse(R"({"name": "J. Doe", "type": "snapshot", "set": "Signatures",
  "style": {"opacity": 1}, "preset": {"image": "data:image/png;base64,iVBOR", "aspect": 3.2}})");

// A chest of two tools in two sets, a stamp kept in the signatures' set and a signature picture.
std::vector<Json> captureChest() {
  // The type decides where an entry goes, not the set: the stamp must end up among the stamps
  // although its set is Signatures.
  return {Json::parse(R"({"name": "Wall", "type": "line", "set": "Walls"})"),
          Json::parse(R"({"name": "Note", "type": "text"})"),
          Json::parse(R"({"name": "Approved", "type": "stamp", "set": "Signatures"})"), kCaptureSignature};
}

// Folds the availability flag into the text so that one comparison covers both. "missing" means
// that contents() returned no record for the group, which differs from a record that is
// unavailable.
std::string captureDetail(const Json& profile, ProfileGroup group) {
  for (const auto& record : Profiles::contents(profile))
    if (record.group == group) return record.detail + (record.available ? "" : " (unavailable)");
  return "missing";
}

TEST(ProfileCapture, SplitsTheChestAndLeavesThePicturesOutUnlessAsked) {
  test::FakeProfileHost host;
  host.chest = captureChest();
  // The values are the name, the firm, whether to include signature pictures, extra columns to
  // merge in, and whether to include the standards.
  const Json without = Profiles::capture(host, {"Tower", "Acme", false, {}, false});

  EXPECT_EQ(without["format"], "quova-profile");
  EXPECT_EQ(without["version"], 1);
  // An exact time can be expected because it comes from the fake host, not from the system clock.
  EXPECT_EQ(without["exported"], "2024-03-05T14:07:00Z");
  EXPECT_EQ(without["app"], "Quova PDF 3.1");
  EXPECT_EQ(without["toolChest"], Json::parse(R"({"format": "quova-tools", "version": 1,
    "exported": "2024-03-05T14:07:00Z", "tools": [{"name": "Wall", "type": "line", "set": "Walls"},
    {"name": "Note", "type": "text"}]})"));
  EXPECT_EQ(without["stamps"], Json::parse(R"([{"name": "Approved", "type": "stamp", "set": "Signatures"}])"));
  // The picture alone is taken out; the rest of the preset, such as the aspect, has to remain.
  Json stripped = kCaptureSignature;
  stripped["preset"].erase("image");
  EXPECT_EQ(without["signatures"], Json::array({stripped}));
  EXPECT_EQ(without["signatureImages"], false);
  // A signature without its picture cannot be applied, so the group is described but marked
  // unavailable.
  EXPECT_EQ(captureDetail(without, ProfileGroup::signatures), "1 name only, no pictures (unavailable)");
  EXPECT_EQ(captureDetail(without, ProfileGroup::toolSets), "2 tools in 2 sets");
  EXPECT_EQ(captureDetail(without, ProfileGroup::stamps), "1 stamp");

  // The same signature twice: capture keeps both, as duplicates are not its concern.
  host.chest.push_back(kCaptureSignature);
  const Json with = Profiles::capture(host, {"Tower", "Acme", true, {}, false});
  EXPECT_EQ(with["signatures"], Json::array({kCaptureSignature, kCaptureSignature}));
  EXPECT_EQ(captureDetail(with, ProfileGroup::signatures), "2 signatures with pictures");
}

TEST(ProfileCapture, EveryMemberIsWrittenEvenWhenThereIsNothingToCarry) {
  test::FakeProfileHost host;
  const Json profile = Profiles::capture(host, {"Empty", "", false, {}, true});
  for (const char* member : {"format", "version", "name", "firm", "exported", "app", "toolChest", "stamps",
                             "signatures", "signatureImages", "columns", "settings", "statuses", "shortcuts", "views"})
    EXPECT_TRUE(profile.contains(member)) << member;
  // The standards were asked for, but the host has none. The member is left out instead of written
  // empty, since an empty object would mean removing the standards of whoever applies the profile.
  EXPECT_FALSE(profile.contains("standards"));
  EXPECT_EQ(profile["settings"], Json::parse(R"({"layout": {}, "defaults": {}, "units": {}})"));
  EXPECT_EQ(profile["statuses"], Json::array());
  EXPECT_EQ(profile["shortcuts"], Json::parse(R"({"linux": {}})"));

  const std::vector<std::pair<ProfileGroup, std::string>> details = {
      {ProfileGroup::toolSets, "none (unavailable)"},
      {ProfileGroup::layout, "none (unavailable)"},
      {ProfileGroup::columns, "none (unavailable)"},
      {ProfileGroup::statuses, "the standard five"},
      {ProfileGroup::shortcuts, "the standard keys"},
      {ProfileGroup::standards, "none (unavailable)"},
      {ProfileGroup::views, "none (unavailable)"},
  };
  for (const auto& [group, detail] : details)
    EXPECT_EQ(captureDetail(profile, group), detail) << ProfileGroups::key(group);
  // Statuses and shortcuts remain available when empty, because going back to the standard values
  // or keys is a change in itself. The empty groups listed above as "none" have nothing to apply.
  EXPECT_EQ(Profiles::allGroups(profile), (std::set<ProfileGroup>{ProfileGroup::statuses, ProfileGroup::shortcuts}));
}

TEST(ProfileCapture, TakesTheGroupsSettingsThatJsonCanHoldAndNothingElse) {
  test::FakeProfileHost host;
  host.store().set("sidebarWidth", 240);
  host.store().set("sheetsPlacement", std::string("bottom"));
  host.store().set("listHeight", std::string("\xff\xfe"));  // text that is not UTF-8 has no JSON form
  host.store().set("snap", false);
  host.store().set("defaultScale", std::string(R"({"name": "1:50"})"));
  host.store().set("theme", std::string("dark"));  // not a profile setting
  const Json profile = Profiles::capture(host, {"T", "", false, {}, false});
  // The text that is not UTF-8 is left out and the other layout settings survive. Keeping it would
  // make the whole profile impossible to encode, which the last check of this test guards. The
  // default scale stays a string, with the spaces inside it untouched.
  EXPECT_EQ(profile["settings"], Json::parse(R"({"layout": {"sidebarWidth": 240, "sheetsPlacement": "bottom"},
    "defaults": {"snap": false}, "units": {"defaultScale": "{\"name\": \"1:50\"}"}})"));
  EXPECT_EQ(captureDetail(profile, ProfileGroup::layout), "sidebar side, filmstrip, panels (2 settings)");
  EXPECT_EQ(captureDetail(profile, ProfileGroup::defaults), "tool styles, autosave, Welcome, Invert Drawing (1 setting)");
  EXPECT_TRUE(ProfileFile::data(profile));
}

TEST(ProfileCapture, ColumnsShortcutsAndStandardsComeFromTheirOwners) {
  test::FakeProfileHost host;
  Profiles::setColumns(host.store(), {Json::parse(R"({"name": "Cost", "key": "col0"})")});
  host.shortcuts().setTable({{"view.fitWidth", "cmd+3"}});
  // The foreign tables also hold an entry for linux, the platform this test expects to run on. The
  // host's own table must win there, so edit.undo does not reach the profile.
  host.shortcuts().setForeign({{"mac", {{"view.fitWidth", "cmd+9"}}}, {"linux", {{"edit.undo", "cmd+u"}}}});
  host.standard = Json::parse(R"({"statuses": {"values": ["Issued"], "locked": true}})");
  // COST matches the stored Cost regardless of case and adds nothing, while Area is new and gets
  // the key col1.
  const Json profile = Profiles::capture(
      host, {"T", "", false, {Json::parse(R"({"name": "COST"})"), Json::parse(R"({"name": "Area"})")}, true});
  EXPECT_EQ(profile["columns"], Json::parse(R"([{"name": "Cost", "key": "col0"}, {"name": "Area", "key": "col1"}])"));
  EXPECT_EQ(profile["shortcuts"], Json::parse(R"({"linux": {"view.fitWidth": "cmd+3"}, "mac": {"view.fitWidth": "cmd+9"}})"));
  EXPECT_EQ(profile["standards"], *host.standard);
  EXPECT_EQ(captureDetail(profile, ProfileGroup::shortcuts), "1 changed key");
  EXPECT_EQ(captureDetail(profile, ProfileGroup::standards), "status values (1 locked)");
}

TEST(ProfileContents, ColumnsAndStandardsShowTheirFirstFour) {
  struct Case {
    const char* member;
    const char* value;
    ProfileGroup group;
    const char* detail;
  };
  // The fifth column has no name, yet it still causes the "…", so the cut depends on the number of
  // entries. Standards are listed in a fixed order, not that of the JSON, and locks are counted
  // beyond the four shown: toolSets, author and three of the tool styles make 5. An empty
  // standards object is available because it removes what is installed, while an array is not.
  const std::vector<Case> cases = {
      {"columns", R"([{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}, {"key": "x"}])",
       ProfileGroup::columns, "A, B, C, D …"},
      {"columns", R"([{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}])", ProfileGroup::columns,
       "A, B, C, D"},
      {"columns", R"([{"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D"}, {"name": "E"}, {"name": "F"}])",
       ProfileGroup::columns, "A, B, C, D …"},
      {"standards", "{}", ProfileGroup::standards, "removes the standards installed here"},
      {"standards",
       R"({"legends": {}, "toolSets": {"locked": true}, "author": {"locked": true}, "scale": {}, "hotColours": {},
           "toolStyles": {"line": {"locked": true}, "arrow": {"locked": true}, "cloud": {"locked": true},
                          "text": {"locked": false}}})",
       ProfileGroup::standards, "tool styles, hot colours, default scale, author shown as … (5 locked)"},
      {"standards", R"({"subjects": {"locked": false}, "statuses": {}})", ProfileGroup::standards,
       "subject values, status values"},
      {"standards", "[]", ProfileGroup::standards, "none (unavailable)"},
      {"statuses", R"(["For Review", "Issued"])", ProfileGroup::statuses, "For Review, Issued"},
      {"statuses", "7", ProfileGroup::statuses, "the standard five"},
      {"toolChest", R"({"tools": [{"type": "line"}]})", ProfileGroup::toolSets, "1 tool in 1 set"},
      {"signatures", R"([{"type": "snapshot", "set": "Signatures", "preset": {}}, {"type": "snapshot"}])",
       ProfileGroup::signatures, "2 names only, no pictures (unavailable)"},
  };
  for (const auto& c : cases) {
    const Json profile = {{"format", "quova-profile"}, {c.member, Json::parse(c.value)}};
    EXPECT_EQ(captureDetail(profile, c.group), c.detail) << c.value;
  }
}

TEST(ProfileCapture, WriteReplacesTheFileWholeAndLeavesItWhenTheProfileCannotBeEncoded) {
  test::TempFolder folder("quova-profile-write");
  // The file exists beforehand, so the first write has to replace its content.
  const auto file = folder.write("A.quova-profile.json", "old");
  ASSERT_TRUE(Profiles::write({{"format", "quova-profile"}, {"name", "A"}}, file));
  EXPECT_EQ(ProfileFile::read(file), Json({{"format", "quova-profile"}, {"name", "A"}}));

  // A lone lead byte is not valid UTF-8, so encoding fails. That must happen before the file is
  // touched, as the next read expects the earlier profile to be intact.
  auto refused = Profiles::write({{"format", "quova-profile"}, {"name", std::string("\xc3")}}, file);
  ASSERT_FALSE(refused);
  EXPECT_EQ(ProfileFile::read(file), Json({{"format", "quova-profile"}, {"name", "A"}}));
  // Missing folders are not created; the write reports failure.
  EXPECT_FALSE(Profiles::write({{"format", "quova-profile"}}, folder / "no/such/folder/A.quova-profile.json"));
}

}  // namespace
}  // namespace quova
