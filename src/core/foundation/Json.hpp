#pragma once
// Typed look-ups over JSON values from the engine, files and settings.
// A key that is missing, or holds a value of another type, counts as absent.
#include <cstdint>
#include <expected>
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
// A string member, by pointer into `j` (valid while `j` lives), else nullptr.
const std::string* text(const Json& j, std::string_view key);
// An array of strings; elements of another type are skipped.
std::optional<std::vector<std::string>> strings(const Json& j, std::string_view key);

// The same look-ups on a value itself rather than a member.
std::optional<std::string> asString(const Json& v);
std::optional<double> asNumber(const Json& v);
std::optional<std::int64_t> asInteger(const Json& v);
std::optional<bool> asBool(const Json& v);

// Arrays and objects nested deeper than this are refused when text is parsed: no file or message of
// ours comes near it, and copying, comparing or writing a value that deep would exhaust the stack.
inline constexpr int kMaxDepth = 256;

// Parses text from a file, the engine or the command line: the value, or the sentence that says why
// the text was refused ("The text is not JSON." or "The JSON is nested more than 256 levels deep.").
// Never throws.
std::expected<Json, std::string> parseChecked(std::string_view text);

// The same, with nullopt for refused text.
std::optional<Json> parse(std::string_view text);

// Whether arrays and objects in the text sit more than `limit` levels deep; strings are skipped, and
// counting stops at the first level past the limit.
bool nestedDeeperThan(std::string_view text, int limit);

// Compact text of a container (array or object); "null" for anything else or on failure.
// Strings are written with their characters intact; invalid UTF-8 gives "null".
std::string containerText(const Json& value);

}  // namespace json
}  // namespace quova
