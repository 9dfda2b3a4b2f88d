#pragma once
// What the context menu's items do through the engine and the edit path: text markups of the selected
// PDF text, delete, duplicate, arrange, a link drawn for a markup, status and lock edits, and Fit Page.
#include <string>

#include "core/commands/CommandDocument.hpp"
#include "core/foundation/Json.hpp"

namespace quova::ContextActions {

// Marks up the selected PDF text with a text-markup kind in that kind's style; nothing without text.
void markupSelectedText(CommandDocument& doc, const std::string& selectedText, const std::string& kind,
                        const Json& style);
void deleteSelection(CommandDocument& doc);
void duplicateSelection(CommandDocument& doc);
// "front" or "back".
void arrange(CommandDocument& doc, const std::string& where);
// Lets the user draw the link target for the first selected markup; nothing without a selection.
void addLinkToSelection(CommandDocument& doc);
// Sets the selected markups' status to the title, or removes it for "None".
void setStatus(CommandDocument& doc, const std::string& title);
// Flips each selected markup's lock on its own.
void toggleLock(CommandDocument& doc);
void fitPage(CommandDocument& doc);

}  // namespace quova::ContextActions
