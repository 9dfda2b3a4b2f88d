/*
 * Stages a split view for a screenshot run and tells the capture when to go. arm() waits for the
 * document, opens the split and, after seeding, splitShotSeeded() and then splitShotStage()
 * prepare the second pane. ready() is polled meanwhile and reads the staged flag and the turn
 * counter, which are statics shared by the whole process.
 */
#include "app/layout/SplitScreenshot.hpp"

#include <glib.h>
#include <gtkmm.h>

#include <cstdio>
#include <string>

#include "app/devtools/SplitWait.hpp"
#include "app/document/Doc.hpp"
#include "app/layout/SplitView.hpp"
#include "core/document/EngineText.hpp"
#include "core/layout/SplitSettings.hpp"
#include "platform/web/WebViewScripts.hpp"

namespace quova::SplitScreenshot {

namespace {
constexpr int kSplitShotTurns = 300;  // of the capture's polls

// An unset variable gives no orientation, which makes arm() do nothing and ready() answer true at
// once.
std::optional<SplitOrientation> splitShotWanted() {
  const char* value = g_getenv("QUOVA_SCREENSHOT_SPLIT");
  return value ? splitOrientation(value) : std::nullopt;
}

int& splitShotTurnsLeft() {
  static int turns = kSplitShotTurns;
  return turns;
}

// The second pane is staged: focused, with its cloud, and followed by view sync.
bool& splitShotStaged() {
  static bool staged = false;
  return staged;
}

void splitShotEval(WebKitWebView* web, const std::string& js) {
  WebViewScripts::run(web, js, [head = engine::firstCharacters(js, 80)](const std::string& error) {
    std::fprintf(stderr, "[split] js %s: %s\n", head.c_str(), error.c_str());
  });
}

void splitShotStage(const std::weak_ptr<Doc>& weak, SplitOrientation orientation) {
  auto doc = weak.lock();
  if (!doc) return;
  WebKitWebView* second = doc->split().second();
  if (!second) return;
  gtk_widget_grab_focus(GTK_WIDGET(second));
  // The split view's own focus watch answers from an idle callback, so the change is applied
  // directly here.
  doc->split().focusChanged();
  splitShotEval(second,
                "window.quova.applyEdits([{ op: 'put', markup: { id: 'q-split-shot-' + Date.now().toString(16), "
                "page: window.quova.state.pageIndex, type: 'cloud', "
                "geometry: { points: [[700, 500], [1300, 500], [1300, 900], [700, 900]] }, style: { stroke: '#E5007D', width: 3 }, "
                "subject: 'Split check', contents: 'Drawn in the second pane' } }])");
  doc->split().setSync(true);
  std::fprintf(stderr, "[screenshot] split %s: pane 2 focused, sync on\n", std::string(rawValue(orientation)).c_str());
  splitShotStaged() = true;
}

void splitShotSeeded(const std::weak_ptr<Doc>& weak, SplitOrientation orientation) {
  auto doc = weak.lock();
  if (!doc) return;
  WebKitWebView* second = doc->split().second();
  if (!second) return;
  // Page indexes start at 0, so 1 is the second sheet. The cloud takes its page from the pane's
  // pageIndex when its script runs, hence the pause before staging.
  if (doc->pageCount() >= 2) splitShotEval(second, "window.quova.goTo(1)");
  Glib::signal_timeout().connect_once([weak, orientation] { splitShotStage(weak, orientation); }, 400);
}
}  // namespace

void arm(const std::shared_ptr<Doc>& doc) {
  const auto orientation = splitShotWanted();
  if (!orientation || !doc) return;
  // The waiting callbacks hold the document weakly, so a window closed meanwhile is not kept
  // alive.
  std::weak_ptr<Doc> weak = doc;
  SplitWait::until(
      doc->app(),
      [weak] {
        auto held = weak.lock();
        return held && held->isReady() && held->pageCount() > 0;
      },
      [weak, orientation] {
        auto held = weak.lock();
        if (!held) return;
        // No other file is given, so the second pane shows the window's own document.
        held->split().openSplit(*orientation, std::nullopt);
        held->split().whenSeeded([weak, orientation] { splitShotSeeded(weak, *orientation); });
      });
}

bool ready(const Doc& doc) {
  if (!splitShotWanted()) return true;
  const auto& split = doc.split();
  // The second pane was sent to sheet 2 once seeded; a sheet it had drawn before is not drawn again.
  const bool onItsSheet = split.secondDrawn() && (doc.pageCount() < 2 || split.secondHasDrawn(1));
  if (split.isOpen() && split.state().seeded && onItsSheet && splitShotStaged()) return true;
  // Each poll that finds the pane unfinished costs one turn; the 300th such poll lets the capture
  // go regardless.
  return --splitShotTurnsLeft() <= 0;
}

}  // namespace quova::SplitScreenshot
