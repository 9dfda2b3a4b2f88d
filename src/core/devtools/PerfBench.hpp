#pragma once
// The performance bench ("--bench", "--benchfull"): the timing record of each refresh of the panes,
// the report of the first complete model display, the full run's list of scenario steps with the
// edits they send, and the memory record of the shell and of its web process read from /proc.
//
// No display; the developer run in src/app drives it on the main thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/LaunchArgs.hpp"

namespace quova::PerfBench {

struct Switches {
  bool enabled = false;  // "--bench"
  bool full = false;     // "--benchfull" together with "--bench"
  bool save = false;     // "--out" is given: the engine's full bench saves
  bool doc = false;      // "--benchdoc"
  bool operator==(const Switches&) const = default;
};
Switches switches(const LaunchArgs& args);

// The engine's full bench with the save and doc flags.
std::string fullBenchScript(const Switches& s);

// The timing record of one refresh: "kind", "bytes", "bridgeMs", "parseMs", "sheetsMs", "listMs",
// "inspectorMs" (with six stamps) and "totalMs" (to `now`). Needs at least five stamps, else none.
std::optional<Json> refreshRecord(std::string_view kind, std::size_t bytes, const std::vector<double>& stamps,
                                  double now);

// What the first complete model display reports ("firstModel"), once per process.
class FirstModel {
 public:
  // One pushed delta applied, from `start` to `end`; `part` when it was one part of a model in parts.
  void noteBlock(double start, double end, std::size_t bytes, bool part);

  struct Display {
    double now = 0;
    double blockStart = 0;  // when the refresh's main-thread work began
    double openStart = 0;   // when the document began to load
    std::size_t markups = 0;
    bool loading = false;
    bool hasPages = false;
    std::optional<std::int64_t> lastRefreshBytes;
  };
  // A refresh was shown: the "firstModel" record once the model is complete, else none.
  std::optional<Json> shown(const Display& d);
  bool done() const { return done_; }

 private:
  bool done_ = false;
  double longestBlockMs_ = 0;
  std::int64_t parts_ = 0;
  std::int64_t bytes_ = 0;
  std::optional<double> firstRowMs_;
};

// The full run's steps, in order; the steps that add, remove and sort come only with a template.
enum class StepKind { RefreshFull, Edit, Add, Remove, BySubject, AddGrouped, RemoveGrouped, InOrder, List, Totals, Memory };
struct Step {
  StepKind kind;
  int n = 0;
  // The name of the line the step writes.
  std::string_view line() const;
  bool operator==(const Step&) const = default;
};
std::vector<Step> scenario(bool withTemplate);

// The markup the add and remove steps copy: the first typed one outside a group, with its geometry as
// an object and without "measureText", "columnText" and "revision".
std::optional<Json> templateMarkup(const std::vector<Json>& markups);
// The edit step's markup: the first typed one, its contents followed by " ·".
std::optional<Json> editedMarkup(const std::vector<Json>& markups);
// The id an add or remove step's copy carries.
std::string stepId(const Step& step);
// The engine call of edits: puts of whole records, deletes by id.
std::string putScript(const Json& markup);
std::string deleteScript(const std::string& id);

// Memory, read from a /proc tree: the kibibytes of a "VmRSS:"-style line of a status file, and of the
// "Pss:" line of smaps_rollup.
std::optional<std::int64_t> statusKB(std::string_view status, std::string_view key);
// Our newest descendant whose command is the web content process, none when there is none.
std::optional<int> webProcess(const std::filesystem::path& proc, int self);
// "shellResidentMB", "shellPeakMB", and, when the web process is found, "webResidentMB",
// "webFootprintMB" (its proportional set size) and "webPeakMB"; mebibytes to a tenth.
Json memory(const std::filesystem::path& proc, int self);

}  // namespace quova::PerfBench
