/*
 * Checks the Profiles menu and the texts and options of its commands, using plain values with no
 * host, store or file. Menu items are built from a list of entries, the active name and whether
 * columns can be added, and are compared as short text lines. The other tests cover what follows a
 * choice: adding columns, switching, exporting and importing. Question texts and fallback names
 * are compared word for word, so a change of wording has to be made here too.
 */
#include <gtest/gtest.h>

#include "core/profiles/ProfileMenu.hpp"

namespace quova {
namespace {

using MenuKind = ProfileMenu::ItemKind;

// The path is made up and no such file has to exist, as the menu tests compare it without opening
// it.
Profiles::Entry menuEntry(const std::string& name, const std::string& firm = "") {
  return Profiles::Entry{name, firm, "/lib/" + name + ".quova-profile.json"};
}

// Each item as one line: its title (or "—" for a separator), then [x] when checked and (off) when disabled.
std::vector<std::string> menuLines(const std::vector<ProfileMenu::Item>& items) {
  std::vector<std::string> lines;
  for (const auto& item : items) {
    std::string line = item.kind == MenuKind::separator ? "—" : item.title;
    if (item.checked) line += " [x]";
    if (!item.enabled) line += " (off)";
    lines.push_back(line);
  }
  return lines;
}

struct MenuCase {
  const char* label;
  std::vector<Profiles::Entry> library;
  std::optional<std::string> active;
  bool columns;
  std::vector<std::string> expected;
};

// The first three rows are fixed and the library follows. "Previous Settings" is hidden unless it
// is the active profile; if hiding it leaves nothing to show, the disabled "No Saved Profiles" row
// takes its place. Check marks go by name, so two entries called "Tower" are both checked.
TEST(ProfileMenuItems, ListTheLibraryWithTheActiveOneChecked) {
  const std::vector<MenuCase> cases{
      {"empty library", {}, std::nullopt, false,
       {"Export Profile…", "Import Profile…", "—", "No Saved Profiles (off)", "—",
        "Add Profile Columns to Document (off)", "Manage Profiles…"}},
      {"only the backup while another is active", {menuEntry("Previous Settings")}, "Tower", true,
       {"Export Profile…", "Import Profile…", "—", "No Saved Profiles (off)", "—", "Add Profile Columns to Document",
        "Manage Profiles…"}},
      {"the backup listed while it is active", {menuEntry("Previous Settings"), menuEntry("Tower")},
       "Previous Settings", false,
       {"Export Profile…", "Import Profile…", "—", "Previous Settings [x]", "Tower", "—",
        "Add Profile Columns to Document (off)", "Manage Profiles…"}},
      {"two entries of one name both checked", {menuEntry("Acme"), menuEntry("Tower"), menuEntry("Tower")}, "Tower",
       false,
       {"Export Profile…", "Import Profile…", "—", "Acme", "Tower [x]", "Tower [x]", "—",
        "Add Profile Columns to Document (off)", "Manage Profiles…"}},
      {"nothing active checks nothing", {menuEntry("Acme"), menuEntry("Previous Settings")}, std::nullopt, false,
       {"Export Profile…", "Import Profile…", "—", "Acme", "—", "Add Profile Columns to Document (off)",
        "Manage Profiles…"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(menuLines(ProfileMenu::items(c.library, c.active, c.columns)), c.expected) << c.label;
}

TEST(ProfileMenuItems, CarryTheFileAndTheFirmAsTooltip) {
  auto items = ProfileMenu::items({menuEntry("Tower", "Acme"), menuEntry("Site")}, std::nullopt, false);
  // Index 3 is the first library row, after Export, Import and a separator. ASSERT stops the test
  // here if the layout shifts, before the checks below look at the wrong rows.
  ASSERT_EQ(items[3].kind, MenuKind::profile);
  EXPECT_EQ(items[3].file, "/lib/Tower.quova-profile.json");
  EXPECT_EQ(items[3].tooltip, "Acme");
  EXPECT_EQ(items[4].tooltip, "");
}

TEST(ProfileMenuColumns, AddColumnsNeedsStoredColumnsAndADocumentWithAFile) {
  struct {
    bool columns, file, enabled;
  } cases[]{{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
  for (const auto& c : cases)
    EXPECT_EQ(ProfileMenu::addColumnsEnabled(c.columns, c.file), c.enabled) << c.columns << c.file;
}

TEST(ProfileMenuColumns, OnlyNewNamesAreAddedAfterTheDocumentsOwn) {
  const std::vector<Json> document{{{"name", "Cost"}, {"col", "c1"}}};
  // Names are compared without regard to case, so "cost" is dropped as a repeat of "Cost" and
  // "Trade" is added. The result is the full list with the document's columns first and unaltered,
  // not just the additions.
  auto merged = ProfileMenu::columnsToAdd(document, {{{"name", "cost"}, {"type", "number"}}, {{"name", "Trade"}}});
  ASSERT_TRUE(merged);
  ASSERT_EQ(merged->size(), 2u);
  EXPECT_EQ((*merged)[0], document[0]);
  EXPECT_EQ((*merged)[1]["name"], "Trade");
  // Every name present already, whatever the other fields: nothing to send.
  EXPECT_FALSE(ProfileMenu::columnsToAdd(document, {{{"name", "Cost"}, {"type", "text"}}}));
}

TEST(ProfileMenuSwitch, AsksAboutTheNameAndBacksUpUnlessSwitchingBack) {
  // A name that is missing or not text becomes "Profile" in the question. Switching to "Previous
  // Settings" makes no backup, since that is the name under which the current setup is kept.
  struct {
    Json profile;
    std::string question;
    bool backsUp;
  } cases[]{
      {{{"format", "quova-profile"}, {"name", "Tower"}}, "Switch to “Tower”?", true},
      {{{"format", "quova-profile"}}, "Switch to “Profile”?", true},
      {{{"format", "quova-profile"}, {"name", 7}}, "Switch to “Profile”?", true},
      {{{"format", "quova-profile"}, {"name", "Previous Settings"}}, "Switch to “Previous Settings”?", false},
  };
  for (const auto& c : cases) {
    auto name = ProfileMenu::profileName(c.profile);
    EXPECT_EQ(ProfileMenu::switchQuestion(name), c.question);
    EXPECT_EQ(ProfileMenu::backsUpBeforeSwitch(name), c.backsUp) << name;
  }
}

TEST(ProfileMenuSwitch, AppliesEveryGroupTheProfileHoldsReplacing) {
  Json profile = {{"format", "quova-profile"}, {"name", "Tower"}, {"columns", Json::array({{{"name", "Cost"}}})}};
  // Switching offers no choices: it takes the groups that allGroups finds in the profile, replaces
  // the tools and leaves the three merge flags off.
  auto options = ProfileMenu::switchOptions(profile);
  EXPECT_EQ(options.groups, Profiles::allGroups(profile));
  EXPECT_TRUE(options.groups.contains(ProfileGroup::columns));
  EXPECT_EQ(options.tools, Profiles::ToolMode::replace);
  EXPECT_FALSE(options.mergeColumns || options.mergeShortcuts || options.mergeViews);
}

TEST(ProfileMenuExport, NamesFallBackToMyProfile) {
  struct {
    std::optional<std::string> active;
    // The backup's name is not offered for an export, so an active "Previous Settings" gives the
    // same start as no active profile.
    std::string initial;
  } initials[]{{std::nullopt, "My Profile"}, {"Previous Settings", "My Profile"}, {"Tower", "Tower"}};
  for (const auto& c : initials) EXPECT_EQ(ProfileMenu::initialExportName(c.active), c.initial);

  // Typed text is trimmed at both ends first, and the fallback applies if nothing is left; the
  // space inside "Tower B" stays.
  struct {
    std::string typed, name;
  } typed[]{{"", "My Profile"}, {"  \t ", "My Profile"}, {"  Tower B \n", "Tower B"}};
  for (const auto& c : typed) EXPECT_EQ(ProfileMenu::exportName(c.typed), c.name) << c.typed;
  EXPECT_EQ(ProfileMenu::exportFirm("  Acme "), "Acme");
  EXPECT_EQ(ProfileMenu::standardsTitle(std::nullopt), "Include firm standards");
  EXPECT_EQ(ProfileMenu::standardsTitle("Acme 2026"), "Include firm standards (Acme 2026)");
}

TEST(ProfileMenuImport, DetailNamesFirmAndDateOnlyWhenPresent) {
  // The date format is passed in, so the expected text does not hang on the machine's language or
  // time zone. It receives milliseconds since 1970: one second past the epoch arrives as 1000.
  const auto date = [](double millis) { return "<" + std::to_string(static_cast<long long>(millis)) + ">"; };
  const std::string kept = "Your current setup is kept as the profile “Previous Settings”.";
  struct {
    const char* label;
    Json profile;
    std::string summary;
    // "yesterday" is no readable date and an empty firm counts as none, so both leave out their
    // part and raise no error. The sentence about the kept setup is in every row, and a summary
    // follows it after a blank line.
    std::string expected;
  } cases[]{
      {"neither", {{"exported", "yesterday"}}, "", kept},
      {"firm only", {{"firm", "Acme"}}, "", "From Acme. " + kept},
      {"date only", {{"exported", "1970-01-01T00:00:01Z"}}, "", "exported <1000>. " + kept},
      {"both", {{"firm", "Acme"}, {"exported", "1970-01-01T00:00:02Z"}}, "", "From Acme, exported <2000>. " + kept},
      {"with a summary", {{"firm", ""}}, "Read from…", kept + "\n\nRead from…"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfileMenu::importDetail(c.profile, c.summary, date), c.expected) << c.label;
}

TEST(ProfileMenuImport, OptionsFollowTheTickedGroupsAndTheFourSwitches) {
  // mergeFirst differs between the groups: false for tool sets, true for columns, shortcuts and
  // views. A group that offers no such choice, like stamps, gives a null pointer, so callers have
  // to check before reading it.
  EXPECT_FALSE(ProfileMenu::modeChoice(ProfileGroup::toolSets)->mergeFirst);
  for (auto group : {ProfileGroup::columns, ProfileGroup::shortcuts, ProfileGroup::views})
    EXPECT_TRUE(ProfileMenu::modeChoice(group)->mergeFirst);
  EXPECT_EQ(ProfileMenu::modeChoice(ProfileGroup::stamps), nullptr);

  // The first set holds the ticked groups and the second those set to merge. Tool sets are in both
  // and are merged; columns are ticked but not in the second set, so they replace. Views are in
  // the second set alone: mergeViews is true, yet the group is not added to options.groups.
  auto options = ProfileMenu::importOptions({ProfileGroup::toolSets, ProfileGroup::columns},
                                            {ProfileGroup::toolSets, ProfileGroup::views});
  EXPECT_EQ(options.groups, (std::set<ProfileGroup>{ProfileGroup::toolSets, ProfileGroup::columns}));
  EXPECT_EQ(options.tools, Profiles::ToolMode::merge);
  EXPECT_FALSE(options.mergeColumns);
  EXPECT_FALSE(options.mergeShortcuts);
  EXPECT_TRUE(options.mergeViews);
  // Report lines are joined with line breaks, and the note about layout follows after a blank
  // line.
  EXPECT_EQ(ProfileMenu::importedDetail({"Tool sets: 2", "Custom columns: 1"}),
            "Tool sets: 2\nCustom columns: 1\n\nLayout changes apply to new windows.");
}

}  // namespace
}  // namespace quova
