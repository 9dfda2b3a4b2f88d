/*
 * Holds the single welcome window in one process-wide slot and carries every request to it:
 * showing, closing, opening dropped or chosen paths, and the unattended launches. show() fills the
 * slot and forget() empties it, while the other functions look the window up again through
 * window() and cope with there being none. Paths go through open(), which hands folders to
 * openSet() and PDFs to the delegate, and the window closes once something has been opened. The
 * development launches run on timers over the same functions and end by terminating the
 * application, so the delegate they hold by plain pointer has to outlive them.
 */
#include "app/welcome/Welcome.hpp"

#include <cstdio>
#include <memory>

#include "app/devtools/AXAudit.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/ThemeAppearance.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "app/welcome/WelcomeWindow.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/foundation/Settings.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/welcome/SampleSet.hpp"
#include "core/welcome/WelcomeRules.hpp"
#include "platform/files/RecentsServices.hpp"
#include "platform/web/ResourceSchemeHandler.hpp"

namespace quova::Welcome {

namespace fs = std::filesystem;
namespace R = WelcomeRules;

namespace {

constexpr std::string_view welcomeAtLaunchKey = "showWelcomeAtLaunch";

// The holder is never destroyed: the application delegate, a static made before it and so torn down
// after it at exit, lets the window go through it (forget). A static holder was gone by then, and the
// pointer its teardown left behind was deleted a second time.
std::unique_ptr<WelcomeWindow>& welcomeController() {
  static auto* controller = new std::unique_ptr<WelcomeWindow>();
  return *controller;
}

// Gives a third answer besides folder and file: nullopt for a path that doesn't exist or can't be
// examined. The error_code overload keeps a bad path from throwing, and a symbolic link is judged
// by what it points to.
std::optional<bool> welcomeIsFolder(const std::string& path) {
  std::error_code ec;
  auto status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return std::nullopt;
  return fs::is_directory(status);
}

void welcomeAlertWithoutWindow(AppDelegate& app, const std::string& message, const std::string& detail) {
  // Under a developer mode the text goes to stderr, so no dialog waits for an answer in an
  // unattended run.
  if (app.devMode()) {
    std::fprintf(stderr, "[alert] %s: %s\n", message.c_str(), detail.c_str());
    return;
  }
  auto dialog = std::make_shared<Gtk::MessageDialog>(message, false, Gtk::MessageType::WARNING, Gtk::ButtonsType::OK, true);
  dialog->set_secondary_text(detail);
  dialog->signal_response().connect([dialog](int) { dialog->hide(); });
  dialog->present();
}

// Tries to picture the window and calls itself again every 250 ms until it gets one. Attempts
// count from 0 and the run gives up once attempt exceeds 25, so there are at most 27 tries with 26
// waits between them, about 6.5 seconds. The window is looked up afresh at each try because it may
// have come or gone in between.
void welcomeCapture(AppDelegate* app, std::string out, int attempt) {
  WelcomeWindow* w = window();
  auto report = [w] {
    std::fprintf(stderr, "%s\n", R::sampleLine(w && w->sampleCardShown()).c_str());
    std::fprintf(stderr, "%s\n", R::betaLine(w ? w->betaTitles() : std::vector<std::string>{}).c_str());
  };
  std::optional<std::pair<int, int>> size;
  bool writeFailed = false;
  if (w) {
    auto captured = ScreenshotRun::capture(w->window(), out);
    if (captured) size = *captured;
    else writeFailed = captured.error() == ScreenshotRun::CaptureFailure::Write;
  }
  // A picture made but not written is not made better by trying again.
  if (writeFailed) {
    report();
    std::fprintf(stderr, "[screenshot] %s write failed\n", out.c_str());
    app->terminate(1);
    return;
  }
  // A size is set only when there was a window to capture, so w can be used here without another
  // null check.
  if (size) {
    AXAudit::dialog("welcome", w->window());
    report();
    std::fprintf(stderr, "%s\n", R::screenshotLine(out, size->first, size->second, w->cardCount(), attempt).c_str());
    app->quitAfterCapture();
    return;
  }
  if (attempt > 25) {
    report();
    std::fprintf(stderr, "[screenshot] capture failed\n");
    app->terminate(1);
    return;
  }
  // Only the first failed try presents the window again; the later ones just wait.
  if (attempt == 0 && w) w->window().present();
  Glib::signal_timeout().connect_once([app, out, attempt] { welcomeCapture(app, out, attempt + 1); }, 250);
}

}  // namespace

bool showAtLaunch() {
  // The value is looked up before it is read as a boolean, so an absent key can be told from a
  // stored false.
  auto value = FileSettingsStore::standard().object(welcomeAtLaunchKey);
  if (!value) return true;
  return FileSettingsStore::standard().boolean(welcomeAtLaunchKey);
}

void setShowAtLaunch(bool on) { FileSettingsStore::standard().set(welcomeAtLaunchKey, on); }

void show(AppDelegate& app) {
  auto& controller = welcomeController();
  // A window belongs to the delegate it was made with, so one made for another delegate is dropped
  // and built again. The same delegate gets its existing window back.
  if (controller && &controller->app() != &app) controller.reset();
  if (!controller) controller = std::make_unique<WelcomeWindow>(app);
  controller->reload();
  controller->present();
  RecentsServices::shared().fillSheetCounts();
}

void dismiss() {
  if (auto* w = window(); w && w->window().get_visible()) w->window().close();
}

bool isVisible() {
  auto* w = window();
  return w && w->window().get_visible();
}

// The pointer is borrowed from the holder: null before the first show and after forget(), and
// dangling once the holder is reset. Ask again rather than keep it across a timer or callback.
WelcomeWindow* window() { return welcomeController().get(); }

void forget(AppDelegate& app) {
  auto& controller = welcomeController();
  // The comparison matters when two delegates exist: one that goes must not take down a window
  // made for the other.
  if (controller && &controller->app() == &app) controller.reset();
}

// The window is dismissed here only when there are documents, since openSet() dismisses it itself
// on success. With a single folder that holds no PDFs, nothing is dismissed and the window stays
// up behind the alert.
void open(AppDelegate& app, const std::vector<std::string>& paths) {
  const auto plan = R::planOpen(paths, welcomeIsFolder);
  for (const auto& folder : plan.sets) openSet(app, folder);
  if (!plan.documents.empty()) {
    app.openFiles(plan.documents);
    dismiss();
  }
}

void openSet(AppDelegate& app, const fs::path& folder) {
  if (!R::containsPDF(folder)) {
    const std::string message = "No PDFs in \u201C" + folder.filename().string() + "\u201D";
    const std::string detail = "A set is a folder of PDF drawings, with one level of subfolders.";
    // The dialog needs a visible parent to attach to. With the window hidden or never made, or
    // under a developer mode, the message takes the route without a window.
    if (auto* w = window(); w && w->window().get_visible() && !app.devMode()) {
      auto dialog = std::make_shared<Gtk::MessageDialog>(w->window(), message, false, Gtk::MessageType::WARNING,
                                                         Gtk::ButtonsType::OK, true);
      dialog->set_secondary_text(detail);
      dialog->signal_response().connect([dialog](int) { dialog->hide(); });
      dialog->present();
    } else {
      welcomeAlertWithoutWindow(app, message, detail);
    }
    return;
  }
  // An empty window (no file, no set) takes the set; otherwise a new one.
  std::shared_ptr<Doc> target;
  for (const auto& doc : app.docs()) {
    if (!app.openingPath(*doc) && !doc->set().folder()) {
      target = doc;
      break;
    }
  }
  if (!target) target = app.newDoc();
  std::error_code ec;
  // A relative folder is resolved against the current directory now, so the set doesn't depend on
  // that directory later. If resolving fails, the folder is used as it was given.
  const fs::path absolute = fs::absolute(folder, ec);
  target->set().open(ec ? folder : absolute);
  dismiss();
}

bool launchForDevelopment(AppDelegate& app) {
  const auto launch = R::devLaunch(app.args().all(), g_getenv("QUOVA_SCREENSHOT_WELCOME"),
                                   g_getenv("QUOVA_SCREENSHOT_APPEARANCE"), g_getenv("QUOVA_WELCOME_OPEN"));
  if (!launch.takeOver) return false;
  // The appearance is applied before show(), so the window is built and first drawn in it. With no
  // appearance requested, the current one stays.
  if (launch.dark) ThemeAppearance::apply(*launch.dark ? "dark" : "light");
  show(app);
  AppDelegate* a = &app;
  // Opening takes precedence over a picture: this branch returns before the output is looked at.
  // The path is opened after 1 second and the resulting state is printed at 5 seconds, which
  // leaves 4 seconds for the opening to take effect.
  if (launch.open) {
    const std::string path = *launch.open;
    Glib::signal_timeout().connect_once([a, path] { open(*a, {path}); }, 1000);
    Glib::signal_timeout().connect_once(
        [a] {
          std::vector<std::optional<std::string>> names;
          std::optional<std::string> set;
          for (std::size_t i = 0; i < a->docs().size(); ++i) {
            const auto& doc = a->docs()[i];
            auto path = a->openingPath(*doc);
            // A document window with a set is reported without a file name, even when it has a
            // path. The set's name is taken from the first document only.
            if (doc->set().folder()) path.reset();
            names.push_back(path ? std::optional(fs::path(*path).filename().string()) : std::nullopt);
            if (i == 0 && doc->set().folder()) set = doc->set().folder()->filename().string();
          }
          std::fprintf(stderr, "%s\n", R::stateLine(isVisible(), names, set).c_str());
          a->terminate(0);
        },
        5000);
    return true;
  }
  if (!launch.output) return true;
  const std::string out = *launch.output;
  const std::string mode = launch.mode;
  // The requested state is applied at 0.5 seconds and the first capture comes at 1.5, so the
  // window has a second to settle in between.
  Glib::signal_timeout().connect_once(
      [mode] {
        if (auto* w = window()) w->developmentState(mode);
      },
      500);
  Glib::signal_timeout().connect_once([a, out] { welcomeCapture(a, out, 0); }, 1500);
  return true;
}

bool launchSampleDry(AppDelegate& app) {
  const auto& all = app.args().all();
  if (std::find(all.begin(), all.end(), "--sample-dry") == all.end()) return false;
  const auto root = SampleSet::bundledRoot(ResourceSchemeHandler::resourcesFolder());
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  // GLib returns null when the system has no documents folder configured; "Documents" under the
  // home folder then stands in.
  const fs::path docs = documents ? fs::path(documents) : fs::path(g_get_home_dir()) / "Documents";
  const fs::path dest = SampleSet::destination(g_getenv("QUOVA_SAMPLES_DEST"), docs);
  const bool shown = SampleSet::showsCard(root.has_value(), SampleSet::hidden(Settings::store()));
  for (const auto& line : SampleSet::dryRun(root, dest, shown)) std::fprintf(stderr, "[sample] %s\n", line.c_str());
  // The dry run ends the application itself: nothing else of the launch runs.
  app.terminate(0);
  return true;
}

}  // namespace quova::Welcome
