#pragma once
// The File ▸ Profiles submenu as data, and the texts and choices of its commands: switching to a
// library profile, adding the applied profile's columns to a document, exporting this computer's setup
// and importing a profile file group by group. The views show these items and texts as they are; every
// string that comes from a profile is plain text, never markup.
//
// Pure functions, no state; any thread.
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/profiles/ProfileGroup.hpp"
#include "core/profiles/Profiles.hpp"

namespace quova::ProfileMenu {

inline constexpr std::string_view exportTitle = "Export Profile…";
inline constexpr std::string_view importTitle = "Import Profile…";
inline constexpr std::string_view emptyTitle = "No Saved Profiles";
inline constexpr std::string_view addColumnsTitle = "Add Profile Columns to Document";
inline constexpr std::string_view manageTitle = "Manage Profiles…";
// The name a profile goes by when it carries none, and the one an export takes when left blank.
inline constexpr std::string_view unnamedProfile = "Profile";
inline constexpr std::string_view defaultExportName = "My Profile";
inline constexpr std::string_view everyColumnAlready = "The document has every profile column already";

enum class ItemKind { exportProfile, importProfile, separator, empty, profile, addColumns, manage };

struct Item {
  ItemKind kind = ItemKind::separator;
  std::string title;
  bool checked = false;
  bool enabled = true;
  std::string tooltip;          // the profile's firm; empty for none
  std::filesystem::path file;   // the library file of a profile item
};

// The submenu for the library's entries (in their order) and the active profile's name: the export
// and import items, a separator, every entry but "Previous Settings" (which is listed only while it is
// the active one) checked when its name is the active one, or a disabled "No Saved Profiles" when none
// remains, a separator, the columns item and the manage item. The columns item is enabled per
// `addColumnsEnabled`.
std::vector<Item> items(const std::vector<Profiles::Entry>& library, const std::optional<std::string>& active,
                        bool addColumnsEnabled);
// Whether "Add Profile Columns to Document" can run: profile columns are stored and the focused
// document has a file.
bool addColumnsEnabled(bool hasProfileColumns, bool documentHasFile);
// The columns to send to the document: its own, then each profile column whose name is new; none when
// the document has every one of them already.
std::optional<std::vector<Json>> columnsToAdd(const std::vector<Json>& document, const std::vector<Json>& profile);

// --- Switching.

// The profile's "name" text, else "Profile".
std::string profileName(const Json& profile);
std::string switchQuestion(std::string_view name);  // "Switch to “Tower”?"
std::string switchDetail();
// Whether the current setup is saved as "Previous Settings" before switching to a profile of this name.
bool backsUpBeforeSwitch(std::string_view name);
// Every group the profile holds, tool sets replaced, nothing merged.
Profiles::Options switchOptions(const Json& profile);

// --- Export.

inline constexpr std::string_view exportMessage = "Export Profile";
std::string exportDetail();
std::string exportNote();
std::string exportPanelMessage();
// The name field's first text: the active profile's name, "My Profile" without one or for
// "Previous Settings".
std::string initialExportName(const std::optional<std::string>& active);
// The typed name trimmed of white space, "My Profile" when nothing is left.
std::string exportName(std::string_view typed);
std::string exportFirm(std::string_view typed);
// "Include firm standards", with the installed standard's profile name in brackets when known.
std::string standardsTitle(const std::optional<std::string>& standardName);

// --- Import.

std::string importPanelMessage();
std::string importQuestion(std::string_view name);  // "Import “Tower”"
// The dialog's text: "From <firm>, exported <date>. " (each part only when present), the sentence about
// "Previous Settings", then a blank line and `summary` when it is not empty. `date` turns the profile's
// exported moment (milliseconds from 1970) into text.
std::string importDetail(const Json& profile, const std::string& summary,
                         const std::function<std::string(double millis)>& date);
std::string importedTitle(std::string_view name);  // "Imported “Tower”"
// The report lines, one per line, then the note that layout changes apply to new windows.
std::string importedDetail(const std::vector<std::string>& lines);

// The four groups that can be merged instead of replaced, with their switch's texts and first choice.
struct ModeChoice {
  ProfileGroup group;
  bool mergeFirst = false;
  std::string_view accessibleLabel;
  std::string_view tooltip;
};
const std::vector<ModeChoice>& modeChoices();
const ModeChoice* modeChoice(ProfileGroup group);
// The options of an import: the ticked groups and, for each of the four groups, whether "Merge" shows.
Profiles::Options importOptions(const std::set<ProfileGroup>& ticked, const std::set<ProfileGroup>& merged);

}  // namespace quova::ProfileMenu
