#pragma once
// Typed look-ups over JSON values from the engine, files and settings.
// A key that is missing, or holds a value of another type, counts as absent.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quova {

using Json = nlohmann::json;

namespace json {

// The member `key` of `j` when `j` is an object holding it, else nullptr.
const Json* member(const Json& j, std::string_view key);

std::optional<std::string> str(const Json& j, std::string_view key);
// Any JSON number.
std::optional<double> num(const Json& j, std::string_view key);
// A JSON integer, or a floating number with no fractional part that fits in 64 bits.
std::optional<std::int64_t> integer(const Json& j, std::string_view key);
std::optional<bool> boolean(const Json& j, std::string_view key);
// Object and array members, by pointer into `j` (valid while `j` lives).
const Json* object(const Json& j, std::string_view key);
const Json* array(const Json& j, std::string_view key);
// An array of strings; elements of another type are skipped.
std::optional<std::vector<std::string>> strings(const Json& j, std::string_view key);

// The same look-ups on a value itself rather than a member.
std::optional<std::string> asString(const Json& v);
std::optional<double> asNumber(const Json& v);
std::optional<std::int64_t> asInteger(const Json& v);
std::optional<bool> asBool(const Json& v);

// Parses text; nullopt for text that is no JSON at all (never throws).
std::optional<Json> parse(std::string_view text);

// Compact text of a container (array or object); "null" for anything else or on failure.
// Strings are written with their characters intact; invalid UTF-8 gives "null".
std::string containerText(const Json& value);

}  // namespace json
}  // namespace quova
