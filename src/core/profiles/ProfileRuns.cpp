/*
 * Runs the command-line profile flags and turns each outcome into a line of text with a JSON
 * report. The run function checks the settings suite and the path, then hands over to the export,
 * import, firm or dry-run step. The bpx functions describe a profile before it is applied, apply
 * it to an emptied setup and describe what the host holds afterwards. The screenshot functions at
 * the end provide sample profiles and picture paths. Reports made after an apply read the host
 * again, so they show the stored result rather than the profile's own content.
 */
#include "core/profiles/ProfileRuns.hpp"

#include <algorithm>

#include "core/chest/ToolChestFile.hpp"
#include "core/markups/ListViews.hpp"
#include "core/profiles/ProfileFile.hpp"
#include "core/profiles/RevuProfiles.hpp"
#include "core/standards/StandardsDry.hpp"

namespace quova::ProfileRuns {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProfileRunsSuiteLine =
    "[profile] set QUOVA_DEFAULTS_SUITE: the profile flags never touch the real settings";

std::size_t profileRunsArrayLength(const Json& profile, std::string_view key) {
  const Json* array = json::array(profile, key);
  return array ? array->size() : 0;
}

// The chest also holds entries that are not tools, so its plain size would count too many.
std::size_t profileRunsToolCount(const std::vector<Json>& chest) {
  return static_cast<std::size_t>(std::count_if(chest.begin(), chest.end(), Profiles::isTool));
}

Json profileRunsShortcuts(ProfileHost& host) {
  Json out = Json::object();
  for (const auto& [command, key] : host.shortcuts().table()) out[command] = key;
  return out;
}

// A relative path is resolved against the folder handed in, not the process's own: "out/a.json"
// with "/work" becomes "/work/out/a.json".
fs::path profileRunsPath(const std::string& arg, const fs::path& currentFolder) {
  fs::path path(arg);
  return path.is_absolute() ? path : currentFolder / path;
}

// The name comes from --profile-name, else the active profile, else "Profile"; the firm from
// --firm, else the stored firm name, else empty. The counts are taken from the captured profile,
// so they tell what went into the file. Signature pictures need their own flag, while the firm
// standard is always asked for.
std::string profileRunsExport(ProfileHost& host, const LaunchArgs& args, const fs::path& file) {
  Profiles::CaptureOptions options;
  options.name = args.after("--profile-name").value_or(Profiles::activeName(host.store()).value_or("Profile"));
  options.firm = args.after("--firm").value_or(Profiles::firmName(host.store()).value_or(""));
  options.includeSignatures = args.has("--include-signatures");
  options.includeStandards = true;
  const Json profile = Profiles::capture(host, options);
  if (auto written = Profiles::write(profile, file); !written)
    return "[profile] export error " + written.error().message;
  Json report = Json::object();
  report["tools"] = ProfileFile::tools(profile).size();
  report["stamps"] = profileRunsArrayLength(profile, "stamps");
  report["columns"] = profileRunsArrayLength(profile, "columns");
  report["shortcuts"] = ProfileFile::shortcutCount(profile);
  report["name"] = json::str(profile, "name").value_or("");
  return "[profile] exported " + json::containerText(report);
}

// The counts are those of the whole setup after the import, not of what was added: three own tools
// merged with two new ones report five. The lines returned by the apply go under "report".
std::string profileRunsImport(ProfileHost& host, const LaunchArgs& args, const fs::path& file) {
  auto profile = ProfileFile::read(file);
  if (!profile) return "[profile] import error " + profile.error().message;
  const auto lines = Profiles::apply(host, *profile, importOptions(*profile, args));
  Json report = Json::object();
  report["active"] = Profiles::activeName(host.store()).value_or("");
  report["tools"] = profileRunsToolCount(host.toolChest());
  report["columns"] = Profiles::columns(host.store()).size();
  report["shortcuts"] = profileRunsShortcuts(host);
  report["report"] = lines;
  return "[profile] imported " + json::containerText(report);
}

std::string profileRunsFirm(ProfileHost& host, const RunPlace& place, const fs::path& file) {
  // The check below is not given the file, so the path has to be stored first. It stays stored
  // after the run.
  Profiles::setFirmProfilePath(host, file.string());
  const auto result = Profiles::launchCheck(host, place.library, place.firmAccess, place.home);
  // Read only after the check, so that the report shows the chest as the check left it.
  const auto chest = host.toolChest();
  Json names = Json::array();
  for (const auto& entry : chest)
    if (Profiles::isTool(entry))
      if (auto name = json::str(entry, "name")) names.push_back(*name);
  Json report = Json::object();
  report["active"] = Profiles::activeName(host.store()).value_or("");
  report["tools"] = profileRunsToolCount(chest);
  report["names"] = names;
  report["shortcuts"] = profileRunsShortcuts(host);
  return "[profile] firm " + firmOutcome(result) + " " + json::containerText(report);
}

}  // namespace

// Without the argument every group the profile holds is taken; with it, just the listed keys.
// Pieces must match a key exactly, and others are passed over silently: "columns, units" gives
// columns alone, because the second piece starts with a blank. An empty argument gives no groups
// at all. The listed groups are not compared with what the profile holds.
std::set<ProfileGroup> importGroups(const Json& profile, const std::optional<std::string>& groupsArg) {
  if (!groupsArg) return Profiles::allGroups(profile);
  std::set<ProfileGroup> groups;
  std::string_view rest = *groupsArg;
  while (true) {
    const auto comma = rest.find(',');
    const std::string_view piece = rest.substr(0, comma);
    if (auto group = ProfileGroups::fromKey(piece)) groups.insert(*group);
    // Tested after the piece is used, so that the last piece, which has no comma behind it, is not
    // lost.
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return groups;
}

// One --merge flag sets all four modes together, whereas the import dialog chooses them one by
// one. Without the flag all four replace.
Profiles::Options importOptions(const Json& profile, const LaunchArgs& args) {
  Profiles::Options options;
  options.groups = importGroups(profile, args.after("--groups"));
  const bool merge = args.has("--merge");
  options.tools = merge ? Profiles::ToolMode::merge : Profiles::ToolMode::replace;
  options.mergeColumns = merge;
  options.mergeShortcuts = merge;
  options.mergeViews = merge;
  return options;
}

std::string firmOutcome(const Profiles::FirmResult& result) {
  using FirmKind = Profiles::FirmResult::Kind;
  // There is no default label, so a compiler can point out a kind that has been added but not
  // handled.
  switch (result.kind) {
    case FirmKind::applied: return "applied " + result.text;
    case FirmKind::unreadable: return "unreadable " + result.text;
    case FirmKind::missing: return "missing";
    case FirmKind::upToDate: return "up to date";
    case FirmKind::none: break;
  }
  return "none";
}

RunResult run(ProfileHost& host, std::string_view flag, const LaunchArgs& args, const RunPlace& place) {
  RunResult result;
  // Must stay ahead of everything that uses the host: without a separate settings suite, an import
  // or a firm run would change the user's real settings.
  if (!place.suiteSet) {
    result.lines.emplace_back(kProfileRunsSuiteLine);
    return result;
  }
  auto arg = args.after(flag);
  if (!arg) {
    result.lines.push_back("[profile] " + std::string(flag) + " needs a path");
    return result;
  }
  const fs::path file = profileRunsPath(*arg, place.currentFolder);
  if (flag == "--profile-export") {
    result.lines.push_back(profileRunsExport(host, args, file));
  } else if (flag == "--profile-import") {
    result.lines.push_back(profileRunsImport(host, args, file));
  } else if (flag == "--profile-firm") {
    result.lines.push_back(profileRunsFirm(host, place, file));
  } else {
    // Any flag other than the three above ends up here, so a new flag needs its own branch before
    // this one.
    auto dry = Standards::dryRun(host, file, args.after(Standards::tryFlag));
    result.lines.push_back(std::move(dry.line));
    // The other branches leave the status at its default; their errors show only in the printed
    // line.
    result.status = dry.status;
  }
  return result;
}

std::string bpxLine(std::string_view step, const Json& value) {
  return "[bpx] " + std::string(step) + " " + json::containerText(value);
}

namespace {

// Gives an empty array for a missing or mistyped member, so the preview has an array under each of
// these keys.
Json bpxArrayOr(const Json& object, std::string_view key) {
  const Json* array = json::array(object, key);
  return array ? *array : Json::array();
}


}  // namespace

// Only reads the profile. "tools" is a number while "columns", "views" and "groups" are lists, and
// a group is listed only when the profile has content available for it.
Json bpxPreview(const Json& profile) {
  const Json* revu = json::object(profile, "revu");
  // A profile without a "revu" object is treated as one with an empty report, so the lookups below
  // need no null check.
  const Json report = revu ? *revu : Json::object();
  Json views = Json::array();
  if (const Json* stored = json::member(profile, "views"))
    for (const auto& view : ListViews::list(*stored)) views.push_back(ListViews::name(view));
  Json groups = Json::array();
  for (const auto& content : Profiles::contents(profile))
    if (content.available) groups.push_back(std::string(ProfileGroups::key(content.group)));
  Json out = Json::object();
  out["name"] = json::str(profile, "name").value_or("");
  out["tools"] = ProfileFile::tools(profile).size();
  for (const char* key : {"toolSets", "skipped", "notCarried", "notes"}) out[key] = bpxArrayOr(report, key);
  out["columns"] = bpxArrayOr(profile, "columns");
  out["views"] = views;
  out["groups"] = groups;
  out["summary"] = RevuProfiles::summary(profile);
  return out;
}

// Clears the tool chest, the profile columns, the stored views and the last view's name. Other
// settings, shortcuts and the active profile's name are not reset here.
void bpxEmptySetup(ProfileHost& host) {
  host.setToolChest({});
  Profiles::setColumns(host.store(), {});
  ListViews::setStored(host.store(), {});
  ListViews::setLastName(host.store(), std::nullopt);
}

// The setup is emptied first so that tools, columns and views found afterwards do not stem from an
// earlier setup. The emptying itself keeps no copy of what was there.
std::vector<std::string> bpxApply(ProfileHost& host, const Json& profile) {
  bpxEmptySetup(host);
  Profiles::Options options;
  options.groups = Profiles::allGroups(profile);
  return Profiles::apply(host, profile, options);
}

Json bpxApplied(ProfileHost& host, const std::vector<std::string>& report) {
  Json sets = Json::object();
  std::size_t tools = 0;
  for (const auto& entry : host.toolChest()) {
    if (!Profiles::isTool(entry)) continue;
    ++tools;
    const std::string set = json::str(entry, "set").value_or("");
    // The first tool of a set starts from 0. Two tools in "Site" and one without a set give "Site"
    // 2 and the empty name 1, so the numbers add up to "tools".
    sets[set] = sets.value(set, 0) + 1;
  }
  Json columns = Json::array();
  for (const auto& column : Profiles::columns(host.store())) columns.push_back(json::str(column, "name").value_or(""));
  Json views = Json::array();
  for (const auto& view : ListViews::stored(host.store())) views.push_back(ListViews::name(view));
  Json out = Json::object();
  out["report"] = report;
  out["tools"] = tools;
  out["sets"] = sets;
  out["columns"] = columns;
  out["views"] = views;
  out["active"] = Profiles::activeName(host.store()).value_or("");
  return out;
}

Json bpxView(const std::vector<Json>& stored, const Json& arrangement, const std::optional<std::string>& lastName) {
  Json out = Json::object();
  // Must come before front(), which is undefined on an empty vector. This early result has only
  // "name" and "diff"; the other keys are absent.
  if (stored.empty()) {
    out["name"] = "";
    out["diff"] = Json::array({"no view"});
    return out;
  }
  const Json& view = stored.front();
  Json columns = Json::array();
  // Columns without a text id are left out of the list.
  if (const Json* list = json::array(arrangement, "columns"))
    for (const auto& column : *list)
      if (auto id = json::str(column, "id")) columns.push_back(*id);
  out["name"] = ListViews::name(view);
  out["diff"] = ListViews::diff(view, arrangement, true);
  out["columns"] = columns;
  out["sort"] = json::str(arrangement, "sort").value_or("");
  out["tick"] = ListViews::current(stored, arrangement, lastName, false).value_or("");
  return out;
}

const std::vector<ScreenshotSample>& screenshotSamples() {
  static const std::vector<ScreenshotSample> samples = {
      {"Harbour Office Standard", screenshotFirm, 24, {"Punch", "Take-off", "Review"}},
      {"Harbour Take-off", screenshotFirm, 12, {"Take-off"}},
      {"Site Walk", "", 6, {"Site"}},
  };
  return samples;
}

// Works on its own copy and replaces the tool chest, columns and statuses; everything else stays
// as captured.
Json screenshotProfile(Json captured, const ScreenshotSample& sample) {
  Json tools = Json::array();
  for (int i = 1; i <= sample.tools; ++i) {
    // Tools are dealt to the sets in turn: with three sets, tools 1 and 4 both go to the first,
    // and 24 tools make eight in each. The empty test also prevents a remainder by zero.
    const auto set = sample.sets.empty() ? std::string_view() : sample.sets[static_cast<std::size_t>(i - 1) % sample.sets.size()];
    tools.push_back({{"name", "Tool " + std::to_string(i)},
                     {"type", "cloud"},
                     {"set", std::string(set)},
                     {"style", {{"stroke", "#E00000"}, {"width", 1.5}}}});
  }
  captured["toolChest"] = {{"format", std::string(ToolChestFile::format)}, {"version", 1}, {"tools", tools}};
  // The formula names its operand by the title "Unit Cost", so renaming that column means changing
  // the formula too.
  captured["columns"] = Json::array({
      {{"key", "col0"}, {"name", "Division"}, {"type", "text"}},
      {{"key", "col1"}, {"name", "Unit Cost"}, {"type", "number"}, {"unit", "$"}},
      {{"key", "col2"}, {"name", "Total"}, {"type", "formula"}, {"formula", "area * [Unit Cost]"}, {"unit", "$"}},
  });
  captured["statuses"] = Json::array({"For Review", "Issued"});
  return captured;
}

// Puts the suffix in place of every ".png", wherever it stands: "shot.png" with "-menu.png" gives
// "shot-menu.png". A path without ".png" comes back unchanged, whatever the suffix.
std::string screenshotPicture(std::string_view out, std::string_view suffix) {
  std::string path;
  std::size_t at = 0;
  while (true) {
    const auto found = out.find(".png", at);
    path += out.substr(at, found == std::string_view::npos ? std::string_view::npos : found - at);
    if (found == std::string_view::npos) break;
    path += suffix;
    // Steps over the four characters of ".png". The search runs on `out`, not on the text being
    // built, so a suffix that itself contains ".png" is not replaced again.
    at = found + 4;
  }
  return path;
}

}  // namespace quova::ProfileRuns
