/*
 * Runs a window's split view: it creates a second web view, stages it beside the document's own,
 * loads a file or a snapshot into it and keeps focus, insets and the status band in step. Opening
 * is asynchronous: openSplit() loads the viewer page, secondReady() sends settings,
 * loadSecondPane() picks the source, openInSecond() opens it and secondPaneOpened() seeds markups
 * when both panes show the same document. state_ holds what is open and flow_ decides pages,
 * sources and syncing. Answers from web views pass through lifetime_ guards and current(), so
 * those meant for a replaced pane are dropped.
 */
#include "app/layout/SplitView.hpp"

#include <glib.h>

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/document/PageMessageProxy.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/PdfFilter.hpp"
#include "app/foundation/Symbols.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/shell/AppServices.hpp"
#include "core/document/DocumentRequest.hpp"
#include "core/document/EngineText.hpp"
#include "core/document/ResourceFiles.hpp"
#include "core/foundation/InvertDrawing.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Theme.hpp"
#include "core/layout/SplitBand.hpp"
#include "core/navigation/SheetThumbnail.hpp"
#include "core/shell/MenuActions.hpp"
#include "core/standards/Standards.hpp"
#include "core/standards/StandardsInstall.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"
#include "platform/web/EnginePagePolicy.hpp"
#include "platform/web/EngineWebContext.hpp"
#include "platform/web/WebViewScripts.hpp"
#include "app/sync/DocPresence.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
// The focus may sit on a widget inside the web view, so descendants count as well as the view
// itself. A null on either side gives false.
bool within(GtkWidget* widget, GtkWidget* view) {
  return widget && view && (widget == view || gtk_widget_is_ancestor(widget, view));
}

void systemBeep() {
  if (auto* display = gdk_display_get_default()) gdk_display_beep(display);
}

std::string fileName(const fs::path& file) { return file.filename().string(); }
}  // namespace

SplitView::SplitView(Doc& doc) : doc_(doc) {}

SplitView::~SplitView() {
  // Guarded callbacks capture this, so the guard ends before anything they use is taken down.
  lifetime_.end();
  tearDown();
}

SplitSettings::Store SplitView::store() const { return SplitSettings::Store(doc_.app().defaults(), doc_.app().devMode()); }

// The orientation stays unset while the split is closed, whereas the remembered one comes from the
// store and is filled in either way.
SplitSnapshot SplitView::snapshot() const {
  SplitSnapshot s;
  s.open = state_.isOpen();
  if (state_.orientation) s.orientation = std::string(rawValue(*state_.orientation));
  s.remembered = std::string(rawValue(store().splitView()));
  s.sync = state_.sync;
  s.syncSheets = state_.syncSheets;
  s.offsetMoved = state_.offset != SplitOffset{};
  s.otherFile = state_.otherFile.has_value();
  return s;
}

void SplitView::toggle() {
  if (isOpen()) close();
  else openSplit(store().splitView(), std::nullopt);
}

// --- Opening and closing ------------------------------------------------------------------------------

void SplitView::openSplit(SplitOrientation orientation, const std::optional<fs::path>& otherFile) {
  // Stored before any check, so even an opening that is refused below sets the orientation
  // toggle() uses next.
  store().setSplitView(orientation);
  const bool vertical = orientation == SplitOrientation::vertical;
  // An open split is turned in place, keeping its web view and document. Without another file, the
  // second pane goes on showing what it has.
  if (isOpen()) {
    state_.orientation = orientation;
    if (stage_) stage_->setVertical(vertical);
    doc_.layout().pushStageInsets();
    refreshBand();
    if (otherFile) showInSecondPane(otherFile);
    return;
  }
  if (!doc_.isReady() || !doc_.url()) {
    systemBeep();
    return;
  }
  state_.reset();
  state_.orientation = orientation;
  state_.otherFile = otherFile;
  // The pane is made before the stage because setPanes() needs its widget.
  makeSecondPane();

  Gtk::Widget* web = Glib::wrap(GTK_WIDGET(doc_.web()));
  auto& layout = doc_.layout();
  // Something other than the web view fills the stage. Nothing has been moved yet, so dropping the
  // new pane and resetting the state undoes the opening.
  if (&layout.stageContent() != web) {
    dropSecondPane();
    state_.reset();
    return;
  }
  // The first pane may now be as narrow as the stage lets either pane be.
  int minWidth = -1, minHeight = -1;
  web->get_size_request(minWidth, minHeight);
  // close() puts this width request back. Left in force, a request of 400, say, would hold the
  // first pane at 400 however far the seam is dragged.
  webMinWidth_ = minWidth;
  web->set_size_request(-1, minHeight);

  stage_ = std::make_unique<SplitStageView>(vertical, store().splitRatio());
  // Reports made while dragging are ignored: the stage has already moved the seam by itself, and
  // storing the ratio and pushing insets wait for the release.
  stage_->onRatio = lifetime_.guard([this](double ratio, bool finished) {
    if (!finished) return;
    store().setSplitRatio(ratio);
    doc_.layout().pushStageInsets();
  });
  // The stage takes the web view's place in the layout first, because a widget can have one parent
  // and setPanes() is about to give it a new one.
  layout.setStageContent(*stage_);
  stage_->setPanes(*web, *secondWidget_);
  web->grab_focus();
  // The check waits for an idle turn, when the focus change has settled; focusChanged() then reads
  // the window's actual focus instead of relying on the signal.
  focusWatch_ = doc_.window().property_focus_widget().signal_changed().connect(lifetime_.guard([this] {
    Glib::signal_idle().connect_once(lifetime_.guard([this] { focusChanged(); }));
  }));

  std::string page = std::string(ResourceFiles::base) + "viewer.html";
  if (g_getenv("QUOVA_ENGINE_RECORD")) page += "?record";
  // This loads just the viewer page. The document follows from secondReady(), since
  // loadSecondPane() returns early until the pane is marked ready.
  EngineWebContext::load(second_, page);
  refreshBand();
  std::string line = std::string("[split] open ") + (vertical ? "vertical" : "horizontal");
  if (otherFile) line += " other " + fileName(*otherFile);
  std::fprintf(stderr, "%s\n", line.c_str());
}

void SplitView::makeSecondPane() {
  resources_ = std::make_unique<ResourceSchemeHandler>();
  auto& context = EngineWebContext::shared();
  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  second_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.context(),
                                         "user-content-manager", manager.get(), nullptr));
  // The web view holds its own reference to the manager, so this one can go.
  manager.reset();
  // Turns the floating reference into one this object owns until dropSecondPane(). Otherwise the
  // stage would hold the sole reference, and releasing the panes would destroy the view.
  g_object_ref_sink(second_);
  WebKitSettings* settings = webkit_web_view_get_settings(second_);
  webkit_settings_set_enable_developer_extras(settings, doc_.app().devMode());
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  EnginePagePolicy::install(second_);
  context.attach(second_, resources_.get(), &schemes_);
  // The handler passes along the view it was installed on, which lets fromSecondPane() tell a
  // message of the current pane from one of a pane since replaced.
  PageMessageProxy::install(second_, [weak = doc_.weak_from_this(), web = second_](const Json& body) {
    if (auto doc = weak.lock()) doc->split().fromSecondPane(web, body);
  });
  secondWidget_ = Glib::wrap(GTK_WIDGET(second_));
  secondWidget_->set_hexpand(true);
  secondWidget_->set_vexpand(true);
  axLabel(*secondWidget_, std::string("Drawing, second pane"));
}

// Undoes makeSecondPane(): the message handler and the context let go while the view still exists,
// then the reference is released, and the resource handler attached to the view goes last. Callers
// take the pane off the stage beforehand. A second call does nothing.
void SplitView::dropSecondPane() {
  if (!second_) return;
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(second_);
  webkit_user_content_manager_unregister_script_message_handler(manager, "quova", nullptr);
  EngineWebContext::shared().detach(second_);
  g_object_unref(second_);
  second_ = nullptr;
  secondWidget_ = nullptr;
  resources_.reset();
}

void SplitView::close() {
  if (!isOpen()) return;
  focusWatch_.disconnect();
  flow_.cancelReload();
  // Read now because state_.reset() below clears it.
  const bool hadFocus = state_.focusedSecond;
  Gtk::Widget* web = Glib::wrap(GTK_WIDGET(doc_.web()));
  if (stage_) {
    // The stage gives up both panes before the layout takes the web view back, as the view cannot
    // have two parents.
    stage_->releasePanes();
    doc_.layout().setStageContent(*web);
    stage_.reset();
  }
  // The height request is read again so that just the width returns to its earlier value.
  if (webMinWidth_) {
    int w = -1, h = -1;
    web->get_size_request(w, h);
    web->set_size_request(*webMinWidth_, h);
    webMinWidth_.reset();
  }
  dropSecondPane();
  state_.reset();
  // Ends the mirroring that secondPaneOpened() switched on, so the first pane stops handing on
  // edits to a pane that is gone.
  eval(doc_.web(), "window.quova.viewsync.setRole({ pane: 1, role: 'primary', mirror: false }); "
                   "window.quova.setViewSync({ on: false })");
  web->grab_focus();
  // The window's panes follow the first pane again.
  if (hadFocus) eval(doc_.web(), "window.quova.viewsync.announce()");
  doc_.layout().pushStageInsets();
  refreshBand();
  std::fprintf(stderr, "[split] closed\n");
}

// The quiet counterpart of close() for the destructor: it returns the web view to the layout and
// frees the second pane, but sends no scripts, moves no focus and refreshes no band.
void SplitView::tearDown() {
  focusWatch_.disconnect();
  flow_.cancelReload();
  if (stage_) {
    stage_->releasePanes();
    if (second_) doc_.layout().setStageContent(*Glib::wrap(GTK_WIDGET(doc_.web())));
    stage_.reset();
  }
  dropSecondPane();
  state_.reset();
}

// No file means the window's own document. A pane that is not ready yet just has the choice
// recorded in state_.otherFile, and secondReady() acts on it later.
void SplitView::showInSecondPane(const std::optional<fs::path>& file) {
  if (!isOpen()) return;
  if (!second_) return;
  std::optional<fs::path> other = file;
  std::error_code ec;
  // Choosing the window's own file counts as choosing no other file, even through a different path
  // to it. With the error code, a file that cannot be examined compares as different instead of
  // throwing.
  if (other && doc_.url() && fs::equivalent(*other, *doc_.url(), ec)) other.reset();
  state_.otherFile = other;
  if (state_.focusedSecond) {
    // Cleared before the focus moves, so the focusChanged() that follows finds nothing new and the
    // first pane announces itself just once, from here.
    state_.focusedSecond = false;
    if (stage_) stage_->setFocusedSecond(false);
    gtk_widget_grab_focus(GTK_WIDGET(doc_.web()));
    eval(doc_.web(), "window.quova.viewsync.announce()");
  }
  if (state_.secondReady) {
    eval(second_, SplitFlow::roleScript(other.has_value()));
    loadSecondPane();
  }
  refreshBand();
}

void SplitView::chooseFileForSecondPane() {
  auto panel = Gtk::FileChooserNative::create("Open in Second Pane", doc_.window(), Gtk::FileChooser::Action::OPEN,
                                              "Open", "Cancel");
  panel->set_modal(true);
  panel->add_filter(pdfFilter());
  // A native chooser has no parent widget to keep it alive, so the handler holds it. Since the
  // chooser owns the handler, that is a cycle; the reset in the handler breaks it, and the local
  // copy lasts until the handler returns.
  auto keep = std::make_shared<Glib::RefPtr<Gtk::FileChooserNative>>(panel);
  panel->signal_response().connect(lifetime_.guard([this, keep](int response) {
    auto chosen = *keep;
    keep->reset();
    if (response != Gtk::ResponseType::ACCEPT || !chosen->get_file()) return;
    fs::path file = chosen->get_file()->get_path();
    // A chosen file with no local path gives an empty one.
    if (file.empty()) return;
    // The split may have been opened or closed while the chooser was up, so its state is read now.
    if (isOpen()) showInSecondPane(file);
    else openSplit(store().splitView(), file);
  }));
  panel->show();
}

// --- The second pane's engine --------------------------------------------------------------------------

void SplitView::fromSecondPane(WebKitWebView* web, const Json& body) {
  const bool fromSecond = second_ && web == second_;
  const std::string type = json::str(body, "type").value_or("");
  // Drawn sheets are noted before the flow sees the message, so they are recorded even when it
  // keeps the message to itself. A failed drawing does not count.
  if (fromSecond && type == "sheetDrawn" && !json::member(body, "failed")) {
    secondDrawn_ = json::integer(body, "index");
    if (secondDrawn_) secondDrawnSheets_.insert(*secondDrawn_);
  }
  if (flow_.intercept(fromSecond ? SplitSource::second : SplitSource::stray, body)) return;
  // What the window follows of the second pane while it has the focus.
  doc_.messages().route(type, body);
}

// Marks the pane ready, then sends its role and settings, the insets and the document, in that
// order. The mark comes first because pushInsets() and loadSecondPane() both skip a pane that is
// not ready.
void SplitView::secondReady() {
  if (!isOpen() || !second_) return;
  state_.secondReady = true;
  SplitPaneSettings settings;
  settings.author = Settings::authorName();
  settings.snapCall = Settings::snapCall();
  settings.invertDrawing = InvertDrawing::shared().isOn();
  settings.defaultScale = Settings::defaultScale();
  settings.volumeDepth = Settings::volumeDepth();
  settings.volumeDepthUnit = Settings::volumeDepthUnit();
  settings.fillGap = Settings::fillGap();
  settings.standard = Standards::pagePayload();
  settings.showCollaborators = DocPresence::showCollaborators();
  eval(second_, SplitFlow::readyScript(state_.otherFile.has_value(), settings));
  if (!doc_.app().markupsShown()) eval(second_, MenuActions::markupsVisibleCall(false));
  doc_.layout().pushStageInsets();
  loadSecondPane();
}

void SplitView::loadSecondPane() {
  if (!isOpen() || !second_ || !state_.secondReady || !doc_.url()) return;
  flow_.beginLoad();
  // The sheets noted so far belong to the previous document, and secondHasDrawn() must not answer
  // for the new one with them.
  secondDrawn_.reset();
  secondDrawnSheets_.clear();
  const auto start = flow_.startPage(doc_.pageIndex());
  // Copied because the snapshot's answer arrives later and still needs the name the file had at
  // this point.
  const fs::path file = *doc_.url();
  switch (flow_.loadSource(doc_.recoveredFromAutosave() && doc_.isDirty())) {
    case SplitLoad::otherFile:
      openInSecond(schemes_.registerFile(*state_.otherFile), fileName(*state_.otherFile), start);
      return;
    case SplitLoad::documentFile:
      openInSecond(schemes_.registerFile(file), fileName(file), start);
      return;
    case SplitLoad::snapshot:
      break;
  }
  // The first pane's sheets differ from the file: the second pane opens a copy of the first's document.
  WebKitWebView* web = second_;
  doc_.pageAsync("return await window.quova.viewsync.snapshot()", Json::object(),
                 lifetime_.guard([this, web, start, file](std::optional<Json> value, std::optional<std::string> error) {
                   if (!current(web)) return;
                   // The page returns the copy as base64 text. A missing, undecodable or empty
                   // copy is logged and nothing is opened.
                   std::optional<std::vector<std::uint8_t>> bytes;
                   if (value && value->is_string()) bytes = SheetThumbnail::base64(value->get<std::string>());
                   if (!bytes || bytes->empty()) {
                     std::fprintf(stderr, "[split] snapshot failed: %s\n", error ? error->c_str() : "no bytes");
                     return;
                   }
                   const std::string id = schemes_.registerData(std::string(bytes->begin(), bytes->end()));
                   openInSecond(id, fileName(file), start);
                 }));
}

// Opens a registered document in the second pane and passes on the page to show. The script notes
// the page index before opening: with start.keep, a pane that stood on index 3 returns to 3, and
// an answer that is no integer gives 0. Without it, start.page is used.
void SplitView::openInSecond(const std::string& id, const std::string& name, SplitFlow::Start start) {
  WebKitWebView* web = second_;
  Json arguments = {{"url", DocumentSchemeHandler::url(id)}, {"name", name}};
  WebViewScripts::callAsync(
      web,
      "window.quova.setDocumentName(name); const before = window.quova.state.pageIndex; "
      "await window.quova.open(url); return before",
      arguments, lifetime_.guard([this, web, start](std::optional<Json> value, std::optional<std::string> error) {
        if (!current(web)) return;  // an answer for a pane replaced since
        if (error) {
          std::fprintf(stderr, "[split] pane 2 open failed: %s\n", error->c_str());
          return;
        }
        long long page = start.page;
        if (start.keep) page = value && value->is_number_integer() ? value->get<long long>() : 0;
        secondPaneOpened(page);
      }));
}

void SplitView::secondPaneOpened(long long page) {
  if (!isOpen() || !second_) return;
  // Another file shares no markups with the window's document, so there is nothing to seed and the
  // load is finished at once.
  if (state_.otherFile) {
    flow_.finish(page);
    std::fprintf(stderr, "[split] pane 2 shows %s\n", fileName(*state_.otherFile).c_str());
    return;
  }
  // The window's document: the second pane takes the first pane's markups, and the first pane hands on
  // its edits from now on.
  WebKitWebView* web = second_;
  // Mirroring is switched on before the copy is taken, so an edit made after the copy is still
  // handed on to the second pane.
  doc_.pageAsync(
      "window.quova.viewsync.setRole({ pane: 1, role: 'primary', mirror: true }); return window.quova.viewsync.seedData()",
      Json::object(), lifetime_.guard([this, web, page](std::optional<Json> data, std::optional<std::string> error) {
        if (!current(web) || !data || !data->is_string()) {
          std::fprintf(stderr, "[split] seed failed: %s\n", error.value_or("").c_str());
          return;
        }
        // The markups travel as an argument rather than as part of the script text, so their
        // quotes and line breaks need no escaping.
        WebViewScripts::callAsync(
            web, "return window.quova.viewsync.seed(data)", Json{{"data", *data}},
            lifetime_.guard([this, web, page](std::optional<Json> count, std::optional<std::string>) {
              if (!current(web)) return;
              state_.docURL = doc_.url();
              // A count of -1 in the log means the pane gave no number. The load is finished in
              // that case too.
              const long long n = count && count->is_number_integer() ? count->get<long long>() : -1;
              std::fprintf(stderr, "[split] pane 2 seeded with %lld markups\n", n);
              flow_.finish(page);
            }));
      }));
}

void SplitView::nudge(double dx, double dy) { flow_.nudge(dx, dy, doc_.zoom()); }

// --- What the flow asks of the panes ------------------------------------------------------------------

std::optional<fs::path> SplitView::documentFile() const { return doc_.url(); }

// The second pane is null while the split is closed, so callers check the result.
WebKitWebView* SplitView::pane(bool second) const { return second ? second_ : doc_.web(); }

void SplitView::run(bool second, const std::string& js) {
  if (WebKitWebView* web = pane(second)) eval(web, js);
}

void SplitView::call(bool second, const std::string& body, const Json& arguments) {
  WebKitWebView* web = pane(second);
  if (!web) return;
  WebViewScripts::callAsync(web, body, arguments,
                            [head = engine::firstCharacters(body, 80)](std::optional<Json>, std::optional<std::string> error) {
                              if (error) std::fprintf(stderr, "[split] js %s: %s\n", head.c_str(), error->c_str());
                            });
}

// Runs a script and hands its string result to the callback. A failed script and a result that is
// not a string both arrive as no value. If the pane does not exist, the callback is not called.
void SplitView::evaluate(bool second, const std::string& js, std::function<void(std::optional<std::string>)> done) {
  WebKitWebView* web = pane(second);
  if (!web) return;
  // The C interface carries a single pointer, so the callback moves to the heap; the unique_ptr in
  // the handler takes it back and frees it on every path. The guard covers an answer that comes
  // after this object is gone.
  auto* pending = new std::function<void(std::optional<std::string>)>(lifetime_.guard(std::move(done)));
  webkit_web_view_evaluate_javascript(
      web, js.c_str(), static_cast<gssize>(js.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void(std::optional<std::string>)>> finish(
            static_cast<std::function<void(std::optional<std::string>)>*>(data));
        GObjectPtr<JSCValue> value(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr));
        std::optional<std::string> text;
        if (value && jsc_value_is_string(value.get())) {
          GCharPtr chars(jsc_value_to_string(value.get()));
          if (chars) text = chars.get();
        }
        (*finish)(std::move(text));
      },
      pending);
}

void SplitView::focus(bool second) {
  if (WebKitWebView* web = pane(second)) gtk_widget_grab_focus(GTK_WIDGET(web));
  // Called directly because the focus watch would act only on a later idle turn.
  focusChanged();
}

void SplitView::ringOnFirst() {
  // Just the ring moves: state_.focusedSecond and the keyboard focus stay as they are.
  if (stage_) stage_->setFocusedSecond(false);
}

void SplitView::beep() { systemBeep(); }

void SplitView::log(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

void SplitView::eval(WebKitWebView* web, const std::string& js) {
  WebViewScripts::run(web, js, [head = engine::firstCharacters(js, 80)](const std::string& error) {
    std::fprintf(stderr, "[split] js %s: %s\n", head.c_str(), error.c_str());
  });
}

// --- Focus and insets ---------------------------------------------------------------------------------

WebKitWebView* SplitView::focusedWeb() const {
  // Falls back to the document's own web view whenever the split is closed or its first pane has
  // the focus.
  if (isOpen() && state_.focusedSecond && second_) return second_;
  return doc_.web();
}

bool SplitView::isDrawingView(GtkWidget* widget) const {
  Gtk::Widget* drawing = doc_.drawingWidget();
  if (within(widget, drawing ? drawing->gobj() : nullptr)) return true;
  return isOpen() && second_ && within(widget, GTK_WIDGET(second_));
}

// Works out which pane holds the window's focus and, when that differs from the recorded one,
// moves the ring and hands over the tool. Calling it again without a change sends no script.
void SplitView::focusChanged() {
  if (!isOpen() || !second_ || !stage_) return;
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(doc_.window().gobj()));
  bool second;
  if (within(focus, GTK_WIDGET(second_))) second = true;
  else if (within(focus, GTK_WIDGET(doc_.web()))) second = false;
  else return;  // a side panel, a field, a button: the drawing focus stays where it was
  if (second == state_.focusedSecond) return;
  state_.focusedSecond = second;
  stage_->setFocusedSecond(second);
  // The newly focused pane takes the window's tool and announces itself once the second pane follows
  // the window's document (it is seeded with it).
  if (!state_.otherFile && state_.seeded) {
    // The tool is serialised inside an array and read back with [0], so a tool named cloud reaches
    // the script as ["cloud"][0] with its quoting done by the JSON writer.
    const std::string j = Doc::json(Json::array({doc_.tool()}));
    eval(second ? second_ : doc_.web(), "window.quova.setTool(" + j + "[0]); window.quova.viewsync.announce()");
  }
}

// Shares the window's left and right insets out between the panes. Each pane's edges are measured
// in the stage, so in one 1000 wide a second pane might span 501 to 1000, and SplitBand works out
// its part from that. False means there is no split to take the insets.
bool SplitView::pushInsets(int left, int right) {
  if (!isOpen() || !stage_ || !second_) return false;
  Gtk::Widget& s = doc_.layout().stage();
  const double width = s.get_width();
  auto tell = [&](Gtk::Widget* pane, WebKitWebView* web) {
    graphene_rect_t bounds;
    if (!pane || !gtk_widget_compute_bounds(pane->gobj(), s.gobj(), &bounds)) return;
    auto insets = SplitBand::paneInsets(bounds.origin.x, bounds.origin.x + bounds.size.width, width, left, right);
    eval(web, SplitBand::insetsCall(insets));
  };
  tell(stage_->first(), doc_.web());
  // Until the second pane is ready its page cannot take the call; secondReady() asks for the
  // insets again.
  if (state_.secondReady) tell(stage_->second(), second_);
  return true;
}

// --- The status band ----------------------------------------------------------------------------------

Gtk::Widget& SplitView::bandControls() {
  if (band_) return *band_;
  band_ = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 2);
  band_->set_valign(Gtk::Align::CENTER);
  axLabel(*band_, std::string(SplitBand::bandLabel));
  auto toggle = [this](std::string_view tip, std::function<void()> act) {
    auto* button = Gtk::make_managed<FlatButton>(nullptr, std::string(tip), lifetime_.guard([act](FlatButton&) { act(); }));
    button->onBand = true;
    button->set_size_request(22, 20);
    button->set_valign(Gtk::Align::CENTER);
    return button;
  };
  // The handlers read state_ when clicked, so each click flips the setting as it stands then.
  syncButton_ = toggle(SplitBand::syncTip, [this] { flow_.setSync(!state_.sync); });
  sheetsButton_ = toggle(SplitBand::sheetsTip, [this] { flow_.setSyncSheets(!state_.syncSheets); });
  offsetButton_ = Gtk::make_managed<Gtk::Button>();
  offsetButton_->set_has_frame(false);
  setTooltipText(*offsetButton_, std::string(SplitBand::offsetTip));
  offsetButton_->signal_clicked().connect(lifetime_.guard([this] { nudge(0, 0); }));
  offsetLabel_ = Gtk::make_managed<Gtk::Label>();
  offsetButton_->set_child(*offsetLabel_);
  band_->append(*syncButton_);
  band_->append(*sheetsButton_);
  band_->append(*offsetButton_);
  band_->set_visible(false);
  refreshBand();
  return *band_;
}

void SplitView::styleToggle(FlatButton* button, std::string_view symbol, bool on) {
  if (!button) return;
  // An unknown symbol leaves the image null, which is still set so that the previous state's
  // picture does not remain.
  Glib::RefPtr<Gdk::Paintable> image;
  if (Symbols::has(std::string(symbol))) image = Symbols::image(std::string(symbol), "", 10);
  button->setImage(image);
  axValue(*button, std::string(on ? "on" : "off"));
  button->queue_draw();
}

void SplitView::refreshBand() {
  // The split can open and close before the band has been asked for, and then there is nothing to
  // refresh.
  if (!band_) return;
  band_->set_visible(isOpen());
  styleToggle(syncButton_, SplitBand::syncSymbol(state_.sync), state_.sync);
  styleToggle(sheetsButton_, SplitBand::sheetsSymbol(state_.syncSheets), state_.syncSheets);
  if (!offsetButton_) return;
  auto text = SplitBand::offsetText(state_.offset);
  // No offset text hides the button. The label keeps its old text, which is replaced before the
  // button shows again.
  offsetButton_->set_visible(text.has_value());
  if (!text) return;
  Pango::AttrList attributes = Painter::tabularDigits();
  auto font = Pango::Attribute::create_attr_font_desc(Painter::systemFont(10.5, Pango::Weight::MEDIUM));
  attributes.insert(font);
  const Colour c = Theme::barForeground();
  // Pango takes 16-bit colour channels, so a component of 0.5 becomes 32767.
  auto colour = Pango::Attribute::create_attr_foreground(static_cast<guint16>(c.red * 65535),
                                                         static_cast<guint16>(c.green * 65535),
                                                         static_cast<guint16>(c.blue * 65535));
  attributes.insert(colour);
  offsetLabel_->set_attributes(attributes);
  offsetLabel_->set_text(*text);
}

}  // namespace quova
