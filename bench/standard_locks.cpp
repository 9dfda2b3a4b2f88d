// The firm standard's lock queries re-read and re-parse the stored standard on every call. This measures
// what one selection change costs: the locks the options bar builds (OptionsBarModel::locks) and the
// queries the Properties pane makes (locked keys, hot colours, tip, subject list), for a selection of 500
// markups of the 16 markup types, against a standard that locks all 32 tools and lists 200 subjects.
// The settings store is a suite in a temporary folder, never the user's own.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/foundation/Settings.hpp"
#include "core/foundation/Tool.hpp"
#include "core/layout/OptionsBarModel.hpp"
#include "core/standards/Standards.hpp"

namespace quova {
namespace {

// HOME and XDG_CONFIG_HOME in a fresh folder with a suite of their own, set before the store is made.
struct BenchHome {
  std::filesystem::path folder;
  BenchHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quova-bench-standards.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    ::setenv("HOME", folder.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("QUOVA_DEFAULTS_SUITE", "bench", 1);
  }
  ~BenchHome() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};
const BenchHome home;

void installStandard() {
  Json tools = Json::object();
  for (const auto& tool : Tool::all())
    tools[tool.id] = {{"locked", true},
                      {"style", {{"stroke", "#E00000"}, {"width", 2}, {"opacity", 0.8}, {"fill", nullptr}, {"fontSize", 12}}}};
  Json subjects = Json::array();
  for (int i = 0; i < 200; ++i) subjects.push_back("Subject " + std::to_string(i));
  Standards::setInstalled(Json{{"toolStyles", tools},
                               {"subjects", {{"values", subjects}, {"freeText", false}, {"locked", true}}},
                               {"hotColours", {{"locked", true}, {"colours", {{{"name", "Red"}, {"hex", "#E00000"}}}}}}});
  Standards::setSourceName("Office");
}

Json selection() {
  const auto& types = Tool::markupGroup();
  Json records = Json::array();
  for (int i = 0; i < 500; ++i)
    records.push_back({{"id", "m" + std::to_string(i)}, {"type", types[static_cast<std::size_t>(i) % types.size()]}});
  return records;
}

void BM_SelectionChangeLocks(benchmark::State& state) {
  installStandard();
  const Json records = selection();
  std::vector<std::string> types;
  for (const auto& r : records) types.push_back(r["type"].get<std::string>());
  for (auto _ : state) {
    // The options bar.
    auto bar = OptionsBarModel::locks("select", records, true);
    std::string tip = Standards::lockTip();
    // The Properties pane.
    auto keys = Standards::lockedKeys(types);
    bool hot = Standards::isLocked(StandardItem::hotColours);
    auto subjects = Standards::list(StandardItem::subjects);
    benchmark::DoNotOptimize(bar);
    benchmark::DoNotOptimize(tip);
    benchmark::DoNotOptimize(keys);
    benchmark::DoNotOptimize(hot);
    benchmark::DoNotOptimize(subjects);
  }
  state.SetLabel("500 markups of " + std::to_string(Tool::markupGroup().size()) + " types, " +
                 std::to_string(Tool::all().size()) + " locked tools, 200 subjects");
}
BENCHMARK(BM_SelectionChangeLocks)->Unit(benchmark::kMicrosecond);

// One read of the installed standard, the step every query repeats.
void BM_ReadTheInstalledStandard(benchmark::State& state) {
  installStandard();
  for (auto _ : state) benchmark::DoNotOptimize(Standards::installed());
}
BENCHMARK(BM_ReadTheInstalledStandard)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quova
