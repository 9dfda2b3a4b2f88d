#include "app/document/Doc.hpp"

#include <atomic>
#include <cstdio>
#include <utility>

#include "app/commands/DocCommands.hpp"
#include "app/devtools/LeakCheck.hpp"
#include "app/document/DocPanes.hpp"
#include "app/document/EnginePageStart.hpp"
#include "app/document/FirstSheetPaint.hpp"
#include "app/document/LaunchHooks.hpp"
#include "app/document/EngineKeyGate.hpp"
#include "app/document/PageMessageProxy.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/layout/PanelWiring.hpp"
#include "app/layout/SplitView.hpp"
#include "app/forms/DocForms.hpp"
#include "app/sync/DocSync.hpp"
#include "app/navigation/DocBookmarks.hpp"
#include "app/search/DocSearch.hpp"
#include "app/navigation/SheetThumbnails.hpp"
#include "app/sets/DocLinks.hpp"
#include "app/revisions/DocRevisions.hpp"
#include "app/links/DocLinkEditing.hpp"
#include "app/print/DocPrint.hpp"
#include "app/sets/DocSets.hpp"
#include "app/shell/AppServices.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "app/shell/Tabs.hpp"
#include "core/compare/Comparison.hpp"
#include "core/document/EngineText.hpp"
#include "core/document/ResourceFiles.hpp"
#include "core/shell/DevMode.hpp"
#include "core/welcome/RecentsReporter.hpp"
#include "platform/files/RecentsServices.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/loop/MainLoopScheduler.hpp"
#include "platform/process/StartupTiming.hpp"
#include "platform/web/EnginePagePolicy.hpp"
#include "platform/web/EngineWebContext.hpp"
#include "platform/web/JsonVariant.hpp"
#include "platform/web/WebViewScripts.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
std::atomic<int> live{0};
}  // namespace

Doc::Doc(AppServices& app) : app_(app) { ++live; }

int Doc::liveCount() { return live.load(); }

std::shared_ptr<Doc> Doc::create(int width, int height) { return create(AppServices::process(), width, height); }

std::shared_ptr<Doc> Doc::create(AppServices& app, int width, int height) {
  std::shared_ptr<Doc> doc(new Doc(app));
  doc->build(width, height);
  LeakCheck::track(doc);
  return doc;
}

void Doc::build(int width, int height) {
  StartupTiming::mark("window build started");
  schemes_ = std::make_unique<DocumentSchemeHandler>();
  resources_ = std::make_unique<ResourceSchemeHandler>();
  engineChannel_ = std::make_unique<DocEngineChannel>(weak_from_this());
  scheduler_ = std::make_unique<MainLoopScheduler>();
  panes_ = std::make_unique<DocPanes>(weak_from_this());
  mirror_ = std::make_unique<ModelMirror>(*engineChannel_, *scheduler_, *panes_, ModelDeltas::shared(app_.args()));

  // A document that opens as a tab of the front window shares that window's web process, which costs
  // far less than a process of its own; its page, workers and user content manager stay its own. A spare
  // engine page the application keeps loaded for the next document, made in that same process, is taken
  // instead of a new one when there is one; else the engine's page is asked for before the window is
  // built, so that the web process starts and loads it meanwhile. The launch's window, whose first sheet
  // is being painted natively, makes its web context and view after its first frame instead: that frame
  // shows the sheet sooner, and the painting covers the stage until the engine draws. So does a window or
  // tab of the running application whose sheet was rendered while it was made: the spare page it takes
  // goes in its stage, and hears of it, only after that frame.
  std::weak_ptr<Doc> weak = weak_from_this();
  WebKitWebView* related = EnginePageStart::relatedView(app_, this);
  auto spare = SpareEngine::enabled() ? SpareEngine::shared().take(related) : std::nullopt;
  const bool engineAfterFirstFrame = !spare && FirstSheetPaint::enabled() && FirstSheetPaint::aheadWaitingForLaunch();
  const bool viewAfterFirstFrame = spare && FirstSheetPaint::enabled() && FirstSheetPaint::aheadWaiting();
  if (spare) {
    web_ = spare->view;
    EngineWebContext::shared().attach(web_, resources_.get(), schemes_.get());
    watchEngine();
  } else if (!engineAfterFirstFrame) {
    startEngine();
  }

  StartupTiming::mark("document's controllers made");
  window_ = std::make_shared<DocWindow>(width, height);
  StartupTiming::mark("window made");
  schemes_->onSaved = [weak](const fs::path& written) {
    if (auto doc = weak.lock()) doc->appendSaveLog(written);
  };
  schemes_->onPrintCopy = [weak](const fs::path& copy) {
    auto doc = weak.lock();
    if (doc && doc->printCopyReady) {
      doc->printCopyReady(copy);
      return;
    }
    std::error_code ec;
    fs::remove(copy, ec);
  };

  // Until the web view is made, an empty stand-in holds its place in the stage.
  webWidget_ = web_ && !viewAfterFirstFrame ? Glib::wrap(GTK_WIDGET(web_)) : Gtk::make_managed<Gtk::Box>();
  // The stand-in takes the focus as the view would, so that a tool key pressed over the first sheet before
  // the view is made reaches the drawing (and is refused visibly while the engine is not ready).
  if (!web_ || viewAfterFirstFrame) webWidget_->set_focusable(true);
  webWidget_->set_hexpand(true);
  webWidget_->set_vexpand(true);
  split_ = std::make_unique<SplitView>(*this);
  buildLayout();

  StartupTiming::mark("layout built");
  // The window's own messages first, then its features', each in the order they are made here.
  handleCoreMessages();
  comparison_ = std::make_unique<Comparison>(messages_, [weak] {
    if (auto doc = weak.lock()) doc->updateStatus();
  });
  commands_ = std::make_unique<DocCommands>(*this);
  sets_ = std::make_unique<DocSets>(*this);
  links_ = std::make_unique<DocLinks>(*this);
  bookmarks_ = std::make_unique<DocBookmarks>(*this);
  forms_ = std::make_unique<DocForms>(*this);
  sync_ = std::make_unique<DocSync>(*this);
  search_ = std::make_unique<DocSearch>(*this);
  launchHooks_ = std::make_unique<LaunchHooks>(*this);
  linkEditing_ = std::make_unique<DocLinkEditing>(*this);
  revisions_ = std::make_unique<DocRevisions>(*this);
  print_ = std::make_unique<DocPrint>(*this);
  connectInspector();
  StartupTiming::mark("features built");
  SheetThumbnails::Host thumbs;
  thumbs.call = [weak](const std::string& js) {
    if (auto doc = weak.lock()) doc->call(js);
  };
  thumbs.ready = [weak] {
    auto doc = weak.lock();
    return doc && doc->isReady();
  };
  thumbs.scale = [weak] {
    auto doc = weak.lock();
    return doc ? static_cast<double>(doc->window().get_scale_factor()) : 1.0;
  };
  thumbs.pageCount = [weak] {
    auto doc = weak.lock();
    return doc ? static_cast<long long>(doc->pages().size()) : 0LL;
  };
  thumbs.listThumbnail = [weak](long long index, const DeliveredThumb& thumb) {
    if (auto doc = weak.lock()) doc->sidebar().setThumbnail(index, thumb);
  };
  thumbs.listRemap = [weak](const std::vector<std::optional<long long>>& order, const std::set<long long>& refresh) {
    if (auto doc = weak.lock()) doc->sidebar().remapThumbnails(order, refresh);
  };
  thumbs.listResized = [weak] {
    if (auto doc = weak.lock()) doc->sidebar().applyThumbnailSize();
  };
  thumbnails_ = std::make_unique<SheetThumbnails>(*filmstrip_, messages_, std::move(thumbs), scheduler_->timer());
  recents_ = std::make_unique<RecentsReporter>(RecentsServices::shared(), messages_, [weak] {
    auto doc = weak.lock();
    return doc ? doc->url() : std::nullopt;
  });
  mirror_->setRecents(recents_.get());
  // A screenshot run ends once the first sheet's recents thumbnail is stored (10 s at most).
  if (DevMode::active())
    ScreenshotRun::holdQuitWhile([weak, polls = 0]() mutable {
      auto doc = weak.lock();
      return doc && doc->recents_->awaitingThumbnail() && ++polls <= 50;
    });

  if (viewAfterFirstFrame) afterFirstFrame([weak, messages = std::move(spare->messages)]() mutable {
      auto doc = weak.lock();
      if (!doc) return;
      doc->placeView();
      EnginePageStart::deliverSpareMessages(doc, std::move(messages));
    });
  else if (web_) gateEngineKeys();
  else afterFirstFrame([weak] {
      if (auto doc = weak.lock()) doc->startEngine();
    });
  // A sheet chosen in the strip before the engine is up is the one the band tells of.
  filmstrip().onEarlyChoice = [weak] {
    if (auto doc = weak.lock()) doc->updateStatus();
  };
  if (FirstSheetPaint::enabled()) {
    firstSheet_ = std::make_unique<FirstSheetPaint>(layout_->stage(), messages_);
    firstSheet_->onZoom = [weak](double zoom) {
      if (auto doc = weak.lock(); doc && !doc->zoomFromEngine_) doc->toolbar_->setZoom(zoom);
    };
    // The strip shows the file's sheets with the first one, until the engine's model gives its rows.
    // Their accessible buttons are made once the frame that shows them is on screen.
    firstSheet_->onSheets = [weak](const filesheets::Rows& sheets) {
      auto doc = weak.lock();
      if (!doc || !doc->pages().empty()) return;
      doc->filmstrip().setFileRows(sheets.rows, sheets.aspects);
      doc->fileSheetCount_ = static_cast<long long>(sheets.rows.size());
      doc->updateStatus();
      doc->afterFirstFrame([weak] {
        if (auto doc = weak.lock()) doc->filmstrip().buildTileButtons();
      });
    };
  }
  // Once this document has drawn a sheet, the application keeps a spare engine page for the next one.
  coreMessages_.push_back(messages_.add({"sheetDrawn"}, [weak](const Json&, const std::string&) {
    EnginePageStart::prepareSpare(weak.lock());
  }));
  if (spare && !viewAfterFirstFrame) EnginePageStart::deliverSpareMessages(shared_from_this(), std::move(spare->messages));
  updateTitle();
  updateStatus();
  StartupTiming::mark("window built");
}

void Doc::startEngine() {
  if (web_) return;
  auto& context = EngineWebContext::shared();
  std::weak_ptr<Doc> weak = weak_from_this();
  web_ = EnginePageStart::start(EnginePageStart::relatedView(app_, this), [&](WebKitWebView* view) {
    context.attach(view, resources_.get(), schemes_.get());
    PageMessageProxy::install(view, weak);
  });
  watchEngine();
  if (!webWidget_) return;  // the window is built next, with the view in its stage
  placeView();
}

void Doc::placeView() {
  Gtk::Widget* standIn = webWidget_;
  const bool standInFocused = standIn && standIn->has_focus();
  webWidget_ = Glib::wrap(GTK_WIDGET(web_));
  webWidget_->set_hexpand(true);
  webWidget_->set_vexpand(true);
  int width = -1, height = -1;
  standIn->get_size_request(width, height);
  webWidget_->set_size_request(width, height);
  if (layout_ && &layout_->stageContent() == standIn) layout_->setStageContent(*webWidget_);
  if (standInFocused) webWidget_->grab_focus();
  gateEngineKeys();
}

void Doc::gateEngineKeys() {
  // Keys meant for the drawing before the engine's page is ready are refused visibly, not lost.
  EngineKeyGate::install(*webWidget_, [weak = weak_from_this()] {
    auto doc = weak.lock();
    return doc && !doc->isReady();
  });
}

void Doc::afterFirstFrame(std::function<void()> step) {
  // Once the stage's first frame is on screen (as the second one begins, which then lays the view out),
  // before the menus are filled and before input that came meanwhile; a second after the stage is shown
  // at the latest, should it draw no frames (minimised), and after a few seconds when it is not shown at
  // all (a tab opened behind another). Once only. A tab's stage is drawn by the window it was put in, not
  // by this document's own.
  auto start = std::make_shared<std::function<void()>>([step = std::move(step), done = false]() mutable {
    if (std::exchange(done, true)) return;
    step();
  });
  Gtk::Widget& stage = layout_->stage();
  stage.add_tick_callback([start, frames = 0](const Glib::RefPtr<Gdk::FrameClock>&) mutable {
    if (++frames < 2) return true;
    (*start)();
    return false;
  });
  auto shown = std::make_shared<sigc::connection>();
  *shown = stage.signal_map().connect([start, shown] {
    shown->disconnect();
    Glib::signal_timeout().connect_once([start] { (*start)(); }, 1000);
  });
  Glib::signal_timeout().connect_once([start] { (*start)(); }, 3000);
}

Doc::~Doc() {
  --live;
  firstSheet_.reset();
  // The features go first: their dialogs and menus stand on the window.
  thumbnails_.reset();
  revisions_.reset();
  launchHooks_.reset();
  forms_.reset();
  sync_.reset();
  search_.reset();
  bookmarks_.reset();
  links_.reset();
  sets_.reset();
  commands_.reset();
  comparison_.reset();
  // A document let go without closing leaves its window's tabs, unless the window has been destroyed
  // (which takes the tabs out of it).
  if (window_ && window_->tabs().get_parent() && window_->tabs().holds(*this)) window_->tabs().remove(*this);
  split_.reset();
  if (layout_) PanelWiring::release(*this);
  if (web_) {
    g_signal_handlers_disconnect_by_data(web_, this);
    EngineWebContext::shared().detach(web_);
    g_object_unref(web_);
  }
}

std::string Doc::json(const Json& value) { return json::containerText(value); }

void Doc::call(const std::string& js) {
  // With two panes the split view decides which engine runs the call.
  if (split_ && split_->routeCall(js)) return;
  // Before the web view is made there is no page to run it: the call fails as one the page refuses.
  if (!web_) {
    std::fprintf(stderr, "[js] %s: the drawing's page does not exist yet\n", engine::firstCharacters(js, 80).c_str());
    return;
  }
  std::string script = js + "; 0";
  auto* logged = new std::string(engine::firstCharacters(js, 80));
  webkit_web_view_evaluate_javascript(
      web_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::string> head(static_cast<std::string*>(data));
        GErrorPtr error;
        GObjectPtr<JSCValue> value(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, outParam(error)));
        value.reset();
        if (error) std::fprintf(stderr, "[js] %s: %s\n", head->c_str(), error->message);
      },
      logged);
}

void Doc::evaluateJSON(const std::string& js, std::function<void(std::optional<Json>)> done) {
  // Before the web view is made: no answer, on a later turn as any answer.
  if (!web_) return (void)Glib::signal_idle().connect_once([done = std::move(done)] { done(std::nullopt); });
  auto* pending = new std::function<void(std::optional<Json>)>(std::move(done));
  webkit_web_view_evaluate_javascript(
      web_, js.c_str(), static_cast<gssize>(js.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void(std::optional<Json>)>> finish(
            static_cast<std::function<void(std::optional<Json>)>*>(data));
        GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
        std::optional<Json> out;
        if (value && jsc_value_is_string(value.get())) {
          GCharPtr text(jsc_value_to_string(value.get()));
          if (auto parsed = json::parse(text ? text.get() : ""); parsed && (parsed->is_object() || parsed->is_array()))
            out = std::move(parsed);
        }
        value.reset();
        (*finish)(std::move(out));
      },
      pending);
}

void Doc::evaluateText(const std::string& js, std::function<void(std::optional<std::string>)> done) {
  if (!web_) return (void)Glib::signal_idle().connect_once([done = std::move(done)] { done(std::nullopt); });
  auto* pending = new std::function<void(std::optional<std::string>)>(std::move(done));
  webkit_web_view_evaluate_javascript(
      web_, js.c_str(), static_cast<gssize>(js.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::shared_ptr<std::function<void(std::optional<std::string>)>> finish(
            static_cast<std::function<void(std::optional<std::string>)>*>(data));
        GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
        std::optional<std::string> out;
        if (value && jsc_value_is_string(value.get())) {
          GCharPtr text(jsc_value_to_string(value.get()));
          if (text) out = std::string(text.get());
        }
        value.reset();
        (*finish)(std::move(out));
      },
      pending);
}

void Doc::pageAsync(const std::string& body, const Json& arguments, AsyncDone done) {
  if (!web_)
    return (void)Glib::signal_idle().connect_once(
        [done = std::move(done)] { done(std::nullopt, std::string("The engine's page is not loaded yet")); });
  if (!ready_) {
    beforeReady_.push_back({body, arguments, std::move(done)});
    return;
  }
  WebViewScripts::callAsync(web_, body, arguments, std::move(done));
}

WindowSet& Doc::set() { return sets_->set(); }

bool Doc::drawingHasFocus() const {
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window_->gobj()));
  return split_->isDrawingView(focus);
}

bool Doc::showsSheet() const { return (sheet_ && sheet_->get_visible()) || Sheet::isShowingSheet(*window_); }

}  // namespace quova
