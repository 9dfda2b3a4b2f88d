#pragma once
// The developer runs that place a signature or a stamp on a window's document and save it (run them on
// copies): "--signature [name] [--flatten]" places a typed signature with the date beside it and
// prints "[signature] …"; "--stamp <name> [--stampstyle json]" places a stamp of the engine's library
// and prints "[stamp] " with the placed stamp's text.
#include <functional>
#include <optional>
#include <string>

#include "core/foundation/Json.hpp"

namespace quova {

class AppServices;
class Doc;

namespace SignatureDevRuns {

using PageAsync = std::function<void(const std::string& body, const Json& arguments,
                                     std::function<void(std::optional<Json>, std::optional<std::string>)> done)>;

// The "--signature" run for a window; false when the flag is not there.
bool runSignature(Doc& doc);
// The "--stamp <name>" run through a window's engine.
void runStamp(AppServices& app, const PageAsync& pageAsync, const std::string& name);

}  // namespace SignatureDevRuns
}  // namespace quova
