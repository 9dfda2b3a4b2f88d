/*
 * Opens the command palette over a document for a developer run, types a query into it and writes
 * to standard error what came of it. start polls every 100 ms until the sheets are in, then calls
 * open once. From there single timers take over, each set by the one before. Every step looks the
 * document and its palette up again, so the chain ends silently when either has gone.
 */
#include "app/palette/PaletteCapture.hpp"

#include <glib.h>
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/document/Doc.hpp"
#include "app/palette/CommandPalette.hpp"

namespace quova::PaletteCapture {

namespace {
void open(const std::shared_ptr<Doc>& doc, const char* query);
}

void start(const std::shared_ptr<Doc>& doc) {
  const char* query = g_getenv("QUOVA_SCREENSHOT_PALETTE");
  if (!query || !doc) return;
  // The palette lists what the document's model holds: it opens once every sheet's record has come
  // (10 s at most).
  auto turns = std::make_shared<int>(100);
  // Held weakly, so the waiting timer does not keep a closed document alive.
  std::weak_ptr<Doc> weak = doc;
  Glib::signal_timeout().connect([weak, turns, query] {
    auto d = weak.lock();
    if (!d) return false;
    if (static_cast<long long>(d->pages().size()) < d->pageCount() && --*turns > 0) return true;
    open(d, query);
    return false;
  }, 100);
}

namespace {
void open(const std::shared_ptr<Doc>& doc, const char* query) {
  // Toggled only when no palette is shown; the lookup after it confirms that one opened.
  if (!CommandPalette::shown(*doc)) CommandPalette::toggle(*doc);
  auto* palette = CommandPalette::shown(*doc);
  if (!palette) return;
  const std::string text = std::string(query) == "1" ? "" : query;
  if (g_getenv("QUOVA_BENCH_PALETTE")) {
    // One keystroke at a time: the time from the field's change to the rebuilt list.
    std::vector<double> ms, ranking;
    // Each pass sets a longer beginning of the text: "pan" is set as "p", "pa" and "pan". An empty
    // query gives no pass and no line.
    for (size_t n = 1; n <= text.size(); ++n) {
      const auto begin = std::chrono::steady_clock::now();
      palette->setQuery(text.substr(0, n));
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
      ranking.push_back(palette->rankingTime());
    }
    if (!ms.empty()) {
      std::sort(ms.begin(), ms.end());
      std::sort(ranking.begin(), ranking.end());
      // With an even count the median is the upper middle value: of 4 sorted times, index 2, the
      // third shortest.
      std::fprintf(stderr, "[palette] %zu keystrokes over %zu entries: median %.1f ms, longest %.1f ms (ranking: median %.1f ms)\n",
                   ms.size(), palette->catalog().size(), ms[ms.size() / 2], ms.back(), ranking[ranking.size() / 2]);
    }
  }
  palette->setQuery(text);
  std::weak_ptr<Doc> weak = doc;
  Glib::signal_timeout().connect_once([weak] {
    auto d = weak.lock();
    auto* p = d ? CommandPalette::shown(*d) : nullptr;
    if (!p) return;
    std::fprintf(stderr, "%s\n", p->report().c_str());
    const char* run = g_getenv("QUOVA_PALETTE_RUN");
    if (!run || std::string(run) != "1") return;
    Glib::signal_timeout().connect_once([weak] {
      auto d2 = weak.lock();
      auto* p2 = d2 ? CommandPalette::shown(*d2) : nullptr;
      if (!p2) return;
      const PaletteEntry* e = p2->selectedEntry();
      if (!e) {
        std::fprintf(stderr, "[palette] nothing selected to run\n");
        return;
      }
      // The id is written before the run, so the line does not depend on the entry outliving it.
      std::fprintf(stderr, "[palette] ran %s\n", e->id.c_str());
      p2->runSelected();
    }, 600);
  }, 2800);
}
}  // namespace

}  // namespace quova::PaletteCapture
