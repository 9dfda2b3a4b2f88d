#include "app/profiles/ProfilesScreenshotAid.hpp"

#include <glib.h>
#include <glibmm/main.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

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

// How often a picture's window is looked for, 100 ms apart, before the aid goes on without it.
constexpr int kShowTries = 100;

// Calls `then` with the window `find` answers once it is mapped and still is at the next look, 100 ms
// later (`seen`: it was at the last), or with none after `left` looks.
void profilesAidWhenShown(std::function<Gtk::Window*()> find, int left, std::function<void(Gtk::Window*)> then,
                          bool seen = false) {
  Glib::signal_timeout().connect_once(
      [find = std::move(find), left, then = std::move(then), seen]() mutable {
        Gtk::Window* window = find();
        const bool shown = window && window->get_visible() && window->get_mapped();
        if (shown && seen) return then(window);
        if (left <= 0) return then(nullptr);
        profilesAidWhenShown(std::move(find), left - 1, std::move(then), shown);
      },
      100);
}

// The import dialog of the first sample, asked from the drawing's window, pictured once it shows and
// answered Cancel: nothing is imported.
void profilesAidImport(const std::weak_ptr<Doc>& weak, const std::string& out, const std::shared_ptr<bool>& done) {
  auto doc = weak.lock();
  if (!doc) {
    *done = true;
    return;
  }
  doc->window().present();
  const auto& first = ProfileRuns::screenshotSamples().front();
  if (auto profile = ProfileFile::read(Profiles::directory() / ProfileFile::fileName(first.name)))
    ProfilesMenu::confirmImport(*profile);
  profilesAidWhenShown([] { auto* a = ProfilesMenu::shownAlert(); return a ? &a->window() : nullptr; }, kShowTries,
                       [out, done](Gtk::Window* alert) {
                         if (alert) {
                           profilesAidPicture(*alert, ProfileRuns::screenshotPicture(out, "-sheet.png"));
                           if (auto* shown = ProfilesMenu::shownAlert()) shown->answer(ListAlert::first + 1);
                         }
                         *done = true;
                       });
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
  Glib::signal_timeout().connect_once(
      [weak = std::weak_ptr<Doc>(doc), out, done] {
        ManageProfilesWindow::show();
        // Pictured once it shows; a loaded machine may take a while to map a new window.
        profilesAidWhenShown([] { auto* m = ManageProfilesWindow::current(); return m ? &m->window() : nullptr; },
                             kShowTries, [weak, out, done](Gtk::Window* manage) {
                               if (manage) {
                                 profilesAidPicture(*manage, ProfileRuns::screenshotPicture(out, "-profiles.png"));
                                 manage->set_visible(false);
                               }
                               profilesAidImport(weak, out, done);
                             });
      },
      2200);
}

}  // namespace quova::ProfilesScreenshotAid
