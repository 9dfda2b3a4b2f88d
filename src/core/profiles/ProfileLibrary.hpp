#pragma once
// The work of the Profiles window on the library folder: the names it proposes, the texts it asks
// with, the status line, and saving, duplicating, renaming and forgetting library profiles. Each
// operation says how it ended; the window turns a failure into the system beep, never an alert.
//
// Main thread (the operations post "QuovaProfileChanged" through the host).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/profiles/ProfileHost.hpp"
#include "core/profiles/Profiles.hpp"

namespace quova::ProfileLibrary {

inline constexpr std::string_view windowTitle = "Profiles";
inline constexpr std::string_view newTitle = "New from Current…";
inline constexpr std::string_view duplicateTitle = "Duplicate";
inline constexpr std::string_view renameTitle = "Rename…";
inline constexpr std::string_view deleteTitle = "Delete";
inline constexpr std::string_view setActiveTitle = "Set Active";
inline constexpr std::string_view revealTitle = "Show in Folder";
inline constexpr std::string_view newTip = "Save your current tool sets, columns and settings as a profile";
inline constexpr std::string_view setActiveTip = "Apply this profile (your current setup is kept as Previous Settings)";
inline constexpr std::string_view saveQuestion = "Save the current setup as a profile";
inline constexpr std::string_view deleteDetail = "The file goes to the Trash. Your current settings stay as they are.";
inline constexpr std::string_view checkMark = "✓";

// Whether the library holds a file for that name (two names with one file name are one name).
bool taken(const std::filesystem::path& folder, std::string_view name);
// The first of "base", "base 2", "base 3", … that is not taken.
std::string uniqueName(const std::filesystem::path& folder, std::string_view base);
// The name New from Current offers: the active profile's, "My Profile" without one or for
// "Previous Settings", made unique.
std::string proposedName(const std::filesystem::path& folder, const std::optional<std::string>& active);
// The typed name trimmed of white space; none when nothing is left.
std::optional<std::string> typedName(std::string_view typed);

std::string renameQuestion(std::string_view name);   // "Rename “Work”"
std::string deleteQuestion(std::string_view name);   // "Delete the profile “Work”?"
std::string replaceQuestion(std::string_view name);  // "Replace “Work”?"
std::string replaceDetail();

// "Active: Tower · Acme  ·  Firm profile: /srv/office.json  ·  <folder>", "none" without an active profile.
std::string statusLine(const SettingsStore& store, const std::filesystem::path& folder);
// The first column's text: the check mark for the active profile's row.
std::string activeMark(const Profiles::Entry& entry, const std::optional<std::string>& active);
// The index of the first entry named as the active profile.
std::optional<std::size_t> activeRow(const std::vector<Profiles::Entry>& entries, const std::optional<std::string>& active);

// Captures the current setup (no signature pictures, with the firm standard) under `name`, writes it
// over any library file of that name and, once written, makes it the active profile; false, the active
// profile as it was, when the file could not be written. Nothing is applied.
bool saveCurrent(ProfileHost& host, const std::filesystem::path& folder, const std::string& name,
                 const std::vector<Json>& documentColumns);
// Writes a copy of the entry's profile as "<name> copy" made unique; the copy's name, none when the
// profile cannot be read or written. The active profile stays.
std::optional<std::string> duplicate(const std::filesystem::path& folder, const Profiles::Entry& entry);

enum class RenameOutcome {
  unchanged,   // the typed name is the entry's own
  unreadable,  // the entry's file is not a readable profile
  taken,       // another library profile has the name
  failed,      // the renamed profile could not be written; nothing changed
  notRemoved,  // written under the new name, but the old file stayed
  renamed,
};
// Renames the entry's profile: written under the new name first, then the old file removed. The
// active name follows only once the new file is written.
RenameOutcome rename(ProfileHost& host, const std::filesystem::path& folder, const Profiles::Entry& entry,
                     const std::string& typed);
// Whether the outcome sounds the beep.
bool beeps(RenameOutcome outcome);

// Moves the entry's file away with `trash` and, when it was the active profile, leaves no profile
// active; false, the active profile kept, when the file could not be moved.
bool remove(ProfileHost& host, const Profiles::Entry& entry,
            const std::function<bool(const std::filesystem::path&)>& trash);

}  // namespace quova::ProfileLibrary
