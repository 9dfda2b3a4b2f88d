#pragma once
// Following a firm's profile on a shared drive: the file named by "firmProfilePath" is applied again
// whenever its modification time moves past "firmProfileApplied", the time of the copy applied last.
//
// A check has two halves so that a drive that hangs cannot hold the windows: `probeFirm` reads the
// file's time and, when it changed, its bytes (any thread, through `FirmAccess`); `applyFirm` then
// applies them on the main thread. `launchCheck` runs both in one go.
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/profiles/ProfileFile.hpp"
#include "core/profiles/ProfileHost.hpp"

namespace quova::Profiles {

struct FirmResult {
  enum class Kind {
    none,        // no firm profile is followed
    missing,     // the file or its time cannot be read
    upToDate,    // not changed since it was applied
    unreadable,  // changed, but not a readable profile; `text` says why
    applied,     // changed and applied now; `text` is the profile's name
  };
  Kind kind = Kind::none;
  std::string text;
  bool operator==(const FirmResult&) const = default;
};

// How a check reaches the file system; the application's reads through GIO.
struct FirmAccess {
  // The file's modification time in seconds since 1970, to the microsecond; none when unreadable.
  std::function<std::optional<double>(const std::filesystem::path&)> modified;
  // The file's bytes, or the reason they cannot be read.
  std::function<std::expected<std::string, ProfileError>(const std::filesystem::path&)> contents;
};
// Reads through std::filesystem and stat.
FirmAccess localFirmAccess();

// What the file-system half found: the result when it ends the check, else the changed file's bytes.
struct FirmProbe {
  FirmResult::Kind kind = FirmResult::Kind::none;  // `applied` here means "changed": apply `bytes`
  std::filesystem::path file;
  double modified = 0;
  std::expected<std::string, ProfileError> bytes = std::string();
};

// The followed file with a leading "~" made the home folder; none when no path (or an empty one) is set.
std::optional<std::filesystem::path> firmFile(const SettingsStore& store, const std::filesystem::path& home);
// Whether a file of time `modified` is newer than the applied one by more than half a millisecond.
bool firmChanged(double modified, double applied);
FirmProbe probeFirm(const std::filesystem::path& file, double applied, const FirmAccess& access);
// Applies a changed file: every group it carries but signatures, tool sets updated and columns,
// shortcuts and views merged, after keeping the current setup as "Previous Settings" (not in a
// developer run); then remembers its time and keeps a copy in the library folder `folder`. Compares
// the time with the applied one again, since another check may have applied it meanwhile.
FirmResult applyFirm(ProfileHost& host, const std::filesystem::path& folder, const FirmProbe& probe);
FirmResult launchCheck(ProfileHost& host, const std::filesystem::path& folder, const FirmAccess& access,
                       const std::filesystem::path& home);

// What the settings window's profile rows show: the active profile ("None (File ▸ Profiles)" in the
// muted colour without one), the followed file with the home folder as "~" ("None", muted, without
// one) and its full path as the tooltip, and whether "Clear" can run, with its tooltip.
struct FirmRows {
  std::string active;
  bool activeMuted = true;
  std::string firm;
  bool firmMuted = true;
  std::string firmTip;
  bool clearEnabled = false;
  std::string clearTip;
};
FirmRows firmRows(const SettingsStore& store, const std::filesystem::path& home);
// The path with a leading home folder written "~".
std::string abbreviatedPath(const std::string& path, const std::filesystem::path& home);

// "[profile] firm profile applied: Office\n" for an applied result; empty for every other.
std::string firmAppliedLine(const FirmResult& result);

}  // namespace quova::Profiles
