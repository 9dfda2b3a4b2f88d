#pragma once
// The Markups List's reports for developer runs and self-tests, read from its row model: the rows it
// holds or lists, a summary of the arrangement shown, the group headers with their rows per file, the
// batches the totals bench asks the engine for, and the line that tells where the rows kept by
// incremental updates first differ from a rebuild.
//
// Pure functions over the model; main thread, no display.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/markups/MarkupRowModel.hpp"

namespace quova::ListChecks {

// Group titles a view report lists at most.
inline constexpr std::size_t viewReportTitles = 8;

// None when the two descriptions agree; else "rows: <kept lines> against <rebuilt lines> rebuilt;
// first difference at <i>: <kept line> | <rebuilt line>". When one is a prefix of the other, the index
// is the shorter count and the lines shown are the last of each (empty for an empty description).
std::optional<std::string> rebuildDifference(const std::vector<std::string>& kept,
                                             const std::vector<std::string>& rebuilt);

// One {"id", "status", "author", "sheet", "measures"} per row of all() (`all`) or per listed row.
Json rowsReport(const MarkupRowModel& model, bool all);

// {"rows": listed rows, "all": rows held, "groups", "allMeasures": rows are listed and every one
// measures, "groupTitles": the first eight group titles}.
Json viewReport(const MarkupRowModel& model);

// One {"title", "count", "rows", "markups"} per group in order: "count" is the group's markups with
// folded markup groups opened, "rows" and "markups" count the group's rows and those markups by file
// name (the empty name for rows of no particular file).
Json groupHeaderReport(const MarkupRowModel& model);

// What the totals bench asks the engine for, as the footer asks: the totalled ids of the whole listed
// rows, then of each group holding a measurement (every group when custom columns are summed), over a
// whole set every file's rows by file (`fileBatches`); with the number of ids in all batches and of
// groups chosen.
struct TotalsBench {
  std::vector<std::vector<std::string>> batches;
  std::optional<Json> fileBatches;
  std::size_t ids = 0;
  std::size_t groups = 0;
};
TotalsBench totalsBench(const MarkupRowModel& model);

// The loading audit's line about the footer: its accessible label and value and its text, each in
// double quotation marks.
std::string loadingFooterLine(std::string_view label, std::string_view value, std::string_view text);

}  // namespace quova::ListChecks
