#pragma once
// Texts exchanged with the engine: script fragments and error messages.
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"

namespace quova::engine {

// The first `n` characters (not bytes) of a UTF-8 text.
std::string firstCharacters(std::string_view text, size_t n);

// The engine's own message of a failed evaluation, without the "<source>:<line>:<column>: " prefix
// that the web view puts before it.
std::string errorMessage(std::string_view webViewError);

// A single value spliced into a script: a one-element JSON array indexed by [0], so every character
// of a text arrives intact.
std::string single(const Json& value);

// A number as the shortest decimal text that reads back as the same double; whole numbers keep a
// trailing ".0" (2 is written 2.0). Values that are not finite are written 0.0.
std::string decimal(double value);

// Named arguments of an async function body travel as JSON text (the web view passes only numbers,
// strings and dictionaries); `prefix` decodes each back into its variable before the body runs.
// Names that are not plain identifiers are left out.
struct AsyncArguments {
  std::string prefix;
  Json texts = Json::object();  // name -> JSON text of the value
};
AsyncArguments asyncArguments(const Json& arguments);

}  // namespace quova::engine
