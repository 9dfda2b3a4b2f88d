/*
 * Drives a document's two split panes through a fixed chain of edits, changing something in one
 * pane and reading it back in the other, and judges the collected answers at the end. As a rule a
 * step runs a script in a pane, files the answer in a JSON report and schedules the next step
 * after a pause that gives the panes time to exchange edits. Ids and the sheet index pass from
 * step to step in members. The pending callbacks keep the chain object alive, while the document
 * is held weakly: a step that needs it and finds it gone returns, and the chain stops without a
 * report.
 */
#include "app/devtools/SplitRun.hpp"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <glibmm/main.h>

#include "app/devtools/SplitWait.hpp"
#include "app/document/Doc.hpp"
#include "app/layout/SplitView.hpp"
#include "app/shell/AppServices.hpp"
#include "app/standards/StandardsLaunch.hpp"
#include "core/devtools/SplitRunReport.hpp"
#include "core/document/EngineText.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/loop/WatchdogTimer.hpp"
#include "platform/web/WebViewScripts.hpp"

namespace quova::SplitRun {

namespace {

using SplitRunReport::memberOf;

using SplitAnswer = std::function<void(Json value)>;

// Helpers the pane scripts start with: a markup by id, and a markup put into the model under a new id.
constexpr const char* kSplitFind = "const qFind = (id) => window.quova.model.all().find((x) => x.id === id) || null; ";
// The id joins the time in hexadecimal with up to six random hexadecimal digits; `slice(2, 8)`
// skips the leading "0." of the random number. Since `id` follows the spread, it replaces an id
// that `m` already had.
constexpr const char* kSplitAdd =
    "const qAdd = (m) => { const id = 'q-split-' + Date.now().toString(16) + '-' + Math.random().toString(16).slice(2, 8); "
    "window.quova.applyEdits([{ op: 'put', markup: { ...m, id } }]); return { ...m, id }; }; ";
// A link by id, from the list of its sheet (in an async body).
constexpr const char* kSplitLink =
    "const qLink = async (page, id) => JSON.parse(await window.quova.links.list(page)).find((x) => x.id === id) || null; ";
// Waits in a pane, a few seconds at most, until what the other pane did has been handed over to it.
constexpr const char* kSplitSoon =
    "const qSoon = async (f) => { for (let i = 0; i < 40; i++) { if (await f()) return true; "
    "await new Promise((r) => setTimeout(r, 125)); } return false; }; ";
// A sheet's name in a pane, as the shell names it: its label, else its 1-based number.
constexpr const char* kSplitSheetName =
    "const qSheets = JSON.parse(window.quova.getModel()).pages; "
    "const qSheet = (i) => (qSheets[i] ? (qSheets[i].label || String(i + 1)) : null); ";
// The measurement the second pane draws in the sheet-data check.
constexpr const char* kSplitMeasureId = "q-split-measure";
constexpr const char* kSplitViewStatus = "return window.quova.viewsync.status()";
constexpr const char* kSplitStandard = "return JSON.parse(window.quova.standards.get())";

// How often a comparison of what the panes show is looked at again, a quarter of a second apart, while
// a busy pane catches up with the one it follows.
constexpr int kSplitLooks = 20;

// Names the pane a script is meant for; `web` turns it into the web view at the moment of the
// call.
enum class SplitPane { first, second };

// One run: the document, the second pane's web view as it was when the chain started, the report and
// the steps that follow one another.
class SplitCheck : public std::enable_shared_from_this<SplitCheck> {
 public:
  // The document must already be owned by a shared_ptr; otherwise the weak pointer stays empty and
  // the chain never finds it ready.
  explicit SplitCheck(Doc& doc) : weak_(doc.weak_from_this()), app_(&doc.app()) {}

  void start() {
    // The callbacks capture this shared pointer because `run` drops its own as soon as `start`
    // returns.
    auto self = shared_from_this();
    SplitWait::until(*app_, [self] { return self->docReady(); }, [self] { self->open(); });
  }

 private:
  bool docReady() const {
    // At least one sheet is required because later steps turn sheet 0 and compare with the index
    // `pageCount() - 1`, which would be -1 for an empty document.
    auto doc = weak_.lock();
    return doc && doc->isReady() && doc->pageCount() > 0 && !doc->pages().empty();
  }

  void open() {
    auto doc = weak_.lock();
    if (!doc) return;
    const auto orientation = app_->args().has("--horizontal") ? SplitOrientation::horizontal : SplitOrientation::vertical;
    doc->split().openSplit(orientation, std::nullopt);
    if (!doc->split().isOpen()) return end(2, "[split] the split view did not open");
    auto self = shared_from_this();
    // Drawing waits for the second pane to be seeded, so that the first script meets a pane that
    // already holds the document's content.
    doc->split().whenSeeded([self] { self->begin(); });
  }

  // 0. The chain starts with the second pane as it is now.
  void begin() {
    auto doc = weak_.lock();
    if (!doc) return;
    WebKitWebView* second = doc->split().second();
    if (!second) return end(2, "");
    // The added reference keeps this web view object alive for `web`, even after the split view
    // has let go of it.
    captured_.reset(WEBKIT_WEB_VIEW(g_object_ref(second)));
    // The fallback orientation only gives `rawValue` something to convert; the next line replaces
    // it with an empty string when the state has no orientation.
    report_["orientation"] = std::string(rawValue(doc->split().state().orientation.value_or(SplitOrientation::vertical)));
    if (!doc->split().state().orientation) report_["orientation"] = "";
    drawInSecond();
  }

  // Looks the second view up anew on each call and prefers the live one, so a replaced view is
  // picked up. The view captured at the start serves only while the split view has none.
  WebKitWebView* web(SplitPane pane) const {
    auto doc = weak_.lock();
    if (!doc) return nullptr;
    if (pane == SplitPane::first) return doc->web();
    WebKitWebView* second = doc->split().second();
    return second ? second : captured_.get();
  }

  // Runs an async function body in a pane; a failure is written and the step gets null (and the error).
  void in(SplitPane pane, const std::string& body, const Json& arguments,
          std::function<void(Json value, std::optional<std::string> error)> next) {
    WebKitWebView* view = web(pane);
    // Without a view `next` is never called, so the chain goes no further.
    if (!view) return;
    WebViewScripts::callAsync(view, body, arguments,
                              [next = std::move(next)](std::optional<Json> value, std::optional<std::string> error) {
                                if (error) std::fprintf(stderr, "[split] js failed: %s\n", error->c_str());
                                // An error and a missing value both reach the step as null. That
                                // is why the steps test the type or use defaults before they read
                                // an answer.
                                next(value && !error ? *value : Json(nullptr), error);
                              });
  }

  // The overload is chosen by the lambda's parameters: one parameter comes here, two go to the
  // form above, because a std::function accepts only what it can call. `saveInSecond` is the step
  // that asks for the error as well.
  void in(SplitPane pane, const std::string& body, const Json& arguments, SplitAnswer next) {
    in(pane, body, arguments, [next = std::move(next)](Json value, std::optional<std::string>) { next(std::move(value)); });
  }

  // A script whose result nobody waits for; a failure is written with the script's start.
  void evalForTest(SplitPane pane, const std::string& js) {
    // As the caller learns nothing about the end of the script, steps that use this must pause or
    // poll before they look at its effect.
    WebKitWebView* view = web(pane);
    if (!view) return;
    WebViewScripts::run(view, js, [head = engine::firstCharacters(js, 80)](const std::string& error) {
      std::fprintf(stderr, "[split] js %s: %s\n", head.c_str(), error.c_str());
    });
  }

  void after(double seconds, std::function<void()> step) {
    // Fires once. The time is cut to whole milliseconds, so 0.25 becomes 250.
    Glib::signal_timeout().connect_once(std::move(step), static_cast<unsigned>(seconds * 1000));
  }

  // Status 2 is used when the chain cannot get going (no split view, no second pane, no first
  // markup), 1 when the finished report has failures and 0 when it has none.
  void end(int status, const std::string& line) { SplitWait::end(*app_, status, line); }

  // 1. A markup drawn in the second pane.
  void drawInSecond() {
    auto self = shared_from_this();
    // The rectangle [400, 400, 900, 760] is chosen on the sheet the second pane shows. The space
    // made in step 12 encloses it, so this markup also serves there to see whether a space is
    // taken and given up.
    in(SplitPane::second,
       std::string(kSplitAdd) +
           "await new Promise(r => setTimeout(r, 300)); return qAdd({ page: window.quova.state.pageIndex, type: 'rect', "
           "geometry: { rect: [400, 400, 900, 760] }, style: { stroke: '#E5007D', width: 3 }, subject: 'Split check', "
           "contents: 'drawn in pane 2' }).id",
       Json::object(), [self](Json id) {
         // The later steps look for this markup by id, so without one the run ends here. A failed
         // script lands here too, since its answer is null.
         if (!id.is_string()) return self->end(2, "[split] no markup drawn");
         self->id_ = id.get<std::string>();
         self->report_["id"] = self->id_;
         self->after(0.6, [self] { self->editInFirst(); });
       });
  }

  // 2. The first pane has it and edits it.
  void editInFirst() {
    auto self = shared_from_this();
    // The spread keeps the id, so the put changes the existing markup instead of adding one. The
    // count is taken by subject and not by id, so a copy that arrived under another id would show
    // as a higher number.
    in(SplitPane::first,
       std::string(kSplitFind) +
           "const m = qFind(id); const n = window.quova.model.all().filter((x) => x.subject === 'Split check').length; "
           "if (m) window.quova.applyEdits([{ op: 'put', markup: { ...m, contents: 'edited in pane 1' } }]); "
           "return { has: !!m, n }",
       Json{{"id", id_}}, [self](Json mirror) {
         // The unsaved state is a matter of the native document, not of the page, so it is added
         // here; a null answer has no members and is left as it is.
         if (auto doc = self->weak_.lock(); doc && mirror.is_object()) mirror["dirty"] = doc->isDirty();
         self->report_["mirror"] = mirror;
         self->after(0.6, [self] { self->backInSecond(); });
       });
  }

  // 3. The edit is back in the second pane, which tells the last number it sent under.
  void backInSecond() {
    auto self = shared_from_this();
    in(SplitPane::second,
       std::string(kSplitFind) +
           "const m = qFind(id); return { back: m ? m.contents : null, "
           "n: window.quova.model.all().filter((x) => x.subject === 'Split check').length }",
       Json{{"id", id_}}, [self](Json back) {
         self->report_["back"] = memberOf(back, "back");
         self->report_["pane2Count"] = memberOf(back, "n");
         // The number is read only after the edit has come back, and right before the replay that
         // uses it.
         self->in(SplitPane::second, kSplitViewStatus, Json::object(), [self](Json status) {
           self->replay(SplitRunReport::replaySequence(memberOf(status, "sent")));
         });
       });
  }

  // 4. The first pane is handed a new edit as if relayed from the second under that number.
  void replay(long long seq) {
    auto self = shared_from_this();
    // The ghost has an id used nowhere else in the chain, so finding it afterwards shows that the
    // first pane applied the batch, while its absence shows that the repeated number was turned
    // away. The pane's own answer is kept beside it as "replay".
    in(SplitPane::first,
       std::string(kSplitFind) +
           "const ghost = { id: 'm_SPLITGHOST', page: 0, type: 'rect', geometry: { rect: [10, 10, 20, 20] }, style: {} }; "
           "const a = window.quova.viewsync.receive([{ op: 'put', markup: ghost }], { reason: 'mirror', from: 2, seq: seq }); "
           "return { replay: a, ghost: !!qFind('m_SPLITGHOST') }",
       Json{{"seq", seq}}, [self](Json dedupe) {
         self->report_["dedupe"] = dedupe;
         // Switched on here because the next steps act in the first pane alone and expect the
         // second to follow.
         if (auto doc = self->weak_.lock()) doc->split().setSync(true);
         self->after(0.5, [self] { self->zoomFirst(); });
       });
  }

  // 5, 6. With view sync on, the first pane zooms and reveals the markup.
  void zoomFirst() {
    evalForTest(SplitPane::first, "window.quova.zoomTo(2.5)");
    auto self = shared_from_this();
    after(0.6, [self] {
      // Writing the id as a JSON array quotes and escapes it for the script, and [0] takes it out
      // again: for an id a-1 the call reads reveal([["a-1"][0]]), which is reveal(["a-1"]).
      self->evalForTest(SplitPane::first, "window.quova.reveal([" + Doc::json(Json::array({self->id_})) + "[0]])");
      self->after(1.0, [self] { self->compareViews(kSplitLooks); });
    });
  }

  // 7. Both panes tell their view; then same-sheet sync and the first pane's last sheet.
  void compareViews(int looks) {
    // Asks the panes one after the other, the first before the second, so the two views are from
    // slightly different moments. Disagreement is therefore looked at again before it counts.
    auto self = shared_from_this();
    in(SplitPane::first, "return window.quova.viewsync.current()", Json::object(), [self, looks](Json first) {
      self->in(SplitPane::second, "return window.quova.viewsync.current()", Json::object(), [self, first, looks](Json second) {
        Json sync = SplitRunReport::viewComparison(first, second);
        // With 20 looks left at the start and 0.25 s between them, a lagging pane gets about 5 s
        // plus the time of the scripts. When the looks run out, the last comparison goes into the
        // report as it is and the chain goes on.
        if (!SplitRunReport::viewsAgree(sync) && looks > 0)
          return self->after(0.25, [self, looks] { self->compareViews(looks - 1); });
        self->report_["sync"] = std::move(sync);
        auto doc = self->weak_.lock();
        if (!doc) return;
        // Sheet sync is set before the first pane moves, so that this very move is the one the
        // second pane has to follow.
        doc->split().setSyncSheets(true);
        self->evalForTest(SplitPane::first, "window.quova.goTo(window.quova.state.pageCount - 1)");
        self->after(1.0, [self] { self->sameSheet(kSplitLooks); });
      });
    });
  }

  // 8. The second pane's sheet; then the first pane turns its first sheet.
  void sameSheet(int looks) {
    auto self = shared_from_this();
    in(SplitPane::second, "return window.quova.state.pageIndex", Json::object(), [self, looks](Json page) {
      auto doc = self->weak_.lock();
      if (!doc) return;
      // Sheet indices count from zero: a document of 12 sheets has 11 as its last.
      const long long last = doc->pageCount() - 1;
      // The type is tested first because a failed script answers null, which then counts as not
      // there yet and is asked again.
      if (!(page.is_number_integer() && page.get<long long>() == last) && looks > 0)
        return self->after(0.25, [self, looks] { self->sameSheet(looks - 1); });
      self->report_["sheets"] = {{"page2", page}, {"last", last}};
      self->evalForTest(SplitPane::first, "window.quova.rotatePages([0], 90)");
      // The pause comes before the wait for a reason: right after the call the reload may not be
      // marked as pending yet, and the state from before the rotation would pass as already
      // reloaded.
      self->after(2.0, [self] { self->whenReloaded([self] { self->afterRotation(); }); });
    });
  }

  // Waits until the second pane has reloaded after a change of the sheets.
  void whenReloaded(std::function<void()> then) {
    auto self = shared_from_this();
    SplitWait::until(
        *app_,
        [self] {
          auto doc = self->weak_.lock();
          // A missing document or a closed split view also ends the wait, since no reload could
          // follow. `then` may therefore run without a second pane and has to check for itself.
          return !doc || !doc->split().isOpen() || (!doc->split().state().reloadPending && doc->split().state().seeded);
        },
        std::move(then));
  }

  // 9. The second pane after the turned sheet.
  void afterRotation() {
    auto self = shared_from_this();
    // "rotate" tells whether the turned sheet reached the second pane; "has" and "n" tell whether
    // the markups survived its reload.
    in(SplitPane::second,
       std::string(kSplitFind) +
           "return { rotate: (JSON.parse(window.quova.getModel()).pages[0] || {}).rotate ?? null, has: !!qFind(id), "
           "n: window.quova.model.all().length }",
       Json{{"id", id_}}, [self](Json reload) {
         self->report_["reload"] = reload;
         auto doc = self->weak_.lock();
         if (!doc) return;
         // Asked of the split view directly, because `web` would fall back on the captured view.
         // Without a live second pane the stale checks are passed over with an empty object in the
         // report, and the chain goes on with the sequences.
         if (!doc->split().second()) {
           self->report_["stale"] = Json::object();
           return self->sequences();
         }
         self->staleCheck();
       });
  }

  // 10. The stale second pane: a sheet moved in the first pane holds it until it has reloaded.
  void staleCheck() {
    auto self = shared_from_this();
    // The script awaits the move, so the sheets have been reordered in the first pane when the
    // answer comes. Moving the last sheet to index 0 turns an order of 1, 2, 3 into 3, 1, 2.
    in(SplitPane::first, "await window.quova.movePages([window.quova.state.pageCount - 1], 0); return true", Json::object(),
       [self](Json) {
         // Kept short on purpose: the state and the second pane have to be looked at while the
         // reload is still outstanding.
         self->after(0.1, [self] {
           auto doc = self->weak_.lock();
           if (!doc) return;
           self->stale_["order"] = SplitRunReport::sheetOrder(doc->pages());
           self->stale_["held"] = doc->split().state().reloadPending;
           // Drawing is attempted in the pane that may still show the old order. An exception is
           // taken as a refusal and reported as read-only with a null id; the sheet name is given
           // in both cases, to show which sheet the pane took for the first.
           self->in(SplitPane::second,
                    std::string(kSplitAdd) + kSplitSheetName +
                        "try { const m = qAdd({ page: 0, type: 'rect', geometry: { rect: [100, 100, 300, 300] }, "
                        "style: { stroke: '#E5007D', width: 3 }, subject: 'Stale check' }); "
                        "return { id: m.id, sheet: qSheet(0), readOnly: false }; } "
                        "catch (e) { return { id: null, sheet: qSheet(0), readOnly: true }; }",
                    Json::object(), [self](Json d) {
                      // A refused drawing leaves an empty id. Later lookups then find nothing, and
                      // the deletions filter it out.
                      self->staleId_ = json::str(d, "id").value_or("");
                      self->stale_["staleSheet"] = memberOf(d, "sheet");
                      self->stale_["pane2ReadOnly"] = memberOf(d, "readOnly");
                      self->after(0.6, [self] { self->staleInFirst(); });
                    });
         });
       });
  }

  void staleInFirst() {
    auto self = shared_from_this();
    // Looked up before the wait for the reload, so the answer tells whether a markup drawn against
    // the old order got across.
    in(SplitPane::first, std::string(kSplitFind) + "return !!qFind(id)", Json{{"id", staleId_}}, [self](Json has) {
      self->stale_["pane1HasStale"] = has;
      self->whenReloaded([self] { self->after(0.3, [self] { self->freshInSecond(); }); });
    });
  }

  void freshInSecond() {
    auto self = shared_from_this();
    // Repeats the drawing of `staleCheck` after the reload. `stale` is read before the attempt, so
    // it is reported whether or not the pane accepts the new markup.
    in(SplitPane::second,
       std::string(kSplitFind) + kSplitAdd + kSplitSheetName +
           "const stale = !!qFind(id); try { const m = qAdd({ page: 0, type: 'rect', geometry: { rect: [100, 100, 300, 300] }, "
           "style: { stroke: '#E5007D', width: 3 }, subject: 'Fresh check' }); return { stale, id: m.id, sheet: qSheet(0), readOnly: false }; } "
           "catch (e) { return { stale, id: null, sheet: qSheet(0), readOnly: true }; }",
       Json{{"id", staleId_}}, [self](Json f) {
         self->freshId_ = json::str(f, "id").value_or("");
         self->stale_["pane2HasStale"] = memberOf(f, "stale");
         self->stale_["pane2ReadOnlyAfter"] = memberOf(f, "readOnly");
         self->stale_["freshSheet2"] = memberOf(f, "sheet");
         self->in(SplitPane::second, kSplitViewStatus, Json::object(), [self](Json status) {
           self->stale_["layout2"] = memberOf(status, "layout");
           self->after(0.6, [self] { self->freshInFirst(); });
         });
       });
  }

  void freshInFirst() {
    auto self = shared_from_this();
    // The page is read before the deletion, as the markup is gone afterwards; null means that it
    // never arrived. The filter passes on only ids the pane holds, so an empty or missing one does
    // no harm.
    in(SplitPane::first,
       std::string(kSplitFind) +
           "const m = qFind(fresh); const r = { page: m ? m.page : null }; "
           "window.quova.deleteMarkups([fresh, stale].filter((id) => qFind(id))); return r",
       Json{{"fresh", freshId_}, {"stale", staleId_}}, [self](Json r) {
         auto doc = self->weak_.lock();
         if (!doc) return;
         // Turns the page index found in the first pane into its sheet through the document's own
         // list, as the counterpart of the name the second pane gave for the sheet it drew on.
         self->stale_["freshSheet1"] = SplitRunReport::sheetOf(doc->pages(), memberOf(r, "page"));
         self->in(SplitPane::first, kSplitViewStatus, Json::object(), [self](Json status) {
           SplitRunReport::absorb(self->stale_, Json{{"layout1", memberOf(status, "layout")}, {"dropped", memberOf(status, "dropped")}});
           // The partial results become part of the report only here, at the end of the stale
           // checks.
           self->report_["stale"] = self->stale_;
           self->after(0.6, [self] { self->sequences(); });
         });
       });
  }

  // 11. A numbering sequence started in the first pane by its first label, a label placed by it in the
  // second.
  void sequences() {
    auto self = shared_from_this();
    // Prefix, padding, start and step are given here alone. The second pane later names just the
    // key "Doors", so it depends on the sequence having been handed over to it.
    in(SplitPane::first,
       "const first = window.quova.sequence.place({ at: [600, 660], type: 'text', "
       "sequence: { key: 'Doors', prefix: 'D-', padding: 2, start: 1, step: 1 } }); "
       "const e = JSON.parse(window.quova.sequence.list()).Doors; return { first, next: e ? e.next : null }",
       Json::object(), [self](Json started) {
         self->firstLabel_ = json::str(started, "first").value_or("");
         // The next number after the first label. It travels through the callbacks to
         // `sequenceBack`, to stand beside what the second pane knew and what the first has
         // afterwards.
         const Json before = memberOf(started, "next");
         self->after(0.6, [self, before] {
           // Waits up to 40 rounds of 125 ms, about 5 s, for the sequence to arrive. `known` is
           // read before the label is placed, so it is the number the second pane was handed and
           // not the one its own label leads to.
           self->in(SplitPane::second,
                    std::string(kSplitSoon) +
                    "await qSoon(() => JSON.parse(window.quova.sequence.list()).Doors); "
                    "const known = JSON.parse(window.quova.sequence.list()).Doors; "
                    "const id = window.quova.sequence.place({ at: [600, 600], type: 'text', sequence: { key: 'Doors' } }); "
                    "return { id, label: (window.quova.model.all().find((x) => x.id === id) || {}).contents ?? null, "
                    "known: known ? known.next : null }",
                    Json::object(), [self, before](Json placed) {
                      self->after(0.8, [self, before, placed] { self->sequenceBack(before, placed); });
                    });
         });
       });
  }

  void sequenceBack(const Json& before, const Json& placed) {
    auto self = shared_from_this();
    // The sequence and the presence of the label are read first and the two labels deleted after,
    // so the cleanup cannot change the reported values.
    in(SplitPane::first,
       std::string(kSplitFind) +
           "const e = JSON.parse(window.quova.sequence.list()).Doors; const has = !!qFind(id); "
           "window.quova.deleteMarkups([id, first].filter((x) => qFind(x))); "
           "return { next: e ? e.next : null, nextLabel: e && e.nextLabel !== undefined ? e.nextLabel : null, has }",
       Json{{"id", json::str(placed, "id").value_or("")}, {"first", firstLabel_}}, [self, before, placed](Json answer) {
         // The values gathered earlier are kept even when this script failed, because an empty
         // object takes the place of a null answer.
         Json report = answer.is_object() ? answer : Json::object();
         report["before"] = before;
         report["placedLabel"] = memberOf(placed, "label");
         report["pane2Knew"] = memberOf(placed, "known");
         self->report_["sequences"] = std::move(report);
         self->after(0.6, [self] { self->sheetData(); });
       });
  }

  // 12. Sheet data: a link, a scale and recognised words from the first pane; a measurement, a space and
  // a viewport from the second, which moves the link; the first pane reads those and cleans up.
  void sheetData() {
    auto self = shared_from_this();
    // The sheet is asked of the markup again instead of being remembered from step 1, since step
    // 10 moved a sheet to the front and pages are numbered by position.
    in(SplitPane::first,
       std::string(kSplitFind) +
           "const P = qFind(id).page, last = window.quova.state.pageCount - 1; "
           "const L = window.quova.links.add({ page: P, rect: [100, 100, 220, 140], action: { kind: 'sheet', page: last, view: { fit: 'page' } } }); "
           "window.quova.setScale(P, { name: '1:50', kind: 'metric', paperUnit: 'mm', paperValue: 1, worldUnit: 'mm', worldValue: 50 }); "
           "await window.quova.ocr.setWords(P, [{ text: 'SPLITWORD', quad: [100, 700, 180, 700, 180, 716, 100, 716], conf: 0.9 }], {}); "
           "return { P, last, L }",
       Json{{"id", id_}}, [self](Json first) {
         self->page_ = json::integer(first, "P").value_or(0);
         self->link_ = json::str(first, "L").value_or("");
         self->sheet_ = {{"page", self->page_}, {"last", memberOf(first, "last")}, {"link", self->link_}};
         self->after(0.8, [self] { self->sheetDataInSecond(); });
       });
  }

  // The keys are the variable names used in the scripts below, so a change of name must be made on
  // both sides. R is the rectangle the second pane gives the link and the first pane waits to see.
  Json sheetArguments() const { return Json{{"L", link_}, {"P", page_}, {"id", id_}, {"R", SplitRunReport::movedLinkRect()}}; }

  void sheetDataInSecond() {
    auto self = shared_from_this();
    // Waits for the link and the words before it reads or changes anything, as the link must be
    // there to be moved. The space runs from 350 to 950 by 350 to 820 and so contains the markup
    // at [400, 400, 900, 760]; "space2" is read after it was made.
    in(SplitPane::second,
       std::string(kSplitFind) + kSplitLink + kSplitSoon +
           "await qSoon(async () => (await qLink(P, L)) && window.quova.ocr.words(P).length); "
           "const l = await qLink(P, L), sc = JSON.parse(await window.quova.sheetScale(P)); "
           "const m = window.quova.applyEdits([{ op: 'put', markup: { id: 'q-split-measure', page: P, type: 'measureLength', "
           "geometry: { points: [[100, 300], [172, 300]] }, style: { stroke: '#E00000', width: 1 }, subject: 'Split measure', measure: {} } }]); "
           "const words = window.quova.ocr.words(P).map((w) => w.text); "
           "const moved = window.quova.links.update(L, { rect: R }); "
           "const S = window.quova.spaces.addMany([{ page: P, name: 'Split Room', points: [[350, 350], [950, 350], [950, 820], [350, 820]] }])[0] ?? null; "
           "window.quova.addViewport(P, [0, 0, 300, 300], { name: '1:20', kind: 'metric', paperUnit: 'mm', paperValue: 1, worldUnit: 'mm', worldValue: 20 }); "
           "return { linkPage: l ? l.page : null, linkTo: l ? l.action.page : null, scale: sc ? sc.name : null, measure: 'q-split-measure', "
           "total2: JSON.parse(window.quova.totals(['q-split-measure'])), words, moved: moved === undefined ? null : moved, S, "
           "space2: (qFind(id) || {}).space || null }",
       sheetArguments(), [self](Json pane2) {
         self->sheet_["pane2"] = pane2.is_object() ? pane2 : Json::object();
         // Falls back on the fixed id, so that the measurement is looked up and deleted even if
         // the script failed after drawing it.
         self->measure_ = json::str(pane2, "measure").value_or(kSplitMeasureId);
         self->space_ = json::str(pane2, "S").value_or("");
         self->after(0.8, [self] { self->sheetDataBack(); });
       });
  }

  void sheetDataBack() {
    auto self = shared_from_this();
    Json arguments = sheetArguments();
    arguments["M"] = measure_;
    arguments["S"] = space_;
    // Waits until the moved link, the measurement and a viewport have all come over. What the
    // second pane made is read before the cleanup starts; only "space1After" is read behind it, to
    // show that the markup gives up its space once the space is removed. "linkRemoved" needs both
    // a positive answer and a link that can no longer be found.
    in(SplitPane::first,
       std::string(kSplitFind) + kSplitLink + kSplitSoon +
           "await qSoon(async () => { const l = await qLink(P, L); return l && l.rect[0] === R[0] && qFind(M) && "
           "(JSON.parse(window.quova.getModel()).pages[P].viewports || []).length; }); "
           "const l = await qLink(P, L), spaces = window.quova.spaces.list(P).map((s) => s.name); "
           "const vp = (JSON.parse(window.quova.getModel()).pages[P].viewports || []).length; "
           "const total1 = qFind(M) ? JSON.parse(window.quova.totals([M])) : null; const space1 = (qFind(id) || {}).space || null; "
           "window.quova.links.select(L); const linkRemoved = window.quova.links.remove() && !(await qLink(P, L)); "
           "window.quova.spaces.remove([S]); window.quova.removeViewports(P); window.quova.deleteMarkups([M]); "
           "await window.quova.ocr.setWords(P, [], {}); "
           "return { rect: l ? l.rect : null, spaces, vp, total1, space1, space1After: (qFind(id) || {}).space || null, linkRemoved }",
       arguments, [self](Json pane1) {
         self->sheet_["pane1"] = pane1;
         self->after(0.8, [self] { self->sheetDataAfter(); });
       });
  }

  void sheetDataAfter() {
    auto self = shared_from_this();
    Json arguments = sheetArguments();
    arguments["M"] = measure_;
    // The wait covers the link, the measurement and the recognised words; spaces and viewports are
    // reported as they stand at that moment.
    in(SplitPane::second,
       std::string(kSplitFind) + kSplitLink + kSplitSoon +
           "await qSoon(async () => !(await qLink(P, L)) && !qFind(M) && !window.quova.ocr.words(P).length); "
           "return { link: !!(await qLink(P, L)), spaces: window.quova.spaces.list(P).map((s) => s.name), measure: !!qFind(M), "
           "vp: (JSON.parse(window.quova.getModel()).pages[P].viewports || []).length, "
           "words: window.quova.ocr.words(P).length, space2: (qFind(id) || {}).space || null }",
       arguments, [self](Json after) {
         self->sheet_["pane2After"] = after;
         self->syncIn();
       });
  }

  // Links that arrive by sync, and go the same way.
  void syncIn() {
    auto self = shared_from_this();
    const Json link{{"id", "l_SYNCIN"}, {"rect", {10, 10, 60, 40}}, {"action", {{"kind", "url"}, {"url", std::string(SplitRunReport::kSplitSyncURL)}}}};
    // One script serves both directions: a list with the link brings it in, an empty list takes it
    // away.
    const std::string replace = "window.quova.model.linkStore.replaceSheet(P, list, () => -1, 'sync'); return true";
    in(SplitPane::first, replace, Json{{"P", page_}, {"list", Json::array({link})}}, [self, replace](Json) {
      self->after(0.6, [self, replace] {
        self->in(SplitPane::second,
                 std::string(kSplitLink) + kSplitSoon +
                     "await qSoon(() => qLink(P, 'l_SYNCIN')); const l = await qLink(P, 'l_SYNCIN'); return l ? l.action.url : null",
                 Json{{"P", self->page_}}, [self, replace](Json url2) {
                   // Started only after the second pane has answered, as otherwise the link could
                   // be gone again before that pane had looked for it.
                   self->in(SplitPane::first, replace, Json{{"P", self->page_}, {"list", Json::array()}}, [self, url2](Json) {
                     self->after(0.6, [self, url2] {
                       self->in(SplitPane::second,
                                std::string(kSplitLink) + kSplitSoon +
                                    "await qSoon(async () => !(await qLink(P, 'l_SYNCIN'))); return !!(await qLink(P, 'l_SYNCIN'))",
                                Json{{"P", self->page_}},
                                [self, url2](Json there) {
                                  // Joins the address seen while the link was there with the
                                  // answer whether it is still there after the removal.
                                  self->sheet_["syncIn"] = SplitRunReport::syncInReport(url2, there);
                                  self->standards();
                                });
                     });
                   });
                 });
      });
    });
  }

  // The firm standard: a test one sent as the window sends one, then the application's own.
  void standards() {
    auto doc = weak_.lock();
    if (!doc) return;
    const Json standard{{"name", std::string(SplitRunReport::kSplitStandardName)},
                        {"author", {{"rule", "initials"}}},
                        {"toolStyles", {{"cloud", {{"style", {{"stroke", "#00AA00"}}}, {"locked", true}}}}}};
    // Does nothing in a page without `standards`, thanks to the optional chaining. No result is
    // awaited here, hence the pause before the second pane is asked.
    doc->call("window.quova.standards?.set(" + Doc::json(standard) + ")");
    auto self = shared_from_this();
    after(0.5, [self] {
      self->in(SplitPane::second, kSplitStandard, Json::object(), [self](Json standard2) {
        self->sheet_["standard2"] = standard2;
        auto doc = self->weak_.lock();
        if (!doc) return;
        // Pushed only after the second pane's copy of the test standard was read; an earlier push
        // could overwrite what this step wants to see. Both panes are then asked, to show that the
        // test standard did not stay.
        StandardsLaunch::push(*doc);
        self->after(0.5, [self] {
          self->in(SplitPane::first, kSplitStandard, Json::object(), [self](Json back1) {
            self->sheet_["standardBack1"] = back1;
            self->in(SplitPane::second, kSplitStandard, Json::object(), [self](Json back2) {
              self->sheet_["standardBack2"] = back2;
              // Everything gathered since `sheetData`, including the synced link and the
              // standards, enters the report together here.
              self->report_["sheetData"] = self->sheet_;
              self->after(0.3, [self] { self->saveInSecond(); });
            });
          });
        });
      });
    });
  }

  // 13. The second pane's save is refused; the document is saved from the first pane.
  void saveInSecond() {
    auto self = shared_from_this();
    in(SplitPane::second, "return await window.quova.save()", Json::object(),
       [self](Json answer, std::optional<std::string> error) {
         // An error is passed on with no value, which keeps it apart from a save that answered
         // null. The chain goes on in either case, as a refusal is what this step looks for.
         self->report_["pane2Save"] = SplitRunReport::pane2Save(error ? std::nullopt : std::optional<Json>(answer), error);
         self->sweep();
       });
  }

  // The markups drawn only to check with do not stay in the saved file, whatever an undo brought back or
  // a failed step left behind.
  void sweep() {
    auto self = shared_from_this();
    // Covers ids from steps that may have stopped before their own cleanup; empty ones are dropped
    // by the filter. The markup of step 1 is not in the list and stays in the document. No edit is
    // sent when nothing is left to delete.
    in(SplitPane::first,
       std::string(kSplitFind) +
           "const gone = ids.filter((id) => id && qFind(id)); "
           "if (gone.length) window.quova.applyEdits(gone.map((id) => ({ op: 'delete', id }))); return gone.length",
       Json{{"ids", Json::array({staleId_, freshId_, firstLabel_, kSplitMeasureId})}}, [self](Json) { self->save(); });
  }

  // 14. The report once the document is saved, and the verdict.
  void save() {
    auto doc = weak_.lock();
    if (!doc) return;
    // Taken before the save, so the number describes the exchange between the panes up to this
    // point.
    report_["mirrored"] = doc->split().state().mirrored;
    auto self = shared_from_this();
    doc->saveThen([self] {
      // Set inside the callback, so the report is printed and judged only after `saveThen` has
      // called back.
      self->report_["saved"] = true;
      std::fprintf(stderr, "[split] %s\n", Doc::json(self->report_).c_str());
      const auto failed = SplitRunReport::failures(self->report_);
      self->end(failed.empty() ? 0 : 1, SplitRunReport::verdictLine(failed));
    });
  }

  std::weak_ptr<Doc> weak_;
  AppServices* app_;
  // Owns one reference, taken in `begin` and released with this object.
  GObjectPtr<WebKitWebView> captured_;
  // An empty string means that the item was never made; the scripts and filters rely on finding
  // nothing under it.
  std::string id_, staleId_, freshId_, link_, measure_, space_, firstLabel_;
  // Zero-based index of the sheet used in step 12, set from the first pane's answer.
  long long page_ = 0;
  Json report_ = Json::object();
  Json stale_ = Json::object();
  Json sheet_ = Json::object();
};

}  // namespace

bool run(Doc& doc) {
  if (!doc.app().args().has("--split")) return false;
  // Armed before the chain starts, so that the waits for the document and the split view are
  // covered too.
  armWatchdog(Watchdog::Kind::Split);
  // Must be created as a shared pointer, since `start` calls shared_from_this.
  std::make_shared<SplitCheck>(doc)->start();
  return true;
}

}  // namespace quova::SplitRun
