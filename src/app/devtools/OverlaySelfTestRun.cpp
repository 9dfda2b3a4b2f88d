/*
 * Runs one overlay described by a JSON spec and prints what came of it: `devLaunch` reads the spec
 * and starts an `OverlayCheck`, which waits for the document and then runs the overlay directly,
 * with a cancel sent during it, or with points taken from the points window. The three ways meet
 * in `reportAfter`, which adds the page's state and may save before `finish` prints and quits. The
 * object has no owner but the callbacks that capture it, so it lives as long as a step is pending.
 * The document is held weakly and locked again in each step.
 */
#include "app/devtools/OverlaySelfTestRun.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <glibmm/main.h>

#include "app/compare/OverlayPointsWindow.hpp"
#include "app/compare/OverlayRun.hpp"
#include "app/devtools/QAShots.hpp"
#include "app/devtools/SplitWait.hpp"
#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/devtools/OverlaySelfTest.hpp"
#include "platform/loop/WatchdogTimer.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"

namespace quova::OverlaySelfTestRun {

namespace {

namespace fs = std::filesystem;
using OverlaySelfTest::Mode;

// Nothing is returned for a file that can't be opened. An empty file gives an empty string: the
// insertion then marks `bytes` as failed, and that isn't tested.
std::optional<std::string> overlayRunReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

// One run: the document, the spec, the output path and the report, through the steps in turn.
class OverlayCheck : public std::enable_shared_from_this<OverlayCheck> {
 public:
  OverlayCheck(Doc& doc, Json spec, std::optional<std::string> out)
      : weak_(doc.weak_from_this()), app_(&doc.app()), spec_(std::move(spec)), out_(std::move(out)) {}

  void start() {
    // Needs the object to be held by a shared pointer already, which is why the work starts here
    // and not in the constructor.
    auto self = shared_from_this();
    wait([self] { return self->docReady(); }, [self] { self->run(); });
  }

 private:
  bool docReady() const {
    auto doc = weak_.lock();
    return doc && doc->isReady() && doc->pageCount() > 0 && !doc->pages().empty();
  }

  void after(double seconds, std::function<void()> step) {
    Glib::signal_timeout().connect_once(std::move(step), static_cast<unsigned>(seconds * 1000));
  }

  void wait(std::function<bool()> until, std::function<void()> then) {
    // The closures passed in carry `self`, so the wait keeps this object alive while it polls.
    SplitWait::until(*app_, std::move(until), std::move(then));
  }

  // An empty line prints nothing but the flush and the quit still follow.
  void end(int status, const std::string& line) {
    if (!line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // Copied so that the timer needs neither this object nor the document; both may be gone in 300
    // ms.
    AppServices* app = app_;
    Glib::signal_timeout().connect_once([app, status] { app->terminate(status); }, 300);
  }

  // The returned closure holds the object, so it survives until the overlay answers, however long
  // that takes.
  OverlayRun::Done reportStep() {
    auto self = shared_from_this();
    return [self](std::optional<Json> answer, std::optional<std::string> error) { self->reportAfter(answer, error); };
  }

  void run() {
    auto doc = weak_.lock();
    if (!doc) return;
    // File sources become URLs the page can load. This has to happen before the switch, as the
    // direct run and the pick both read `spec_`.
    spec_["sources"] = OverlaySelfTest::rewriteSources(spec_, [&doc](const fs::path& file) {
      return DocumentSchemeHandler::url(doc->schemes().registerFile(file));
    });
    save_ = OverlaySelfTest::saveMode(spec_);
    // Set only if the spec asks for a save and an output path was given; otherwise the run gets no
    // target.
    if (save_ && out_) saveTo_ = fs::path(*out_);
    // Noted before the overlay runs, since the run may change the number of sheets.
    pageCountBefore_ = doc->pageCount();
    switch (OverlaySelfTest::mode(spec_)) {
      case Mode::Plain: return OverlayRun::run(*doc, spec_, saveTo_, reportStep());
      case Mode::Cancel:
        // The run must be under way before the polling starts. The report comes from the run's own
        // answer, not from the cancel call.
        OverlayRun::run(*doc, spec_, saveTo_, reportStep());
        return pollProgress(0);
      case Mode::Pick: return pick(*doc);
    }
  }

  // Cancel mode: the cancel goes once the engine renders or aligns, or when the polls run out.
  void pollProgress(int n) {
    auto doc = weak_.lock();
    if (!doc) return;
    auto self = shared_from_this();
    doc->pageAsync(std::string(OverlaySelfTest::progressScript()), Json::object(),
                   [self, n](std::optional<Json> value, std::optional<std::string>) {
                     const auto text = value ? json::asString(*value) : std::nullopt;
                     // `n` goes up by one with each poll and is what ends the polling if the
                     // wanted phase is never seen. A failed query counts as a poll without a
                     // phase.
                     if (!OverlaySelfTest::cancelNow(n, OverlaySelfTest::phaseOf(text)))
                       return self->after(OverlaySelfTest::kOverlayCancelPollSeconds, [self, n] { self->pollProgress(n + 1); });
                     if (auto held = self->weak_.lock()) held->call(std::string(OverlaySelfTest::cancelScript()));
                   });
  }

  // Pick mode: the start points go through the Pick Points window, whose points (or none) align the run.
  void pick(Doc& doc) {
    const Json& sources = spec_["sources"];
    const std::vector<Json> list(sources.begin(), sources.end());
    auto self = shared_from_this();
    OverlayPickWindow::show(doc, doc.window(), list, OverlaySelfTest::pickColors(list.size()),
                            OverlaySelfTest::startPoints(spec_), [self](std::optional<OverlayPages::Points> points) {
                              // Written before the run starts, as the run takes its alignment from
                              // `spec_`; a pick without points passes through here too.
                              self->spec_["align"] = OverlaySelfTest::pickedAlign(points);
                              if (auto held = self->weak_.lock())
                                OverlayRun::run(*held, self->spec_, self->saveTo_, self->reportStep());
                            });
    // Watches the window while the callback above waits for its points; `useForTest` below stands
    // in for the user who would confirm them.
    wait([] { return OverlayPickWindow::current() && OverlayPickWindow::current()->loaded(); },
         [self] {
           self->after(OverlaySelfTest::kOverlayPickShotDelaySeconds, [] {
             OverlayPickWindow* window = OverlayPickWindow::current();
             // The picture is optional and is taken before the points are confirmed, while the
             // window is still known to exist.
             if (const char* shot = std::getenv("QUOVA_OVERLAY_PICK_SHOT"); shot && window)
               QAShots::capture(&window->window(), shot);
             if (window) window->useForTest();
           });
         });
  }

  void reportAfter(const std::optional<Json>& answer, const std::optional<std::string>& error) {
    report_ = OverlaySelfTest::report(answer, error, pageCountBefore_);
    // Kept for later, because the decision to save is made only after the state query has come
    // back.
    failed_ = error.has_value();
    auto self = shared_from_this();
    after(OverlaySelfTest::kOverlayStateDelaySeconds, [self] {
      auto doc = self->weak_.lock();
      if (!doc) return;
      doc->pageAsync(std::string(OverlaySelfTest::stateScript()), Json::object(),
                     [self](std::optional<Json> value, std::optional<std::string> error) {
                       // A failed state query is logged and the report goes on without its text.
                       if (error) std::fprintf(stderr, "[overlay] state query failed: %s\n", error->c_str());
                       auto doc = self->weak_.lock();
                       if (!doc) return;
                       const auto text = value ? json::asString(*value) : std::nullopt;
                       OverlaySelfTest::addState(self->report_, text, doc->pageCount());
                       // Whether the drawing has unsaved changes is the window's to say.
                       self->report_["dirty"] = doc->isDirty();
                       if (!OverlaySelfTest::savesBeforeReport(self->save_, self->failed_, self->out_.has_value()))
                         return self->finish();
                       // `finish` waits for the save to complete, so the check for the output file
                       // there comes after the writing. Without a completed save the report has no
                       // `saved` entry set here.
                       doc->saveThen([self] {
                         self->report_["saved"] = true;
                         self->finish();
                       });
                     });
    });
  }

  void finish() {
    if (out_) {
      std::error_code ec;
      report_["outExists"] = fs::exists(*out_, ec);
    }
    std::fprintf(stderr, "%s\n", OverlaySelfTest::reportLine(report_).c_str());
    // The report line is already out, so no text is passed. The status is 0 even when the overlay
    // failed; the error is in the report.
    end(0, "");
  }

  std::weak_ptr<Doc> weak_;
  // Held beside the weak document so that `end` can quit without locking it; it must outlive the
  // run.
  AppServices* app_;
  Json spec_;
  std::optional<std::string> out_;
  std::optional<fs::path> saveTo_;
  bool save_ = false;
  bool failed_ = false;
  long long pageCountBefore_ = 0;
  Json report_ = Json::object();
};

}  // namespace

bool devLaunch(Doc& doc) {
  const auto path = OverlaySelfTest::specPath(doc.app().args());
  if (!path) return false;
  doc.window().present();
  // Armed before the spec is read, so it covers the whole run.
  armWatchdog(Watchdog::Kind::Overlay);
  const auto bytes = overlayRunReadFile(*path);
  auto spec = bytes ? OverlaySelfTest::readSpec(*bytes) : std::nullopt;
  // A file that can't be read and a spec that can't be parsed share this exit with status 2. The
  // answer is still true, because the launch was meant for this check.
  if (!spec) {
    std::fprintf(stderr, "%s\n", OverlaySelfTest::cantReadLine(*path).c_str());
    std::fflush(stderr);
    doc.app().terminate(2);
    return true;
  }
  // The temporary pointer goes away at the end of the statement; the object lives on through the
  // closures `start` has handed to the wait.
  std::make_shared<OverlayCheck>(doc, std::move(*spec), OverlaySelfTest::outPath(doc.app().args()))->start();
  return true;
}

}  // namespace quova::OverlaySelfTestRun
