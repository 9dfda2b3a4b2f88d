#pragma once
// The redaction mark commands on one document window: Mark Text (the engine marks its own text
// selection), Mark Search Results (the find pane's shown search, marked by the engine; nothing marked
// sounds the beep) and Mark Area (the engine's "redact" tool, with the drawing given the keyboard).
#include "core/foundation/Json.hpp"

namespace quova {
class Doc;

namespace RedactionCommands {

// The style for new marks: the window's remembered "redact" tool style, cut to the mark's keys.
Json style(Doc& doc);
// The find pane's text hits in the document's file.
long long searchHits(Doc& doc);

void markText(Doc& doc);
void markSearch(Doc& doc);
void markArea(Doc& doc);

}  // namespace RedactionCommands
}  // namespace quova
