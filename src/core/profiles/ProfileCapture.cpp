// Capturing this computer's setup into a profile, and describing a profile group by group.
#include <set>

#include "core/chest/ToolChestFile.hpp"
#include "core/document/DiskFile.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/markups/ListViews.hpp"
#include "core/profiles/Profiles.hpp"
#include "core/sets/SetOps.hpp"
#include "core/shell/ProductName.hpp"
#include "core/signatures/SignaturePictures.hpp"
#include "core/standards/StandardItem.hpp"
#include "core/standards/Standards.hpp"

namespace quova::Profiles {

namespace {

// The first four texts joined by ", ", then " …" when there were five or more.
std::string captureFirstFour(const std::vector<std::string>& texts, std::size_t total) {
  // `total` is separate because `texts` may be shorter: six columns of which three have names give
  // those three and then " …".
  std::string out;
  for (std::size_t i = 0; i < texts.size() && i < 4; ++i) out += (i ? ", " : "") + texts[i];
  if (total >= 5) out += " …";
  return out;
}

// Zero for a missing group as well as an empty one, so `contents` treats both as unavailable.
std::size_t captureSettingsCount(const Json& profile, ProfileGroup group) {
  const Json* settings = json::object(profile, "settings");
  const Json* values = settings ? json::object(*settings, ProfileGroups::key(group)) : nullptr;
  return values ? values->size() : 0;
}

}  // namespace

Json shortcutsGroup(ProfileHost& host) {
  Json group = Json::object();
  // The foreign tables go in first, so the live table wins should one of them carry this
  // platform's name.
  for (const auto& [platform, table] : host.shortcuts().foreign()) group[platform] = Json(table);
  group[std::string(ShortcutCatalog::platform)] = Json(host.shortcuts().table());
  return group;
}

// Builds the profile from the host's live state without changing it. Stored values are copied
// under the same group and key names that `apply` looks up, so a change to the layout here needs
// its counterpart there and in the ProfileFile accessors.
Json capture(ProfileHost& host, const CaptureOptions& options) {
  const std::vector<Json> chest = host.toolChest();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(host.now().time_since_epoch()).count();
  const std::string exported = unicode::internetTimeText(static_cast<double>(millis));
  SettingsStore& store = host.store();

  Json settings = Json::object();
  for (ProfileGroup group : ProfileFile::settingsGroups) {
    Json values = Json::object();
    for (std::string_view key : ProfileFile::settingKeys(group)) {
      // A value without a JSON form has an empty canonical text and is left out; kept, it would
      // make ProfileFile::data refuse the whole profile. A key left out is not neutral: applying
      // the group sets it to an empty optional.
      auto value = store.object(key);
      if (value && !ProfileFile::canonical(*value).empty()) values[std::string(key)] = std::move(*value);
    }
    // Written even when no value was found, so a captured profile holds an object for each
    // settings group.
    settings[std::string(ProfileGroups::key(group))] = std::move(values);
  }

  Json tools = Json::array(), stamps = Json::array(), signatures = Json::array();
  // Sorts each chest entry into exactly one of three lists. Whatever is neither a stamp nor a
  // signature counts as a tool, so no entry is lost.
  for (const auto& entry : chest) {
    if (isStamp(entry)) {
      stamps.push_back(entry);
    } else if (isSignature(entry)) {
      Json kept = entry;
      if (!options.includeSignatures) {
        // Without pictures the entry stays and only the image goes, taken from a copy of the
        // preset. A missing preset, or one that is not an object, becomes an empty object.
        Json preset = json::object(entry, "preset") ? entry["preset"] : Json::object();
        preset.erase("image");
        kept["preset"] = std::move(preset);
      }
      signatures.push_back(std::move(kept));
    } else {
      tools.push_back(entry);
    }
  }

  Json views = Json::array();
  for (auto& view : ListViews::stored(store)) views.push_back(std::move(view));

  // The JSON library makes an object of a braced list only if each element is a pair that starts
  // with a text. One element of another shape would turn the whole profile into an array.
  Json profile = {
      {"format", ProfileFile::format},
      {"version", 1},
      {"name", options.name},
      {"firm", options.firm},
      {"exported", exported},
      {"app", std::string(ProductName::display) + " " + host.appVersion()},
      {"toolChest", {{"format", ToolChestFile::format}, {"version", 1}, {"exported", exported}, {"tools", tools}}},
      {"stamps", stamps},
      {"signatures", signatures},
      {"signatureImages", options.includeSignatures},
      {"columns", ProfileFile::mergedColumns(columns(store), options.documentColumns)},
      {"settings", settings},
      {"statuses", customStatuses(store)},
      {"shortcuts", shortcutsGroup(host)},
      {"views", views},
  };
  // The key is left out when there is nothing to export, as an empty object has a meaning of its
  // own: standardsDetail describes it as removing the installed standards.
  if (options.includeStandards)
    if (auto standard = host.standardForExport()) profile["standards"] = std::move(*standard);
  return profile;
}

// The text is made first, so a profile that cannot be written as JSON fails before the disk is
// touched. Disk errors come back under the "system" domain with their code and message.
std::expected<void, ProfileError> write(const Json& profile, const std::filesystem::path& file) {
  auto text = ProfileFile::data(profile);
  if (!text) return std::unexpected(text.error());
  if (auto written = DiskFile::writeAtomically(file, *text); !written)
    return std::unexpected(ProfileError{"system", written.error().value(), written.error().message()});
  return {};
}

// Keeps the entries that Signatures::isSignature accepts. `apply` adds only these and `contents`
// counts them as the ones with pictures, so both agree on what can be applied. A missing or
// malformed list gives none.
std::vector<Json> signatureEntries(const Json& profile) {
  std::vector<Json> out;
  for (auto& entry : ProfileFile::objects(profile, "signatures").value_or(std::vector<Json>{}))
    if (Signatures::isSignature(entry)) out.push_back(std::move(entry));
  return out;
}

// Tells three cases apart: no standards object, an empty one, and one with items, whose titles are
// listed in the order of StandardItems::all().
std::string standardsDetail(const Json& profile) {
  const Json* standard = json::object(profile, "standards");
  if (!standard) return "none";
  if (standard->empty()) return "removes the standards installed here";
  std::vector<std::string> titles;
  std::size_t items = 0, locked = 0;
  for (StandardItem item : StandardItems::all()) {
    if (!standard->contains(std::string(StandardItems::key(item)))) continue;
    ++items;
    titles.push_back(unicode::loweredCanonical(StandardItems::title(item)));
    if (Standards::isLocked(item, *standard)) ++locked;
  }
  // Locked tool styles are counted on top of locked items, so the number can exceed the titles
  // shown: one locked item and two locked styles read "(3 locked)".
  if (const Json* styles = json::object(*standard, "toolStyles"))
    for (const auto& style : *styles)
      if (json::boolean(style, "locked") == true) ++locked;
  std::string detail = captureFirstFour(titles, items);
  if (locked >= 1) detail += " (" + std::to_string(locked) + " locked)";
  return detail;
}

// Gives one record for each group, in the order of ProfileGroups::all(). `available` decides
// whether allGroups picks the group; `detail` is only for reading.
std::vector<GroupContent> contents(const Json& profile) {
  std::vector<GroupContent> out;
  for (ProfileGroup group : ProfileGroups::all()) {
    // A group that carries nothing reads "none", whatever its detail would count.
    GroupContent record{group, "none", false};
    switch (group) {
      case ProfileGroup::toolSets: {
        const auto tools = ProfileFile::tools(profile);
        std::set<std::string> sets;
        for (const auto& tool : tools) sets.insert(json::str(tool, "set").value_or(""));
        record.available = !tools.empty();
        if (record.available)
          record.detail = SetOps::plural(tools.size(), "tool") + " in " + SetOps::plural(sets.size(), "set");
        break;
      }
      case ProfileGroup::stamps: {
        const auto stamps = ProfileFile::objects(profile, "stamps").value_or(std::vector<Json>{});
        record.available = !stamps.empty();
        if (record.available) record.detail = SetOps::plural(stamps.size(), "stamp");
        break;
      }
      case ProfileGroup::signatures: {
        const auto all = ProfileFile::objects(profile, "signatures").value_or(std::vector<Json>{});
        const auto pictured = signatureEntries(profile);
        // Names without pictures are mentioned but leave the group unavailable, because `apply`
        // would add none of them. With three entries of which one has a picture, only that one is
        // counted.
        if (!pictured.empty()) record.detail = SetOps::plural(pictured.size(), "signature") + " with pictures";
        else if (!all.empty()) record.detail = SetOps::plural(all.size(), "name") + " only, no pictures";
        record.available = !pictured.empty();
        break;
      }
      case ProfileGroup::columns: {
        const auto definitions = ProfileFile::objects(profile, "columns").value_or(std::vector<Json>{});
        std::vector<std::string> names;
        for (const auto& column : definitions)
          if (auto name = json::str(column, "name")) names.push_back(*name);
        record.available = !definitions.empty();
        // The count is taken from the definitions, not the names, so nameless columns still bring
        // on the " …" from five columns up.
        if (record.available) record.detail = captureFirstFour(names, definitions.size());
        break;
      }
      case ProfileGroup::layout:
      case ProfileGroup::defaults:
      case ProfileGroup::units: {
        static constexpr std::string_view layoutLead = "sidebar side, filmstrip, panels (";
        static constexpr std::string_view defaultsLead = "tool styles, autosave, Welcome, Invert Drawing (";
        static constexpr std::string_view unitsLead = "default scale, presets, depth unit (";
        const std::size_t count = captureSettingsCount(profile, group);
        const std::string_view lead = group == ProfileGroup::layout     ? layoutLead
                                      : group == ProfileGroup::defaults ? defaultsLead
                                                                        : unitsLead;
        record.available = count > 0;
        if (record.available) record.detail = std::string(lead) + SetOps::plural(count, "setting") + ")";
        break;
      }
      case ProfileGroup::statuses: {
        auto statuses = json::strings(profile, "statuses").value_or(std::vector<std::string>{});
        std::string joined;
        for (const auto& status : statuses) joined += (joined.empty() ? "" : ", ") + status;
        record.detail = statuses.empty() ? "the standard five" : joined;
        // The key alone makes the group available, so a profile with an empty list can still be
        // applied; its detail then reads "the standard five".
        record.available = profile.is_object() && profile.contains("statuses");
        break;
      }
      case ProfileGroup::shortcuts: {
        // An empty table for this platform is available too: in replace mode it takes all changed
        // keys away, hence "the standard keys".
        record.available = ProfileFile::hasShortcuts(profile);
        if (record.available) {
          const std::size_t count = ProfileFile::shortcutCount(profile);
          record.detail = count > 0 ? SetOps::plural(count, "changed key") : "the standard keys";
        }
        break;
      }
      case ProfileGroup::standards:
        record.detail = standardsDetail(profile);
        record.available = json::object(profile, "standards") != nullptr;
        break;
      case ProfileGroup::views: {
        const Json* views = json::member(profile, "views");
        record.detail = ListViews::profileDetail(profile);
        record.available = views && !ListViews::list(*views).empty();
        break;
      }
    }
    out.push_back(std::move(record));
  }
  return out;
}

// Relies on `contents` so that the groups picked are the very ones described as available.
std::set<ProfileGroup> allGroups(const Json& profile) {
  std::set<ProfileGroup> groups;
  for (const auto& record : contents(profile))
    if (record.available) groups.insert(record.group);
  return groups;
}

}  // namespace quova::Profiles
