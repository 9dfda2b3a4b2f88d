#include "app/devtools/SplitRun.hpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/layout/SplitView.hpp"
#include "app/shell/AppServices.hpp"
#include "core/standards/StandardsInstall.hpp"
#include "platform/loop/WatchdogTimer.hpp"
#include "platform/web/WebViewScripts.hpp"

namespace quova::SplitRun {

namespace {

constexpr int kTries = 300;  // of 0.1 s

using Answer = std::function<void(Json value)>;

// One run: the document, what the checks found, and the steps that follow one another.
class Check : public std::enable_shared_from_this<Check> {
 public:
  explicit Check(Doc& doc) : weak_(doc.weak_from_this()), app_(&doc.app()) {}

  void start() {
    auto self = shared_from_this();
    wait([self] { return self->docReady(); }, [self] { self->open(); });
  }

 private:
  bool docReady() const {
    auto doc = weak_.lock();
    return doc && doc->isReady() && doc->pageCount() > 0 && doc->url();
  }

  void open() {
    auto doc = weak_.lock();
    if (!doc) return;
    const auto orientation = app_->args().has("--horizontal") ? SplitOrientation::horizontal : SplitOrientation::vertical;
    report_["orientation"] = std::string(rawValue(orientation));
    doc->split().openSplit(orientation, std::nullopt);
    if (!doc->split().isOpen()) return end(2, "[split] the split view did not open");
    auto self = shared_from_this();
    doc->split().whenSeeded([self] { self->drawInSecond(); });
  }

  // Runs an async function body in a pane; a failure is written and the step gets null.
  void in(bool second, const std::string& body, const Json& arguments, Answer next) {
    auto doc = weak_.lock();
    if (!doc) return;
    WebKitWebView* web = second ? doc->split().second() : doc->web();
    if (!web) return end(2, "[split] the second pane has gone");
    WebViewScripts::callAsync(web, body, arguments,
                              [next = std::move(next)](std::optional<Json> value, std::optional<std::string> error) {
                                if (error) std::fprintf(stderr, "[split] js failed: %s\n", error->c_str());
                                next(value && !error ? *value : Json(nullptr));
                              });
  }

  void after(double seconds, std::function<void()> step) {
    Glib::signal_timeout().connect_once(std::move(step), static_cast<unsigned>(seconds * 1000));
  }

  void wait(std::function<bool()> until, std::function<void()> then, int tries = kTries) {
    if (until()) return then();
    if (tries < 1) return end(2, "[split] gave up waiting");
    auto self = shared_from_this();
    after(0.1, [self, until = std::move(until), then = std::move(then), tries] { self->wait(until, then, tries - 1); });
  }

  void end(int status, const std::string& line) {
    if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    AppServices* app = app_;
    Glib::signal_timeout().connect_once([app, status] { app->terminate(status); }, 300);
  }

  void expect(bool holds, const std::string& what) {
    if (!holds) failed_.push_back(what);
  }

  // 1. A markup drawn in the second pane.
  void drawInSecond() {
    auto self = shared_from_this();
    in(true,
       "await new Promise(r => setTimeout(r, 300)); const id = 'q-split-' + Date.now().toString(16); "
       "window.quova.applyEdits([{ op: 'put', markup: { id, page: window.quova.state.pageIndex, type: 'rect', "
       "geometry: { rect: [400, 400, 900, 760] }, style: { stroke: '#E5007D', width: 3 }, subject: 'Split check', "
       "contents: 'drawn in pane 2' } }]); return id",
       Json::object(), [self](Json id) {
         if (!id.is_string()) return self->end(2, "[split] no markup drawn");
         self->id_ = id.get<std::string>();
         self->report_["id"] = self->id_;
         self->after(0.6, [self] { self->editInFirst(); });
       });
  }

  // 2. The first pane has it and edits it; 3. the edit is back in the second pane.
  void editInFirst() {
    auto self = shared_from_this();
    in(false,
       "let m = null, n = 0; for (let p = 0; p < window.quova.state.pageCount; p++) "
       "for (const x of window.quova.model.onPage(p)) { if (x.id === id) m = x; if (x.subject === 'Split check') n++; } "
       "if (m) window.quova.applyEdits([{ op: 'put', markup: { ...m, contents: 'edited in pane 1' } }]); "
       "return { has: !!m, n }",
       Json{{"id", id_}}, [self](Json mirror) {
         self->report_["mirror"] = mirror;
         self->expect(json::boolean(mirror, "has") == true, "the first pane has the second pane's markup");
         self->after(0.6, [self] { self->backInSecond(); });
       });
  }

  void backInSecond() {
    auto self = shared_from_this();
    in(true,
       "let m = null, n = 0; for (let p = 0; p < window.quova.state.pageCount; p++) "
       "for (const x of window.quova.model.onPage(p)) { if (x.id === id) m = x; if (x.subject === 'Split check') n++; } "
       "return { back: m ? m.contents : null, n }",
       Json{{"id", id_}}, [self](Json back) {
         self->report_["back"] = json::member(back, "back") ? back["back"] : Json(nullptr);
         self->report_["pane2Count"] = json::member(back, "n") ? back["n"] : Json(nullptr);
         self->expect(json::str(back, "back") == "edited in pane 1", "the first pane's edit is back in the second");
         self->expect(json::integer(back, "n") == 1, "the second pane holds the markup once");
         if (auto doc = self->weak_.lock()) doc->split().setSync(true);
         self->after(0.5, [self] { self->zoomFirst(); });
       });
  }

  // 4. With view sync on, the first pane's zoom reaches the second.
  void zoomFirst() {
    auto doc = weak_.lock();
    if (!doc) return;
    doc->call("window.quova.zoomTo(2.5)");
    auto self = shared_from_this();
    after(0.6, [self] {
      self->in(false, "await window.quova.reveal([id])", Json{{"id", self->id_}}, [self](Json) {
        self->after(1.0, [self] { self->compareViews(); });
      });
    });
  }

  // A busy pane may take a while to show what it follows: a comparison is looked at again, a quarter of
  // a second apart, for five seconds at most.
  static constexpr int kLooks = 20;

  void compareViews(int looks = kLooks) {
    auto self = shared_from_this();
    in(false, "return window.quova.viewsync.current()", Json::object(), [self, looks](Json first) {
      self->in(true, "return window.quova.viewsync.current()", Json::object(), [self, first, looks](Json second) {
        const double z1 = json::num(first, "zoom").value_or(0), z2 = json::num(second, "zoom").value_or(-1);
        if (std::abs(z1 - z2) >= 0.01 && looks > 0) return self->after(0.25, [self, looks] { self->compareViews(looks - 1); });
        self->report_["sync"] = {{"pane1", first}, {"pane2", second}};
        self->expect(std::abs(z1 - z2) < 0.01, "the second pane follows the first pane's zoom");
        auto doc = self->weak_.lock();
        if (!doc) return;
        doc->split().setSyncSheets(true);
        doc->call("window.quova.goTo(window.quova.state.pageCount - 1)");
        self->after(1.0, [self] { self->sameSheet(); });
      });
    });
  }

  // 5. With same-sheet sync on, the second pane shows the first pane's last sheet.
  void sameSheet(int looks = kLooks) {
    auto self = shared_from_this();
    in(true, "return window.quova.state.pageIndex", Json::object(), [self, looks](Json page) {
      auto doc = self->weak_.lock();
      if (!doc) return;
      const long long last = doc->pageCount() - 1;
      const bool same = page.is_number_integer() && page.get<long long>() == last;
      if (!same && looks > 0) return self->after(0.25, [self, looks] { self->sameSheet(looks - 1); });
      self->report_["sheets"] = {{"page1", doc->pageIndex()}, {"page2", page}, {"last", last}};
      self->expect(same, "the second pane shows the same sheet");
      if (doc->pageCount() > 1) self->moveSheet();
      else self->save();
    });
  }

  // 6. Moving a sheet in the first pane holds the second read-only until it has reloaded from the
  // first pane's document.
  void moveSheet() {
    auto self = shared_from_this();
    in(false, "return await window.quova.movePages([window.quova.state.pageCount - 1], 0)", Json::object(), [self](Json moved) {
      self->report_["moved"] = moved;
      self->after(0.1, [self] {
        auto doc = self->weak_.lock();
        if (!doc) return;
        const bool held = doc->split().state().reloadPending;
        self->report_["held"] = held;
        self->expect(held, "the second pane is held while its sheets are reloaded");
        self->in(true,
                 "try { window.quova.applyEdits([{ op: 'put', markup: { id: 'q-split-stale', page: 0, type: 'rect', "
                 "geometry: { rect: [100, 100, 300, 300] }, subject: 'Stale check' } }]); return false; } "
                 "catch (e) { return true; }",
                 Json::object(), [self](Json refused) {
                   self->report_["pane2ReadOnly"] = refused;
                   self->expect(refused == Json(true), "an edit in the held second pane is refused");
                   self->wait(
                       [self] {
                         auto doc = self->weak_.lock();
                         return doc && !doc->split().state().reloadPending && doc->split().state().seeded;
                       },
                       [self] { self->after(0.3, [self] { self->drawAfterReload(); }); });
                 });
      });
    });
  }

  void drawAfterReload() {
    auto self = shared_from_this();
    in(true,
       "const id = 'q-split-fresh-' + Date.now().toString(16); window.quova.applyEdits([{ op: 'put', markup: { id, "
       "page: 0, type: 'rect', geometry: { rect: [100, 100, 300, 300] }, style: { stroke: '#E5007D', width: 3 }, "
       "subject: 'Fresh check' } }]); return { id, count: window.quova.state.pageCount }",
       Json::object(), [self](Json fresh) {
         self->after(0.6, [self, fresh] {
           self->in(false,
                    "const has = window.quova.model.onPage(0).some(x => x.id === id); "
                    "if (has) window.quova.deleteMarkups([id]); return has",
                    Json{{"id", json::str(fresh, "id").value_or("")}}, [self](Json has) {
                      self->report_["freshInPane1"] = has;
                      self->expect(has == Json(true), "a markup drawn after the reload reaches the first pane");
                      self->after(0.6, [self] { self->standardInBoth(); });
                    });
         });
       });
  }

  // Both panes' engines hold the firm standard's payload, the second since its set-up.
  void standardInBoth() {
    auto self = shared_from_this();
    const std::string held = "return JSON.parse(window.quova.standards.get())";
    in(false, held, Json::object(), [self, held](Json first) {
      self->in(true, held, Json::object(), [self, first](Json second) {
        self->report_["standard"] = second;
        self->expect(first == Standards::pagePayload() && second == first, "both panes hold the firm standard");
        self->save();
      });
    });
  }

  // 7. The document is saved from the first pane.
  void save() {
    auto doc = weak_.lock();
    if (!doc) return;
    report_["mirrored"] = doc->split().state().mirrored;
    auto self = shared_from_this();
    doc->saveThen([self] {
      self->report_["saved"] = true;
      std::fprintf(stderr, "[split] %s\n", Doc::json(self->report_).c_str());
      if (self->failed_.empty()) return self->end(0, "[split] pass");
      std::string line = "[split] failed:";
      for (const auto& what : self->failed_) line += " " + what + ";";
      self->end(1, line);
    });
  }

  std::weak_ptr<Doc> weak_;
  AppServices* app_;
  std::string id_;
  Json report_ = Json::object();
  std::vector<std::string> failed_;
};

}  // namespace

bool run(Doc& doc) {
  if (!doc.app().args().has("--split")) return false;
  armWatchdog(Watchdog::Kind::Split);
  std::make_shared<Check>(doc)->start();
  return true;
}

}  // namespace quova::SplitRun
