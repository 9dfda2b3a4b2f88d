#pragma once
// Settings profiles as the rest of the application reaches them: the remembered values (which profile
// is active, the firm, the firm profile's path, what the last applied profile brought), the library
// folder and its listing, the classification of tool chest entries, capturing this computer's setup
// into a profile, describing a profile group by group, and applying a profile back under options.
//
// Nothing is kept in memory: every value is read from the settings store or the file system when it is
// asked for. Applying never fails: a group whose member is missing or mistyped is skipped (the three
// settings groups then return their keys to the defaults), and the report lines are the only account
// of what happened. A value from a profile reaches a document's engine only as JSON data, never as
// script text. Main thread only.
#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/SettingsStore.hpp"
#include "core/profiles/ProfileFile.hpp"
#include "core/profiles/ProfileGroup.hpp"
#include "core/profiles/ProfileHost.hpp"

namespace quova::Profiles {

// Posted with no object whenever the active profile or the firm profile's path is set.
inline constexpr std::string_view didChange = "QuovaProfileChanged";
inline constexpr std::string_view menuTitle = "Profiles";

// --- Remembered values. Stored values of the wrong type read as their empty value.

std::optional<std::string> activeName(const SettingsStore& store);
void setActiveName(ProfileHost& host, const std::optional<std::string>& name);  // posts didChange
std::optional<std::string> firmName(const SettingsStore& store);
void setFirmName(SettingsStore& store, const std::optional<std::string>& name);  // posts nothing
std::optional<std::string> firmProfilePath(const SettingsStore& store);
void setFirmProfilePath(ProfileHost& host, const std::optional<std::string>& path);  // posts didChange
double firmProfileApplied(const SettingsStore& store);
void setFirmProfileApplied(SettingsStore& store, double value);
// The custom column definitions; empty unless every element is an object.
std::vector<Json> columns(const SettingsStore& store);
void setColumns(SettingsStore& store, const std::vector<Json>& definitions);  // nulls dropped
std::vector<std::string> customStatuses(const SettingsStore& store);
void setCustomStatuses(SettingsStore& store, const std::vector<std::string>& statuses);
std::vector<Json> scalePresets(const SettingsStore& store);

// The firm standard's status values when it has a list; otherwise the five standard values followed by
// every custom status that is not one of them, in stored order (repeats kept).
std::vector<std::string> statusValues(const SettingsStore& store, const std::optional<std::vector<std::string>>& firm);
// "Tower · Acme": the active name and the firm, the empty ones left out; none without an active name.
std::optional<std::string> activeDescription(const SettingsStore& store);

// --- The library.

struct Entry {
  std::string name;  // the profile's "name", else the file name less the suffix
  std::string firm;  // the profile's "firm", else ""
  std::filesystem::path url;
  std::filesystem::file_time_type modified = std::filesystem::file_time_type::min();
};

// QUOVA_PROFILES_DIR when set and not empty, else "Quova PDF/Profiles" in the data folder.
std::filesystem::path directoryFor(const char* override, const std::filesystem::path& dataHome);
// The library folder of this process, created with its parents on every call (a failure is ignored):
// the folder set with `setDirectoryOverride` when there is one, else `directoryFor` the environment.
std::filesystem::path directory();
// Points every library operation of this process at `folder` (none: back to the environment's rule)
// without touching the environment, which GTK's and WebKit's threads read. Main thread.
void setDirectoryOverride(const std::optional<std::filesystem::path>& folder);
std::optional<std::filesystem::path> directoryOverride();
// Unless QUOVA_PROFILES_DIR names the library or a folder is set already, points the library at a new
// private folder (mode 0700) under the temporary folder, named `nameTemplate` with its trailing
// "XXXXXX" made unique, through `setDirectoryOverride`. False, with the reason in `why`, when no folder
// could be made (nothing is then pointed anywhere).
bool usePrivateDirectory(const std::string& nameTemplate, std::string& why);
std::filesystem::path libraryURL(std::string_view name);
// Every readable profile in the folder whose file name ends exactly in the suffix, in the file
// manager's order of their names (stable). An unreadable folder gives an empty library.
std::vector<Entry> library(const std::filesystem::path& folder);
std::vector<Entry> library();

// --- Tool chest entries: each is a stamp, a signature picture or a tool, never two of them.

bool isStamp(const Json& entry);
// A signature picture, also one whose picture was left out of an exported profile ("snapshot" in the
// signatures' set).
bool isSignature(const Json& entry);
bool isTool(const Json& entry);

// --- Capturing.

struct CaptureOptions {
  std::string name;
  std::string firm;
  bool includeSignatures = false;
  std::vector<Json> documentColumns;
  bool includeStandards = false;
};
// This computer's setup as a profile; stores nothing.
Json capture(ProfileHost& host, const CaptureOptions& options);
// Writes the profile's file in one step; a profile that cannot be encoded leaves the file untouched.
std::expected<void, ProfileError> write(const Json& profile, const std::filesystem::path& file);
// The other platforms' shortcut tables with this build's overrides under "linux".
Json shortcutsGroup(ProfileHost& host);
// The profile's signature entries that carry their picture.
std::vector<Json> signatureEntries(const Json& profile);

struct GroupContent {
  ProfileGroup group;
  std::string detail;  // shown beside the group's title
  bool available = false;
};
// One record per group, in order.
std::vector<GroupContent> contents(const Json& profile);
std::string standardsDetail(const Json& profile);

// --- Applying.

enum class ToolMode { replace, merge, updateSets };

struct Options {
  std::set<ProfileGroup> groups;
  ToolMode tools = ToolMode::replace;
  bool mergeColumns = false;
  bool mergeShortcuts = false;
  bool mergeViews = false;
};

// The groups whose content record is available.
std::set<ProfileGroup> allGroups(const Json& profile);
// Applies the chosen groups in order, then sets the active and firm names, posts
// "QuovaSettingsChanged" and, outside a developer run, refreshes the open documents. The report lines.
std::vector<std::string> apply(ProfileHost& host, const Json& profile, const Options& options);
// Saves the current setup (without signature pictures, with the standard) as "Previous Settings" in
// `folder`; nothing in a developer run; a failure leaves the earlier file as it was.
void backUpCurrent(ProfileHost& host, const std::filesystem::path& folder);
// Sends every ready document the default scale (as JSON, when it is one) and the autosave settings,
// then Invert Drawing and the snap choice. Nothing in a developer run.
void refreshOpenDocuments(ProfileHost& host);

}  // namespace quova::Profiles
