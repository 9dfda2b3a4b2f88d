#pragma once
// The name of a file as the user sees it. File names are bytes; a name that is not valid UTF-8 (a
// Latin-1 "Pl\xe4ne.pdf" from an old disk) is shown the way GLib shows file names, with U+FFFD for
// what cannot be read, so it can go into a window title, an alert or a JSON text for the engine.
#include <filesystem>
#include <string>

namespace quova {

// The last component of `file`, as valid UTF-8.
std::string displayName(const std::filesystem::path& file);

}  // namespace quova
