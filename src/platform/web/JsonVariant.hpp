#pragma once
// Values between JSON and the web view: named arguments as "a{sv}", script results as JSON.
#include <glib.h>
#include <jsc/jsc.h>

#include <optional>

#include "core/foundation/Json.hpp"

namespace quova {

// A floating "a{sv}" variant of an object's members (an empty dictionary for anything else).
GVariant* namedArguments(const Json& object);
// A floating variant of one JSON value: strings "s", integers "x", numbers "d", booleans "b",
// arrays "av", objects "a{sv}", null as an empty "mv".
GVariant* toVariant(const Json& value);
// The JSON of a script result; absent for undefined or a value that has no JSON form.
std::optional<Json> fromScriptValue(JSCValue* value);

}  // namespace quova
