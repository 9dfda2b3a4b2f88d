/*
 * Exercises the saved views of the Markups List by driving the real list and settings store, and
 * prints each stage as a JSON line. run picks one of two scenarios, mainRun for saving, applying
 * and exchanging views or filterRun for row filters, and starts it through whenListed once the
 * model is complete. Both scenarios share the stored views and the last applied name, which they
 * empty at the start and again at the end, so the store must be a separate settings suite.
 */
#include "app/devtools/ListViewsCheck.hpp"

#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/document/Doc.hpp"
#include "app/markups/ListViewsMenu.hpp"
#include "app/shell/AppServices.hpp"
#include "core/foundation/Settings.hpp"
#include "core/markups/ListFilter.hpp"
#include "core/markups/ListViews.hpp"
#include "core/markups/ViewsProfile.hpp"
#include "core/profiles/ProfileFile.hpp"
#include "core/profiles/Profiles.hpp"

namespace quova::ListViewsCheck {

namespace {

namespace fs = std::filesystem;

void emit(const std::string& tag, const Json& value) {
  std::fprintf(stderr, "[listview] %s %s\n", tag.c_str(), Doc::json(value).c_str());
  std::fflush(stderr);
}

void finish(AppServices& app) {
  // The delayed call lets the current handler return to the main loop before the application ends.
  Glib::signal_timeout().connect_once([&app] { app.terminate(0); }, 300);
}

Json textArray(const std::vector<std::string>& texts) {
  Json out = Json::array();
  for (const auto& t : texts) out.push_back(t);
  return out;
}

Json namesOf(const std::vector<Json>& views) {
  Json out = Json::array();
  for (const auto& v : views) out.push_back(ListViews::name(v));
  return out;
}

// The name of the view the list shows, "" when none.
std::string tick(MarkupsListController& list, bool setOpen = false) {
  // The answer depends on the stored views, the list's present arrangement and the last applied
  // name together. In mainRun it is expected to be "T" once that view is applied, and "" after the
  // sort and filter were changed.
  auto& store = Settings::store();
  return ListViews::current(ListViews::stored(store), list.arrangement(), ListViews::lastName(store), setOpen)
      .value_or("");
}

// Makes a stored view the last applied one and has the list apply it; false when there is none.
bool applyStored(MarkupsListController& list, const std::string& name) {
  auto view = ListViews::find(ListViews::stored(Settings::store()), name);
  if (!view) return false;
  // The name is recorded as well as the arrangement applied, because tick reads the last name when
  // it decides which view is current.
  ListViews::setLastName(Settings::store(), ListViews::name(*view));
  list.apply(*view);
  return true;
}

void emptyStore() {
  ListViews::setStored(Settings::store(), {});
  ListViews::setLastName(Settings::store(), std::nullopt);
}

// A views profile written to a private folder and read back.
Json profileExchange(MarkupsListController& list, const Json& a0) {
  auto& store = Settings::store();
  Json report = Json::object();
  applyStored(list, "T");
  const Json captured = ViewsProfile::capture(store, "Views Test");
  report["exported"] = namesOf(ListViews::list(captured.value("views", Json())));

  // A folder of this run's own, so that no one can put a link where the file goes.
  GError* error = nullptr;
  gchar* made = g_dir_make_tmp("quova-listview-XXXXXX", &error);
  if (error) g_error_free(error);
  const fs::path folder = made ? fs::path(made) : fs::path();
  g_free(made);
  const fs::path file = folder / ("quova-listview-" + std::to_string(::getpid()) + ".quova-profile.json");
  // A failed write is not handled here: the file then cannot be read back, and the comparison
  // below shows it.
  if (!folder.empty()) (void)Profiles::write(captured, file);

  // The store is emptied so that a "T" found afterwards can only have come from the file. If
  // reading fails, read stays {}, "T" is not found and restoredDiff becomes ["missing"], which
  // makes the whole check fail.
  ListViews::setStored(store, {});
  Json read = Json::object();
  if (!folder.empty())
    if (auto back = ProfileFile::read(file)) read = *back;
  const auto replaced = ViewsProfile::apply(store, read, false);
  if (auto t = ListViews::find(ListViews::stored(store), "T"))
    report["restoredDiff"] = textArray(ListViews::diff(a0, *t, true));
  else
    report["restoredDiff"] = Json::array({"missing"});

  // The second import goes onto a store that already holds "Mine" and has to keep it: mainRun
  // expects the names in the order "T", "Mine".
  ListViews::setStored(store, {*ListViews::normalized({{"name", "Mine"}, {"sort", "author"}})});
  (void)ViewsProfile::apply(store, read, true);
  const auto merged = ListViews::stored(store);
  report["mergedOrder"] = namesOf(merged);
  report["replaced"] = merged.empty() ? Json::array() : textArray(replaced);
  report["contents"] = ListViews::profileDetail(read);

  // With an error code passed in, a folder that cannot be removed does not throw and the report is
  // still returned.
  std::error_code ignored;
  if (!folder.empty()) fs::remove_all(folder, ignored);
  return report;
}

void mainRun(AppServices& app, Doc& doc) {
  auto& list = doc.list();
  auto& menu = list.viewsMenu();
  emptyStore();
  Json report = Json::object();

  // A fixed arrangement is applied first, so that what is saved as "T" does not depend on how the
  // list was left. a0 is the reference for the later diffs.
  list.apply({{"name", "x"}, {"sort", "subject"}, {"groups", true}, {"filter", ""}});
  const Json a0 = list.arrangement();
  menu.save("T");
  emit("saved", a0);

  // Sort and filter are both moved away from "T", so that applying it again has something to
  // restore. Of the resulting differences the verdict requires only "sort".
  list.setSortForCheck("author", false);
  list.setFilterForCheck("zzz-no-match");
  const Json a1 = list.arrangement();
  emit("changed", a1);
  report["changedDiff"] = textArray(ListViews::diff(a0, a1, true));
  report["tickWhenChanged"] = tick(list);

  applyStored(list, "T");
  const Json a2 = list.arrangement();
  emit("applied", a2);
  report["appliedDiff"] = textArray(ListViews::diff(a0, a2, true));
  report["tick"] = tick(list);
  report["appliedReport"] = list.viewReport();

  Json builtins = Json::object();
  for (const Json& builtIn : ListViews::builtins()) {
    const std::string name = ListViews::name(builtIn);
    // Each built-in view is applied in the same way as a stored one, with its name recorded first,
    // and is then compared with the arrangement the list reports; one non-empty diff makes
    // builtinsSame false.
    ListViews::setLastName(Settings::store(), name);
    list.apply(builtIn);
    Json entry = list.viewReport();
    entry["arrangement"] = list.arrangement();
    entry["diff"] = textArray(ListViews::diff(builtIn, list.arrangement(), true));
    entry["tick"] = tick(list);
    builtins[name] = entry;
  }
  report["builtins"] = builtins;
  report["profile"] = profileExchange(list, a0);

  const Json& profile = report["profile"];
  bool builtinsSame = true;
  for (const auto& [name, entry] : builtins.items())
    if (!entry.value("diff", Json::array()).empty()) builtinsSame = false;
  const Json& takeoff = builtins[std::string(ListViews::takeoffName)];
  auto contains = [](const Json& list, const char* key) {
    for (const auto& k : list)
      if (k == key) return true;
    return false;
  };
  // Every condition must hold: "T" comes back without differences and is ticked, the changed list
  // ticks nothing, the built-in views match, the takeoff view has rows and all measures, and the
  // profile exchange restored and merged as expected. The result is only printed; the exit status
  // is 0 either way.
  report["ok"] = report["appliedDiff"].empty() && contains(report["changedDiff"], "sort") && report["tick"] == "T" &&
                 report["tickWhenChanged"] == "" && builtinsSame && takeoff.value("rows", 0) > 0 &&
                 takeoff.value("allMeasures", false) && profile["restoredDiff"].empty() &&
                 profile["exported"] == Json::array({"T"}) && profile["mergedOrder"] == Json::array({"T", "Mine"});
  emit("result", report);
  emptyStore();
  finish(app);
}

void filterRun(AppServices& app, Doc& doc, const Json& filter) {
  auto& list = doc.list();
  auto& menu = list.viewsMenu();
  emptyStore();
  Json report = Json::object();

  // The first built-in view serves as the known starting point, and its rows and caption are
  // recorded before a filter is set.
  list.apply(ListViews::builtins().front());
  report["all"] = list.rowsForCheck(true);
  report["captionBefore"] = list.caption();
  for (const char* key : {"statuses", "authors", "sheets"}) {
    const bool statusRule = std::string(key) == "statuses";
    // Values are toggled in one at a time, each on the view left by the one before, as entries of
    // the same key. The statusRule argument is true for "statuses" alone.
    for (const auto& value : ListViews::strings(filter.value(key, Json())))
      list.setRowFilters([&](Json view) {
        view[key] = ListFilter::toggled(ListFilter::entries(view, key), value, statusRule);
        return view;
      });
  }
  if (json::boolean(filter, "measurementsOnly") == true)
    list.setRowFilters([](Json view) {
      view["measurementsOnly"] = true;
      return view;
    });
  // The filtered rows are kept from before the filters are cleared; they are what the rows of the
  // reapplied view "F" are compared with.
  const Json r1 = list.rowsForCheck(false);
  report["caption"] = list.caption();
  report["rows"] = r1;
  report["count"] = ListFilter::count(list.appliedView(), list.changedSince().has_value());
  const Json saved = list.arrangement();
  report["saved"] = saved;
  menu.save("F");

  list.clearFilters();
  report["clearedCaption"] = list.caption();
  report["clearedRows"] = list.model().rows().size();
  report["clearedCount"] = ListFilter::count(list.appliedView(), list.changedSince().has_value());
  report["tickWhenCleared"] = tick(list);

  applyStored(list, "F");
  report["appliedDiff"] = textArray(ListViews::diff(saved, list.arrangement(), true));
  Json ids = Json::array();
  for (const auto& row : list.rowsForCheck(false)) ids.push_back(row.value("id", ""));
  report["appliedRows"] = ids;
  report["tick"] = tick(list);
  Json before = Json::array();
  for (const auto& row : r1) before.push_back(row.value("id", ""));
  // JSON arrays compare element by element, so the order counts as well: ids ["a","b"] against
  // ["b","a"] fail even though the same rows are shown.
  report["ok"] = ids == before && report["appliedDiff"].empty() && report["tick"] == "F";
  emit("filter", report);
  emptyStore();
  finish(app);
}

}  // namespace

void whenListed(std::weak_ptr<Doc> weak, std::function<void(Doc&)> work, const std::string& tag, int attempt) {
  auto doc = weak.lock();
  if (!doc) return;
  const auto& mirror = doc->mirror();
  // A model revision alone is not enough: loading must have ended and no panel update may be
  // pending. If that already holds, work runs before whenListed returns, and the locked pointer
  // keeps the document alive meanwhile.
  if (mirror.modelRev() && !mirror.modelLoading() && !mirror.pendingPanels()) return work(*doc);
  // A drawing with thousands of markups reads them in parts after its first sheet is shown: the wait is
  // two minutes, well beyond that; a run that hangs is ended by its hard timeout.
  if (attempt >= 2400) {
    std::fprintf(stderr, "[%s] no model\n", tag.c_str());
    doc->app().terminate(1);
    return;
  }
  // Attempts 0 to 2399 each wait 50 ms, 120 s in all, before attempt 2400 gives up. The timer
  // carries the weak reference, so a document closed during the wait ends the polling without a
  // message.
  Glib::signal_timeout().connect_once([weak, work, tag, attempt] { whenListed(weak, work, tag, attempt + 1); }, 50);
}

bool run(Doc& doc) {
  AppServices& app = doc.app();
  if (!app.args().has("--listview")) return false;
  // Both scenarios empty the stored views, so the run is refused unless the variable is set and
  // the settings really use a suite. The answer is still true, since the flag was given and dealt
  // with.
  if (!std::getenv("QUOVA_DEFAULTS_SUITE") || !Settings::usesSuite()) {
    std::fprintf(stderr, "[listview] set QUOVA_DEFAULTS_SUITE: --listview never touches the real settings\n");
    finish(app);
    return true;
  }
  std::optional<Json> filter;
  // Only a JSON object with an object under "filter" selects filterRun, for example
  // {"filter":{"measurementsOnly":true}}. A missing argument, text that does not parse or an
  // object without that key leads to mainRun.
  if (auto text = app.args().after("--listview"))
    if (auto parsed = json::parse(*text); parsed && parsed->is_object())
      if (const Json* f = json::object(*parsed, "filter")) filter = *f;
  // The model read in full first, then the run.
  whenListed(doc.weak_from_this(), [filter, &app](Doc& d) {
    if (filter) filterRun(app, d, *filter);
    else mainRun(app, d);
  }, "listview");
  return true;
}

}  // namespace quova::ListViewsCheck
