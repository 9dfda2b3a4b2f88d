/*
 * Plays a scripted list of strip actions on the main loop and prints what each one did to stderr.
 * screenshotAid() parses the variable once into a shared, unchanging list, and stripRunFrom()
 * walks that list by chaining one-shot timers. The timers hold the document weakly and share a
 * done flag, which keeps the run from quitting until the last after line is due or the document is
 * found gone.
 */
#include "app/navigation/FilmstripCaptureAid.hpp"

#include <glibmm/main.h>

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/navigation/FilmstripController.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/foundation/Settings.hpp"
#include "core/navigation/StripCaptureSteps.hpp"
#include "core/navigation/ThumbnailSizes.hpp"

namespace quova::FilmstripCaptureAid {

namespace {

namespace S = StripCaptureSteps;

// Shorter than the 400 ms between steps, so a step's after line is normally out before the next
// step runs.
constexpr unsigned kAfterMs = 300;

void stripLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void stripRun(Doc& doc, const S::Step& step) {
  FilmstripController& strip = doc.filmstrip();
  switch (step.kind) {
    // Two moves as in a real drag: halfway without storing, then the full height stored. From 120
    // to 200 the strip is sent 160, then 200.
    case S::Step::Kind::drag: {
      const double current = strip.strip().paperHeight() + StripGeometry::chrome;
      strip.gripMoved((current + step.number) / 2, false);
      strip.gripMoved(step.number, true);
      break;
    }
    case S::Step::Kind::grip:
      strip.grip().hot = true;
      strip.grip().queue_draw();
      break;
    case S::Step::Kind::reset:
      strip.gripMoved(StripGeometry::minPane, true);
      break;
    case S::Step::Kind::go:
      // The cast drops the decimals; std::to_string on the double itself would put "3.000000" in
      // the script.
      doc.call("window.quova.goTo(" + std::to_string(static_cast<long long>(step.number)) + ")");
      break;
    case S::Step::Kind::step:
      SheetThumbnailSize::step(step.direction);
      break;
    // Calls press() directly, so the step reaches page() even while the arrow is hidden.
    case S::Step::Kind::page:
      (step.direction > 0 ? strip.later() : strip.earlier()).press();
      break;
    case S::Step::Kind::key: {
      const guint key = step.direction > 0 ? GDK_KEY_equal : GDK_KEY_minus;
      if (Settings::sheetsAtBottom()) {
        strip.strip().grab_focus();
        strip.strip().keyPressed(key, Gdk::ModifierType::CONTROL_MASK);
      } else {
        // The sheets list takes the key as a size step of its own wells.
        doc.sidebar().list().grab_focus();
        SheetThumbnailSize::step(step.direction);
      }
      break;
    }
    case S::Step::Kind::other:
      break;
  }
  // Read after the step has run, so the line gives the height as gripMoved() limited it, not the
  // one asked for.
  stripLine(S::thumbsLine(step.piece, strip.strip().paperHeight() + StripGeometry::chrome, strip.strip().paperHeight(),
                          Settings::sheetsListThumbnails(), doc.zoom()));
}

// Runs step k, then, timed from it, its after line and the next step: on a busy machine a late step
// delays the ones after it rather than letting them overtake its line.
void stripRunFrom(std::weak_ptr<Doc> weak, std::shared_ptr<const std::vector<S::Step>> steps, std::size_t k,
                  std::shared_ptr<bool> done) {
  auto doc = weak.lock();
  if (!doc) {
    *done = true;
    return;
  }
  const S::Step& step = (*steps)[k];
  stripRun(*doc, step);
  Glib::signal_timeout().connect_once(
      [weak, piece = step.piece, last = k + 1 == steps->size(), done] {
        if (auto doc = weak.lock()) stripLine(S::afterLine(piece, doc->filmstrip().arrowsDescription()));
        if (last) *done = true;
      },
      kAfterMs);
  // The difference of two scheduled times, 2000 - 1600 = 400 ms, counted from the moment this step
  // ran.
  if (k + 1 < steps->size())
    Glib::signal_timeout().connect_once([weak, steps, k, done] { stripRunFrom(weak, steps, k + 1, done); },
                                        S::delayMs(k + 1) - S::delayMs(k));
}

}  // namespace

void screenshotAid(const std::shared_ptr<Doc>& doc) {
  const char* value = g_getenv("QUOVA_SCREENSHOT_THUMBS");
  if (!value || !doc) return;
  auto steps = std::make_shared<const std::vector<S::Step>>(S::parse(value));
  // Must come before the hold below: with no steps, nothing would ever set done.
  if (steps->empty()) return;
  auto done = std::make_shared<bool>(false);
  ScreenshotRun::holdQuitWhile([done] { return !*done; });
  std::weak_ptr<Doc> weak = doc;
  Glib::signal_timeout().connect_once([weak, steps, done] { stripRunFrom(weak, steps, 0, done); }, S::delayMs(0));
}

}  // namespace quova::FilmstripCaptureAid
