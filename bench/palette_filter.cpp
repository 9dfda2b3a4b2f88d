// The command palette's catalogue and its refilter on a large document: the real menu bar and tools,
// 500 sheets and 2,000 markups. Building the catalogue happens once per opening and should stay under
// 50 ms; one refilter runs per keystroke and should stay under 5 ms (median), here for each prefix of
// "zoomin" and for a scoped sheet query.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/foundation/Tool.hpp"
#include "core/palette/PaletteCatalog.hpp"
#include "core/palette/PaletteRanking.hpp"

namespace quova {
namespace {

struct PaletteBenchDoc {
  std::vector<KeyedTool> tools;
  CommandRegistry registry;
  MenuNode bar;
  std::vector<Json> pages;
  std::vector<Json> markups;

  PaletteBenchDoc() {
    for (const auto& t : Tool::all()) tools.push_back({t.id, t.title, t.baseKey, 0});
    registry = CommandRegistry::standard(tools);
    bar = buildMainMenu(registry, tools);
    for (int i = 0; i < 500; ++i)
      pages.push_back(Json{{"label", "A-" + std::to_string(101 + i)}, {"scaleName", "1/8\" = 1'-0\""}});
    const char* types[] = {"rect", "cloud", "text", "measureLength", "callout"};
    for (int i = 0; i < 2000; ++i)
      markups.push_back(Json{{"id", "m" + std::to_string(i)}, {"page", i % 500}, {"type", types[i % 5]},
                             {"author", "Reviewer " + std::to_string(i % 7)}, {"status", i % 3 ? "Open" : "Closed"},
                             {"contents", "Check the door swing and the clearance at grid line " + std::to_string(i % 40)}});
  }
  PaletteSources sources() const {
    PaletteSources s{.bar = &bar, .commands = &registry,
                     .keyLabel = [](const MenuKey& k) { return accelerator(k); },
                     .currentTool = "select", .pages = &pages, .markups = &markups, .pageIndex = 3};
    s.state.doc = DocSnapshot{.hasFile = true, .pageCount = 500, .ready = true};
    s.state.anyWindow = true;
    return s;
  }
};

const PaletteBenchDoc& paletteBenchDoc() {
  static const PaletteBenchDoc doc;
  return doc;
}

void BM_PaletteBuild(benchmark::State& state) {
  const auto sources = paletteBenchDoc().sources();
  for (auto _ : state) benchmark::DoNotOptimize(PaletteCatalog::build(sources));
  state.counters["aim_under"] = 50;  // ms; make bench's table reads it
}
BENCHMARK(BM_PaletteBuild)->Unit(benchmark::kMillisecond);

void BM_PaletteRefilter(benchmark::State& state) {
  static const auto catalog = PaletteCatalog::build(paletteBenchDoc().sources());
  const std::vector<std::string> queries = {"z", "zo", "zoo", "zoom", "zoomi", "zoomin", ">a12", "#door"};
  const std::string& query = queries[static_cast<size_t>(state.range(0))];
  const std::vector<std::string> recents = {"menu:saveDocument::", "tool:rect"};
  for (auto _ : state) benchmark::DoNotOptimize(refilterPalette(catalog, query, recents));
  state.SetLabel(query);
  state.counters["aim_under"] = 5;  // ms
}
BENCHMARK(BM_PaletteRefilter)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quova
