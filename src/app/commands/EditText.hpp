#pragma once
// The notices of the engine's in-page text editor in a document window: each "editText" message is
// written to standard error as "[edittext] …" lines, and refusals and notes show for six seconds at the
// start of the window's status band (EditTextNotes keeps them). Also the developer aids that open the
// editor for a capture and audit it for assistive technologies and the keyboard.
//
// Main thread only. Notes are kept per document in a process-wide table that holds documents weakly;
// a note's removal after a window has closed rebuilds nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

namespace EditText {

// The point, in the engine's page coordinates, at which the developer aids open the editor.
inline constexpr double auditPoint[2] = {80, 473};

// A message of type "editText" from the document's engine.
void message(Doc& doc, const Json& body);
// The note the document shows now, first in its status band's right-hand text.
std::optional<std::string> statusText(const Doc& doc);
// Shows `text` as the document's note, as the editor's notes show (a newer note replaces it).
void showNote(Doc& doc, const std::string& text);

// Chooses the engine's text tool, presses at the audit point and writes "[edittext-audit] opened …".
void openForAudit(Doc& doc);
// Audits the open editor and writes the "[dialog-ax] edittext …" lines.
void audit(Doc& doc, std::function<void()> done = {});

// The dialog aid of a screenshot run for the dialog id "edittext": once the document has been read,
// opens the editor 2.4 s later and audits it 3.6 s later; the run ends after the audit has written its
// lines. False, doing nothing, for any other id.
bool dialogAid(std::weak_ptr<Doc> doc, const std::string& id);

}  // namespace EditText
}  // namespace quova
