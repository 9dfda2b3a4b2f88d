/*
 * Opens the overlay windows for a screenshot run and captures them: `arm` reads the environment
 * and waits for the document's sheets, then `overlayAidShowSheet` opens the panel directly, going
 * on to the points window in pick mode, or `overlayAidMenu` opens it through the menu command. One
 * flag ties the steps to the quit: `arm` sets it, and a capture, or a branch that finds no window
 * to capture, clears it. While it is set, the screenshot run doesn't end. Windows are looked up
 * through `current()` after each pause, as they may have closed meanwhile.
 */
#include "app/devtools/OverlayCaptureAid.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <glibmm/main.h>

#include "app/compare/OverlayPointsWindow.hpp"
#include "app/compare/OverlaySheet.hpp"
#include "app/commands/WindowCommands.hpp"
#include "app/devtools/QAShots.hpp"
#include "app/devtools/SplitWait.hpp"
#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/compare/OverlayMenu.hpp"
#include "core/devtools/OverlaySelfTest.hpp"

namespace quova::OverlayCaptureAid {

namespace {

using OverlaySelfTest::AidMode;

// The aid's capture is still to come: the run's end waits for it.
bool& overlayAidPending() {
  // A single flag for the process. It starts as false, so a run without the aid isn't held up.
  static bool pending = false;
  return pending;
}

// A null window skips the picture but still releases the quit. The flag is cleared after the
// capture call, so the quit isn't let go before it.
void overlayAidCapture(Gtk::Window* window, const std::string& png) {
  if (window) QAShots::capture(window, png);
  overlayAidPending() = false;
}

// Fractions of a millisecond are cut off, not rounded.
void overlayAidAfter(double seconds, std::function<void()> step) {
  Glib::signal_timeout().connect_once(std::move(step), static_cast<unsigned>(seconds * 1000));
}

// The panel is captured once its first preview has ended.
void overlayAidCaptureOnPreview(OverlaySheet& sheet, const std::string& png) {
  // The handler runs once; it is cleared on a later turn, as clearing it now would destroy it while it runs.
  auto ran = std::make_shared<bool>(false);
  // `ran` is shared with the closure because the handler stays installed for another 0.4 s and
  // further previews can end in that time; without it each would schedule its own capture.
  sheet.onPreview = [png, ran](bool shown) {
    if (*ran) return;
    *ran = true;
    std::fprintf(stderr, "[screenshot] overlay preview %s\n", shown ? "shown" : "failed");
    overlayAidAfter(0.4, [png] {
      // Looked up anew instead of using `sheet`, which may be gone after the pause.
      OverlaySheet* current = OverlaySheet::current();
      if (current) current->onPreview = nullptr;
      overlayAidCapture(current ? &current->window() : nullptr, png);
    });
  };
}

void overlayAidShowSheet(const std::weak_ptr<Doc>& weak, AidMode mode, const std::string& out,
                         const std::optional<std::filesystem::path>& other) {
  auto doc = weak.lock();
  if (!doc) return;
  OverlaySheet::show(*doc, OverlaySelfTest::sampleSources(doc->pageCount(), other));
  OverlaySheet* sheet = OverlaySheet::current();
  // No panel came up, so there is nothing to wait for and the quit is released.
  if (!sheet) {
    overlayAidPending() = false;
    return;
  }
  std::fprintf(stderr, "[screenshot] overlay sheet shown\n");
  // A failed first preview leads to a picture as well, so this mode doesn't depend on the
  // preview's success.
  if (mode == AidMode::Sheet) return overlayAidCaptureOnPreview(*sheet, OverlaySelfTest::capturePath(out, "-sheet.png"));
  const std::string png = OverlaySelfTest::capturePath(out, "-pick.png");
  overlayAidAfter(0.2, [weak, png] {
    auto doc = weak.lock();
    if (!doc) return;
    if (OverlaySheet* current = OverlaySheet::current()) current->pickPoints();
    // Checked before the wait below, which would otherwise poll for a window that never opened.
    if (!OverlayPickWindow::current()) {
      overlayAidPending() = false;
      return;
    }
    SplitWait::until(
        doc->app(), [] { return OverlayPickWindow::current() && OverlayPickWindow::current()->loaded(); },
        [png] {
          // The markers go in once the window reports itself loaded, and the picture follows 0.3 s
          // later so that they can be drawn.
          OverlayPickWindow::current()->setPointsForTest(OverlaySelfTest::testMarkers());
          overlayAidAfter(0.3, [png] {
            OverlayPickWindow* window = OverlayPickWindow::current();
            overlayAidCapture(window ? &window->window() : nullptr, png);
          });
        });
  });
}

// Menu mode: the sheets named by QUOVA_SCREENSHOT_OVERLAY_SELECT are selected in the sheet list and the
// View menu's Overlay Pages… runs on this window, which opens the panel with its sources preset from them.
void overlayAidMenu(const std::weak_ptr<Doc>& weak, const std::string& out) {
  auto doc = weak.lock();
  if (!doc) {
    overlayAidPending() = false;
    return;
  }
  const char* select = std::getenv("QUOVA_SCREENSHOT_OVERLAY_SELECT");
  auto& sidebar = doc->sidebar();
  // The selection has to be in place before the same rows are set again on the next statement; the
  // other way round that call would find nothing pending.
  sidebar.pendingSelection =
      OverlaySelfTest::selectedRows(select ? select : "", static_cast<long long>(sidebar.rows().size()));
  sidebar.setRows(sidebar.rows());
  doc->window().present();
  // The context points at this local object, which lives until the function returns.
  WindowCommands window(*doc);
  CommandContext context{nullptr, &window, std::nullopt};
  if (OverlayMenu::overlayPages.perform) OverlayMenu::overlayPages.perform(context);
  OverlaySheet* sheet = OverlaySheet::current();
  // Printed without a panel too, with an empty source list, so the log still shows the selection.
  std::fprintf(stderr, "%s\n",
               OverlaySelfTest::menuLine(sheet ? sheet->sources() : std::vector<OverlayPages::OverlaySource>{},
                                         sidebar.selectedSheets())
                   .c_str());
  // The panel is a window of its own here, beside the window's picture: it is captured as in sheet mode.
  if (sheet) overlayAidCaptureOnPreview(*sheet, OverlaySelfTest::capturePath(out, "-sheet.png"));
  else overlayAidPending() = false;
}

}  // namespace

void arm(const std::shared_ptr<Doc>& doc, const std::string& out) {
  const char* value = std::getenv("QUOVA_SCREENSHOT_OVERLAY");
  if (!value || !doc) return;
  const AidMode mode = OverlaySelfTest::aidMode(value);
  std::weak_ptr<Doc> weak = doc;
  // Holds the document weakly, so the polling doesn't keep a closed document alive; a lost
  // document counts as not ready.
  const auto docReady = [weak] {
    auto held = weak.lock();
    return held && held->isReady() && held->pageCount() > 0 && !held->pages().empty();
  };
  std::optional<std::filesystem::path> other;
  if (const char* path = std::getenv("QUOVA_SCREENSHOT_OVERLAY_OTHER"); path && *path) {
    other = std::filesystem::path(path);
    auto& files = OverlaySheet::files();
    // Erasing before adding moves a file that is already listed to the end instead of listing it
    // twice: adding a to a, b, c gives b, c, a.
    files.erase(std::remove(files.begin(), files.end(), *other), files.end());
    files.push_back(*other);
  }
  // Set before the hold is registered and before the first wait, so the run can't end between
  // arming and capture.
  overlayAidPending() = true;
  ScreenshotRun::holdQuitWhile([] { return overlayAidPending(); });
  // Menu mode isn't handed `other`: its sources come from the selection, and the file is merely in
  // the panel's file list.
  if (mode == AidMode::Menu) return SplitWait::until(doc->app(), docReady, [weak, out] { overlayAidMenu(weak, out); });
  SplitWait::until(doc->app(), docReady, [weak, mode, out, other] { overlayAidShowSheet(weak, mode, out, other); });
}

}  // namespace quova::OverlayCaptureAid
