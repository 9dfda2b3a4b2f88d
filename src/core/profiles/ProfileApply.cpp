// Applying a profile group by group, the backup taken before, and the refresh of open documents after.
#include <algorithm>
#include <set>

#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/foundation/SettingsValue.hpp"
#include "core/markups/ListViews.hpp"
#include "core/profiles/Profiles.hpp"
#include "core/sets/SetOps.hpp"

namespace quova::Profiles {

namespace {

// Changes `chest` in place and leaves writing it back to `apply`; each mode adds one line to
// `report`. Merging only adds, updating swaps out the sets the profile names, and replacing drops
// whatever isTool accepts before the profile's tools go in.
void applyToolSets(std::vector<Json>& chest, const Json& profile, ToolMode mode, std::vector<std::string>& report) {
  const std::vector<Json> incoming = ProfileFile::tools(profile);
  switch (mode) {
    case ToolMode::merge: {
      std::set<std::string> present;
      // Entries are compared by their whole canonical text, so a tool that differs in a single
      // field counts as new. With A and B in the chest and B and C coming in, C is added and the
      // line reports 1 new and 1 already there.
      for (const auto& entry : chest) present.insert(ProfileFile::canonical(entry));
      std::size_t added = 0;
      for (const auto& tool : incoming)
        if (!present.contains(ProfileFile::canonical(tool))) {
          chest.push_back(tool);
          ++added;
        }
      report.push_back("Tool sets merged: " + std::to_string(added) + " new tools added, " +
                       std::to_string(incoming.size() - added) + " already there.");
      break;
    }
    case ToolMode::updateSets: {
      std::set<std::string> sets;
      // A tool without a set goes under the empty name, here and in the comparison below. With no
      // incoming tools `sets` stays empty and nothing is removed.
      for (const auto& tool : incoming) sets.insert(json::str(tool, "set").value_or(""));
      std::erase_if(chest, [&sets](const Json& entry) {
        // Stamps and signatures share the chest with the tools. Without the first two tests, a
        // stamp with no set would be removed whenever the profile brings a tool with no set.
        return !isStamp(entry) && !isSignature(entry) && sets.contains(json::str(entry, "set").value_or(""));
      });
      chest.insert(chest.end(), incoming.begin(), incoming.end());
      report.push_back("Tool sets updated: " + SetOps::plural(sets.size(), "set") + " from the profile.");
      break;
    }
    case ToolMode::replace:
      std::erase_if(chest, [](const Json& entry) { return isTool(entry); });
      chest.insert(chest.end(), incoming.begin(), incoming.end());
      report.push_back("Tool sets replaced: " + std::to_string(incoming.size()) + " tools.");
      break;
  }
}

// Walks the fixed key list of the group instead of the keys in the profile. A listed key that the
// profile lacks, or whose value plistSafe turns down, is set to an empty optional, so the group is
// taken over as a whole; a profile key outside the list is ignored.
void applySettingsGroup(SettingsStore& store, const Json& profile, ProfileGroup group,
                        std::vector<std::string>& report) {
  const Json* settings = json::object(profile, "settings");
  const Json* found = settings ? json::object(*settings, ProfileGroups::key(group)) : nullptr;
  const Json values = found ? *found : Json::object();
  for (std::string_view key : ProfileFile::settingKeys(group)) {
    const Json* value = json::member(values, key);
    auto safe = value ? SettingsValue::plistSafe(*value) : std::nullopt;
    store.set(key, std::move(safe));
  }
  report.push_back(std::string(ProfileGroups::title(group)) + ": " + SetOps::plural(values.size(), "setting") + ".");
}

// Does nothing when the profile has no shortcuts group. Merging starts from the current table and
// lets the profile win for each command it names: with open on A and save on B, a profile that
// puts save on C gives open on A and save on C, while replacing leaves save on C alone.
void applyShortcuts(ProfileHost& host, const Json& profile, bool merge, std::vector<std::string>& report) {
  const Json* group = json::object(profile, "shortcuts");
  if (!group) return;
  ShortcutOverrides& overrides = host.shortcuts();
  ShortcutTable table = merge ? overrides.table() : ShortcutTable{};
  for (auto& [command, key] : ProfileFile::shortcutMap(profile)) table[command] = key;
  overrides.setTable(table);

  ForeignShortcuts foreign;
  for (const auto& [platform, value] : group->items()) {
    if (platform == ShortcutCatalog::platform || !value.is_object()) continue;
    ShortcutTable other;
    bool texts = true;
    for (const auto& [command, key] : value.items()) {
      // One key that is not text drops that platform's whole table; the tables of the other
      // platforms are still kept.
      if (!key.is_string()) {
        texts = false;
        break;
      }
      other.emplace(command, key.get<std::string>());
    }
    if (texts) foreign.emplace(platform, std::move(other));
  }
  overrides.setForeign(foreign);

  // Read back after setTable, so in a merge the count also covers changes that were there before
  // the profile came.
  const ShortcutTable& now = overrides.table();
  const std::size_t sharing = host.shortcutCatalog().conflicts(now).size();
  std::string line = std::string("Keyboard shortcuts ") + (merge ? "merged" : "replaced") + ": " +
                     std::to_string(now.size()) + " changed";
  line += sharing > 0 ? ", " + std::to_string(sharing) + " sharing a key (see Settings ▸ Shortcuts…)." : ".";
  report.push_back(std::move(line));
  host.reloadShortcuts();
}

}  // namespace

// Applies the chosen groups in a fixed order and returns the report lines in that order. A part
// the profile lacks or holds in the wrong shape is mostly passed over without a line; settings
// groups are the exception, see applySettingsGroup.
std::vector<std::string> apply(ProfileHost& host, const Json& profile, const Options& options) {
  std::vector<std::string> report;
  SettingsStore& store = host.store();
  const auto& groups = options.groups;
  const bool touchesChest = groups.contains(ProfileGroup::toolSets) || groups.contains(ProfileGroup::stamps) ||
                            groups.contains(ProfileGroup::signatures);
  // The chest is read once, changed by up to three groups and written back once below; the host is
  // not asked for it when none of the three is chosen.
  std::vector<Json> chest = touchesChest ? host.toolChest() : std::vector<Json>{};

  if (groups.contains(ProfileGroup::toolSets)) applyToolSets(chest, profile, options.tools, report);
  if (groups.contains(ProfileGroup::stamps))
    if (auto stamps = ProfileFile::objects(profile, "stamps")) {
      // Only a well-formed list gets here: a missing one leaves the stamps alone, while an empty
      // one removes them all.
      std::erase_if(chest, [](const Json& entry) { return isStamp(entry); });
      chest.insert(chest.end(), stamps->begin(), stamps->end());
      report.push_back("Stamps: " + std::to_string(stamps->size()) + ".");
    }
  if (groups.contains(ProfileGroup::signatures)) {
    // Collected after the tool and stamp steps, so it reflects the chest as they left it.
    // Signatures are only ever added by this step, none is replaced.
    std::set<std::string> present;
    for (const auto& entry : chest) present.insert(ProfileFile::canonical(entry));
    std::vector<Json> added;
    for (auto& entry : signatureEntries(profile))
      if (!present.contains(ProfileFile::canonical(entry))) added.push_back(std::move(entry));
    chest.insert(chest.end(), added.begin(), added.end());
    report.push_back("Signatures added: " + std::to_string(added.size()) + ".");
  }
  if (touchesChest) host.setToolChest(chest);

  if (groups.contains(ProfileGroup::columns))
    if (auto incoming = ProfileFile::objects(profile, "columns")) {
      if (options.mergeColumns) {
        setColumns(store, ProfileFile::mergedColumns(columns(store), *incoming));
        report.push_back("Custom columns merged: " + std::to_string(columns(store).size()) + " in the profile now.");
      } else {
        setColumns(store, *incoming);
        report.push_back("Custom columns replaced: " + std::to_string(incoming->size()) + ".");
      }
    }

  for (ProfileGroup group : ProfileFile::settingsGroups)
    if (groups.contains(group)) applySettingsGroup(store, profile, group, report);

  if (groups.contains(ProfileGroup::statuses)) {
    const Json* statuses = json::array(profile, "statuses");
    // all_of also holds for an empty list, so that one reaches setCustomStatuses, whereas a single
    // entry that is not text leaves the stored values as they are.
    if (statuses && std::all_of(statuses->begin(), statuses->end(), [](const Json& v) { return v.is_string(); })) {
      setCustomStatuses(store, statuses->get<std::vector<std::string>>());
      std::string joined;
      for (const auto& status : statusValues(store, host.standardStatusValues()))
        joined += (joined.empty() ? "" : ", ") + status;
      report.push_back("Status values: " + joined + ".");
    }
  }

  if (groups.contains(ProfileGroup::shortcuts)) applyShortcuts(host, profile, options.mergeShortcuts, report);

  if (groups.contains(ProfileGroup::views))
    if (auto line = ListViews::applyProfile(store, profile, options.mergeViews)) report.push_back(*line);

  if (groups.contains(ProfileGroup::standards))
    if (const Json* standard = json::object(profile, "standards")) {
      const std::string from = json::str(profile, "name").value_or("Profile");
      for (auto& line : host.installStandard(*standard, from, profile)) report.push_back(std::move(line));
    }

  // Both names are set whichever groups were chosen; a profile without one passes an empty
  // optional.
  setActiveName(host, json::str(profile, "name"));
  setFirmName(store, json::str(profile, "firm"));
  // Posted after the last group, so whoever handles this notice finds the whole profile applied.
  // The refresh follows the store writes because it reads the default scale back from there.
  host.post(Settings::didChange);
  refreshOpenDocuments(host);
  return report;
}

// Has to run before `apply`, since it captures the live setup. The file name is fixed, so each
// backup takes the place of the one before.
void backUpCurrent(ProfileHost& host, const std::filesystem::path& folder) {
  if (host.devMode()) return;
  CaptureOptions options;
  options.name = std::string(ProfileFile::previousName);
  options.firm = firmName(host.store()).value_or("");
  options.includeStandards = true;
  (void)write(capture(host, options), folder / ProfileFile::fileName(ProfileFile::previousName));
}

void refreshOpenDocuments(ProfileHost& host) {
  if (host.devMode()) return;
  // The setting is the JSON text of a scale preset: it goes to the engine only as the value it parses
  // to, written again as JSON, never as the stored text.
  std::optional<Json> scale;
  if (auto text = host.store().string(SettingsKey::defaultScale))
    if (auto parsed = json::parse(*text); parsed && (parsed->is_object() || parsed->is_array()))
      scale = std::move(parsed);
  // Without a usable scale the documents keep theirs, but autosave is still pushed to each
  // document that has a handler for it.
  for (const auto& document : host.readyDocuments()) {
    if (scale) document.call("window.quova.setDefaultScale(" + json::containerText(*scale) + ")");
    if (document.pushAutosave) document.pushAutosave();
  }
  host.pushSwitches();
}

}  // namespace quova::Profiles
