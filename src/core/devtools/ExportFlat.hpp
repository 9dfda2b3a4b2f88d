#pragma once
// The export run of "--exportflat <out>" (with "--summary"): the page script it runs and the line it prints.
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"

namespace quova::ExportFlat {

// The page script (run with the argument "summary"): adds a cloud to the middle of the first sheet, then
// has the engine write the markups summary ("summary" true) or the flattened copy to the export target,
// logs "exported " and the engine's answer, and answers that.
std::string body();

// "[exportflat] wrote <path>: <answer>", or "[exportflat] failed: <error>".
std::string line(const std::optional<Json>& value, const std::optional<std::string>& error, const std::string& path);

}  // namespace quova::ExportFlat
