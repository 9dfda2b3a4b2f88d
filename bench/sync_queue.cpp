// Loading a connected drawing's offline sheets for a connection: 40 inserts of 2 MB each, read and
// turned into Base64 as the engine takes them, beside coreutils' `base64 -w0` over the same 40 files
// in the same run (one process per file, as a shell loop runs it). Medians of five runs each.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/signatures/SignatureCodec.hpp"
#include "core/sync/SyncQueueStore.hpp"

namespace {

namespace fs = std::filesystem;
using namespace quova;

constexpr int kSyncBenchInserts = 40;
constexpr std::size_t kSyncBenchBytes = 2 * 1024 * 1024;

struct SyncBenchQueue {
  fs::path folder;
  fs::path drawing;
  SyncLink link;

  SyncBenchQueue() {
    std::string pattern = (fs::temp_directory_path() / "quova-bench-sync.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    drawing = folder / "A-101.pdf";
    link.server = "https://sync.example";
    link.project = "p1";
    link.path = "A-101.pdf";
    std::mt19937_64 random(7);
    Json inserts = Json::object();
    std::string bytes(kSyncBenchBytes, '\0');
    for (int i = 0; i < kSyncBenchInserts; ++i) {
      for (char& c : bytes) c = static_cast<char>(random());
      inserts["insert " + std::to_string(i)] = SignatureCodec::base64(bytes);
    }
    if (!SyncQueueStore::apply(inserts, link, drawing).empty()) std::abort();
  }
  ~SyncBenchQueue() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

SyncBenchQueue& syncBenchQueue() {
  static SyncBenchQueue queue;
  return queue;
}

void loadInserts(benchmark::State& state) {
  auto& q = syncBenchQueue();
  for (auto _ : state) {
    auto loaded = SyncQueueStore::load(q.drawing, q.link);
    if (loaded.size() != kSyncBenchInserts) state.SkipWithError("not every insert came back");
    benchmark::DoNotOptimize(loaded);
  }
}

void base64Command(benchmark::State& state) {
  auto& q = syncBenchQueue();
  const std::string command = "for f in '" + SyncQueueStore::folder(q.drawing).string() +
                              "'/insert-*.pdf; do base64 -w0 \"$f\"; done >/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("base64 failed");
}

BENCHMARK(loadInserts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();
BENCHMARK(base64Command)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
