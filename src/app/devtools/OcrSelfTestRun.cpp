/*
 * Takes the recognition check from launch to exit through callbacks: `devLaunch` parses the
 * options and polls for a loaded document, `ocrrunStart` asks the engine which sheets to read and
 * has them recognised, `ocrrunCheck` runs the check script and keeps the result, and
 * `ocrrunFinish` prints and quits. There is no run object: options and report are copied from
 * closure to closure. The steps lock the weak document again and stop quietly once it is gone.
 */
#include "app/devtools/OcrSelfTestRun.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/document/Doc.hpp"
#include "app/ocr/Ocr.hpp"
#include "app/shell/AppServices.hpp"
#include "core/devtools/OcrSelfTest.hpp"
#include "core/devtools/Watchdog.hpp"
#include "platform/loop/WatchdogTimer.hpp"

namespace quova::OcrSelfTestRun {

namespace {

using OcrRunOptions = OcrSelfTest::Options;

// Seconds are rounded to whole milliseconds, so 0.25 waits 250 ms. The step is dropped if the
// document is gone by then.
void ocrrunAfter(double seconds, std::weak_ptr<Doc> weak, std::function<void(Doc&)> step) {
  Glib::signal_timeout().connect_once(
      [weak, step = std::move(step)] {
        if (auto d = weak.lock()) step(*d);
      },
      static_cast<unsigned>(std::lround(seconds * 1000)));
}

void ocrrunFinish(Doc& doc, const Json& summary) {
  std::fprintf(stderr, "%s\n", OcrSelfTest::summaryLine(summary).c_str());
  std::fflush(stderr);
  ocrrunAfter(0.3, doc.weak_from_this(), [](Doc& d) { d.app().terminate(0); });
}

void ocrrunCheck(Doc& doc, const OcrRunOptions& options, const OcrRun::Report& ran) {
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.pageAsync(OcrSelfTest::checkScript(), OcrSelfTest::scriptArguments(options),
                [weak, options, ran](std::optional<Json> value, std::optional<std::string> error) {
                  auto d = weak.lock();
                  if (!d) return;
                  // Carries the script's value and error along, so a failed script still reaches
                  // the summary instead of ending the run. It takes the document weakly, as it may
                  // run well after this callback.
                  auto end = [weak, value, error, ran] {
                    auto doc = weak.lock();
                    if (!doc) return;
                    // Stays empty for a document without a file, which is different from a sidecar
                    // that was looked for and not found.
                    std::optional<OcrSelfTest::SidecarFact> sidecar;
                    if (doc->url()) {
                      const auto path = Ocr::sidecarPath(*doc->url());
                      // With an error code `exists` answers false on a failure instead of throwing
                      // out of the callback.
                      std::error_code ec;
                      sidecar = OcrSelfTest::SidecarFact{path.string(), std::filesystem::exists(path, ec)};
                    }
                    ocrrunFinish(*doc, OcrSelfTest::summary(value, error, ran, doc->pages(), sidecar));
                  };
                  // Either way `end` runs only after the storing step has called back, since it
                  // looks for the sidecar on disk.
                  if (!options.embed) {
                    Ocr::storeSidecar(*d, end);
                    return;
                  }
                  // The save's answer and error are not looked at; the summary follows 0.8 s after
                  // it in both cases.
                  d->pageAsync("return await window.quova.save()", Json::object(),
                               [weak, end](std::optional<Json>, std::optional<std::string>) {
                                 ocrrunAfter(0.8, weak, [end](Doc&) { end(); });
                               });
                });
}

void ocrrunStart(Doc& doc, const OcrRunOptions& options) {
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  // No recognition here: the check runs after `wait` seconds with an empty report.
  if (options.scope == "none") {
    ocrrunAfter(options.wait, weak, [options](Doc& d) { ocrrunCheck(d, options, OcrRun::Report{}); });
    return;
  }
  // The scope goes in as the argument `s` and not as part of the script text, so it needs no
  // quoting.
  doc.pageAsync("return await window.quova.ocr.candidates(s)", Json{{"s", options.scope}},
                [weak, options](std::optional<Json> value, std::optional<std::string>) {
                  auto d = weak.lock();
                  if (!d) return;
                  Ocr::RunOptions run;
                  run.embed = options.embed;
                  run.keep = options.keep;
                  Ocr::run(*d, OcrSelfTest::candidatePages(value), run, [weak, options](const OcrRun::Report& report) {
                    if (auto doc = weak.lock()) ocrrunCheck(*doc, options, report);
                  });
                });
}

// Polls until the document has loaded its sheets; the watchdog ends a document that never does.
void ocrrunWhenLoaded(std::weak_ptr<Doc> weak, OcrRunOptions options) {
  auto doc = weak.lock();
  if (!doc) return;
  // All three are needed, as the summary at the end reads the sheet list itself and not just its
  // count.
  if (!(doc->isReady() && doc->pageCount() >= 1 && !doc->pages().empty())) {
    ocrrunAfter(0.25, weak, [weak, options](Doc&) { ocrrunWhenLoaded(weak, options); });
    return;
  }
  ocrrunAfter(0.5, weak, [options](Doc& d) { ocrrunStart(d, options); });
}

}  // namespace

bool devLaunch(Doc& doc) {
  auto values = doc.app().args().values("--ocr");
  if (!values || values->empty()) return false;
  // Armed before the polling, which has no limit of its own.
  armWatchdog(Watchdog::Kind::Ocr);
  doc.present();
  ocrrunWhenLoaded(doc.weak_from_this(), OcrSelfTest::parseOptions(values->front()));
  return true;
}

}  // namespace quova::OcrSelfTestRun
