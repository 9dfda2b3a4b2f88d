/*
 * Runs the profile commands of the command line, writes their results to standard error and ends
 * the process. launch() has its result at once and queues the exit, or without a profile flag
 * starts the usual standards and firm profile steps. runDevFlag() starts a chain in which each
 * step begins the next: read the file, decode it in the document's page, apply it, check the
 * columns, refresh the list's model, apply a view. The document may close between these steps, so
 * the callbacks hold it weakly.
 */
#include "app/profiles/ProfileRunsLaunch.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/document/Doc.hpp"
#include "app/markups/ListViewsMenu.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/profiles/AppProfileHost.hpp"
#include "app/shell/AppServices.hpp"
#include "app/profiles/FirmProfileWatch.hpp"
#include "app/standards/StandardsLaunch.hpp"
#include "core/foundation/Settings.hpp"
#include "core/markups/ListViews.hpp"
#include "core/profiles/ProfileRuns.hpp"
#include "core/profiles/RevuProfiles.hpp"

namespace quova::ProfileRunsLaunch {

bool launch(AppDelegate& app) {
  auto flag = app.args().profileFlag();
  if (!flag) {
    StandardsLaunch::launch(app);
    // Without an application object no watch is started and the answer is false, so the launch
    // goes on.
    return app.application() && FirmProfileWatch::launch(*app.application(), app.devMode());
  }
  ProfileRuns::RunPlace place;
  // A suite name the store cannot use would fall back to the real settings: refused like a missing one.
  place.suiteSet = g_getenv("QUOVA_DEFAULTS_SUITE") != nullptr && Settings::usesSuite();
  // The folders are looked up only when a suite is in use; otherwise run gets suiteSet as false
  // and the other fields as they were made.
  if (place.suiteSet) {
    std::error_code error;
    // With an error code a working folder that has been deleted gives an empty path instead of an
    // exception.
    place.currentFolder = std::filesystem::current_path(error);
    place.library = Profiles::directory();
    const char* home = g_get_home_dir();
    place.home = home ? home : "";
    // This access does not go through FirmProfileWatch::check, so that check's time limit does not
    // apply here.
    place.firmAccess = Profiles::localFirmAccess();
  }
  const auto result = ProfileRuns::run(AppProfileHost::shared(), *flag, app.args(), place);
  for (const auto& line : result.lines) std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  const int status = result.status;
  // The exit waits for the main loop, so the caller first gets its answer of true. The status is
  // copied because `result` is gone by then.
  Glib::signal_idle().connect_once([&app, status] { app.terminate(status); });
  return true;
}

}  // namespace quova::ProfileRunsLaunch

namespace quova::RevuProfiles {

namespace {

void bpxRunSay(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

// Ends the run after 300 ms, with status 0 for refusals as well, so a script must read the lines
// to learn the outcome.
void bpxRunFinish(AppServices& app) {
  Glib::signal_timeout().connect_once([&app] { app.terminate(0); }, 300);
}

// The first stored view applied to the list, then the setup emptied again and the run ended.
void bpxRunView(Doc& doc) {
  auto& host = AppProfileHost::shared();
  const auto stored = ListViews::stored(host.store());
  // With no stored view the arrangement stays an empty object, and the line is written all the
  // same.
  Json arrangement = Json::object();
  if (!stored.empty()) {
    doc.list().viewsMenu().apply(stored.front());
    arrangement = doc.list().arrangement();
  }
  // The line reads the last view's name from the store, so it must be written before the setup is
  // emptied.
  bpxRunSay(ProfileRuns::bpxLine("view", ProfileRuns::bpxView(stored, arrangement, ListViews::lastName(host.store()))));
  ProfileRuns::bpxEmptySetup(host);
  bpxRunFinish(doc.app());
}

// The preview is written before anything is applied. The columns are then read back from the
// store, so the page checks what was really kept and not what the profile asked for.
void bpxRunProfile(Doc& doc, const Json& profile) {
  auto& host = AppProfileHost::shared();
  bpxRunSay(ProfileRuns::bpxLine("preview", ProfileRuns::bpxPreview(profile)));
  const auto report = ProfileRuns::bpxApply(host, profile);
  bpxRunSay(ProfileRuns::bpxLine("applied", ProfileRuns::bpxApplied(host, report)));
  const auto columns = Profiles::columns(host.store());
  Json cols = Json::array();
  for (const auto& column : columns) cols.push_back(column);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.pageAsync(std::string(ProfileRuns::bpxCheckBody), Json{{"cols", cols}, {"cells", RevuProfiles::checkCells(columns)}},
                [weak, columns](std::optional<Json> value, std::optional<std::string> error) {
                  // Written before the document is looked for, so the result appears even if the
                  // document has closed. The columns are captured by copy because the answer comes
                  // after this function has returned.
                  bpxRunSay(ProfileRuns::bpxLine("computed", RevuProfiles::checkComputed(columns, value, error)));
                  auto doc = weak.lock();
                  if (!doc) return;
                  // The view is applied only once the refresh has called back, so that the list
                  // works on a model that knows the new columns.
                  doc->mirror().refreshModel(true, [weak] {
                    if (auto d = weak.lock()) bpxRunView(*d);
                  });
                });
}

void bpxRunRead(Doc& doc, const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  gchar* bytes = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path.c_str(), &bytes, &length, nullptr)) {
    bpxRunSay("[bpx] refused " + unreadable(name));
    bpxRunFinish(doc.app());
    return;
  }
  // JSON text cannot carry arbitrary bytes, so the file travels as Base64, a third larger: 300
  // bytes become 400 characters.
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes), length);
  g_free(bytes);
  Json arguments = {{"data", std::string(encoded)}, {"name", name}};
  g_free(encoded);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  // Held beside the weak document because the refusal below must end the run even when the
  // document has gone.
  AppServices* app = &doc.app();
  doc.pageAsync(std::string(engineBody), arguments,
                [weak, app, name](std::optional<Json> value, std::optional<std::string> error) {
                  auto profile = answer(value, error, name);
                  auto doc = weak.lock();
                  if (!profile || !doc) {
                    // A decoding error takes precedence; the closed document is named only when
                    // the profile itself was read.
                    bpxRunSay("[bpx] refused " + (profile ? std::string("the drawing closed") : profile.error().message));
                    bpxRunFinish(*app);
                    return;
                  }
                  bpxRunProfile(*doc, *profile);
                });
}

}  // namespace

// True means that the flag was given, also when the run is refused for want of a suite.
bool runDevFlag(Doc& doc) {
  AppServices& app = doc.app();
  auto path = app.args().after("--importbpx");
  if (!path) return false;
  // A suite name the store cannot use would fall back to the real settings: refused like a missing one.
  if (!g_getenv("QUOVA_DEFAULTS_SUITE") || !Settings::usesSuite()) {
    bpxRunSay(std::string(ProfileRuns::bpxSuiteLine));
    bpxRunFinish(app);
    return true;
  }
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  Glib::signal_timeout().connect_once(
      [weak, file = *path] {
        if (auto d = weak.lock()) bpxRunRead(*d, file);
      },
      500);
  return true;
}

}  // namespace quova::RevuProfiles
