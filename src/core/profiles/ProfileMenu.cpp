/*
 * Builds the Profiles submenu as a list of items and supplies the wording and options for
 * switching, exporting and importing. Library entries and the active name go in as plain values,
 * and the results come back as new values without any file or setting being touched. The dialog
 * choices end up in a Profiles::Options, which says what an apply takes over and what it merges.
 * The special name "Previous Settings" is treated apart in the menu, in the backup rule and in the
 * proposed export name.
 */
#include "core/profiles/ProfileMenu.hpp"

#include <algorithm>

#include "core/foundation/UnicodeText.hpp"
#include "core/shell/ProductName.hpp"

namespace quova::ProfileMenu {

namespace {

std::string profileMenuQuoted(std::string_view text) { return "“" + std::string(text) + "”"; }

// A missing member, a mistyped one and an empty text all come back as empty, so callers test for
// empty alone.
std::string profileMenuText(const Json& profile, std::string_view key) {
  const Json* value = json::member(profile, key);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

// Whatever is not set here keeps Item's defaults: unchecked and enabled. Callers change only what
// differs.
Item profileMenuItem(ItemKind kind, std::string_view title = {}) {
  Item item;
  item.kind = kind;
  item.title = std::string(title);
  return item;
}

}  // namespace

std::vector<Item> items(const std::vector<Profiles::Entry>& library, const std::optional<std::string>& active,
                        bool columnsEnabled) {
  std::vector<Item> menu;
  menu.push_back(profileMenuItem(ItemKind::exportProfile, exportTitle));
  menu.push_back(profileMenuItem(ItemKind::importProfile, importTitle));
  menu.push_back(profileMenuItem(ItemKind::separator));
  const bool previousActive = active && *active == ProfileFile::previousName;
  // Counts the entries shown, not those in the library: a folder holding just an inactive
  // "Previous Settings" must still give the "No Saved Profiles" line.
  std::size_t listed = 0;
  for (const auto& entry : library) {
    if (entry.name == ProfileFile::previousName && !previousActive) continue;
    Item item = profileMenuItem(ItemKind::profile, entry.name);
    item.checked = active && *active == entry.name;
    item.tooltip = entry.firm;
    item.file = entry.url;
    menu.push_back(std::move(item));
    ++listed;
  }
  if (listed == 0) {
    Item empty = profileMenuItem(ItemKind::empty, emptyTitle);
    empty.enabled = false;
    menu.push_back(std::move(empty));
  }
  menu.push_back(profileMenuItem(ItemKind::separator));
  Item add = profileMenuItem(ItemKind::addColumns, addColumnsTitle);
  add.enabled = columnsEnabled;
  menu.push_back(std::move(add));
  menu.push_back(profileMenuItem(ItemKind::manage, manageTitle));
  return menu;
}

bool addColumnsEnabled(bool hasProfileColumns, bool documentHasFile) { return hasProfileColumns && documentHasFile; }

// The merge keeps all existing columns and only appends, so comparing sizes is enough to tell
// whether anything is new. With three document columns and two profile columns, one of them known
// by name, the result has four; with both known it stays at three and none is returned.
std::optional<std::vector<Json>> columnsToAdd(const std::vector<Json>& document, const std::vector<Json>& profile) {
  auto merged = ProfileFile::mergedColumns(document, profile);
  if (merged.size() <= document.size()) return std::nullopt;
  return merged;
}

// --- Switching.

std::string profileName(const Json& profile) {
  // Only a missing or non-text name falls back; an empty text is returned as it is.
  const Json* name = json::member(profile, "name");
  return name && name->is_string() ? name->get<std::string>() : std::string(unnamedProfile);
}

std::string switchQuestion(std::string_view name) { return "Switch to " + profileMenuQuoted(name) + "?"; }

std::string switchDetail() {
  return "Its tool sets, stamps, columns, layout, defaults, status values and keyboard shortcuts replace yours "
         "(your signatures stay). Your current setup is kept as " +
         profileMenuQuoted(ProfileFile::previousName) + ".";
}

// Switching to "Previous Settings" makes no backup, since the backup would take the very name of
// the profile being switched to.
bool backsUpBeforeSwitch(std::string_view name) { return name != ProfileFile::previousName; }

// Sets the groups alone; how tools, columns, shortcuts and views are treated rests on the defaults
// of Profiles::Options. A changed default there changes what switching does.
Profiles::Options switchOptions(const Json& profile) {
  Profiles::Options options;
  options.groups = Profiles::allGroups(profile);
  return options;
}

// --- Export.

std::string exportDetail() {
  return "Your tool sets, stamps, custom columns, layout, defaults, units and status values, in one file to share "
         "with your office.";
}

std::string exportNote() { return "Without it, only the signatures' names go in the file."; }

std::string exportPanelMessage() {
  return "Share this file, or put it on the office drive and set it as the firm profile in Settings.";
}

// ProfileLibrary::proposedName starts from this too, so a change here also alters the name offered
// for a new library profile.
std::string initialExportName(const std::optional<std::string>& active) {
  if (!active || *active == ProfileFile::previousName) return std::string(defaultExportName);
  return *active;
}

// Always gives a usable name, unlike ProfileLibrary::typedName, which answers none for blank
// input.
std::string exportName(std::string_view typed) {
  auto name = unicode::trimmed(typed, true);
  return name.empty() ? std::string(defaultExportName) : std::string(name);
}

std::string exportFirm(std::string_view typed) { return std::string(unicode::trimmed(typed, true)); }

std::string standardsTitle(const std::optional<std::string>& standardName) {
  std::string title = "Include firm standards";
  if (standardName) title += " (" + *standardName + ")";
  return title;
}

// --- Import.

std::string importPanelMessage() {
  return "Choose a " + std::string(ProductName::display) + " profile (.quova-profile.json) or a Revu profile (.bpx).";
}

std::string importQuestion(std::string_view name) { return "Import " + profileMenuQuoted(name); }

// With firm "Acme" and no readable export time the text begins "From Acme. Your current setup";
// with neither it begins at "Your current setup". An "exported" text that does not parse is left
// out, and `date` is then not called.
std::string importDetail(const Json& profile, const std::string& summary,
                         const std::function<std::string(double millis)>& date) {
  std::vector<std::string> parts;
  if (auto firm = profileMenuText(profile, "firm"); !firm.empty()) parts.push_back("From " + firm);
  if (auto millis = unicode::parseInternetTime(profileMenuText(profile, "exported")))
    parts.push_back("exported " + date(*millis));
  std::string text;
  // The comma goes before each part but the first, so a single part stands without one.
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? ", " : "") + parts[i];
  if (!parts.empty()) text += ". ";
  text += "Your current setup is kept as the profile " + profileMenuQuoted(ProfileFile::previousName) + ".";
  if (!summary.empty()) text += "\n\n" + summary;
  return text;
}

std::string importedTitle(std::string_view name) { return "Imported " + profileMenuQuoted(name); }

std::string importedDetail(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text + "\n\nLayout changes apply to new windows.";
}

// Built once and kept for the whole run, which is why modeChoice can hand out pointers into it.
// Tool sets start on replace, the other three on merge.
const std::vector<ModeChoice>& modeChoices() {
  static const std::vector<ModeChoice> choices{
      {ProfileGroup::toolSets, false, "Tool sets: replace or merge",
       "Replace: your tool sets become the profile's (stamps and signatures stay). Merge: yours stay, the "
       "profile's new tools are added."},
      {ProfileGroup::columns, true, "Custom columns: replace or merge",
       "Replace: the profile's columns only. Merge: your profile columns stay, new names are added."},
      {ProfileGroup::shortcuts, true, "Keyboard shortcuts: replace or merge",
       "Replace: only the profile's shortcut changes. Merge: your changes stay, the profile's win where both "
       "change a command."},
      {ProfileGroup::views, true, "Markups List views: replace or merge",
       "Replace: the profile's Markups List views only. Merge: the profile's views first, then yours with other "
       "names."},
  };
  return choices;
}

// Null for a group without a merge switch, such as stamps; callers must check before reading the
// texts.
const ModeChoice* modeChoice(ProfileGroup group) {
  const auto& choices = modeChoices();
  auto it = std::ranges::find(choices, group, &ModeChoice::group);
  return it == choices.end() ? nullptr : &*it;
}

// A merge choice is copied whether or not its group is ticked, and groups other than the four read
// here have no effect in `merged`. The ticks travel in `groups` alone.
Profiles::Options importOptions(const std::set<ProfileGroup>& ticked, const std::set<ProfileGroup>& merged) {
  Profiles::Options options;
  options.groups = ticked;
  options.tools = merged.contains(ProfileGroup::toolSets) ? Profiles::ToolMode::merge : Profiles::ToolMode::replace;
  options.mergeColumns = merged.contains(ProfileGroup::columns);
  options.mergeShortcuts = merged.contains(ProfileGroup::shortcuts);
  options.mergeViews = merged.contains(ProfileGroup::views);
  return options;
}

}  // namespace quova::ProfileMenu
