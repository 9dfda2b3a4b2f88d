/*
 * Copies the installed firm standard into this computer's own settings. Installing stores the
 * standard and its source name first, because the shared apply routine reads the standard back
 * from storage rather than taking it as an argument. That routine works in a fixed order: tool
 * styles, scale and labels, author rule, then stamps and tool sets, which edit one working copy of
 * the tool chest written back once. It ends by storing the mark and announcing the change. Each
 * step asks whether the standard is new or its item is locked, so a repeated apply restores just
 * the locked items.
 */
#include "core/standards/StandardsInstall.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <set>

#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/profiles/ProfileFile.hpp"
#include "core/profiles/Profiles.hpp"
#include "core/standards/MeasureFormat.hpp"
#include "core/standards/Standards.hpp"

namespace quova::Standards {

namespace {

namespace fs = std::filesystem;
namespace SK = SettingsKey;

// A function-local static is built on first use, so the callback can be set or called without
// depending on the initialization order of other files.
std::function<void()>& stdInstallStatusRebuild() {
  static std::function<void()> rebuild;
  return rebuild;
}

void stdInstallAnnounce() {
  if (auto& rebuild = stdInstallStatusRebuild()) rebuild();
  NotificationCenter::defaultCenter().post(didChange);
  NotificationCenter::defaultCenter().post(Settings::didChange);
}

// The item's array under `key` when it is an array of dictionaries (possibly empty); none otherwise.
std::optional<std::vector<Json>> stdInstallDictionaries(const Json& item, std::string_view key) {
  const Json* array = json::array(item, key);
  if (!array) return std::nullopt;
  // One element of another type rejects the whole array, so the calling step leaves the chest as
  // it was instead of copying a part.
  for (const auto& element : *array)
    if (!element.is_object()) return std::nullopt;
  return std::vector<Json>(array->begin(), array->end());
}

// Entries without a "set" text all count as one set named "", so they replace each other as a
// group.
std::string stdInstallSetName(const Json& entry) { return json::str(entry, "set").value_or(""); }

// Step 3: the tool styles; the number of tools applied.
std::size_t stdInstallToolStyles(const Json& standard, bool isNew) {
  const Json* styles = json::object(standard, "toolStyles");
  if (!styles) return 0;
  Json defaults = Settings::toolDefaults();
  if (!defaults.is_object()) defaults = Json::object();
  std::size_t applied = 0;
  for (const auto& [tool, entry] : styles->items()) {
    if (!entry.is_object()) continue;
    const Json* style = json::object(entry, "style");
    // Tool styles carry their lock on each tool's entry, not on the item as a whole, which is why
    // stdInstallDue is not used here.
    if (!style || !(isNew || json::boolean(entry, "locked") == true)) continue;
    Json current = json::object(defaults, tool) ? defaults[tool] : Json::object();
    // The style is laid over the tool's current defaults and a null removes a key: {"width": 2,
    // "fill": "red"} under {"width": 3, "fill": null} becomes {"width": 3}. Keys the style doesn't
    // mention survive.
    for (const auto& [key, value] : style->items()) {
      if (value.is_null())
        current.erase(key);
      else
        current[key] = value;
    }
    // A style giving just a "stroke" text sets "color" to the same value. A "color" key in the
    // style, even a null one, has already been handled by the loop and wins.
    if (const std::string* stroke = json::text(*style, "stroke"); stroke && !style->contains("color"))
      current["color"] = *stroke;
    defaults[tool] = std::move(current);
    ++applied;
  }
  if (applied) Settings::setToolDefaults(defaults);
  return applied;
}

// Step 5: the user's own default scale takes the standard's measurement labels.
void stdInstallRelabel(const Json& standard) {
  if (!json::object(standard, "measureFormats")) return;
  if (auto own = Settings::defaultScale(); own && own->is_object())
    Settings::setDefaultScale(json::containerText(formatted(*own, standard)));
}

// Steps 4 and 5: the default scale, or only the labels of the user's own; the report line.
std::optional<std::string> stdInstallScale(const Json& standard, bool isNew) {
  const bool formatsLocked = isLocked(StandardItem::measureFormats, standard);
  // With the standard already in force and its scale unlocked, the user's own scale stays; locked
  // measurement labels are still put on it.
  if (!isNew && !isLocked(StandardItem::scale, standard)) {
    if (formatsLocked) stdInstallRelabel(standard);
    return std::nullopt;
  }
  auto scale = defaultScale(standard);
  if (!scale) {
    // The standard gives no scale here, so the labels alone are applied, to the user's scale if
    // there is one.
    if (isNew || formatsLocked) stdInstallRelabel(standard);
    return std::nullopt;
  }
  Settings::setDefaultScale(json::containerText(formatted(*scale, standard)));
  if (const Json* item = json::object(standard, "scale"))
    if (auto unit = json::str(*item, "volumeDepthUnit")) Settings::setVolumeDepthUnit(*unit);
  return "Default scale: " + json::str(*scale, "name").value_or("set") + ".";
}

bool stdInstallDue(const Json& standard, StandardItem which, bool isNew) {
  return isNew || isLocked(which, standard);
}

// Working copy of the tool chest, handed from the stamps step to the tool sets step so that both
// changes land in one write.
struct StdInstallChest {
  std::vector<Json> entries;
  std::vector<Json> replaced;  // what the new entries pushed out
  bool written = false;
};

// Step 7: the stamps; the report line.
std::optional<std::string> stdInstallStamps(const Json& standard, bool isNew, StdInstallChest& chest) {
  const Json* item = json::object(standard, "stamps");
  if (!item || !stdInstallDue(standard, StandardItem::stamps, isNew)) return std::nullopt;
  // An empty "items" array is valid: it removes the existing stamps and reports "Stamps: 0.".
  auto items = stdInstallDictionaries(*item, "items");
  if (!items) return std::nullopt;
  std::vector<Json> kept;
  // Entries are moved out, leaving chest.entries hollow until it is reassigned below. Other
  // entries keep their order and the new stamps follow them.
  for (auto& entry : chest.entries) (Profiles::isStamp(entry) ? chest.replaced : kept).push_back(std::move(entry));
  kept.insert(kept.end(), items->begin(), items->end());
  chest.entries = std::move(kept);
  chest.written = true;
  return "Stamps: " + std::to_string(items->size()) + ".";
}

// Step 8: the tool sets; the report line.
std::optional<std::string> stdInstallToolSets(const Json& standard, bool isNew, StdInstallChest& chest) {
  const Json* item = json::object(standard, "toolSets");
  if (!item || !stdInstallDue(standard, StandardItem::toolSets, isNew)) return std::nullopt;
  auto tools = stdInstallDictionaries(*item, "tools");
  // Unlike the stamps, an empty tool list changes nothing.
  if (!tools || tools->empty()) return std::nullopt;
  std::set<std::string> sets;
  for (const auto& tool : *tools) sets.insert(stdInstallSetName(tool));
  std::vector<Json> kept;
  for (auto& entry : chest.entries) {
    // Just the sets the standard names are replaced. With sets A and B in the chest and standard
    // tools in A, A and C, the old A tools go, B stays, and the report says 2.
    if (Profiles::isTool(entry) && sets.contains(stdInstallSetName(entry)))
      chest.replaced.push_back(std::move(entry));
    else
      kept.push_back(std::move(entry));
  }
  kept.insert(kept.end(), tools->begin(), tools->end());
  chest.entries = std::move(kept);
  chest.written = true;
  return "Tool sets: " + std::to_string(sets.size()) + ".";
}

// The replaced entries that the standard does not give back as they were.
std::vector<Json> stdInstallLost(const StdInstallChest& chest) {
  // Comparing canonical text means an entry the standard brings back identical is not lost, so
  // putting the same locked items back over an unchanged chest produces no backup.
  std::set<std::string> now;
  for (const auto& entry : chest.entries) now.insert(ProfileFile::canonical(entry));
  std::vector<Json> lost;
  for (const auto& entry : chest.replaced)
    if (!now.contains(ProfileFile::canonical(entry))) lost.push_back(entry);
  return lost;
}

// Writes the lost entries as a profile that Import can bring back; its path, or none when it failed.
std::optional<fs::path> stdInstallBackUp(const std::vector<Json>& lost, const fs::path& folder) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  // The formatted time takes 19 characters and a terminator, which fits.
  char written[32];
  std::strftime(written, sizeof written, "%Y-%m-%d %H.%M.%S", &local);
  const std::string stamp = written;
  Json tools = Json::array();
  Json stamps = Json::array();
  for (const auto& entry : lost) (Profiles::isStamp(entry) ? stamps : tools).push_back(entry);
  const Json profile = {
      {"format", ProfileFile::format},
      {"version", 1},
      {"name", "Before the firm standard " + stamp},
      {"toolChest", {{"format", "quova-toolchest"}, {"version", 1}, {"tools", tools}}},
      {"stamps", stamps},
  };
  std::error_code ec;
  fs::create_directories(folder, ec);
  const fs::path file = folder / ProfileFile::fileName("Before the firm standard " + stamp);
  if (auto written = Profiles::write(profile, file); !written) {
    std::fprintf(stderr, "[standards] couldn't keep the replaced tools: %s\n", written.error().message.c_str());
    return std::nullopt;
  }
  return file;
}

MacApply stdInstallApply(bool force, const std::optional<fs::path>& backupFolder) {
  MacApply out;
  const auto standard = installed();
  if (!standard) return out;
  const std::string mark = ProfileFile::canonical(*standard);
  // An unforced apply compares canonical texts, so any change in the standard's content makes it
  // new and its unlocked items are copied again too.
  const bool isNew = force || Settings::store().string(SK::profileStandardsApplied) != mark;

  if (auto tools = stdInstallToolStyles(*standard, isNew)) out.report.push_back("Tool styles: " + std::to_string(tools) + ".");
  if (auto line = stdInstallScale(*standard, isNew)) out.report.push_back(std::move(*line));
  if (stdInstallDue(*standard, StandardItem::author, isNew))
    if (const Json* author = json::object(*standard, "author"))
      if (auto rule = json::str(*author, "rule")) Settings::store().set(SK::authorRule, *rule);

  StdInstallChest chest;
  // The chest is read from the settings just when a step may edit it; both steps repeat these
  // tests themselves.
  const bool chestDue = (json::object(*standard, "stamps") && stdInstallDue(*standard, StandardItem::stamps, isNew)) ||
                        (json::object(*standard, "toolSets") && stdInstallDue(*standard, StandardItem::toolSets, isNew));
  if (chestDue) chest.entries = Settings::toolChest();
  if (auto line = stdInstallStamps(*standard, isNew, chest)) out.report.push_back(std::move(*line));
  if (auto line = stdInstallToolSets(*standard, isNew, chest)) out.report.push_back(std::move(*line));
  if (chest.written) {
    // The backup is made before the chest is overwritten, and after both steps, so it compares
    // against the final entries.
    if (backupFolder)
      if (auto lost = stdInstallLost(chest); !lost.empty()) out.backup = stdInstallBackUp(lost, *backupFolder);
    Settings::setToolChest(chest.entries);
  }

  Settings::store().set(SK::profileStandardsApplied, mark);
  stdInstallAnnounce();
  return out;
}

}  // namespace

void setStatusMenuRebuild(std::function<void()> rebuild) { stdInstallStatusRebuild() = std::move(rebuild); }

std::vector<std::string> install(const Json& standard, std::string_view from, const Json& profile) {
  if (!standard.is_object() || standard.empty()) {
    // Removal doesn't undo earlier applies here: values already copied into the settings are left
    // alone.
    setInstalled(std::nullopt);
    stdInstallAnnounce();
    return {std::string(removedLine)};
  }
  Json copy = standard;
  // A "toolSets" item may hold just its lock. The tools are then taken from the profile and stored
  // with the standard, since later applies have no profile to read them from.
  if (const Json* sets = json::object(copy, "toolSets"); sets && !sets->contains("tools") && profile.is_object())
    copy["toolSets"]["tools"] = ProfileFile::tools(profile);
  setInstalled(copy);
  setSourceName(std::string(from));
  return applyToMac(true);
}

std::vector<std::string> applyToMac(bool force) { return stdInstallApply(force, std::nullopt).report; }

MacApply applyAtLaunch(const fs::path& backupFolder) { return stdInstallApply(false, backupFolder); }

Json pagePayload() {
  // The rule comes from authorRule() and not from the standard, so it is present even when none is
  // installed.
  Json payload = {{"author", {{"rule", authorRule()}}}};
  const auto standard = installed();
  if (!standard) return payload;
  payload["name"] = sourceName().value_or("");
  for (const char* key : {"toolStyles", "measureFormats", "subjects", "statuses"})
    if (const Json* value = json::member(*standard, key)) payload[key] = *value;
  return payload;
}

}  // namespace quova::Standards
