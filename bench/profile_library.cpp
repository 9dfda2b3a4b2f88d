// The profile library is listed again every time the Profiles menu is rebuilt and every time the
// Manage Profiles window reloads: every file in the folder is read and parsed whole to learn its name
// and firm. This measures one listing of a library of 300 profiles of 100 tools each (about 33 KB a
// file), in a temporary folder.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/profiles/Profiles.hpp"

namespace quova {
namespace {

struct LibraryFolder {
  std::filesystem::path folder;
  LibraryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quova-bench-profiles.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    for (int p = 0; p < 300; ++p) {
      Json tools = Json::array();
      for (int t = 0; t < 100; ++t)
        tools.push_back({{"name", "Tool " + std::to_string(t)},
                         {"type", t % 3 ? "line" : "cloud"},
                         {"set", "Set " + std::to_string(t % 7)},
                         {"style", {{"stroke", "#E5007D"}, {"width", 1.5}, {"opacity", 0.8}, {"fill", nullptr}}},
                         {"preset", {{"subject", "Markup " + std::to_string(t)}, {"comment", "Checked on site"}}}});
      const Json profile = {{"format", "quova-profile"},
                            {"version", 1},
                            {"name", "Profile " + std::to_string(p)},
                            {"firm", "Acme"},
                            {"toolChest", {{"format", "quova-tools"}, {"version", 1}, {"tools", tools}}},
                            {"statuses", {"For Review", "Issued"}}};
      if (!Profiles::write(profile, folder / ProfileFile::fileName("Profile " + std::to_string(p)))) std::abort();
    }
  }
  ~LibraryFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

void BM_ListTheLibrary(benchmark::State& state) {
  static const LibraryFolder library;
  for (auto _ : state) {
    auto entries = Profiles::library(library.folder);
    if (entries.size() != 300) state.SkipWithError("the library lost a profile");
    benchmark::DoNotOptimize(entries);
  }
}
BENCHMARK(BM_ListTheLibrary)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace quova
