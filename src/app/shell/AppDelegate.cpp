#include "app/shell/AppDelegate.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "app/document/Doc.hpp"
#include "app/document/EngineKeyGate.hpp"
#include "app/document/FirstSheetPaint.hpp"
#include "app/commands/DocCommands.hpp"
#include "app/foundation/PdfFilter.hpp"
#include "app/foundation/ThemeAppearance.hpp"
#include "app/layout/ToolPalette.hpp"
#include "core/devtools/FolderRun.hpp"
#include "core/document/Autosave.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "app/settings/Updater.hpp"
#include "app/shell/MenuValidation.hpp"
#include "app/shell/DrawingRendererStart.hpp"
#include "app/shell/DisplayLoss.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "app/devtools/ExportFlatRun.hpp"
#include "app/devtools/LaunchFlagRuns.hpp"
#include "app/shell/Tabs.hpp"
#include "app/keyboard/KeyboardNavigation.hpp"
#include "app/shell/ToolKeyMonitor.hpp"
#include "core/foundation/Settings.hpp"
#include "core/shell/Commands.hpp"
#include "core/shell/DevMode.hpp"
#include "core/shell/LaunchForward.hpp"
#include "core/shell/EngineReadiness.hpp"
#include "core/shell/LaunchFlags.hpp"
#include "core/shell/DocumentWindows.hpp"
#include "core/shell/DrawingRenderer.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/shell/ProductName.hpp"
#include "core/shell/Session.hpp"
#include "core/shell/TabGroups.hpp"
#include "core/shell/SnapMenu.hpp"
#include "app/foundation/SnapBand.hpp"
#include "platform/sync/SyncStore.hpp"
#include "platform/display/GlRenderer.hpp"
#include "platform/glib/Environment.hpp"
#include "platform/process/ChildProcess.hpp"
#include "app/support/CrashOffer.hpp"
#include "platform/files/PrivateTemp.hpp"
#include "platform/loop/WatchdogTimer.hpp"
#include "platform/process/StartupTiming.hpp"
#include "platform/web/EngineWebContext.hpp"
#include "platform/secrets/SignatureKeyring.hpp"
#include "app/welcome/Welcome.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {

PathKind probe(const std::string& path) {
  std::error_code ec;
  auto status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return PathKind::Missing;
  return fs::is_directory(status) ? PathKind::Folder : PathKind::File;
}

LaunchContext launchContext() {
  LaunchContext context;
  context.probe = probe;
  context.env = environmentVariable;
  context.reopenDocuments = Settings::reopenDocuments();
  context.toolPaletteVisible = Settings::toolPaletteVisible();
  return context;
}

bool minimized(Gtk::Window& window) {
  auto surface = window.get_surface();
  if (!surface || !GDK_IS_TOPLEVEL(surface->gobj())) return false;
  return (gdk_toplevel_get_state(GDK_TOPLEVEL(surface->gobj())) & GDK_TOPLEVEL_STATE_MINIMIZED) != 0;
}

}  // namespace

AppDelegate& AppDelegate::shared() {
  static AppDelegate instance;
  return instance;
}

AppServices& AppServices::process() { return AppDelegate::shared(); }

AppDelegate::AppDelegate() {
  // The session and the view memory live in the standard settings, whatever suite the settings use.
  defaults_.get = [](std::string_view key) { return FileSettingsStore::standard().object(key); };
  defaults_.set = [](std::string_view key, const Json& value) {
    FileSettingsStore::standard().set(key, std::optional<Json>(value));
  };
}

namespace {
// Until the welcome window takes that place, an application with no window left could not be reached:
// it quits. Checked on a later turn, once a window that replaces another has been made.
void quitWhenNothingIsOpen(AppDelegate& app, Lifetime::Witness alive) {
  Glib::signal_idle().connect_once([&app, alive] {
    if (!alive) return;
    if (!app.docs().empty() || !app.application()) return;
    if (FolderRun::isActive(app.args())) return;  // a folder run closes windows between files and ends itself
    for (auto* w : app.application()->get_windows())
      if (w && w->get_visible()) return;
    app.terminate(0);
  });
}
}  // namespace

AppDelegate::~AppDelegate() {
  Welcome::forget(*this);
  // The switch outlives the delegate: it must not reach for windows that went with it.
  InvertDrawing::shared().setWindows({});
  InvertDrawing::shared().setDevMode({});
  SnapMenu::shared().setWindows({});
}

int AppDelegate::run(int argc, char** argv) {
  StartupTiming::mark("main");
  args_ = LaunchArgs::fromMain(argc, argv);
  const auto& all = args_.all();
  if (args_.has("--help") || std::find(all.begin(), all.end(), "-h") != all.end()) {
    std::fputs(std::string(LaunchFlags::usage()).c_str(), stdout);
    return 0;
  }
  if (auto flag = LaunchFlags::unknownFlag(all)) {
    std::fprintf(stderr, "quova: unknown option %s (quova --help lists the options)\n", flag->c_str());
    return 2;
  }
  DevMode::install([this] { return devMode(); });
  SignatureKeys::installVault(devMode());
  // A developer run is a separate instance; otherwise a second launch hands its files to the first.
  auto flags = Gio::Application::Flags::HANDLES_OPEN;
  if (devMode()) flags |= Gio::Application::Flags::NON_UNIQUE;
  // The instance of the desktop holds the instance file while it runs: a later `quova FILE` hands its
  // files over only while it is held.
  if (!devMode()) {
    static const int instance = LaunchForward::holdInstance(
        LaunchForward::instanceFilePath(g_get_user_runtime_dir(), ProductName::applicationId));
    (void)instance;
  }
  DrawingRendererStart::prepare();
  auto app = Gtk::Application::create(std::string(ProductName::applicationId), flags);
  // Windows show the icon the desktop entry names. GTK has opened the display: losing it ends the run.
  app->signal_startup().connect([] {
    StartupTiming::mark("GTK started");
    DisplayLoss::watch();
    DrawingRendererStart::choose();
    Gtk::Window::set_default_icon_name(std::string(ProductName::applicationId));
  });
  attach(app, args_);
  listen();
  // The launch arguments are ours: GTK sees the program name and, outside developer runs, the paths,
  // which a second launch forwards to the running application.
  std::vector<std::string> kept{argc > 0 ? argv[0] : "quova"};
  if (!devMode())
    for (const auto& p : args_.paths()) kept.push_back(p);
  std::vector<char*> gtkArgv;
  for (auto& s : kept) gtkArgv.push_back(s.data());
  gtkArgv.push_back(nullptr);
  int status = app->run(static_cast<int>(kept.size()), gtkArgv.data());
  // The main loop ended without being asked to: the session is written all the same.
  if (!exitStatus_) terminate(status);
  docs_.clear();
  return exitStatus_.value_or(status);
}

void AppDelegate::attach(Glib::RefPtr<Gtk::Application> app, LaunchArgs args) {
  app_ = std::move(app);
  args_ = std::move(args);
  wireInvertDrawing();
}

void AppDelegate::listen() {
  app_->signal_activate().connect([this] {
    if (!launched_)
      launch();
    else
      reopen();
  });
  app_->signal_open().connect([this](const Gio::Application::type_vec_files& files, const Glib::ustring&) {
    // The first launch opens what its own command line names; later launches, the file manager and
    // `gio open` hand their files and folders over to the running application.
    if (!launched_) return launch();
    std::vector<std::string> paths;
    for (const auto& f : files)
      if (f && !f->get_path().empty()) paths.push_back(f->get_path());
    openFiles(paths);
  });
}

void AppDelegate::wireInvertDrawing() {
  auto& invert = InvertDrawing::shared();
  invert.setStore({[] { return FileSettingsStore::standard().object(InvertDrawing::settingsKey).and_then(json::asBool); },
                   [](bool on) { FileSettingsStore::standard().set(InvertDrawing::settingsKey, Json(on)); }});
  invert.setWindows([this] {
    std::vector<InvertDrawing::Window> windows;
    for (const auto& doc : docs_) windows.push_back(doc->invertWindow());
    return windows;
  });
  invert.setDevMode([this] { return devMode(); });
  // Snapping's changes reach the same windows, through the same engine calls.
  SnapMenu::shared().setWindows([this] {
    std::vector<SnapMenu::Window> windows;
    for (const auto& doc : docs_) {
      auto w = doc->invertWindow();
      std::weak_ptr<Doc> weak = doc;
      windows.push_back({w.ready, w.call, [weak] {
                           if (auto d = weak.lock())
                             if (auto* button = SnapBand::findBandButton(&d->view())) SnapBand::style(*button);
                         }});
    }
    return windows;
  });
}

void AppDelegate::launch() {
  if (launched_) return;
  launched_ = true;
  // Private temporary folders that earlier runs could not remove (they were stopped) go now.
  PrivateTemp::removeStale();
  // Closing the last window leaves the application running.
  if (app_ && !held_) {
    app_->hold();
    held_ = true;
  }
  ThemeAppearance::apply(Settings::theme());
  LaunchPlan plan = planLaunch(args_, launchContext());
  // The file the launch opens has its first sheet rendered while the window is built, for its first frame.
  if (plan.has(LaunchStep::OpenDocument) && plan.path) {
    std::error_code ec;
    fs::path file = fs::absolute(*plan.path, ec);
    const WindowFrame frame = placement_.newWindowFrame(nullptr);
    FirstSheetPaint::renderAheadForWindow(ec ? fs::path(*plan.path) : file, static_cast<int>(std::lround(frame.width)),
                                          static_cast<int>(std::lround(frame.height)));
  }
  // One watchdog, whichever hard-timeout flags are given; its delay counts from here.
  if (plan.hardTimeoutFlag) armWatchdog(Watchdog::Kind::App);
  Updater::shared().launch(devMode());
  // Out of the way of the first sheet and the engine's start. A developer run leaves the user's settings
  // as they were.
  if (!devMode()) Glib::signal_timeout().connect_once([] { DrawingRendererStart::remember(); }, 5000, Glib::PRIORITY_LOW);
  bool end = false;
  for (LaunchStep step : plan.steps) {
    // The start-up breakdown names the steps that take a noticeable time.
    const gint64 stepStart = StartupTiming::enabled() ? g_get_monotonic_time() : 0;
    runStep(step, plan, end);
    if (stepStart && g_get_monotonic_time() - stepStart >= 2000)
      StartupTiming::mark("launch step " + std::string(stepName(step)) + " took " +
                          std::to_string((g_get_monotonic_time() - stepStart) / 1000) + " ms");
    if (end) break;
  }
  // A launch ended early (a missing file, a run that ended the launch) opened nothing: it keeps the session.
  launchRan_ = !end;
  FirstSheetPaint::forgetAhead();
  fillMenusAfterFirstFrame();
  menus_.refresh();
}

void AppDelegate::fillMenusAfterFirstFrame() {
  auto* bar = menus_.bar();
  if (!bar || !bar->contentsDeferred()) return;
  // Once, from whichever of the two moments below comes first: from then on each menu gets its items as
  // it first opens.
  auto ran = std::make_shared<bool>(false);
  auto fill = std::make_shared<std::function<void()>>(lifetime_.guard([this, ran] {
    auto* b = menus_.bar();
    if (*ran || !b || !b->contentsDeferred()) return;
    *ran = true;
    b->fillMenus();
    StartupTiming::mark("menus fill as they open");
    menus_.schedule();
  }));
  if (docs_.empty()) return (*fill)();
  // Once the second frame is drawn (the launch's window makes its web view as that frame begins), before
  // any input that came meanwhile; within a second at the latest, should the window draw no frames
  // (hidden, minimised).
  docs_.front()->window().add_tick_callback([fill, frames = 0](const Glib::RefPtr<Gdk::FrameClock>&) mutable {
    if (++frames < 2) return true;
    Glib::signal_idle().connect_once([fill] { (*fill)(); }, Glib::PRIORITY_HIGH);
    return false;
  });
  Glib::signal_timeout().connect_once([fill] { (*fill)(); }, 1000);
}

void AppDelegate::runStep(LaunchStep step, const LaunchPlan& plan, bool& endLaunch) {
  // A launch entry that took the launch over ends it; the sample set's dry run ends the application itself.
  if (endsLaunchWhenTrue(step)) {
    if (devEntries_.launch(step).first(*this)) endLaunch = true;
    return;
  }
  switch (step) {
    case LaunchStep::BuildMenu:
      buildMenu();
      // The menus' items wait for the first window's first frames, then for each menu's first opening
      // (see fillMenusAfterFirstFrame).
      if (auto* bar = menus_.bar(); bar && app_) bar->deferContents(*app_);
      StartupTiming::mark("menu bar built");
      break;
    case LaunchStep::StoreSyncToken:
      if (auto given = args_.syncToken()) SyncStore::launch(given->first, given->second);
      break;
    case LaunchStep::NoSuchFile:
      std::fprintf(stderr, "%s\n", plan.noSuchFileLine.c_str());
      terminate(2);
      endLaunch = true;
      break;
    case LaunchStep::OpenSet: {
      auto doc = newDoc();
      launchDoc_ = doc;
      std::error_code ec;
      fs::path folder = fs::absolute(*plan.path, ec);
      // With "--batchslip <newer issue>", the unattended batch slip-sheet runs on the set.
      std::optional<fs::path> batchFrom;
      if (auto newer = args_.values("--batchslip"); newer && !newer->empty()) batchFrom = fs::absolute(newer->front(), ec);
      doc->set().launch(ec ? fs::path(*plan.path) : folder, batchFrom);
      break;
    }
    case LaunchStep::OpenDocument: {
      auto doc = newDoc();
      launchDoc_ = doc;
      std::error_code ec;
      fs::path file = fs::absolute(*plan.path, ec);
      openIn(*doc, ec ? fs::path(*plan.path) : file);
      break;
    }
    case LaunchStep::FlagRuns:
      for (const auto& run : plan.flagRuns) {
        auto doc = launchDoc_.lock();
        if (!doc) continue;
        if (run.flag == "--screenshot") ScreenshotRun::start(*this, doc, run.value);
        else if (run.flag == "--exportflat") ExportFlatRun::start(*this, doc, run.value, run.delaySeconds);
        else LaunchFlagRuns::start(doc, run);
      }
      break;
    case LaunchStep::UnattendedRun: {
      // QUOVA_SHOW_WINDOWS: the unattended window comes to the front and takes the focus, for a person
      // watching the run.
      if (auto doc = launchDoc_.lock(); doc && plan.unattended && plan.unattended->showWindows) doc->present();
      // An unattended run that never finished has failed; the application ends normally.
      Watchdog::Arming arming;
      arming.seconds = plan.unattended ? plan.unattended->seconds : Watchdog::benchSeconds(false);
      arming.instead = lifetime_.guard([this] { terminate(2); });
      armWatchdog(Watchdog::Kind::Bench, std::move(arming));
      break;
    }
    case LaunchStep::SetHooks:
    case LaunchStep::DocumentHooks:
    case LaunchStep::CommonHooks:
      if (auto doc = launchDoc_.lock()) devEntries_.document(step).all(*doc);
      break;
    case LaunchStep::OfferCrashReport:
      CrashOffer::offer(*this, lifetime_.witness(), {devMode() || args_.hasDoubleDashFlag(), g_getenv("QUOVA_CRASH_DIR") != nullptr});
      devEntries_.launch(step).all(*this);
      break;
    case LaunchStep::AfterLaunchAids:
      devEntries_.launch(step).all(*this);
      break;
    case LaunchStep::ReopenSession:
      reopenSession();
      break;
    case LaunchStep::ReopenAutosaves:
      reopenAutosaves();
      break;
    case LaunchStep::WelcomeOrOpenPanel:
      showWhenNothingIsOpen();
      break;
    case LaunchStep::ToolPalette:
      setToolPalette(true);
      break;
    case LaunchStep::ToolKeyMonitor:
      keyMonitorInstalled_ = true;
      break;
    case LaunchStep::KeyboardNavigation:
      if (KeyboardNavigation::launch(*this)) {
        terminate(0);
        endLaunch = true;
      }
      break;
    // Keyboard navigation comes with the menu.
    default:
      break;
  }
}

void AppDelegate::reopenSession() {
  auto windows = Session::windowsToReopen(Session::saved(defaults_), [](const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
  });
  for (const auto& w : windows) {
    auto doc = newDoc();
    openIn(*doc, w.path);
    if (w.frame) {
      placement_.setFrame(*doc, *w.frame);
      placement_.fitToScreen(*doc);
    }
  }
}

void AppDelegate::reopenAutosaves() {
  // A developer run recovers only when it says how to answer.
  if (devMode() && !g_getenv("QUOVA_RECOVER")) return;
  for (const auto& entry : Autosave::pending()) {
    fs::path wanted = Autosave::standardized(entry.doc);
    bool shown = std::any_of(docs_.begin(), docs_.end(), [&](const auto& d) {
      auto path = openingPath(*d);
      return path && Autosave::standardized(*path) == wanted;
    });
    if (shown) continue;
    // A launch's one empty window takes the first document; every other opens in a window of its own.
    auto doc = docs_.size() == 1 && !openingPath(*docs_.front()) ? docs_.front() : newDoc();
    openIn(*doc, entry.doc);
  }
}

void AppDelegate::showWhenNothingIsOpen() {
  switch (whenNothingIsOpen(!docs_.empty(), Welcome::showAtLaunch())) {
    case WhenNothingOpen::Welcome:
      Welcome::show(*this);
      break;
    case WhenNothingOpen::OpenPanel:
      openDocument();
      break;
    case WhenNothingOpen::Nothing:
      break;
  }
}

void AppDelegate::setToolPalette(bool out) {
  Settings::setToolPaletteVisible(out);
  for (const auto& doc : docs_) doc->toolbar().setPaletteMode(out);
  auto& palette = ToolPalette::shared();
  palette.onClosed = lifetime_.guard([this] { toolPaletteClosed(); });
  if (out) {
    auto doc = focusedDoc();
    std::optional<WindowFrame> near;
    if (doc) {
      near = placement_.frameOf(*doc);
      palette.window().set_transient_for(doc->window());
    }
    palette.show(near);
  } else {
    palette.hide();
  }
  for (const auto& doc : docs_) doc->commands().updateOptionsBar(std::nullopt);
}

void AppDelegate::toggleToolPalette() { setToolPalette(!Settings::toolPaletteVisible()); }

void AppDelegate::toolPaletteClosed() {
  Settings::setToolPaletteVisible(false);
  for (const auto& doc : docs_) doc->toolbar().setPaletteMode(false);
  for (const auto& doc : docs_) doc->commands().updateOptionsBar(std::nullopt);
}

void AppDelegate::reopen() {
  if (!app_) return;
  for (auto* w : app_->get_windows())
    if (w && w->get_visible()) return;
  showWhenNothingIsOpen();
}

std::shared_ptr<Doc> AppDelegate::newDoc() {
  WindowFrame frame = placement_.newWindowFrame(docs_.empty() ? nullptr : docs_.back().get());
  auto doc = Doc::create(*this, static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
  placement_.setFrame(*doc, frame);
  placement_.fitToScreen(*doc);
  docs_.push_back(doc);
  watch(doc);
  Tabs::adopt(*this, *doc);
  presentDoc(*doc);
  menus_.schedule();
  return doc;
}

void AppDelegate::presentDoc(Doc& doc) {
  doc.present();
  if (!StartupTiming::enabled()) return;
  StartupTiming::mark("window presented");
  doc.window().add_tick_callback([](const Glib::RefPtr<Gdk::FrameClock>&) {
    StartupTiming::mark("window's first frame");
    return false;
  });
}

void AppDelegate::watchWindow(DocWindow& window) {
  if (app_) app_->add_window(window);
  menus_.watchWindow(window);
  auto alive = lifetime_.witness();
  ToolKeyMonitor::install(window, [this, alive](const KeyPress& press, Gtk::Window& w) {
    return alive && keyMonitorInstalled_ && handleToolShortcut(press, w);
  });
  // GTK runs a widget's controllers last added first: keyboard navigation, added after the tool keys,
  // sees a press before them.
  KeyboardNavigation::install(window, [this, alive](Gtk::Window& w) -> std::shared_ptr<Doc> {
    if (!alive) return nullptr;
    for (const auto& d : docs_)
      if (&d->window() == &w && d->window().tabs().selected() == d) return d;
    return nullptr;
  });
  window.tabs().onNewTab = [this, alive, w = &window] {
    if (alive) Tabs::newWindowForTab(*this, w);
  };
  window.tabs().onDetach = [this, alive, w = &window]() -> TabHost* {
    return alive ? Tabs::detachedWindow(*this, *w) : nullptr;
  };
}

void AppDelegate::openInNewTabs(const std::vector<std::string>& chosen, DocWindow* anchor) {
  std::vector<std::optional<std::string>> opening;
  for (const auto& d : docs_) opening.push_back(openingPath(*d));
  // The anchor counts only while it is still one of the document windows.
  bool anchored = std::any_of(docs_.begin(), docs_.end(), [&](const auto& d) { return &d->window() == anchor; });
  for (const auto& step : TabGroups::planNewTabs(chosen, opening)) {
    if (step.kind == TabGroups::NewTabStep::Kind::BringToFront) {
      if (step.doc < docs_.size()) docs_[step.doc]->present();
      continue;
    }
    auto doc = newDoc();
    if (anchored) Tabs::attach(*doc, *anchor);
    std::error_code ec;
    fs::path file = fs::absolute(step.path, ec);
    openIn(*doc, ec ? fs::path(step.path) : file);
  }
}

void AppDelegate::watch(const std::shared_ptr<Doc>& doc) {
  doc->setClosedHandler(lifetime_.guard([this](Doc& d) { docClosed(d); }));
  doc->setCloseCancelledHandler(lifetime_.guard([this](Doc& d) {
    if (quitAsking_.lock().get() != &d) return;
    // The quit is cancelled: a later way out writes the session anew.
    quitAsking_.reset();
    sessionSavedByQuit_ = false;
  }));
  watchWindow(doc->window());
  menus_.watch(*doc);
}

std::shared_ptr<Doc> AppDelegate::focusedDoc() const {
  std::vector<DocumentWindows::WindowFocus> focus;
  Gtk::Window* active = app_ ? app_->get_active_window() : nullptr;
  // A window of several tabs is its selected tab's.
  for (const auto& d : docs_) focus.push_back({d->isKey(), active == &d->window() && d->window().tabs().selected() == d});
  std::vector<DocumentWindows::StackedWindow> stack;
  if (app_) {
    // The application lists its windows most recently focused first.
    for (auto* w : app_->get_windows()) {
      DocumentWindows::StackedWindow s;
      for (size_t i = 0; i < docs_.size(); ++i)
        if (&docs_[i]->window() == w && docs_[i]->window().tabs().selected() == docs_[i]) s.doc = i;
      s.visible = w && w->get_visible() && !minimized(*w);
      stack.push_back(s);
    }
  }
  auto i = DocumentWindows::focusedDoc(focus, stack);
  return i ? docs_[*i] : nullptr;
}

void AppDelegate::docClosed(Doc& doc) {
  auto it = std::find_if(docs_.begin(), docs_.end(), [&](const auto& d) { return d.get() == &doc; });
  if (it == docs_.end()) return;
  if (quitAsking_.lock().get() == &doc) {
    // The quit asked this document and it has closed: the next one is asked, or the application ends.
    quitAsking_.reset();
    quitResuming_ = true;
    Glib::signal_idle().connect_once(lifetime_.guard([this] { requestQuit(); }));
  }
  // Released on a later turn, because the window's own signal handlers are still on the stack, but
  // before the document's own idle work, which must not run once its window is gone.
  auto keep = *it;
  docs_.erase(it);
  placement_.forget(doc);
  opening_.erase(&doc);
  menus_.forget(doc);
  Glib::signal_idle().connect_once([keep] {}, Glib::PRIORITY_HIGH_IDLE);
  menus_.schedule();
  // Closing the last document window brings the welcome window back; a developer run, or a quit going
  // on, ends instead.
  if (docs_.empty() && launched_ && !devMode() && !quitResuming_ && !exitStatus_) {
    Welcome::show(*this);
    return;
  }
  quitWhenNothingIsOpen(*this, lifetime_.witness());
}

// The stage of a new tab is the one its window's selected tab has, less the tab bar if it shows only now.
void AppDelegate::renderAheadInTab(DocWindow& window, const fs::path& file) {
  auto selected = window.tabs().selected();
  if (!selected) return;
  auto& stage = selected->layout().stage();
  const int bar = window.tabs().tabBarVisible() ? 0 : window.tabs().tabBarHeight();
  if (stage.get_width() <= 0 || stage.get_height() - bar <= 0) return;
  FirstSheetPaint::renderAhead(file, stage.get_width(), stage.get_height() - bar, selected->firstSheetInsets(),
                               std::max(1, stage.get_scale_factor()), false);
}

void AppDelegate::openIn(Doc& doc, const fs::path& file) {
  opening_[&doc] = file.string();
  doc.open(file);
}

std::optional<std::string> AppDelegate::openingPath(const Doc& doc) const {
  if (doc.url()) return doc.url()->string();
  auto it = opening_.find(&doc);
  return it == opening_.end() ? std::nullopt : std::optional(it->second);
}

void AppDelegate::openFiles(const std::vector<std::string>& paths) {
  std::vector<std::optional<std::string>> opening;
  for (const auto& d : docs_) opening.push_back(openingPath(*d));
  auto isFolder = [](const std::string& p) { return probe(p) == PathKind::Folder; };
  for (const auto& step : DocumentWindows::planOpen(paths, opening, isFolder)) {
    if (step.kind == DocumentWindows::OpenStep::Kind::BringToFront) {
      if (step.doc < docs_.size()) docs_[step.doc]->present();
      continue;
    }
    std::error_code ec;
    fs::path file = fs::absolute(step.path, ec);
    if (ec) file = step.path;
    const bool reuse = step.kind == DocumentWindows::OpenStep::Kind::UseEmptyWindow && !docs_.empty();
    // A file for a new window or tab has its first sheet rendered while the window or tab is made, as a
    // launch's has: for the stage a launch's window last had, or the stage of the window's selected tab.
    if (!reuse && !step.asSet) {
      if (auto* tabOf = Tabs::openInTabs() ? Tabs::frontDocumentWindow(*this, nullptr) : nullptr) {
        renderAheadInTab(*tabOf, file);
      } else {
        const WindowFrame frame = placement_.newWindowFrame(docs_.empty() ? nullptr : docs_.back().get());
        FirstSheetPaint::renderAheadForWindow(file, static_cast<int>(std::lround(frame.width)),
                                              static_cast<int>(std::lround(frame.height)), false);
      }
    }
    auto doc = reuse ? docs_.front() : newDoc();
    if (step.asSet) {
      opening_[doc.get()] = file.string();
      doc->set().open(file);
    } else {
      openIn(*doc, file);
    }
    // A window whose engine was ready at once shows the engine's sheet, not the one rendered for it.
    FirstSheetPaint::forgetAhead();
  }
  Welcome::dismiss();
}

void AppDelegate::openDocument() {
  auto panel = Gtk::FileChooserNative::create("Open", Gtk::FileChooser::Action::OPEN, "Open", "Cancel");
  panel->set_select_multiple(true);
  panel->add_filter(pdfFilter());
  auto keep = std::make_shared<Glib::RefPtr<Gtk::FileChooserNative>>(panel);
  auto alive = lifetime_.witness();
  panel->signal_response().connect([this, keep, alive](int response) {
    auto p = *keep;
    keep->reset();
    if (!alive) return;
    if (response != Gtk::ResponseType::ACCEPT) return quitWhenNothingIsOpen(*this, lifetime_.witness());
    std::vector<std::string> paths;
    auto files = p->get_files();
    for (guint i = 0; files && i < files->get_n_items(); ++i)
      if (auto file = std::dynamic_pointer_cast<Gio::File>(files->get_object(i)); file && !file->get_path().empty())
        paths.push_back(file->get_path());
    openFiles(paths);
  });
  panel->show();
}

void AppDelegate::openFolder() {
  auto panel = Gtk::FileChooserNative::create("Open Folder as Set", Gtk::FileChooser::Action::SELECT_FOLDER, "Open", "Cancel");
  auto keep = std::make_shared<Glib::RefPtr<Gtk::FileChooserNative>>(panel);
  auto alive = lifetime_.witness();
  panel->signal_response().connect([this, keep, alive](int response) {
    auto p = *keep;
    keep->reset();
    if (!alive || response != Gtk::ResponseType::ACCEPT) return;
    if (auto folder = p->get_file(); folder && !folder->get_path().empty()) openFiles({folder->get_path()});
  });
  panel->show();
}

std::vector<DocumentWindows::QuitSnapshot> AppDelegate::quitSnapshots() const {
  std::vector<DocumentWindows::QuitSnapshot> snapshots;
  for (const auto& d : docs_)
    snapshots.push_back({d->url() ? std::optional(d->url()->string()) : std::nullopt, placement_.frameOf(*d), d->isDirty()});
  return snapshots;
}

bool AppDelegate::requestQuit() {
  auto decision = DocumentWindows::decideQuit(devMode(), quitSnapshots());
  // A quit going on after a question keeps the session saved when it began, with every document.
  bool resuming = quitResuming_;
  quitResuming_ = false;
  if (decision.session && !resuming) {
    Session::save(defaults_, *decision.session);
    sessionSavedByQuit_ = true;
  }
  if (decision.ask && *decision.ask < docs_.size()) {
    auto doc = docs_[*decision.ask];
    doc->present();
    quitAsking_ = doc;
    doc->shouldClose();
    return false;
  }
  if (!decision.terminateNow) return false;
  terminate(0);
  return true;
}

void AppDelegate::quitAfterCapture() {
  // Open dialogs end as cancelled, at most eight per window.
  std::map<Gtk::Window*, int> ended;
  for (auto* w : Gtk::Window::list_toplevels()) {
    if (!w->get_visible() || !w->get_modal()) continue;
    Gtk::Window* parent = w->get_transient_for();
    if (ended[parent]++ >= 8) continue;
    if (auto* dialog = dynamic_cast<Gtk::Dialog*>(w)) dialog->response(Gtk::ResponseType::CANCEL);
    w->hide();
  }
  Glib::signal_idle().connect_once(lifetime_.guard([this] { requestQuit(); }));
  Watchdog::armBackground("[screenshot] quit", 2, 0);
}

void AppDelegate::terminate(int status) {
  if (!exitStatus_) {
    exitStatus_ = status;
    if (launchRan_ && !sessionSavedByQuit_)
      if (auto session = DocumentWindows::sessionAtEnd(devMode(), quitSnapshots())) Session::save(defaults_, *session);
  }
  std::fflush(stderr);
  if (app_) app_->quit();
}

void AppDelegate::buildMenu() {
  menus_.build([this](const std::string& command, const std::optional<std::string>& parameter) {
    if (auto* bar = menus_.bar()) commands_.perform(bar->registry(), command, parameter);
  });
}

bool AppDelegate::handleToolShortcut(const KeyPress& press, Gtk::Window& window) {
  auto doc = focusedDoc();
  KeyFocus focus;
  focus.documentFocused = doc != nullptr;
  focus.inDocumentWindow = doc && &doc->window() == &window;
  focus.engineEditingText = doc && doc->editingText();
  focus.drawingHasFocus = doc && doc->drawingHasFocus();
  auto tool = toolForKey(press, focus, ToolKeyMonitor::catalogueTools());
  if (!tool) return false;
  if (doc && focus.inDocumentWindow && !doc->isReady()) {
    // The engine that would take the tool is not there yet: the key is refused where the user sees it.
    std::weak_ptr<Doc> weak = doc;
    EngineKeyGate::refuse(doc->window(), [weak] {
      auto d = weak.lock();
      return d && !d->isReady();
    });
    return true;
  }
  if (!EngineReadiness::toolBuilt(*tool)) {
    // The key names a tool the drawing cannot draw with yet.
    if (doc) doc->window().error_bell();
    return true;
  }
  commands_.run(Commands::chooseTool, *tool);
  return true;
}

}  // namespace quova
