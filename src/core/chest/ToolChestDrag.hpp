#pragma once
// Dragging rows inside the Tool Chest outline: what a dragged row carries, where a drop may land and
// where it is redirected, and the reorder an accepted drop makes. A row carries its place when the drag
// began ("set:2", "tool:0:3") and, on the next line, the canonical JSON of what it held then; a drop whose
// place no longer holds that content (the chest reloaded meanwhile) moves nothing.
//
// Main thread only; pure over the model.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chest/ToolChestModel.hpp"

namespace quova::ToolChestDrag {

// The private drag type, used as a MIME type; only the outline offers and accepts it.
inline constexpr std::string_view type = "com.brenmoor.quova.chest-row";

// The text a row carries; none for a node that is in no set of the model.
std::optional<std::string> write(const ToolChestModel& model, const ToolChestModel::Selection& row);

// A row reference read back: one index (a set) or two (a set and its tool), and the content's identity.
struct Reference {
  std::vector<long long> indices;
  std::string identity;
  bool operator==(const Reference&) const = default;
};
// Reads the first line strictly: "set" and one decimal integer, or "tool" and two, separated by ":"
// (empty pieces dropped; an integer may have a sign). Anything else reads as nothing.
std::optional<Reference> read(std::string_view text);

// Where the pointer proposes to drop: on the root at a child index, or on a set or tool row with a child
// index (-1: on the row itself).
struct Proposal {
  enum class On { root, setRow, toolRow };
  On on = On::root;
  ToolChestModel::SetRef set;
  ToolChestModel::ToolRef tool;
  int child = -1;
};
// The proposal of a pointer over `row` at `fraction` of the row's height from its top: the top quarter is
// before the row, the rest is on it. An empty row is the space below the rows: the end of the root.
Proposal proposalAt(const ToolChestModel& model, const ToolChestModel::Selection& row, double fraction);

// An accepted drop, after redirection: a set reference moves set `from` to `child` of the root; a tool
// reference moves tool `tool` of set `from` into `target` at `child`.
struct Drop {
  bool set = false;
  int from = 0;
  int tool = 0;
  ToolChestModel::SetRef target;
  int child = -1;
};
// Reads the dragged text, validates the proposal (redirecting it where the rules say) and checks the
// reference against the model: places inside the model that still hold the dragged content. None when
// the drop is refused.
std::optional<Drop> judge(const ToolChestModel& model, std::string_view dragged, const Proposal& proposal);

// Where the outline shows that an accepted drop lands: on a set row (a tool appended to the set), or
// before a row (a set before a set, a tool before a tool), or after the last row (a set placed last).
struct Cue {
  enum class Place { on, before, afterLast };
  Place place = Place::on;
  ToolChestModel::Selection row;  // none with afterLast
};
Cue cue(const ToolChestModel& model, const Drop& drop);

// Judges and performs the drop; an outcome that changed nothing means refused.
ToolChestModel::Outcome accept(ToolChestModel& model, std::string_view dragged, const Proposal& proposal);

}  // namespace quova::ToolChestDrag
