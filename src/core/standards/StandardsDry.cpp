/*
 * Applies a profile to the settings, optionally tries some tool styles against its locks, and
 * reports the resulting state as one line of JSON. The order matters: dryRun installs the profile
 * and its standard first, then stores the tried styles, and only then builds the report, so the
 * report shows the effect of both. The helpers share no variables; they meet in the stored
 * settings and the installed standard, which the tries change and the report reads back.
 */
#include "core/standards/StandardsDry.hpp"

#include <algorithm>

#include "core/commands/ContextMenuModel.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Theme.hpp"
#include "core/profiles/ProfileFile.hpp"
#include "core/profiles/Profiles.hpp"
#include "core/standards/Standards.hpp"
#include "core/standards/StandardsInstall.hpp"

namespace quova::Standards {

namespace {

// Sorted text keeps the report the same whatever order the locks or keys were collected in.
Json stdDrySorted(std::vector<std::string> values) {
  std::sort(values.begin(), values.end());
  return Json(std::move(values));
}

// The "name" texts of the dictionaries, in order; those without one are left out.
Json stdDryNames(const std::vector<Json>& entries) {
  Json names = Json::array();
  for (const auto& entry : entries)
    if (auto name = json::str(entry, "name")) names.push_back(*name);
  return names;
}

// A tool with no stored default, or one that isn't an object, reads as an empty style.
Json stdDryDefault(const std::string& tool) {
  const Json defaults = Settings::toolDefaults();
  const Json* style = json::object(defaults, tool);
  return style ? *style : Json::object();
}

// The tried styles: each filtered by its tool's locks and stored as the tool's default.
Json stdDryTry(const Json& tried) {
  Json out = Json::object();
  if (!tried.is_object()) return out;
  // All entries are checked before the first one is stored, so a single style that isn't an object
  // leaves every default unchanged and gives an empty result.
  for (const auto& [tool, style] : tried.items())
    if (!style.is_object()) return out;
  for (const auto& [tool, style] : tried.items()) {
    const Json filtered = filter(style, {tool});
    // The filtered values go over the tool's present default, so a key the filter dropped keeps
    // the value it had before.
    Json stored = stdDryDefault(tool);
    for (const auto& [key, value] : filtered.items()) stored[key] = value;
    Settings::setToolDefault(tool, stored);
    std::vector<std::string> refused;
    for (const auto& [key, value] : style.items())
      if (!filtered.contains(key)) refused.push_back(key);
    // "kept" is read back from the settings after the write, so it shows what was really stored
    // and not just what was handed over.
    out[tool] = {{"kept", stdDryDefault(tool)}, {"refused", stdDrySorted(std::move(refused))}};
  }
  return out;
}

// The tool names come from the argument, but the lock lookups take only the tool. The two agree
// only when the argument is the installed standard.
Json stdDryTools(const std::optional<Json>& standard) {
  Json out = Json::object();
  const Json* styles = standard ? json::object(*standard, "toolStyles") : nullptr;
  if (!styles) return out;
  for (const auto& [tool, entry] : styles->items()) {
    const auto keys = lockedKeys(tool);
    std::vector<std::string> options;
    for (auto opt : lockedOptions({tool})) options.emplace_back(OptionsBarModel::name(opt));
    out[tool] = {{"default", stdDryDefault(tool)},
                 {"locked", stdDrySorted({keys.begin(), keys.end()})},
                 {"options", stdDrySorted(std::move(options))}};
  }
  return out;
}

// An empty text in the report means the edit was accepted.
std::string stdDryRefusal(const Json& before, const Json& after) { return refusal(before, after).value_or(""); }

}  // namespace

Json dryReport(ProfileHost& host, const Json& tried, const std::vector<std::string>& report) {
  const auto standard = installed();
  Json hot = Json::array();
  for (const auto& colour : Theme::hot()) hot.push_back(colour.hex);
  // Without a subject list the report gives an empty array and "subjectsOpen" true, so an open
  // choice can be told from a list that happens to be empty.
  const auto subjects = list(StandardItem::subjects);
  Json stamps = Json::array();
  for (const auto& entry : host.toolChest())
    if (Profiles::isStamp(entry))
      if (auto name = json::str(entry, "name")) stamps.push_back(*name);
  Json locks = Json::array();
  for (auto item : StandardItems::all())
    if (isLocked(item, standard)) locks.push_back(std::string(StandardItems::key(item)));
  // This stands for a markup with no subject or status yet: the checks using it set a first value,
  // while "subjectBanana" changes one from "Door" and "keptOld" leaves the subject alone and edits
  // only the contents.
  const Json none = Json::object();
  return {
      {"source", sourceName().value_or("")},
      {"readout", readout().value_or("")},
      {"tools", stdDryTools(standard)},
      {"tried", tried},
      {"hot", hot},
      {"statuses", Profiles::statusValues(host.store(), statusValues())},
      {"subjects", subjects ? Json(subjects->values) : Json::array()},
      {"subjectsOpen", subjects ? subjects->freeText : true},
      {"subjectCheck", {{"Door", subjectAllowed("Door")}, {"Banana", subjectAllowed("Banana")}}},
      {"statusMenu", ContextMenuModel::statusChoices(statusValues(), Profiles::customStatuses(host.store()))},
      {"editCheck",
       {{"subjectBanana", stdDryRefusal({{"subject", "Door"}}, {{"subject", "Banana"}})},
        {"subjectDoor", stdDryRefusal(none, {{"subject", "door"}})},
        {"statusApproved", stdDryRefusal(none, {{"status", "Approved"}})},
        {"statusIssued", stdDryRefusal(none, {{"status", "Issued"}})},
        {"keptOld", stdDryRefusal({{"subject", "Banana"}, {"contents", ""}}, {{"subject", "Banana"}, {"contents", "edited"}})}}},
      {"defaultScale", Settings::defaultScale().value_or(nullptr)},
      {"author", {{"rule", authorRule()}, {"example", author(dryExampleName)}}},
      {"headers", stdDryNames(headerPresets())},
      {"legends", stdDryNames(legendTemplates())},
      {"stamps", stamps},
      {"locks", locks},
      {"page", pagePayload()},
      {"report", report},
  };
}

DryRun dryRun(ProfileHost& host, const std::filesystem::path& file, const std::optional<std::string>& tried) {
  auto profile = ProfileFile::read(file);
  // A profile that can't be read ends the run here, before any setting is written.
  if (!profile) return {"[standards] error " + profile.error().message, 1};
  Profiles::Options options;
  options.groups = Profiles::allGroups(*profile);
  const auto report = Profiles::apply(host, *profile, options);
  applyToMac(false);
  Json triedStyles = Json::object();
  // The tries come after the apply because the filter needs the new locks in place. Text that
  // doesn't parse leaves an empty object, and the run still ends with status 0.
  if (tried)
    if (auto parsed = json::parse(*tried)) triedStyles = stdDryTry(*parsed);
  return {"[standards] " + json::containerText(dryReport(host, triedStyles, report)), 0};
}

}  // namespace quova::Standards
