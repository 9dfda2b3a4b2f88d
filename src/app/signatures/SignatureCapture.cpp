/*
 * Opens the signature sheet on a timer, fills it with sample content, saves a picture of it and
 * closes it again. screenshotAid sets two one-shot timers: the first opens and fills the sheet,
 * the second starts takeSheet, which re-arms itself until the sheet can be pictured or its tries
 * run out. Both hold the document weakly. They share a flag that starts true, holds back the quit
 * while it stays true and is cleared at the end of takeSheet.
 */
#include "app/signatures/SignatureCapture.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <cmath>
#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "app/signatures/SignaturePad.hpp"
#include "app/signatures/SignatureSheet.hpp"
#include "core/signatures/SignatureMenu.hpp"

namespace quova::SignatureCapture {

namespace {

// Both delays count from the call of screenshotAid, so the sheet gets 1.2 s to open and draw
// before the first try.
constexpr unsigned kSignCaptureOpenMs = 2400;
constexpr unsigned kSignCaptureTakeMs = 3600;
// How often the sheet is looked for, 0.1 s apart, once its time has come.
constexpr int kSignCaptureTries = 50;

// Wave-shaped strokes across a pad of that size: `count` of them, side by side.
SignaturePad::Strokes signCaptureWaves(int count, double width, double height) {
  SignaturePad::Strokes out;
  // 20 points stay free at each side: a width of 450 and three strokes give 410 / 3, about 136.7
  // each, of which 0.9 is used so that neighbours keep a gap.
  const double span = (width - 40) / count;
  for (int k = 0; k < count; ++k) {
    SignatureSheetRules::PadStroke stroke;
    const double left = 20 + k * span;
    const double amplitude = height * (0.12 + 0.05 * k);
    for (int i = 0; i <= 40; ++i) {
      const double t = i / 40.0;
      stroke.push_back({left + t * span * 0.9, height * 0.45 + amplitude * std::sin(t * 2 * M_PI * (1.5 + 0.5 * k))});
    }
    out.push_back(std::move(stroke));
  }
  return out;
}

// Pictures the sheet beside the window's picture and closes it. A sheet not shown or drawn yet (a busy
// machine) is tried again 0.1 s later while tries are left.
void takeSheet(const std::weak_ptr<Doc>& weak, const std::string& out, const std::shared_ptr<bool>& busy,
               int triesLeft) {
  auto doc = weak.lock();
  Gtk::Window* shown = doc ? Sheet::shownBy(doc->window()) : nullptr;
  auto texture = shown ? WidgetCapture::texture(*shown) : Glib::RefPtr<Gdk::Texture>();
  // With 50 tries there are 49 waits, so the last try comes about 8.5 s after scheduling. A
  // document that is gone is not waited for.
  if (doc && !texture && triesLeft > 1) {
    Glib::signal_timeout().connect_once([weak, out, busy, triesLeft] { takeSheet(weak, out, busy, triesLeft - 1); },
                                        100);
    // The flag stays true here, so the quit is held back through the retries.
    return;
  }
  if (texture) {
    std::string path = out;
    // "-sheet.png" is 10 characters long and itself contains ".png"; resuming 10 further on steps
    // over it, where a smaller step would match it again without end.
    for (auto at = path.find(".png"); at != std::string::npos; at = path.find(".png", at + 10))
      path.replace(at, 4, "-sheet.png");
    texture->save_to_png(path);
    std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), texture->get_width(), texture->get_height());
  }
  if (auto* sheet = SignatureSheet::shown()) sheet->window().close();
  *busy = false;
}

}  // namespace

bool screenshotAid(const std::shared_ptr<Doc>& doc, const std::string& out) {
  const char* value = g_getenv("QUOVA_SCREENSHOT_SIGN");
  if (!value || !doc) return false;
  const std::string which = value;
  // Every other value, an empty one included, means draw.
  const auto mode = which == "type"    ? SignatureSheet::Mode::type
                    : which == "image" ? SignatureSheet::Mode::image
                                       : SignatureSheet::Mode::draw;
  // Pending timers must not keep a closed document alive; each locks the pointer again when it
  // fires.
  std::weak_ptr<Doc> weak = doc;
  auto busy = std::make_shared<bool>(true);
  ScreenshotRun::holdQuitWhile([busy] { return *busy; });
  Glib::signal_timeout().connect_once(
      [weak, mode] {
        auto doc = weak.lock();
        if (!doc) return;
        auto& sheet = SignatureSheet::show(doc, mode);
        sheet.name().set_text(std::string(SignatureMenu::sampleSigner));
        if (mode == SignatureSheet::Mode::image)
          if (const char* file = g_getenv("QUOVA_SCREENSHOT_SIGN_FILE")) sheet.loadImage(file);
        if (mode == SignatureSheet::Mode::draw) {
          sheet.pad().setStrokes(signCaptureWaves(3, 450, 140));
          sheet.initialsPad().setStrokes(signCaptureWaves(2, 150, 96));
        }
        sheet.refreshPreviews();
      },
      kSignCaptureOpenMs);
  Glib::signal_timeout().connect_once([weak, out, busy] { takeSheet(weak, out, busy, kSignCaptureTries); },
                                      kSignCaptureTakeMs);
  return true;
}

}  // namespace quova::SignatureCapture
