#pragma once
// The overlay render of a document: the request handed to the engine with where the overlay goes (a new
// sheet of the document, or a PDF file), under the overlay progress panel; one render per document at
// a time. A failure ends in the alert "Couldn't make the overlay", a cancelled render in silence, and
// a saved overlay in the line "[overlay] saved <path>" on standard error.
//
// Main thread. The running render of a document is its overlay panel entered with the comparison's
// message routes (CompareDocuments), so that "overlayProgress" feeds it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

namespace OverlayRun {

using Done = std::function<void(std::optional<Json> result, std::optional<std::string> error)>;

// Renders the request into the document (no `saveTo`) or into `saveTo`. With `done`, it gets the answer (a
// dictionary or none) and the error text instead of the alert and the line. A document whose render
// runs starts nothing (and `done` never runs).
void run(Doc& doc, Json spec, const std::optional<std::filesystem::path>& saveTo, Done done = {});
bool running(const Doc& doc);

}  // namespace OverlayRun
}  // namespace quova
