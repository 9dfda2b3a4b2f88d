// The profiles' command-line runs: which flag runs, the refusals, and what export, import and the firm
// check write and report.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/profiles/ProfileFile.hpp"
#include "core/profiles/ProfileRuns.hpp"
#include "core/profiles/Profiles.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/unit/profiles/ProfileFakes.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

// The prefix check is an EXPECT, so a line with the wrong start still goes on to the parse. The
// offset is capped at the line's length because substr on a string_view throws when it starts past
// the end. Text that doesn't parse gives an empty object, so the caller goes on after the failure
// has been recorded.
Json runsReportOf(const std::string& line, std::string_view prefix) {
  EXPECT_TRUE(line.starts_with(prefix)) << line;
  auto parsed = json::parse(std::string_view(line).substr(std::min(prefix.size(), line.size())));
  EXPECT_TRUE(parsed && parsed->is_object()) << line;
  return parsed ? *parsed : Json::object();
}

// A file that can't be opened gives an empty string and no failure here, so the caller has to
// check what it gets.
std::string runsFileText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and
// host. The current folder, the library and the home all lie in that folder, which is why a bare
// name such as p.json ends up in it.
class ProfileRunsRun : public ::testing::Test {
 protected:
  ProfileRunsRun() {
    // Without this the run refuses the profile flags and answers with the line about the suite
    // variable.
    place.suiteSet = true;
    place.currentFolder = work.path();
    place.library = work / "library";
    place.home = work.path();
    place.firmAccess = Profiles::localFirmAccess();
    // The counts in the export test come from here: two tools and, below, one column. The two sets
    // differ so that the firm test can replace one and keep the other.
    host.chest = {Json{{"name", "Cloud A"}, {"type", "cloud"}, {"set", "Site"}},
                  Json{{"name", "Arrow B"}, {"type", "arrow"}, {"set", "Review"}}};
    Profiles::setColumns(host.store(), {Json{{"name", "Trade"}, {"col", "c1"}}});
  }

  // The host is a parameter so that a profile exported from one setup can be imported into another
  // while both runs share the same place. A command line without a profile flag fails the
  // expectation and runs with an empty flag.
  ProfileRuns::RunResult run(std::vector<std::string> args, test::FakeProfileHost& on) {
    LaunchArgs launch(std::move(args));
    auto flag = launch.profileFlag();
    EXPECT_TRUE(flag.has_value());
    return ProfileRuns::run(on, flag.value_or(""), launch, place);
  }
  ProfileRuns::RunResult run(std::vector<std::string> args) { return run(std::move(args), host); }

  // Declared first, so it is destroyed last and the folder outlives the host and the place.
  test::TempFolder work{"quova-profile-runs"};
  test::FakeProfileHost host;
  ProfileRuns::RunPlace place;
};

// The choice follows a fixed order of flags, not the order typed: the export runs even when the
// import comes first in the arguments. A flag with no path after it is still found, and the run
// itself reports the missing path.
TEST(ProfileRunsFlag, TheFirstFlagInTableOrderRuns) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string_view> flag;
  } cases[] = {
      {{"drawing.pdf"}, std::nullopt},
      {{"--profile-import", "a.json", "--profile-export", "b.json"}, "--profile-export"},
      {{"--standards-dry", "a.json", "--profile-firm", "f.json"}, "--profile-firm"},
      {{"--standards-dry", "a.json"}, "--standards-dry"},
      {{"--profile-import"}, "--profile-import"},
  };
  for (const auto& c : cases) {
    // front() needs at least one argument, so a row must not have an empty list.
    SCOPED_TRACE(c.args.front());
    EXPECT_EQ(LaunchArgs(c.args).profileFlag(), c.flag);
  }
}

// The argument is split at commas and matched with case, so "Columns" is no group, and empty or
// unknown pieces are dropped. An empty argument chooses no group, while an absent one chooses all
// those the profile holds.
TEST(ProfileRunsGroups, OnlyPiecesThatNameAGroupAreApplied) {
  const Json profile = Json::parse(R"({"format": "quova-profile", "name": "P",
    "columns": [{"name": "Trade"}], "toolChest": {"tools": [{"name": "T", "type": "cloud"}]}})");
  struct Case {
    std::optional<std::string> arg;
    std::set<ProfileGroup> groups;
  } cases[] = {
      {"columns,views,bogus", {ProfileGroup::columns, ProfileGroup::views}},
      {"bogus,,Columns", {}},
      {"", {}},
      {",stamps,", {ProfileGroup::stamps}},
      {std::nullopt, Profiles::allGroups(profile)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg.value_or("(none)"));
    EXPECT_EQ(ProfileRuns::importGroups(profile, c.arg), c.groups);
  }
  // If the profile held no groups, the row without an argument would look just like the empty one
  // and prove nothing.
  EXPECT_FALSE(Profiles::allGroups(profile).empty());
}

TEST(ProfileRunsGroups, MergeSwitchesEveryMergeOn) {
  const Json profile = Json::object();
  auto plain = ProfileRuns::importOptions(profile, LaunchArgs({"--profile-import", "p.json"}));
  EXPECT_EQ(plain.tools, Profiles::ToolMode::replace);
  // One true member is enough to fail this, so all three are shown to be off. The check after the
  // merge joins them with "and" to show that all three are on.
  EXPECT_FALSE(plain.mergeColumns || plain.mergeShortcuts || plain.mergeViews);
  auto merged = ProfileRuns::importOptions(profile, LaunchArgs({"--profile-import", "p.json", "--merge"}));
  EXPECT_EQ(merged.tools, Profiles::ToolMode::merge);
  EXPECT_TRUE(merged.mergeColumns && merged.mergeShortcuts && merged.mergeViews);
}

// Applied and unreadable carry a text after the word, a name or a reason. The other kinds have an
// empty text here and must not end in a stray space.
TEST(ProfileRunsOutcome, FirmResultsReadAsWords) {
  using FirmKind = Profiles::FirmResult::Kind;
  struct Case {
    Profiles::FirmResult result;
    std::string word;
  } cases[] = {
      {{FirmKind::applied, "Office"}, "applied Office"},
      {{FirmKind::unreadable, "The file is not a profile."}, "unreadable The file is not a profile."},
      {{FirmKind::none, ""}, "none"},
      {{FirmKind::missing, ""}, "missing"},
      {{FirmKind::upToDate, ""}, "up to date"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfileRuns::firmOutcome(c.result), c.word);
}

TEST_F(ProfileRunsRun, WithoutTheSuiteVariableNothingIsReadOrWritten) {
  place.suiteSet = false;
  for (std::string flag : {"--profile-export", "--profile-import", "--profile-firm", "--standards-dry"}) {
    SCOPED_TRACE(flag);
    // This file is never created, so a run that went on to read it would answer with an error line
    // in place of the refusal.
    const auto file = work / "p.quova-profile.json";
    auto result = run({flag, file.string()});
    EXPECT_EQ(result.lines, std::vector<std::string>{
                                "[profile] set QUOVA_DEFAULTS_SUITE: the profile flags never touch the real settings"});
    // The refusal isn't a failure: the process still ends with status 0, unlike the unreadable dry
    // run below.
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(Profiles::firmProfilePath(host.store()));
    EXPECT_TRUE(host.events.empty());
  }
}

TEST_F(ProfileRunsRun, AFlagWithoutItsPathSaysSo) {
  for (std::string flag : {"--profile-export", "--profile-import", "--profile-firm", "--standards-dry"}) {
    // The flag has to come last, since an argument after it would be taken as its path.
    auto result = run({"drawing.pdf", flag});
    EXPECT_EQ(result.lines, std::vector<std::string>{"[profile] " + flag + " needs a path"});
  }
}

TEST_F(ProfileRunsRun, TheStandardsDryRunOfAnUnreadableProfileFailsOutLoud) {
  // No p.json exists in the test's folder, so the read fails and the status becomes 1.
  auto result = run({"--standards-dry", "p.json"});
  ASSERT_EQ(result.lines.size(), 1u);
  EXPECT_TRUE(result.lines[0].starts_with("[standards] error ")) << result.lines[0];
  EXPECT_EQ(result.status, 1);
}

TEST_F(ProfileRunsRun, ExportWritesAProfileAndImportAppliesItsChosenGroups) {
  // The export is given no name of its own, so the active name becomes the profile's name and
  // later reaches the importing host.
  Profiles::setActiveName(host, "Tower");
  auto exported = run({"--profile-export", "p.quova-profile.json", "--firm", "Acme"});
  ASSERT_EQ(exported.lines.size(), 1u);
  const Json summary = runsReportOf(exported.lines[0], "[profile] exported ");
  EXPECT_EQ(summary, (Json{{"tools", 2}, {"stamps", 0}, {"columns", 1}, {"shortcuts", 0}, {"name", "Tower"}}));
  const auto file = work / "p.quova-profile.json";
  auto written = json::parse(runsFileText(file));
  ASSERT_TRUE(written);
  EXPECT_EQ(json::str(*written, "format"), "quova-profile");
  EXPECT_EQ(json::str(*written, "firm"), "Acme");

  // Into another computer's setup: only the columns, merged with what is there.
  test::FakeProfileHost other;
  other.chest = {Json{{"name", "Mine"}, {"type", "line"}}};
  Profiles::setColumns(other.store(), {Json{{"name", "Cost"}, {"col", "c9"}}});
  auto imported = run({"--profile-import", file.string(), "--groups", "columns,bogus", "--merge"}, other);
  ASSERT_EQ(imported.lines.size(), 1u);
  const Json report = runsReportOf(imported.lines[0], "[profile] imported ");
  EXPECT_EQ(report["active"], "Tower");
  // The host's own Cost plus the imported Trade. With the merge off, the import would replace
  // instead of adding.
  EXPECT_EQ(report["columns"], 2);
  // The file holds two tools, but the tools weren't among the chosen groups, so the host keeps its
  // single one.
  EXPECT_EQ(report["tools"], 1);
  EXPECT_TRUE(report["shortcuts"].is_object());
  EXPECT_TRUE(report["report"].is_array() && !report["report"].empty());
  EXPECT_EQ(other.chest.size(), 1u);
}

// An unknown group leaves nothing to apply, yet the import goes through and sets the active name.
// The second host starts empty, so the zeros show that neither the column nor the tools came
// across.
TEST_F(ProfileRunsRun, AnImportWithNoKnownGroupStillRecordsTheName) {
  Profiles::setActiveName(host, "Tower");
  ASSERT_EQ(run({"--profile-export", "p.json"}).lines.size(), 1u);
  test::FakeProfileHost other;
  auto imported = run({"--profile-import", "p.json", "--groups", "bogus"}, other);
  const Json report = runsReportOf(imported.lines.at(0), "[profile] imported ");
  EXPECT_EQ(report["active"], "Tower");
  EXPECT_EQ(report["columns"], 0);
  EXPECT_EQ(report["tools"], 0);
}

TEST_F(ProfileRunsRun, UnreadableFilesAreReportedAndNothingIsApplied) {
  // Valid JSON with a foreign format is refused with the same kind of line as a missing file.
  std::ofstream(work / "not.json") << "{\"format\": \"something-else\"}";
  auto missing = run({"--profile-import", "gone.json"});
  EXPECT_TRUE(missing.lines.at(0).starts_with("[profile] import error ")) << missing.lines.at(0);
  auto foreign = run({"--profile-import", "not.json"});
  EXPECT_TRUE(foreign.lines.at(0).starts_with("[profile] import error ")) << foreign.lines.at(0);
  // Both tools are still there and no active name is set, so a refused import doesn't get as far
  // as recording the name.
  EXPECT_EQ(host.chest.size(), 2u);
  EXPECT_FALSE(Profiles::activeName(host.store()));

  // not.json is a plain file, so a path that uses it as a folder can't be written.
  auto badExport = run({"--profile-export", (work / "not.json" / "p.json").string()});
  EXPECT_TRUE(badExport.lines.at(0).starts_with("[profile] export error ")) << badExport.lines.at(0);
}

// The first run applies the file and remembers its path. The second finds the same file unchanged
// and reports it as up to date, and a path with no file behind it is reported as missing. In each
// case a JSON report follows the words on the same line.
TEST_F(ProfileRunsRun, FollowingAnUnchangedFirmFileTwiceAppliesItOnce) {
  std::ofstream(work / "firm.json") << R"({"format": "quova-profile", "name": "Office", "firm": "Acme",
    "toolChest": {"tools": [{"name": "New cloud", "type": "cloud", "set": "Site"}]}})";
  auto first = run({"--profile-firm", "firm.json"});
  ASSERT_EQ(first.lines.size(), 1u);
  EXPECT_TRUE(first.lines[0].starts_with("[profile] firm applied Office {")) << first.lines[0];
  const Json report = runsReportOf(first.lines[0], "[profile] firm applied Office ");
  EXPECT_EQ(report["active"], "Office");
  // The firm's tool sets replace those of the same name; the others stay.
  EXPECT_EQ(report["names"], (Json{"Arrow B", "New cloud"}));
  // The argument was relative, but the stored path is the full one, so it doesn't depend on the
  // folder of a later start.
  EXPECT_EQ(Profiles::firmProfilePath(host.store()), (work / "firm.json").string());

  auto second = run({"--profile-firm", "firm.json"});
  EXPECT_TRUE(second.lines.at(0).starts_with("[profile] firm up to date {")) << second.lines.at(0);

  auto missing = run({"--profile-firm", "gone.json"});
  EXPECT_TRUE(missing.lines.at(0).starts_with("[profile] firm missing {")) << missing.lines.at(0);
}

}  // namespace
}  // namespace quova
