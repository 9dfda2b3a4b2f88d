#pragma once
// Markups on the system clipboard, under the application's own type: what Copy puts there is the
// engine's payload of the selected markups ({"markups": [...]}), and what Paste reads from there is
// checked before the engine sees it. A paste may come from any program that offers the type, so its
// bytes are outside input: the size, the JSON, the shape of every record are checked, and only the
// keys a markup is drawn from travel on (ids, authors, dates, groups and locks never do).
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"

namespace quova::markupclipboard {

// The clipboard type (a pasteboard type name used as a MIME type).
inline constexpr std::string_view mimeType = "com.brenmoor.quova.markups";
// The largest payload read, and the most markups taken from one.
inline constexpr std::size_t maxBytes = 16u << 20;
inline constexpr std::size_t maxMarkups = 5000;

// The engine's calls: the selection's payload (JSON text, empty when nothing is selected), and a
// checked payload pasted on the sheet shown.
inline constexpr std::string_view copyScript = "window.quova.copyMarkups()";
std::string pasteScript(const Json& checked);

// The payload to paste from the clipboard's bytes, reduced to the keys a markup is drawn from, or the
// sentence that says why nothing is pasted.
std::expected<Json, std::string> readPaste(std::string_view bytes);

}  // namespace quova::markupclipboard
