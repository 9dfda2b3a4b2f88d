#include "app/profiles/ProfileRunsLaunch.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/profiles/AppProfileHost.hpp"
#include "app/profiles/FirmProfileWatch.hpp"
#include "app/standards/StandardsLaunch.hpp"
#include "core/foundation/Settings.hpp"
#include "core/profiles/ProfileRuns.hpp"

namespace quova::ProfileRunsLaunch {

bool launch(AppDelegate& app) {
  auto flag = app.args().profileFlag();
  if (!flag) {
    StandardsLaunch::launch(app);
    return app.application() && FirmProfileWatch::launch(*app.application(), app.devMode());
  }
  ProfileRuns::RunPlace place;
  // A suite name the store cannot use would fall back to the real settings: refused like a missing one.
  place.suiteSet = g_getenv("QUOVA_DEFAULTS_SUITE") != nullptr && Settings::usesSuite();
  if (place.suiteSet) {
    std::error_code error;
    place.currentFolder = std::filesystem::current_path(error);
    place.library = Profiles::directory();
    const char* home = g_get_home_dir();
    place.home = home ? home : "";
    place.firmAccess = Profiles::localFirmAccess();
  }
  const auto result = ProfileRuns::run(AppProfileHost::shared(), *flag, app.args(), place);
  for (const auto& line : result.lines) std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  const int status = result.status;
  Glib::signal_idle().connect_once([&app, status] { app.terminate(status); });
  return true;
}

}  // namespace quova::ProfileRunsLaunch
