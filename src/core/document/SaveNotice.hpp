#pragma once
// What a document window says after a save that wrote the file whole although the user asked for
// nothing that needs it (the file could not take its changes appended): the note its status band
// shows, with the engine's reason.
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"

namespace quova::savenotice {

// The note for the engine's "saved" message: "Rewrote the whole file. " and its "reason",
// for a save whose "mode" is "rewrite" and that the save did not ask for ("asked" not true); none for
// an appended save, an asked one, or a rewrite without a reason. Fields of the wrong type count as
// missing.
std::optional<std::string> text(const Json& saved);

}  // namespace quova::savenotice
