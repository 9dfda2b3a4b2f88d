/*
 * Carries one command line recognition through a chain of timeouts and engine replies: wait for
 * the document, ask for the sheets, run, store or save, print, terminate. The pending callbacks
 * hold the run by shared pointer and are all that keeps it alive, while the document is held
 * weakly. If the document goes away before the results are stored, the next step returns and the
 * chain stops there, with no summary.
 */
#include "app/ocr/OcrLaunch.hpp"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/ocr/Ocr.hpp"
#include "app/shell/AppServices.hpp"
#include "core/search/OcrRun.hpp"
#include "core/shell/LaunchArgs.hpp"
#include "platform/loop/WatchdogTimer.hpp"

namespace quova::OcrLaunch {

namespace {

constexpr const char* kOcrLaunchSave = "return await window.quova.save()";

void ocrLaunchAfter(double seconds, std::function<void()> step) {
  // The timeout takes whole milliseconds and the cast drops any fraction: 0.25 becomes 250.
  Glib::signal_timeout().connect_once(std::move(step), static_cast<unsigned>(seconds * 1000));
}

class OcrLaunchRun : public std::enable_shared_from_this<OcrLaunchRun> {
 public:
  OcrLaunchRun(Doc& doc, OcrRun::LaunchOptions options)
      : weak_(doc.weak_from_this()), app_(&doc.app()), options_(std::move(options)) {}

  // Waits for the document: ready, with sheets and their records, tested every 0.25 s (the watchdog
  // ends a document that never loads).
  void start() {
    auto doc = weak_.lock();
    if (!doc) return;
    if (doc->isReady() && doc->pageCount() > 0 && !doc->pages().empty()) {
      ocrLaunchAfter(0.5, [self = shared_from_this()] { self->read(); });
      return;
    }
    ocrLaunchAfter(0.25, [self = shared_from_this()] { self->start(); });
  }

 private:
  void read() {
    auto doc = weak_.lock();
    if (!doc) return;
    auto self = shared_from_this();
    // With "none" no sheet is read, but an empty report still takes the ordinary way out after the
    // given wait, so the sidecar step and the summary line follow as usual.
    if (options_.scope == "none") {
      ocrLaunchAfter(options_.wait, [self] { self->ended(OcrRun::Report{}); });
      return;
    }
    doc->pageAsync(OcrRun::kCandidatesScoped, Json{{"s", options_.scope}},
                   [self](std::optional<Json> value, std::optional<std::string> error) {
                     auto doc = self->weak_.lock();
                     if (!doc) return;
                     // An engine error is turned into an empty list of sheets, and the run is
                     // still started with it.
                     auto pages = error ? std::vector<Json>{} : OcrRun::sheetRecords(value);
                     Ocr::run(*doc, std::move(pages), {.embed = self->options_.embed, .keep = self->options_.keep},
                              [self](const OcrRun::Report& report) { self->ended(report); });
                   });
  }

  // The sidecar stored, or the file saved with its text layer; then the summary.
  void ended(const OcrRun::Report& report) {
    auto doc = weak_.lock();
    if (!doc) return;
    auto self = shared_from_this();
    if (!options_.embed) {
      Ocr::storeSidecar(*doc, [self, report] { self->summary(report); });
      return;
    }
    // The summary follows 0.8 s after the engine replies, whatever the reply holds.
    doc->pageAsync(kOcrLaunchSave, Json::object(), [self, report](std::optional<Json>, std::optional<std::string>) {
      ocrLaunchAfter(0.8, [self, report] { self->summary(report); });
    });
  }

  void summary(const OcrRun::Report& report) {
    Json out = Json::object();
    out["ran"] = OcrRun::ranRecord(report);
    // The "sidecar" key is left out when the document is gone or has no file; otherwise it is the
    // path, or null if nothing exists there. The error_code form of exists doesn't throw, and a
    // failed lookup counts as no file.
    if (auto doc = weak_.lock(); doc && doc->url()) {
      const auto sidecar = Ocr::sidecarPath(*doc->url());
      std::error_code failure;
      out["sidecar"] = std::filesystem::exists(sidecar, failure) ? Json(sidecar.string()) : Json(nullptr);
    }
    std::fprintf(stderr, "[ocr] %s\n", out.dump().c_str());
    std::fflush(stderr);
    // The last step captures the application pointer alone, so neither the run nor the document
    // has to live until it fires.
    AppServices* app = app_;
    ocrLaunchAfter(0.3, [app] { app->terminate(0); });
  }

  std::weak_ptr<Doc> weak_;
  AppServices* app_;
  OcrRun::LaunchOptions options_;
};

}  // namespace

bool devLaunch(Doc& doc) {
  const auto& args = doc.app().args();
  auto text = args.after("--ocr");
  if (!args.has("--ocr") || !text) return false;
  // Armed before the start, because the wait for the document polls with no limit of its own.
  armWatchdog(Watchdog::Kind::Ocr);
  doc.window().present();
  // The run must be owned by a shared pointer before start, which calls shared_from_this; the
  // first timeout then takes over from this temporary.
  std::make_shared<OcrLaunchRun>(doc, OcrRun::launchOptions(*text))->start();
  return true;
}

}  // namespace quova::OcrLaunch
