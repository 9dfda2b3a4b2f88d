#include "app/layout/SplitScreenshot.hpp"

#include <glib.h>
#include <gtkmm.h>

#include <cstdio>
#include <string>

#include "app/document/Doc.hpp"
#include "app/layout/SplitView.hpp"

namespace quova::SplitScreenshot {

namespace {
constexpr int kTurns = 300;  // of 0.1 s

std::optional<SplitOrientation> wanted() {
  const char* value = g_getenv("QUOVA_SCREENSHOT_SPLIT");
  return value ? splitOrientation(value) : std::nullopt;
}

int& turnsLeft() {
  static int turns = kTurns;
  return turns;
}

void openWhenReady(std::weak_ptr<Doc> weak, SplitOrientation orientation, int turns) {
  auto doc = weak.lock();
  if (!doc) return;
  if (doc->isReady() && doc->pageCount() > 0 && doc->url()) {
    doc->split().openSplit(orientation, std::nullopt);
    return;
  }
  if (turns <= 0) {
    std::fprintf(stderr, "[screenshot] split: the document never showed a sheet\n");
    return;
  }
  Glib::signal_timeout().connect_once([weak, orientation, turns] { openWhenReady(weak, orientation, turns - 1); }, 100);
}
}  // namespace

void arm(const std::shared_ptr<Doc>& doc) {
  if (const char* value = g_getenv("QUOVA_SCREENSHOT_SPLIT"); value && !wanted())
    std::fprintf(stderr, "[screenshot] split: \"%s\" is neither vertical nor horizontal\n", value);
  if (auto orientation = wanted()) openWhenReady(doc, *orientation, kTurns);
}

bool ready(const Doc& doc) {
  if (!wanted()) return true;
  const auto& split = doc.split();
  if (split.isOpen() && split.secondDrawn()) return true;
  return --turnsLeft() <= 0;
}

}  // namespace quova::SplitScreenshot
