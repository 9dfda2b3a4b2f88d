/*
 * Starts developer checks once a document window shows its first sheet, and ends unattended runs
 * with an exit status when the engine reports how its work went. The constructors fill a chain of
 * hooks and a set of optional callbacks from a document, or leave them empty for a bare window,
 * and then subscribe to the message router. A "page" message leads to firstPage(), which starts
 * one check picked from the launch arguments or falls back to the chain. Later messages such as
 * "saved" or "openFailed" decide the status.
 */
#include "app/document/LaunchHooks.hpp"

#include <glibmm/main.h>

#include <algorithm>
#include <cstdio>

#include "app/devtools/AutosaveSelfTestRun.hpp"
#include "app/devtools/DxfRun.hpp"
#include "app/doctools/Compact.hpp"
#include "app/pagetools/PageToolsRun.hpp"
#include "app/devtools/EditOpsRun.hpp"
#include "app/devtools/ExchangeRun.hpp"
#include "app/devtools/LinkRun.hpp"
#include "app/devtools/ListViewsCheck.hpp"
#include "app/devtools/ModelDeltaCheck.hpp"
#include "app/devtools/PageScriptRun.hpp"
#include "app/devtools/PerfBenchRun.hpp"
#include "app/devtools/SequenceRun.hpp"
#include "app/devtools/SpacesRun.hpp"
#include "app/devtools/XlsxRun.hpp"
#include "app/devtools/HistoryRun.hpp"
#include "app/devtools/LegendCheck.hpp"
#include "app/compare/CompareDocuments.hpp"
#include "app/document/Doc.hpp"
#include "app/forms/DocForms.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/signatures/DigitalSign.hpp"
#include "app/navigation/DocBookmarks.hpp"
#include "app/print/PrintDevAid.hpp"
#include "app/profiles/ProfileRunsLaunch.hpp"
#include "app/shell/AppServices.hpp"
#include "app/revisions/RevisionCloudRun.hpp"
#include "app/signatures/SignatureDevRuns.hpp"
#include "core/devtools/FirstPageHooks.hpp"
#include "core/devtools/FolderRun.hpp"

namespace quova {

namespace {

// The hooks' view of a document window.
class DocHooksWindow : public LaunchHooks::Window {
 public:
  explicit DocHooksWindow(Doc& doc) : doc_(doc) {}
  void call(const std::string& js) override { doc_.call(js); }
  void pageAsync(const std::string& body, const Json& arguments, LaunchHooks::AsyncDone done) override {
    doc_.pageAsync(body, arguments, std::move(done));
  }
  // The file is registered with the document's scheme handler first, and the address is built from
  // what that registration returns.
  std::string documentURL(const std::filesystem::path& file) override {
    return DocumentSchemeHandler::url(doc_.schemes().registerFile(file));
  }

 private:
  Doc& doc_;
};

// Ends a "--labels" run, or leaves the end to "saved". With n = 3 the engine has a save under way,
// so this prints the line and returns. With n = 0 no save follows, so it must terminate here, with
// status 0, or 1 when an error came back.
void labelsReport(AppServices& app, std::optional<Json> value, std::optional<std::string> error) {
  // An absent or non-object answer becomes an empty object, so the look-ups below find nothing and
  // the line reads "[labels] [] renamed 0".
  Json result = value && value->is_object() ? *value : Json::object();
  const Json* pages = json::member(result, "pages");
  std::string pagesText = pages ? json::containerText(*pages) : "[]";
  const Json* n = json::member(result, "n");
  // A string is taken as it stands because dump() would put quotes round it.
  std::string nText = n ? (n->is_string() ? n->get<std::string>() : n->dump()) : "0";
  std::string line = "[labels] " + pagesText + " renamed " + nText;
  if (error) line += " error " + *error;
  std::fprintf(stderr, "%s\n", line.c_str());
  // A save refused for a certification or a signature is answered by "--signed-answer", which ends the run.
  if (error && app.args().after("--signed-answer")) return;
  auto count = n ? json::asInteger(*n) : std::nullopt;
  if (count && *count != 0) return;  // the engine is saving; "saved" ends the run
  app.terminate(error ? 1 : 0);
}

}  // namespace

// own_ is declared before window_, so the adapter exists when the reference is bound to it. The
// hooks below capture the document by reference, so it must outlive this object.
LaunchHooks::LaunchHooks(Doc& doc) : own_(std::make_unique<DocHooksWindow>(doc)), window_(*own_), app_(doc.app()) {
  chain_.add("Doc.runFormDevFlags", [&doc] { return doc.forms().runDevFlags(); });
  chain_.add("Doc.runLinkDevFlags", [&doc] { return LinkRun::run(doc); });
  chain_.add("Corpus.pageShown", [&doc] { return AutosaveSelfTestRun::pageShown(doc); });
  chain_.add("Doc.runSpaceDevFlags", [&doc] { return SpacesRun::run(doc); });
  chain_.add("Doc.runBookmarkDevFlag", [&doc] { return doc.bookmarks().runDevFlag(); });
  chain_.add("Doc.runEditOpsDevFlag", [&doc] { return EditOpsRun::run(doc); });
  chain_.add("Doc.runSequenceDevFlags", [&doc] { return SequenceRun::run(doc); });
  chain_.add("Doc.runHistoryDevFlag", [&doc] { return HistoryRun::run(doc); });
  chain_.add("DigitalSign.devLaunch", [&doc] { return DigitalSign::devLaunch(doc); });
  chain_.add("Doc.runXlsxDevFlag", [&doc] { return XlsxRun::run(doc); });
  chain_.add("ListViews.runDevFlag", [&doc] { return ListViewsCheck::run(doc); });
  chain_.add("RevuProfiles.runDevFlag", [&doc] { return RevuProfiles::runDevFlag(doc); });
  chain_.add("Doc.runDxfDevFlag", [&doc] { return DxfRun::run(doc); });
  chain_.add("Doc.runExchangeDevFlag", [&doc] { return ExchangeRun::run(doc); });
  chain_.add("Doc.runModelDeltaDevFlag", [&doc] { return ModelDeltaCheck::run(doc); });
  chain_.add("Doc.runPageScriptDevFlag", [&doc] { return PageScriptRun::run(doc); });
  chain_.add("Doc.runPrintDevAid", [&doc] { return PrintDevAid::run(doc); });
  chain_.add("Doc.runSignatureDevFlag", [&doc] { return SignatureDevRuns::runSignature(doc); });
  chain_.add("Compact.runDevFlag", [&doc] { return Compact::runDevFlag(doc); });
  chain_.add("PageTools.devLaunch", [&doc] { return PageToolsRun::run(doc); });
  // These slots sit outside the chain: firstPage() and the message handlers call them for
  // particular flags, and test each for empty first.
  pageOps_ = [&doc](const std::string& steps) { PageToolsRun::pageOps(doc, steps, true); };
  Compact::serve(doc);
  bench_ = [&doc] { PerfBenchRun::pageDone(doc); };
  benchOpen_ = [&doc] { PerfBenchRun::firstPage(doc); };
  legend_ = [&doc] { LegendCheck::run(doc); };
  compare_ = [&doc] { CompareDocuments::runDevCheck(doc); };
  revcloud_ = [&doc] { RevisionCloudRun::run(doc); };
  listCsv_ = [&doc](const std::string& path, std::function<void(std::optional<std::string>)> done) {
    doc.list().writeCSV(path, std::move(done));
  };
  // Subscribing comes last, so a message finds the chain and the slots already filled.
  listen(doc.messages());
}

// Here own_ stays null and no slot is set: "--legend", "--compare", "--revcloud" and "--pageops"
// end through unavailable(), and a full bench ends with the engine's part. Only a reference to the
// window is kept, so the caller must keep it alive.
LaunchHooks::LaunchHooks(Window& window, AppServices& app, MessageRouter& messages) : window_(window), app_(app) {
  listen(messages);
}

// Members are destroyed in reverse order of declaration: lifetime_ first, then the subscriptions,
// and own_ last, after all that may refer to it through window_.
LaunchHooks::~LaunchHooks() = default;

const std::vector<std::string>& LaunchHooks::endOfRunFlags() {
  static const std::vector<std::string> flags = {"--selftest", "--slip",    "--autolink", "--labels",    "--pageops",
                                                 "--legend",   "--revcloud", "--stamp",   "--compare",
                                                 "--links", "--editops", "--sequence", "--count"};
  return flags;
}

void LaunchHooks::end(int status) { app_.terminate(status); }

// Checks started here go through this wrapper and not straight to window_, since the guard is what
// ties `done` to the life of these hooks.
void LaunchHooks::pageAsync(const std::string& body, const Json& arguments, AsyncDone done) {
  window_.pageAsync(body, arguments, lifetime_.guard(std::move(done)));
}

void LaunchHooks::listen(MessageRouter& messages) {
  // For messages whose body does not matter. The subscription is stored in messages_, so a handler
  // that captures `this` is held by the same object it points to.
  auto on = [&](const char* type, std::function<void()> hook) {
    messages_.push_back(messages.add({type}, [hook = std::move(hook)](const Json&, const std::string&) { hook(); }));
  };
  on("page", [this] { firstPage(); });
  on("saved", [this] {
    const auto& flags = endOfRunFlags();
    const LaunchArgs& a = app_.args();
    // "--selftest --csv <path>": the Markups List of what the self-test saved, written as CSV, ends the run.
    if (auto csv = a.values("--csv"); csv && !csv->empty() && a.has("--selftest") && listCsv_) {
      // The write reports back later, so the callback takes its own copy of the path and a plain
      // pointer to the application.
      AppServices* app = &app_;
      const std::string path = csv->front();
      listCsv_(path, lifetime_.guard([app, path](std::optional<std::string> error) {
        if (!error) std::fprintf(stderr, "[list] csv %s\n", path.c_str());
        app->terminate(error ? 1 : 0);
      }));
      // Returning here keeps the timer below from starting: "--selftest" is one of the end-of-run
      // flags, and its status 0 could otherwise come before the CSV result.
      return;
    }
    // One timer is started however many of the flags are present. Without any of them a save
    // leaves the application running.
    if (std::any_of(flags.begin(), flags.end(), [&a](const std::string& f) { return a.has(f); }))
      Glib::signal_timeout().connect_once(lifetime_.guard([app = &app_] { app->terminate(0); }), 1000);
  });
  // A page-ops script can finish with an export instead of a save; this ends the run at once,
  // without the one-second wait.
  on("exported", [this] {
    if (app_.args().has("--pageops")) end(0);
  });
  on("saveFailed", [this] {
    if (app_.args().after("--signed-answer")) return;  // the save guard's answer ends the run
    if (app_.args().has("--selftest")) end(1);
    else if (app_.devMode() && app_.args().has("--labels")) end(1);
    else if (app_.args().has("--compare")) end(1);  // the clouded copy of "--compare … --out" was not saved
  });
  on("pageopsFailed", [this] {
    if (app_.args().has("--pageops")) end(1);
  });
  on("bench", [this] {
    if (!app_.args().has("--bench")) return;
    // The light bench ends with the engine's; the full one runs the shell's steps after it.
    if (bench_ && app_.args().benchFull()) bench_();
    else end(0);
  });
  // The document could not be opened: an unattended run ends with a failure status instead of waiting.
  messages_.push_back(messages.add({"openFailed"}, [this](const Json&, const std::string&) {
    if (FolderRun::isActive(app_.args())) return;  // the folder run reports the file and goes on to the next
    if (app_.devMode()) end(1);
  }));
  // A file encrypted without a user password is shown, and the run goes on.
  messages_.push_back(messages.add({"protected"}, [this](const Json& body, const std::string&) {
    if (FolderRun::isActive(app_.args())) return;  // the folder run reports the file and goes on to the next
    // A missing "viewable" counts as not viewable: a body without it ends a developer run with
    // status 1, while "viewable": true lets it continue.
    if (app_.devMode() && json::boolean(body, "viewable") != true) end(1);
  }));
}

void LaunchHooks::unavailable(const std::string& flag) {
  std::fprintf(stderr, "[devtools] %s has nothing to run in this build\n", flag.c_str());
  end(1);
}

void LaunchHooks::firstPage() {
  // "page" can arrive many times in one window, so this test is what limits the checks to one.
  if (ran_) return;
  using FirstPageHooks::Hook;
  const LaunchArgs& args = app_.args();
  const auto pick = FirstPageHooks::pick(args);
  if (!pick) {
    // ran_ is handed to the chain and not set here, so while it stays false the next "page"
    // message tries the chain again.
    FirstPageHooks::runChain(ran_, chain_);
    return;
  }
  // Set before the hook starts, because its work is asynchronous and another "page" message during
  // it would start the check a second time.
  ran_ = true;
  const std::string argument = pick->argument.value_or("");
  AppServices* app = &app_;
  switch (pick->hook) {
    case Hook::Bench:
      if (benchOpen_ && app_.args().benchFull()) benchOpen_();
      else window_.call("window.quova.bench()");
      break;
    case Hook::Autolink:
      // The timing is posted as a "log" message. The closing save() matters: its "saved" message
      // is what ends an "--autolink" run.
      window_.call(
          "(async () => { const t0 = performance.now(); const r = JSON.parse(await window.quova.autoLink({})); "
          "window.webkit.messageHandlers.quova.postMessage({ type: 'log', text: 'autolink ' + JSON.stringify(r) + "
          "' in ' + Math.round(performance.now() - t0) + ' ms' }); await window.quova.save(); })()");
      break;
    case Hook::Slip: {
      std::error_code ec;
      // A relative argument is resolved against the working directory. The error_code overload
      // gives an empty path on failure instead of throwing.
      std::string url = window_.documentURL(std::filesystem::absolute(argument, ec));
      // The address goes in as a one-element JSON array indexed with [0], so the JSON writer does
      // the quoting and escaping of the string literal.
      window_.call("(async () => { const m = JSON.parse(await window.quova.matchSheets(" +
                   Doc::json(Json::array({url})) +
                   "[0])); await window.quova.slipSheet(m.matches); await window.quova.save(); })()");
      break;
    }
    case Hook::Selftest:
      window_.call(FirstPageHooks::selftestCall(args));
      break;
    case Hook::Labels: {
      auto map = FirstPageHooks::labelsMap(argument);
      if (!map) {
        std::fprintf(stderr, "[labels] refused: %s\n", map.error().c_str());
        // A map that cannot be used ends the run before the engine is asked for anything.
        end(1);
        break;
      }
      // The labels are listed after detection but before setPageLabels, so the report shows what
      // was detected, not the renamed result. Saving only when n is not zero matches
      // labelsReport(), which waits for "saved" in just that case.
      pageAsync(
          "await window.quova.detectSheetLabels(); const pages = JSON.parse(window.quova.getModel()).pages.map(p => "
          "[p.label || null, !!p.labelFromFile]); const n = window.quova.setPageLabels(map); if (n) await "
          "window.quova.save(); return { pages, n }",
          Json{{"map", std::move(*map)}},
          [app](std::optional<Json> value, std::optional<std::string> error) {
            labelsReport(*app, std::move(value), std::move(error));
          });
      break;
    }
    case Hook::Legend:
      if (legend_) legend_();
      else unavailable(pick->flag);
      break;
    case Hook::Compare:
      if (compare_) compare_();
      else unavailable(pick->flag);
      break;
    case Hook::RevisionCloud:
      if (revcloud_) revcloud_();
      else unavailable(pick->flag);
      break;
    case Hook::Stamp:
      // The stamp run is given the guarded pageAsync, so its answers follow the same lifetime rule
      // as the others.
      SignatureDevRuns::runStamp(app_, [this](const std::string& body, const Json& arguments, AsyncDone done) {
        pageAsync(body, arguments, std::move(done));
      }, argument);
      break;
    case Hook::PageOps:
      if (pageOps_) pageOps_(argument);
      else unavailable(pick->flag);
      break;
    case Hook::Outline:
      // Nothing is saved by this query, so no "saved" message follows and the answer itself has to
      // end the run.
      pageAsync("return await window.quova.outline()", Json::object(),
                [app](std::optional<Json> value, std::optional<std::string> error) {
                  std::string text = value && value->is_string() ? value->get<std::string>() : "";
                  std::fprintf(stderr, "[outline] %s\n", text.c_str());
                  if (error) std::fprintf(stderr, "[outline] error %s\n", error->c_str());
                  app->terminate(error ? 1 : 0);
                });
      break;
  }
}

}  // namespace quova
