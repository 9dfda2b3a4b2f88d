#include "app/chest/ToolChestCapture.hpp"

#include <cstdio>

#include "app/chest/ToolChestWindow.hpp"
#include "app/devtools/QAShots.hpp"
#include "app/document/Doc.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/foundation/Settings.hpp"

namespace quova {

namespace {
bool chestCapturing = false;

void chestCaptureWhenRead(std::weak_ptr<Doc> weak, std::string out, int triesLeft) {
  auto doc = weak.lock();
  if (!doc) {
    chestCapturing = false;
    return;
  }
  if (!(doc->isReady() && doc->pageCount() > 0 && doc->mirror().modelRev().has_value()) && triesLeft > 1) {
    Glib::signal_timeout().connect_once([weak, out, triesLeft] { chestCaptureWhenRead(weak, out, triesLeft - 1); }, 100);
    return;
  }
  auto capture = [out] {
    Glib::signal_timeout().connect_once(
        [out] {
          if (auto* window = ToolChestWindow::open()) {
            // What the picture shows, for the run's checks: the sets in order and the selected row.
            std::string sets;
            for (const auto& set : window->model().sets()) sets += (sets.empty() ? "" : ", ") + ToolChestModel::title(*set);
            std::fprintf(stderr, "[toolchest] sets %s selected %s\n", sets.c_str(),
                         window->detailTitle().get_text().c_str());
            QAShots::capture(&window->sheet(), QAShots::picturePath(out, "toolchest"));
          }
          chestCapturing = false;
        },
        1200);
  };
  const bool fills = Settings::toolChest().empty();
  ToolChestWindow::show(*doc, true);
  auto* window = ToolChestWindow::open();
  if (!window) {
    chestCapturing = false;
    return;
  }
  if (fills)
    window->onDemoFilled = capture;
  else
    capture();
}
}  // namespace

bool ToolChestCapture::dialogAid(std::weak_ptr<Doc> doc, const std::string& id, const std::string& out) {
  if (id != "toolchest" && !g_getenv("QUOVA_SCREENSHOT_CHEST")) return false;
  chestCapturing = true;
  ScreenshotRun::holdQuitWhile([] { return chestCapturing; });
  chestCaptureWhenRead(std::move(doc), out, 200);
  return true;
}

}  // namespace quova
