#pragma once
// The steps of the model-delta self-test ("--modeldelta"): edits of every kind that reach the markups
// list as pushed deltas (edit, add, delete, reorder, undo and redo, new and emptied groups, other
// sheets, a filtered list, a freehand mark, an edit made natively, custom columns and a delta the mirror
// has to refuse), and the list arrangements they run under. Each step's script is made from
// the mirror's markups as they stand when the step starts.
//
// No display; the developer run in src/app drives the steps on a real window.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::ModelDeltaSteps {

struct Step {
  std::string name;
  // A script for the engine, or an arrangement of the list (sort key and group headers, or the filter).
  std::string script;
  std::optional<std::pair<std::string, bool>> sort;
  std::optional<std::string> filter;
  // A native edit: the markup's id and its new "contents".
  std::optional<std::pair<std::string, std::string>> shellEdit;
  // The mirror's revision is lowered by one first, so that the next pushed delta does not fit it.
  bool lowerRevision = false;
};

// The number of steps.
std::size_t count();
// Step `index` against the mirror's markups and the number of sheets.
Step step(std::size_t index, const std::vector<Json>& markups, std::size_t pageCount);

}  // namespace quova::ModelDeltaSteps
