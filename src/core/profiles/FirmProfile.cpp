/*
 * Follows a shared profile file: takes its path from the settings, compares its modification time
 * with the one stored at the last apply, and merges the profile in when the file is newer.
 * `launchCheck` runs the whole chain. `probeFirm` does the file access and never touches the host,
 * and `applyFirm` then takes the probe and changes the host. The time `applyFirm` stores is what
 * keeps the next check from applying the same file again.
 */
#include "core/profiles/FirmProfile.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "core/document/DiskFile.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/profiles/Profiles.hpp"

namespace quova::Profiles {

namespace fs = std::filesystem;

FirmAccess localFirmAccess() {
  FirmAccess access;
  access.modified = [](const fs::path& file) -> std::optional<double> {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    // Seconds with a fraction cut to whole microseconds.
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec / 1000) / 1e6;
  };
  access.contents = [](const fs::path& file) -> std::expected<std::string, ProfileError> {
    auto bytes = DiskFile::read(file);
    if (!bytes) return std::unexpected(ProfileError{"system", bytes.error().value(), bytes.error().message()});
    return std::move(*bytes);
  };
  return access;
}

std::optional<fs::path> firmFile(const SettingsStore& store, const fs::path& home) {
  auto path = firmProfilePath(store);
  if (!path || path->empty()) return std::nullopt;
  if (*path == "~") return home;
  // Both characters are dropped, because joining a path that starts with "/" would replace `home`
  // instead of extending it.
  if (path->starts_with("~/")) return home / path->substr(2);
  return fs::path(*path);
}

bool firmChanged(double modified, double applied) {
  // A comparison that cannot be made (a stored value that is not a number) counts as up to date.
  return modified > applied + 0.0005;
}

FirmProbe probeFirm(const fs::path& file, double applied, const FirmAccess& access) {
  FirmProbe probe;
  probe.file = file;
  auto modified = access.modified ? access.modified(file) : std::nullopt;
  if (!modified) {
    probe.kind = FirmResult::Kind::missing;
    return probe;
  }
  probe.modified = *modified;
  if (!firmChanged(*modified, applied)) {
    probe.kind = FirmResult::Kind::upToDate;
    return probe;
  }
  probe.kind = FirmResult::Kind::applied;
  // Contents are read only for a newer file. A failed read stays in `bytes`, and `applyFirm`
  // reports it as unreadable.
  probe.bytes = access.contents(file);
  return probe;
}

FirmResult applyFirm(ProfileHost& host, const fs::path& folder, const FirmProbe& probe) {
  using Kind = FirmResult::Kind;
  if (probe.kind != Kind::applied) return {probe.kind, ""};
  // Tested again against the store, since the applied time may have moved on after the probe was
  // made.
  if (!firmChanged(probe.modified, firmProfileApplied(host.store()))) return {Kind::upToDate, ""};
  if (!probe.bytes) return {Kind::unreadable, probe.bytes.error().message};
  auto profile = ProfileFile::read(*probe.bytes, probe.file.filename().string());
  if (!profile) return {Kind::unreadable, profile.error().message};

  // The backup must precede `apply`, which overwrites settings. It follows the checks, so an
  // unreadable file leaves no backup behind.
  backUpCurrent(host, folder);
  Options options;
  options.groups = allGroups(*profile);
  // Signatures are left out even when the profile carries them.
  options.groups.erase(ProfileGroup::signatures);
  options.tools = ToolMode::updateSets;
  options.mergeColumns = options.mergeShortcuts = options.mergeViews = true;
  (void)apply(host, *profile, options);
  // Stores the probe's time, so a file saved again after the probe still counts as newer. The
  // unreadable returns above skip this, and the file is tried again at the next check.
  setFirmProfileApplied(host.store(), probe.modified);

  const std::optional<std::string> name = json::str(*profile, "name");
  // The library's copy is a convenience: a copy that cannot be kept changes nothing of the result.
  (void)write(*profile, folder / ProfileFile::fileName(name.value_or("Firm")));
  return {Kind::applied, name.value_or(probe.file.filename().string())};
}

FirmResult launchCheck(ProfileHost& host, const fs::path& folder, const FirmAccess& access, const fs::path& home) {
  auto file = firmFile(host.store(), home);
  if (!file) return {};
  return applyFirm(host, folder, probeFirm(*file, firmProfileApplied(host.store()), access));
}

std::string abbreviatedPath(const std::string& path, const fs::path& home) {
  std::string prefix = home.string();
  while (prefix.size() > 1 && prefix.ends_with('/')) prefix.pop_back();
  if (prefix.empty() || prefix == "/") return path;
  if (path == prefix) return "~";
  // The slash in the test keeps "/home/abc" from being shortened under the home "/home/ab".
  if (path.starts_with(prefix + "/")) return "~" + path.substr(prefix.size());
  return path;
}

FirmRows firmRows(const SettingsStore& store, const fs::path& home) {
  FirmRows rows;
  if (auto description = activeDescription(store)) {
    rows.active = *description;
    rows.activeMuted = false;
  } else {
    rows.active = "None (File ▸ Profiles)";
  }
  auto path = firmProfilePath(store);
  if (path && !path->empty()) {
    rows.firm = abbreviatedPath(*path, home);
    rows.firmMuted = false;
    rows.firmTip = *path;
    rows.clearEnabled = true;
    rows.clearTip = "Stop following the firm profile";
  } else {
    rows.firm = "None";
    rows.clearTip = "No firm profile is set";
  }
  return rows;
}

std::string firmAppliedLine(const FirmResult& result) {
  if (result.kind != FirmResult::Kind::applied) return "";
  return "[profile] firm profile applied: " + result.text + "\n";
}

}  // namespace quova::Profiles
