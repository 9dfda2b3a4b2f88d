#pragma once
// Markups ▸ Apply Redactions… on a document window: the engine says which embedded files and search
// terms are involved, the confirmation asks where the result goes and what else goes, the engine applies
// the marks (a copy through the save dialog, or over the document's own file), and the result says in
// words what was removed. Also the developer run "--redact" and the capture aid of the confirmation.
//
// Main thread. One application at a time; its alerts are sheets on the document window.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"

namespace quova {
class Doc;
class ListAlert;

namespace RedactionApplyFlow {

// The command: nothing without a file or without marks.
void apply(Doc& doc);
// Applies with `options`; with a target the copy goes there (the export target of the document's scheme).
void run(Doc& doc, const Json& options, const std::optional<std::filesystem::path>& target);

// The alert shown now (the confirmation, "Choose another name", the result or the failure), if any.
ListAlert* shownAlert();

// "--redact": acts only when the flag has a value after it.
bool devLaunch(Doc& doc);
// QUOVA_SCREENSHOT_REDACT (marks to place) and QUOVA_SCREENSHOT_REDACT_CONFIRM (the confirmation,
// captured beside `out` as "<out>-sheet.png").
void screenshotAid(const std::shared_ptr<Doc>& doc, const std::string& out);

}  // namespace RedactionApplyFlow
}  // namespace quova
