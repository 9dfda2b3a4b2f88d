/*
 * Runs the bug report without a user, for a dry run from the command line and for screenshots. The
 * dry run polls until the drawing is loaded, collects its input on the main thread, writes and
 * zips on a worker thread, then prints and ends the application back on the main thread. The
 * screenshot aid opens the sheet or the crash alert on one timer and captures on a later one,
 * holding the application's quit until the capture is finished. Documents are held weakly between
 * steps, so a closed one ends the chain.
 */
#include "app/support/BugReportRun.hpp"

#include <glibmm/main.h>
#include <gtkmm.h>

#include <cstdio>
#include <set>
#include <thread>

#include "app/devtools/AXAudit.hpp"
#include "app/devtools/QAShots.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/shell/AppServices.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "app/support/BugReportFacts.hpp"
#include "app/support/BugReportSheet.hpp"
#include "app/support/ScreenPicture.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/support/BugReportFollowUp.hpp"
#include "core/support/BugReportSend.hpp"
#include "platform/loop/MainLoop.hpp"
#include "platform/support/ReportZip.hpp"

namespace quova::BugReportRun {

namespace {

constexpr unsigned kDryDelayMs = 3000;
// 600 waits of 100 ms give the drawing about a minute to load.
constexpr int kDryReadyTries = 600;  // of 0.1 s
constexpr unsigned kAidOpenMs = 2200;
// Counted from the same moment as the opening delay, so the sheet has 3500 - 2200 = 1300 ms to be
// drawn before the first capture.
constexpr unsigned kAidCaptureMs = 3500;

void dryLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

// The picture, the facts and the sources are taken here on the main thread, because they come from
// the window, the document and the settings. The worker gets them by move and touches the document
// only through the weak pointer, which it hands back to the main thread.
void dryRun(std::weak_ptr<Doc> weak, std::filesystem::path zip) {
  auto doc = weak.lock();
  if (!doc) return;
  auto draft = BugReport::dryRunDraft(ScreenPicture::window(&doc->window()),
                                      BugReport::crashToInclude(BugReport::Clock::now(),
                                                                BugReport::lastSent(Settings::store())));
  auto facts = BugReportFacts::document(doc.get());
  auto sources = BugReportFacts::sources();
  std::thread([weak, zip, draft = std::move(draft), facts = std::move(facts), sources = std::move(sources)] {
    auto written = BugReport::write(draft, facts, sources);
    std::string line;
    // The exit status starts as a failure and becomes 0 only when both the report and its zip were
    // written.
    int status = 1;
    if (!written) {
      line = "[bugreport] dry failed: " + written.error();
    } else {
      const bool zipped = ReportZip::write(BugReport::zipEntries(*written), zip).has_value();
      line = BugReport::dryRunLine(zipped, zip, *written);
      status = zipped ? 0 : 1;
    }
    // The line is printed even when the document has closed meanwhile; the terminate call needs
    // the document to reach the application.
    runOnMain([weak, line, status] {
      dryLine(line);
      if (auto doc = weak.lock()) doc->app().terminate(status);
    });
  }).detach();
}

// The dry run starts once the drawing's sheets are in; a drawing that never loads is reported.
void dryWhenReady(std::weak_ptr<Doc> weak, std::filesystem::path zip, int tries) {
  auto doc = weak.lock();
  if (!doc) return;
  if (doc->isReady() && doc->pageCount() > 0) {
    Glib::signal_timeout().connect_once([weak, zip] { dryRun(weak, zip); }, kDryDelayMs);
    return;
  }
  // Reached with `tries` at 0, after the last wait has passed without a ready document that has
  // pages.
  if (tries < 1) {
    dryLine("[bugreport] dry failed: the document was not read");
    return doc->app().terminate(1);
  }
  Glib::signal_timeout().connect_once([weak, zip, tries] { dryWhenReady(weak, zip, tries - 1); }, 100);
}

// Decodes PNG bytes. No bytes and bytes that do not decode both give a null picture, so callers
// have one case to test.
Glib::RefPtr<Gdk::Pixbuf> aidPixbuf(const std::optional<std::string>& png) {
  if (!png) return {};
  try {
    auto loader = Gdk::PixbufLoader::create();
    loader->write(reinterpret_cast<const guint8*>(png->data()), png->size());
    loader->close();
    return loader->get_pixbuf();
  } catch (const Glib::Error&) {
    return {};
  }
}

// A picture that cannot be written says so; its size is printed only for a file that is there.
void aidSave(const Glib::RefPtr<Gdk::Pixbuf>& picture, const std::string& path) {
  if (!picture) return;
  try {
    picture->save(path, "png");
  } catch (const Glib::Error&) {
    std::fprintf(stderr, "[screenshot] %s write failed\n", path.c_str());
    return;
  }
  std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), picture->get_width(), picture->get_height());
}

// The sheet's accessibility: what its walk found unlabeled, and its counts.
void aidAudit(Gtk::Window& sheet) {
  AXAudit::Result result;
  std::set<const void*> seen;
  AXAudit::walkWidget(sheet, result, 0, seen, "");
  for (const auto& line : AXAudit::taggedLines("[bugreport] ", result)) dryLine(line);
}

// The sheet alone, and the window with the sheet over it, centred at its top edge as it is attached.
// Answers false, having written nothing, when the sheet has no picture yet (not drawn on a busy
// machine) and this is not the `last` try.
bool aidCapture(Doc& doc, const std::string& out, bool last) {
  Gtk::Window* sheet = Sheet::shownBy(doc.window());
  if (!sheet) {
    // Answering true ends the retries: with no sheet on the window there is nothing to wait for.
    dryLine("[bugreport] no sheet to capture");
    return true;
  }
  auto sheetPicture = aidPixbuf(ScreenPicture::window(sheet));
  if (!sheetPicture && !last) return false;
  if (auto window = aidPixbuf(ScreenPicture::window(&doc.window()))) {
    // The sheet is drawn into a copy, clipped to the window's size because copy_area needs the
    // area to fit its target. A sheet 580 wide over a window 1200 wide lands at x = (1200 - 580) /
    // 2 = 310, y = 0; one 1300 wide is cut to its left 1200 columns at x = 0.
    auto report = window->copy();
    if (sheetPicture) {
      const int width = std::min(sheetPicture->get_width(), report->get_width());
      const int height = std::min(sheetPicture->get_height(), report->get_height());
      sheetPicture->copy_area(0, 0, width, height, report, (report->get_width() - width) / 2, 0);
    }
    aidSave(report, QAShots::picturePath(out, "report"));
  }
  // On the last try the sheet's picture may still be null; aidSave then writes nothing, and the
  // audit below runs all the same.
  aidSave(sheetPicture, QAShots::picturePath(out, "sheet"));
  aidAudit(*sheet);
  return true;
}

// The capture, tried again every half second while the sheet has no picture, `triesLeft` times in all.
void aidCaptureWhenDrawn(std::weak_ptr<Doc> weak, std::string out, std::shared_ptr<bool> captured, int triesLeft) {
  auto doc = weak.lock();
  // With 20 tries there are at most 19 waits of 500 ms, so the last capture comes about 9.5 s
  // after the first. The last try always answers true, and a closed document also falls through,
  // so the flag below is set in every case and the quit is not held for good.
  if (doc && !aidCapture(*doc, out, triesLeft <= 1)) {
    Glib::signal_timeout().connect_once(
        [weak, out, captured, triesLeft] { aidCaptureWhenDrawn(weak, out, captured, triesLeft - 1); }, 500);
    return;
  }
  *captured = true;
}

// Owns the crash alert after the timer's handler that made it has returned.
std::unique_ptr<ListAlert>& aidCrashAlert() {
  static std::unique_ptr<ListAlert> alert;
  return alert;
}

}  // namespace

bool devLaunch(Doc& doc) {
  auto zip = doc.app().args().after("--bugreport-dry");
  if (!zip) return false;
  dryWhenReady(doc.weak_from_this(), std::filesystem::path(*zip), kDryReadyTries);
  return true;
}

bool screenshotAid(const std::shared_ptr<Doc>& doc, const std::string& out) {
  const char* value = g_getenv("QUOVA_SCREENSHOT_REPORT");
  if (!value || !doc) return false;
  const std::string mode = value;
  std::weak_ptr<Doc> weak = doc;
  // Shared by the quit hold and the capture chain: quitting waits while it is false.
  auto captured = std::make_shared<bool>(false);
  ScreenshotRun::holdQuitWhile([captured] { return !*captured; });
  Glib::signal_timeout().connect_once(
      [weak, mode] {
        auto doc = weak.lock();
        if (!doc) return;
        if (mode == "crash") {
          // The alert needs a crash date, so a made-up crash of one hour ago stands in for a real
          // one.
          const auto hourAgo = BugReport::Clock::now() - std::chrono::hours(1);
          const double millis = static_cast<double>(
              std::chrono::duration_cast<std::chrono::milliseconds>(hourAgo.time_since_epoch()).count());
          auto text = BugReportFollowUp::crashAlert(unicode::dateText(millis, unicode::DateStyle::mediumDate));
          aidCrashAlert() = std::make_unique<ListAlert>(
              &doc->window(), text.title, text.text, nullptr,
              std::vector<std::string>{std::string(BugReportFollowUp::kSendButton),
                                       std::string(BugReportFollowUp::kNotNowButton),
                                       std::string(BugReportFollowUp::kNeverAskButton)},
              1);
          aidCrashAlert()->begin();
          return;
        }
        BugReportSheet::show(doc, std::nullopt).fillForScreenshot(mode == "open");
      },
      kAidOpenMs);
  Glib::signal_timeout().connect_once([weak, out, captured] { aidCaptureWhenDrawn(weak, out, captured, 20); },
                                      kAidCaptureMs);
  return false;
}

}  // namespace quova::BugReportRun
