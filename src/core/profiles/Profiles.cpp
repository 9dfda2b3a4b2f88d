/*
 * Keeps the profile settings in the settings store, finds and lists the profile library folder,
 * and sorts tool chest entries into stamps, signatures and tools. Setters that take the host store
 * first and then post didChange; those that take only the store are silent. Listing runs from
 * library() through directory(), which picks the folder set in this process or else the
 * environment's, to a read of each matching file. That folder is the one value held in memory
 * here, so it has to be set before the first library call that should use it.
 */
#include "core/profiles/Profiles.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "core/foundation/SettingsKey.hpp"
#include "core/foundation/SettingsValue.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/shell/ProductName.hpp"
#include "core/signatures/SignaturePictures.hpp"

namespace quova::Profiles {

namespace fs = std::filesystem;

namespace {

// All or nothing: a stored list such as [{…}, 3] reads as empty rather than as its one good
// element, so callers may treat every element they get as an object.
std::vector<Json> profileDictionaries(const SettingsStore& store, std::string_view key) {
  auto stored = store.array(key);
  if (!stored) return {};
  for (const auto& element : *stored)
    if (!element.is_object()) return {};
  return std::vector<Json>(stored->begin(), stored->end());
}

// No text removes the key instead of storing an empty string; an empty string that is passed in is
// stored as it is.
void profileStoreText(SettingsStore& store, std::string_view key, const std::optional<std::string>& text) {
  if (text) store.set(key, *text);
  else store.removeObject(key);
}

// An empty variable counts as unset. With no XDG_DATA_HOME and HOME=/home/ana this gives
// /home/ana/.local/share; without either it falls back to the temporary folder.
fs::path profileDataHome() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share";
  std::error_code ec;
  auto temp = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : temp;
}

}  // namespace

// --- Remembered values.

std::optional<std::string> activeName(const SettingsStore& store) { return store.string(SettingsKey::activeProfile); }

void setActiveName(ProfileHost& host, const std::optional<std::string>& name) {
  profileStoreText(host.store(), SettingsKey::activeProfile, name);
  // Posted after the store is written, so an observer that reads the name back sees the new one.
  host.post(didChange);
}

std::optional<std::string> firmName(const SettingsStore& store) { return store.string(SettingsKey::profileFirm); }

void setFirmName(SettingsStore& store, const std::optional<std::string>& name) {
  profileStoreText(store, SettingsKey::profileFirm, name);
}

std::optional<std::string> firmProfilePath(const SettingsStore& store) {
  return store.string(SettingsKey::firmProfilePath);
}

void setFirmProfilePath(ProfileHost& host, const std::optional<std::string>& path) {
  profileStoreText(host.store(), SettingsKey::firmProfilePath, path);
  host.post(didChange);
}

double firmProfileApplied(const SettingsStore& store) { return store.number(SettingsKey::firmProfileApplied); }

void setFirmProfileApplied(SettingsStore& store, double value) { store.set(SettingsKey::firmProfileApplied, value); }

std::vector<Json> columns(const SettingsStore& store) { return profileDictionaries(store, SettingsKey::profileColumns); }

void setColumns(SettingsStore& store, const std::vector<Json>& definitions) {
  // When plistSafe yields nothing, an empty list replaces the stored columns.
  store.set(SettingsKey::profileColumns, SettingsValue::plistSafe(Json(definitions)).value_or(Json::array()));
}

std::vector<std::string> customStatuses(const SettingsStore& store) {
  return store.stringArray(SettingsKey::profileStatuses).value_or(std::vector<std::string>{});
}

void setCustomStatuses(SettingsStore& store, const std::vector<std::string>& statuses) {
  store.set(SettingsKey::profileStatuses, statuses);
}

std::vector<Json> scalePresets(const SettingsStore& store) {
  return profileDictionaries(store, SettingsKey::profileScalePresets);
}

std::vector<std::string> statusValues(const SettingsStore& store, const std::optional<std::vector<std::string>>& firm) {
  // A firm list replaces the standard and custom values outright, even when it is empty.
  if (firm) return *firm;
  std::vector<std::string> out(ProfileFile::standardStatuses.begin(), ProfileFile::standardStatuses.end());
  for (auto& status : customStatuses(store))
    if (std::find(ProfileFile::standardStatuses.begin(), ProfileFile::standardStatuses.end(), status) ==
        ProfileFile::standardStatuses.end())
      out.push_back(std::move(status));
  return out;
}

std::optional<std::string> activeDescription(const SettingsStore& store) {
  auto name = activeName(store);
  if (!name || name->empty()) return std::nullopt;
  auto firm = firmName(store).value_or("");
  return firm.empty() ? *name : *name + " · " + firm;
}

// --- The library.

fs::path directoryFor(const char* override, const fs::path& dataHome) {
  if (override && *override) return fs::path(override);
  return dataHome / ProductName::display / "Profiles";
}

namespace {

// One function-local slot shared by the setter, the getter and directory(). It has no lock, which
// is why it stays on the main thread.
std::optional<fs::path>& profileDirectoryOverride() {
  static std::optional<fs::path> folder;
  return folder;
}

}  // namespace

void setDirectoryOverride(const std::optional<fs::path>& folder) { profileDirectoryOverride() = folder; }

std::optional<fs::path> directoryOverride() { return profileDirectoryOverride(); }

bool usePrivateDirectory(const std::string& nameTemplate, std::string& why) {
  const char* given = std::getenv("QUOVA_PROFILES_DIR");
  // A library already chosen counts as success and is left alone, so a second call keeps the first
  // private folder.
  if ((given && *given) || profileDirectoryOverride()) return true;
  std::error_code error;
  std::string path = (fs::temp_directory_path(error) / nameTemplate).string();
  // Checked before mkdtemp: on an error the temporary path is empty, and the template alone would
  // name a folder relative to the current one.
  if (error) {
    why = error.message();
    return false;
  }
  // mkdtemp makes the folder with mode 0700 and fills in the template's last six characters.
  if (!::mkdtemp(path.data())) {
    why = std::generic_category().message(errno);
    return false;
  }
  // mkdtemp rewrote the buffer in place, so `path` now holds the real folder name rather than the
  // template.
  profileDirectoryOverride() = fs::path(path);
  return true;
}

fs::path directory() {
  const auto& given = profileDirectoryOverride();
  fs::path folder = given ? *given : directoryFor(std::getenv("QUOVA_PROFILES_DIR"), profileDataHome());
  std::error_code ignored;
  // The path is returned even when creation fails; library() then can't open the folder and gives
  // an empty list.
  fs::create_directories(folder, ignored);
  return folder;
}

fs::path libraryURL(std::string_view name) { return directory() / ProfileFile::fileName(name); }

std::vector<Entry> library(const fs::path& folder) {
  std::vector<Entry> entries;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return {};
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    // An error while stepping ends the scan but keeps the entries gathered so far, unlike a folder
    // that can't be opened at all.
    if (ec) break;
    const fs::path& file = it->path();
    const std::string name = file.filename().string();
    if (!name.ends_with(ProfileFile::suffix)) continue;
    auto profile = ProfileFile::read(file);
    if (!profile) continue;
    Entry entry;
    // ends_with above guarantees that the name is at least as long as the suffix, so the
    // subtraction can't wrap.
    entry.name = json::str(*profile, "name").value_or(name.substr(0, name.size() - ProfileFile::suffix.size()));
    entry.firm = json::str(*profile, "firm").value_or("");
    entry.url = file;
    std::error_code timeError;
    // A file whose time can't be read stays in the list with the earliest possible time.
    if (auto modified = fs::last_write_time(file, timeError); !timeError) entry.modified = modified;
    entries.push_back(std::move(entry));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return unicode::standardCompare(a.name, b.name) < 0;
  });
  return entries;
}

std::vector<Entry> library() { return library(directory()); }

// --- Tool chest entries.

bool isStamp(const Json& entry) { return json::str(entry, "type") == "stamp"; }

bool isSignature(const Json& entry) {
  if (Signatures::isSignature(entry)) return true;
  return json::str(entry, "set") == Signatures::setName && json::str(entry, "type") == "snapshot";
}

// Defined as whatever the other two tests leave, so an entry with no type or an unfamiliar one
// counts as a tool unless isSignature claims it.
bool isTool(const Json& entry) { return !isStamp(entry) && !isSignature(entry); }

}  // namespace quova::Profiles
