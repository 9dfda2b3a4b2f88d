#pragma once
// The page tools' unattended runs without a window: which flag runs (the first of the table that is on
// the command line), the steps of a step run and the engine program that runs them, the report lines,
// and the page-ops script read word by word into steps of known shape.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/LaunchArgs.hpp"

namespace quova::PageToolsRuns {

// The flag that runs, in table order, with the argument after it; none when no flag has one.
struct Flag {
  std::string flag;
  std::string argument;
};
std::optional<Flag> pick(const LaunchArgs& args);

// The picture paths of "--imagepages": the argument split at ",", empty pieces dropped, nothing trimmed.
std::vector<std::string> picturePaths(std::string_view argument);
// "--steps" split at ";", trimmed of blanks and tabs, empty pieces dropped; "apply; save" when absent.
std::vector<std::string> steps(const std::optional<std::string>& text);
// The engine program for the step names; it reads its spec from the named argument "spec" and
// answers JSON text of [[step, value, status] …]. Names it does not know go into `unknown`.
std::string stepProgram(std::string_view flag, const std::vector<std::string>& names, std::vector<std::string>& unknown);
// The report lines of the program's answer: "[pagetools] " and each entry's JSON, keys sorted.
std::vector<std::string> reportLines(const std::optional<Json>& answer);

// The "files" of a split plan's answer that are objects (none when it has no such array), as they go
// to the split; and the printed plan: one [name, pages] pair per entry, "" and [] for what is missing.
std::vector<Json> planFiles(const Json& answer);
Json planPairs(const std::vector<Json>& files);

// One page-ops step, its words read strictly: sheet lists of whole numbers, whole-number degrees and
// positions, a point of two numbers, a path. `bad` holds the line for a step that does not read.
struct PageOp {
  Json step;                 // {"op", …} for the engine, or null
  std::optional<std::string> path;  // "insert" and "extract": the file named
  std::optional<std::string> bad;   // "[pageops] …" for a step that sends nothing
};
std::vector<PageOp> pageOps(std::string_view script);
// The engine program that runs the steps given as the named argument "steps" (paths already turned
// into document addresses), posts the summary as a log line, and saves when `save`.
std::string pageOpsProgram(bool save);

}  // namespace quova::PageToolsRuns
