// The rename plan of a 2,000-file set, as the Rename Files from Sheets sheet makes it on every keystroke
// of its pattern: the folder listed once from the disk, every name expanded, cleaned and checked for
// collisions. A few files collide with each other and one with a file outside the set. The plan should
// stay well under 20 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/sets/RenameFiles.hpp"

namespace fs = std::filesystem;

namespace quova {
namespace {

constexpr int kRenameBenchFiles = 2000;

struct RenameBenchSet {
  fs::path folder;
  std::vector<RenameSource> sources;

  RenameBenchSet() {
    folder = fs::temp_directory_path() / ("quova-rename-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const char* titles[] = {"Floor Plan / Level ", "Reflected Ceiling Plan: Level ", "Roof Plan", "Sections",
                            "D\u00e9tails \u2014 Stair "};
    for (int i = 0; i < kRenameBenchFiles; ++i) {
      const std::string name = "drawing " + std::to_string(i) + ".pdf";
      std::ofstream(folder / name) << "%PDF-1.4\n";
      // Every 500th file repeats the number of the file before it: the two collide.
      const int n = i % 500 == 1 ? i - 1 : i;
      sources.push_back({folder / name, "A-" + std::to_string(100 + n), titles[n % 5] + std::to_string(n % 40),
                         i % 3 ? "C" : ""});
    }
    std::ofstream(folder / "A-100 - Floor Plan - Level 0.pdf.txt") << "not a drawing\n";
    std::ofstream(folder / "A-105 - Floor Plan - Level 5.pdf") << "%PDF-1.4\n";  // outside the sources
  }
  ~RenameBenchSet() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

void BM_RenamePlanOfTwoThousandFiles(benchmark::State& state) {
  static RenameBenchSet set;
  std::size_t conflicts = 0;
  for (auto _ : state) {
    auto rows = RenameFiles::plan(set.sources, RenameFiles::defaultPattern);
    conflicts = 0;
    for (const auto& row : rows) conflicts += row.status == RenameStatus::conflict;
    benchmark::DoNotOptimize(rows);
  }
  state.counters["files"] = kRenameBenchFiles;
  state.counters["conflicts"] = static_cast<double>(conflicts);
  state.counters["aim_under"] = 20;  // ms; make bench's table reads it
}
BENCHMARK(BM_RenamePlanOfTwoThousandFiles)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quova
