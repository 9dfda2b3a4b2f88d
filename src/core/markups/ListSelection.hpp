#pragma once
// The Markups List's selection and its row commands, as decisions with no display: what the list's
// selection asks of the drawing, whether Delete deletes at once, asks first or refuses, where the arrow
// keys take the selection past group headers and which group Ctrl+Up and Ctrl+Down step to.
//
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/markups/MarkupRowModel.hpp"

namespace quova::ListSelection {

// A row of the open document: it has no "_file", or its "_file" is the document's path (none when
// the document has no file, and then no whole-set row is its own).
bool isCurrentFile(const Json& row, const std::optional<std::string>& documentPath);

// What the list's selection does in the drawing: nothing selected clears the drawing's selection;
// rows of this document are revealed and selected there, on the sheet of the first; rows of the
// set's other files alone send nothing.
struct ToDrawing {
  enum class Kind { clear, reveal, nothing };
  Kind kind = Kind::nothing;
  std::int64_t page = 0;
  std::vector<std::string> ids;
};
ToDrawing toDrawing(const std::vector<const Json*>& selected, const std::optional<std::string>& documentPath);

// Delete: refused (a beep) with nothing selected or with another file's row among the selected; one
// markup goes at once; two or more ask first ("Delete 3 markups?").
struct DeletePlan {
  enum class Kind { refuse, now, ask };
  Kind kind = Kind::refuse;
  std::vector<std::string> ids;
  std::string message;
  std::string note;
};
// `undoKey` is the Undo command's key as shown to the user.
DeletePlan planDelete(const std::vector<const Json*>& selected, const std::optional<std::string>& documentPath,
                      const std::string& undoKey);
// The one engine call that deletes exactly these markups.
std::string deleteScript(const std::vector<std::string>& ids);

// The selected table rows, first and last; none when nothing is selected.
using Selected = std::optional<std::pair<std::size_t, std::size_t>>;

// Up (`down` false) or Down from the selection: the row after the last selected one (the first row
// when nothing is selected), or the row before the first selected one (the last row). A header there
// is passed over in the same direction. None when that leaves the table: the selection stays.
std::optional<std::size_t> arrowTarget(const std::vector<MarkupRowModel::Item>& items, Selected selected, bool down);

// Ctrl+Down (+1) and Ctrl+Up (-1). Grouped, the group after or before the one holding the first
// selected row (the first group, or the last for Up, when nothing is selected or no header is above
// it); its first markup is selected once the group is open. Not grouped, the first markup row for Up
// and the last for Down. Past the first or last group, or with no markup row, a beep.
struct GroupStep {
  enum class Kind { beep, group, row };
  Kind kind = Kind::beep;
  std::size_t index = 0;  // a group index, or a table row
};
GroupStep groupStep(const std::vector<MarkupRowModel::Item>& items, std::size_t groups, bool grouped,
                    Selected selected, int direction);

}  // namespace quova::ListSelection
