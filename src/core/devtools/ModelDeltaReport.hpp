#pragma once
// The verdicts of the model-delta self-test ("--modeldelta"): the mirror's markups compared with a full
// read of the engine's model, the freehand mark's points, and the two verdicts of the report, the one
// of the scripted steps and the one of the reload in parts.
//
// No display; any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::ModelDeltaReport {

struct Comparison {
  bool same = false;
  // "markups", "pageMarkups", "sameOrder", "mismatched" (the first 5 ids) and "differing" (the first 8
  // texts "<id>.<key>: <mirror's value> | <engine's value>").
  Json keys;
};

// The mirror's records against the answer of the engine's full read (JSON text with a "markups" array;
// anything else counts as no markups). Geometry sent as text is compared as the object it stands for.
Comparison compare(const std::vector<Json>& mirror, const std::optional<std::string>& engineModel);

// The number of points of the first path of the markup "DELTA-PEN", 0 without one; and whether the
// mirror holds its geometry as text.
std::int64_t penPoints(const std::vector<Json>& mirror);
bool penAsText(const std::vector<Json>& mirror);

struct StepFigures {
  bool same = false;         // the comparison after the steps
  std::int64_t applied = 0;  // pushed deltas taken
  std::int64_t refused = 0;  // pushed deltas that did not fit
  std::int64_t penPoints = 0;
  bool penAsText = false;
  std::size_t listProblems = 0;
  std::int64_t rowsInPlace = 0;
};
bool stepsPassed(const StepFigures& f);

struct ReloadFigures {
  std::int64_t parts = 0;  // parts arrived since the reload began
  bool same = false;
  bool settled = false;
  std::int64_t panelsWhileLoading = 0;
  bool editedWhileLoading = false;
  bool editsIn = false;
  std::size_t problems = 0;  // the list's problems during and after the reload
};
bool reloadPassed(const ReloadFigures& f);

// Whether the mirror holds the edits made while the model was loading.
bool editsIn(const std::vector<Json>& mirror);

}  // namespace quova::ModelDeltaReport
