// Reading the words of scanned sheets (the scans the text recognition tests read, made at build time in
// build/ocr-scans): a letter sheet of one tile and a 36 × 48 in sheet of twelve, each the whole sheet at
// 300 dpi with Tesseract's set-up made once per reading thread, its tiles read by a few threads at once
// and cut from the scan's picture decoded once (or rendered from their own copies of the page), as the
// application reads them.
//
//   bench_ocr_recognize                  runs the benchmarks
//   bench_ocr_recognize --words SCAN.pdf prints the words read from SCAN.pdf as JSON and exits; the
//                                        comparison with Tesseract's own command uses it
//                                        (bench/ocr_vs_cli.mjs)
#include <benchmark/benchmark.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ocr/OCREngine.hpp"

namespace {

namespace ocr = quova::OCREngine;

std::expected<ocr::Result, std::string> readScan(const std::string& file) {
  auto stamp = ocr::stampOf(file);
  std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
  if (!stamp || !doc || doc->pages() < 1) return std::unexpected("can't open " + file);
  std::unique_ptr<poppler::page> page(doc->create_page(0));
  auto picture = ocr::scanOf(file, *stamp, 0, ocr::dpi);
  auto r = ocr::recognize(*page, std::nullopt, ocr::dpi, [] { return false; }, ocr::copiesOf(file, *stamp, 0), 0,
                          picture.get());
  if (!r) return std::unexpected(r.error().message);
  return *r;
}

void recognizeScan(benchmark::State& state, const char* name) {
  std::string file = std::string(QUOVA_BINARY_DIR) + "/ocr-scans/" + name;
  if (!readScan(file)) {  // also makes this thread's Tesseract before the timing starts
    state.SkipWithError("the scan can't be read; build the unit tests first");
    return;
  }
  size_t words = 0;
  for (auto _ : state) {
    auto r = readScan(file);
    if (r) words = r->words.size(), state.counters["tiles"] = r->tiles;
    benchmark::DoNotOptimize(words);
  }
  state.counters["words"] = double(words);
}

BENCHMARK_CAPTURE(recognizeScan, letter_1_tile, "scan.pdf")->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(recognizeScan, sheet_12_tiles, "scan-sheet.pdf")->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--words") {
    auto r = readScan(argv[2]);
    if (!r) {
      std::fprintf(stderr, "[ocr] %s\n", r.error().c_str());
      return 1;
    }
    std::printf("%s\n", nlohmann::json{{"words", r->words}, {"tiles", r->tiles}, {"width", r->width}, {"height", r->height}}
                            .dump()
                            .c_str());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
