#pragma once
// The Markups List's selection and its Delete command, as decisions with no display: what the list's
// selection asks of the drawing, and whether Delete deletes at once, asks first or refuses.
//
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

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

}  // namespace quova::ListSelection
