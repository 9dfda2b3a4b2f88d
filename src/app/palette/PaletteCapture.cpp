#include "app/palette/PaletteCapture.hpp"

#include <glib.h>
#include <gtkmm.h>

#include <cstdio>
#include <string>

#include "app/document/Doc.hpp"
#include "app/palette/CommandPalette.hpp"

namespace quova::PaletteCapture {

void start(const std::shared_ptr<Doc>& doc) {
  const char* query = g_getenv("QUOVA_SCREENSHOT_PALETTE");
  if (!query || !doc) return;
  if (!CommandPalette::shown(*doc)) CommandPalette::toggle(*doc);
  auto* palette = CommandPalette::shown(*doc);
  if (!palette) return;
  palette->setQuery(std::string(query) == "1" ? "" : query);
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
      std::fprintf(stderr, "[palette] ran %s\n", e->id.c_str());
      p2->runSelected();
    }, 600);
  }, 2800);
}

}  // namespace quova::PaletteCapture
