/*
 * Carries out the library commands on profile files in a folder and keeps the active profile's
 * name in step with them. A display name becomes a path through ProfileFile::fileName, and that
 * path decides whether a name is free. The operations that write touch the active name only after
 * the file work has succeeded, so a failed write or move leaves it as it was.
 */
#include "core/profiles/ProfileLibrary.hpp"

#include <system_error>

#include "core/foundation/UnicodeText.hpp"
#include "core/profiles/ProfileMenu.hpp"

namespace quova::ProfileLibrary {

namespace fs = std::filesystem;

bool taken(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  return fs::exists(folder / ProfileFile::fileName(name), ec);
}

// Each candidate is built from the base again, so with "Tower" and "Tower 2" taken the result is
// "Tower 3", not "Tower 2 3".
std::string uniqueName(const fs::path& folder, std::string_view base) {
  std::string candidate(base);
  for (int counter = 2; taken(folder, candidate); ++counter) candidate = std::string(base) + " " + std::to_string(counter);
  return candidate;
}

std::string proposedName(const fs::path& folder, const std::optional<std::string>& active) {
  return uniqueName(folder, ProfileMenu::initialExportName(active));
}

std::optional<std::string> typedName(std::string_view typed) {
  auto name = unicode::trimmed(typed, true);
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

std::string renameQuestion(std::string_view name) { return "Rename “" + std::string(name) + "”"; }

std::string deleteQuestion(std::string_view name) { return "Delete the profile “" + std::string(name) + "”?"; }

std::string replaceQuestion(std::string_view name) { return "Replace “" + std::string(name) + "”?"; }

std::string replaceDetail() {
  return "A profile of that name is in the library already. Replacing it saves your current setup over it.";
}

std::string statusLine(const SettingsStore& store, const fs::path& folder) {
  std::string line = "Active: " + Profiles::activeDescription(store).value_or("none");
  if (auto firm = Profiles::firmProfilePath(store)) line += "  ·  Firm profile: " + *firm;
  return line + "  ·  " + folder.string();
}

std::string activeMark(const Profiles::Entry& entry, const std::optional<std::string>& active) {
  return active && entry.name == *active ? std::string(checkMark) : std::string();
}

// Relies on activeMark giving empty text for every row but the active one, so the check mark text
// must never become empty.
std::optional<std::size_t> activeRow(const std::vector<Profiles::Entry>& entries, const std::optional<std::string>& active) {
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!activeMark(entries[i], active).empty()) return i;
  return std::nullopt;
}

bool saveCurrent(ProfileHost& host, const fs::path& folder, const std::string& name,
                 const std::vector<Json>& documentColumns) {
  Profiles::CaptureOptions options;
  options.name = name;
  options.firm = Profiles::firmName(host.store()).value_or("");
  options.documentColumns = documentColumns;
  options.includeStandards = true;
  const bool written = Profiles::write(Profiles::capture(host, options), folder / ProfileFile::fileName(name)).has_value();
  // A profile that was not written is not made the active one.
  if (written) Profiles::setActiveName(host, name);
  return written;
}

// The name inside the profile is changed together with the file name. Copying "Tower" twice gives
// "Tower copy" and then "Tower copy 2".
std::optional<std::string> duplicate(const fs::path& folder, const Profiles::Entry& entry) {
  auto profile = ProfileFile::read(entry.url);
  if (!profile) return std::nullopt;
  const std::string name = uniqueName(folder, entry.name + " copy");
  (*profile)["name"] = name;
  if (!Profiles::write(*profile, folder / ProfileFile::fileName(name))) return std::nullopt;
  return name;
}

RenameOutcome rename(ProfileHost& host, const fs::path& folder, const Profiles::Entry& entry, const std::string& typed) {
  if (typed == entry.name) return RenameOutcome::unchanged;
  auto profile = ProfileFile::read(entry.url);
  if (!profile) return RenameOutcome::unreadable;
  // This stops the write below from replacing another profile. It also covers a new name with the
  // same file name as the old one, such as "A/B" to "A:B" (both "A-B"): written over itself, the
  // file would then be deleted as the old one.
  if (taken(folder, typed)) return RenameOutcome::taken;
  (*profile)["name"] = typed;
  if (!Profiles::write(*profile, folder / ProfileFile::fileName(typed))) return RenameOutcome::failed;
  std::error_code ec;
  const bool removed = fs::remove(entry.url, ec) && !ec;
  // The active name follows even when the old file could not be removed, because the profile does
  // exist under the new name by now.
  if (Profiles::activeName(host.store()) == entry.name) Profiles::setActiveName(host, typed);
  return removed ? RenameOutcome::renamed : RenameOutcome::notRemoved;
}

bool beeps(RenameOutcome outcome) {
  return outcome != RenameOutcome::unchanged && outcome != RenameOutcome::renamed;
}

bool remove(ProfileHost& host, const Profiles::Entry& entry, const std::function<bool(const fs::path&)>& trash) {
  // A file that stayed where it was is still the active profile.
  if (!trash || !trash(entry.url)) return false;
  if (Profiles::activeName(host.store()) == entry.name) Profiles::setActiveName(host, std::nullopt);
  return true;
}

}  // namespace quova::ProfileLibrary
