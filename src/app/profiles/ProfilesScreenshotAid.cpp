#include "app/profiles/ProfilesScreenshotAid.hpp"

#include <glib.h>
#include <glibmm/main.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/profiles/AppProfileHost.hpp"
#include "app/profiles/ManageProfilesWindow.hpp"
#include "app/profiles/ProfilesMenu.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/foundation/Settings.hpp"
#include "core/profiles/ProfileFile.hpp"
#include "core/profiles/ProfileRuns.hpp"
#include "core/profiles/Profiles.hpp"

namespace quova::ProfilesScreenshotAid {

namespace {

namespace fs = std::filesystem;

void profilesAidPicture(Gtk::Window& window, const std::string& path) {
  if (auto size = ScreenshotRun::capture(window, path))
    std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), size->first, size->second);
}

// The sample profiles written into the library, the first made active under the sample firm.
void profilesAidFillLibrary() {
  auto& host = AppProfileHost::shared();
  const fs::path folder = Profiles::directory();
  for (const auto& sample : ProfileRuns::screenshotSamples()) {
    Profiles::CaptureOptions options;
    options.name = std::string(sample.name);
    options.firm = std::string(sample.firm);
    options.includeStandards = true;
    const Json profile = ProfileRuns::screenshotProfile(Profiles::capture(host, options), sample);
    (void)Profiles::write(profile, folder / ProfileFile::fileName(sample.name));
  }
  const auto& first = ProfileRuns::screenshotSamples().front();
  Profiles::setActiveName(host, std::string(first.name));
  Profiles::setFirmName(host.store(), std::string(ProfileRuns::screenshotFirm));
}

}  // namespace

void run(const std::shared_ptr<Doc>& doc, const std::string& out) {
  if (!g_getenv("QUOVA_SCREENSHOT_PROFILES")) return;
  // The samples make one of them the active profile: never in a real user's settings.
  if (!g_getenv("QUOVA_DEFAULTS_SUITE") || !Settings::usesSuite()) {
    std::fprintf(stderr, "[screenshot] set QUOVA_DEFAULTS_SUITE: the profiles pictures never touch the real settings\n");
    return;
  }
  // A scratch library of this process only: made private (0700) and never through the environment,
  // which GTK's and WebKit's threads read while this runs.
  if (std::string why; !Profiles::usePrivateDirectory("quova-profiles-XXXXXX", why)) {
    std::fprintf(stderr, "[screenshot] profiles: no private profiles folder: %s\n", why.c_str());
    return;
  }
  profilesAidFillLibrary();

  auto done = std::make_shared<bool>(false);
  ScreenshotRun::holdQuitWhile([done] { return !*done; });
  std::weak_ptr<Doc> weak = doc;
  Glib::signal_timeout().connect_once([] { ManageProfilesWindow::show(); }, 2200);
  Glib::signal_timeout().connect_once(
      [weak, out] {
        if (auto* manage = ManageProfilesWindow::current(); manage && manage->window().get_visible()) {
          profilesAidPicture(manage->window(), ProfileRuns::screenshotPicture(out, "-profiles.png"));
          manage->window().set_visible(false);
        }
        auto doc = weak.lock();
        if (!doc) return;
        doc->window().present();
        const auto& first = ProfileRuns::screenshotSamples().front();
        if (auto profile = ProfileFile::read(Profiles::directory() / ProfileFile::fileName(first.name)))
          ProfilesMenu::confirmImport(*profile);
      },
      3000);
  Glib::signal_timeout().connect_once(
      [out, done] {
        if (auto* alert = ProfilesMenu::shownAlert(); alert && alert->window().get_visible()) {
          profilesAidPicture(alert->window(), ProfileRuns::screenshotPicture(out, "-sheet.png"));
          alert->answer(ListAlert::first + 1);  // Cancel: nothing is imported
        }
        *done = true;
      },
      3700);
}

}  // namespace quova::ProfilesScreenshotAid
