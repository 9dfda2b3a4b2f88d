#pragma once
// What the Properties form shows for a selection, or for the current tool when nothing is selected:
// the shown type and style, the rows (by row key) and the pane's title and subtitle. Worked out from the
// records and the state of the neighbouring features that the caller gathers; no widget is involved.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::inspector {

struct ShowInput {
  std::vector<Json> selection;  // the selected markup records, in selection order
  std::string tool;             // the current tool id
  Json toolStyle = Json::object();
  std::string pageScale;        // the current sheet's scale name, or empty
  std::string toolTitle;        // the catalogue's title of the tool (the id when it has none)
  // Neighbouring features, as far as they are built.
  bool docGone = false;               // the window's document has gone
  std::optional<Json> selectedLink;   // the link selected on the sheet
  std::vector<Json> spaces;           // the sheet's space records
  std::vector<std::string> sequenceKeys;  // rows the sequence and count rows add for this type
};

struct ShowPlan {
  std::size_t count = 0;
  bool single = false;
  std::string shownType;  // the markup's type, the tool id, or "multiple"
  Json shownStyle = Json::object();
  int arcCount = 0;
  int holeCount = 0;
  std::set<std::string> rows;  // before the sections narrow it and companions join it
  // The records the hosted panels are told of.
  std::vector<std::string> positionIds;  // shown by the position rows; empty: no position
  std::optional<std::string> historyId;  // the markup whose history is shown
  bool redaction = false;                // the redaction panel shows the shown style
  bool linkPanel = false;
  bool spacesPanel = false;
  const Json* markup = nullptr;       // the single selected record
  const Json* revisionTag = nullptr;  // the first selected revision tag
  const Json* legend = nullptr;       // the single selection's "legend" record
  const Json* stamp = nullptr;        // the single stamp's "stamp" record
  std::string title;
  std::string subtitle;
};

// The plan for `input`; pointers in it point into `input`, which must outlive it.
ShowPlan plan(const ShowInput& input);

// The final set: the rows that stay after `keep` (the sections' filter), with their companions.
std::set<std::string> withCompanions(const std::set<std::string>& rows);

}  // namespace quova::inspector
