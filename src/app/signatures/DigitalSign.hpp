#pragma once
// Checking a document's signatures (the engine lists them, the file is verified on a worker thread,
// the result comes back on the main loop) and the developer runs of digital signing: "--sign-identities",
// "--signatures" and "--sign OPTIONS" (with "--sign-keychain PATH"). Main thread.
#include <filesystem>
#include <functional>
#include <optional>

#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

namespace DigitalSign {

inline constexpr const char* kListScript = "return window.quova.digitalSignatures.list()";

// Lists and verifies the signatures of `file`, else of the document's own file; `then` runs once, on
// the main loop, with the verified list, or with {"signatures": [], "error": …} when there was nothing
// to verify. The document may go in the meantime.
void check(Doc& doc, std::optional<std::filesystem::path> file, std::function<void(Json result)> then);

// The developer runs' link of the first-page chain: true when one of its flags took the document.
bool devLaunch(Doc& doc);

}  // namespace DigitalSign

}  // namespace quova
