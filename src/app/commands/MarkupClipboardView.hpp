#pragma once
// Copy and Paste of markups between windows and programs through the display's clipboard, under the
// application's own type (markupclipboard::mimeType). Copy asks the engine for the selection's payload
// and offers it; Paste reads the clipboard's bytes (at most markupclipboard::maxBytes), checks them
// (markupclipboard::readPaste) and hands only what passed to the engine of the window.
//
// Main thread only; what follows the clipboard's and the engine's answers holds the window weakly.
namespace quova {

class Doc;

namespace MarkupClipboardView {

// Puts the window's selected markups on the clipboard; false (nothing done) when none is selected.
bool copy(Doc& doc);
// Pastes the clipboard's markups into the window when the clipboard offers them; false when it does not.
bool paste(Doc& doc);

}  // namespace MarkupClipboardView
}  // namespace quova
