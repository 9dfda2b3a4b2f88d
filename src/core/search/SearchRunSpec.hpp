#pragma once
// The find pane's developer run ("--search <steps>"): the steps it reads from the command line and the
// line it writes for each, "[search] {…}", from what the pane holds. No window, no engine.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::SearchRunSpec {

// The steps: UTF-8 JSON text of an array of objects; none for anything else.
std::optional<std::vector<Json>> read(std::string_view text);

struct Step {
  std::string query;                  // "" when absent
  Json options = Json::object();      // the search switches, read by SearchOptions::fromJson
  bool set = false;                   // "scope": "set"
  bool markups = false;               // "mode": "markups"
  long long repeat = 1;               // how many times in a row; 1 unless "repeat" is 2 or more
  std::optional<std::string> replace; // replace the query by this in the markups, then save
  std::optional<Json> visual;         // a visual search with these options, "rect" and "page"
  bool placeCounts = false;           // with a visual step: place counts on its hits
};
Step step(const Json& object);

// What the pane holds when a step is reported.
struct PaneState {
  std::string query;
  Json options;                       // the pane's options in their engine form
  bool set = false;                   // the step asked for the set
  bool ranSet = false;                // the search shown ran over the set
  std::vector<Json> hits;
  long long ms = 0;
  std::optional<std::string> error;
  bool wholeSetEnabled = false;
  std::string mode;                   // "text", "markups" or "visual"
  std::vector<std::string> modes;     // the options bar's mode labels
  bool visualEnabled = false;
  std::string status;                 // the pane's status text, reported with visual hits
};
// The line's object: the pane's counts by kind, by file (set steps) and by sheet (visual hits), the
// hits' fields, and then `extra` (a step's own keys), which replaces keys of the same name.
Json report(const PaneState& pane, const Json& extra = Json::object());
std::string line(const Json& report);

// A run's exit status: 1 when a step's line tells of a failure (its "error", or its set search's or
// replacement's), else 0.
int exitStatus(const std::vector<Json>& reports);

}  // namespace quova::SearchRunSpec
