/*
 * Reads typed values out of JSON and turns text into JSON and back. The keyed look-ups find the
 * member first and then pass it to a type check, so a missing key and a wrong type give the same
 * empty result. Text comes in through parseChecked, which measures the nesting before it parses.
 */
#include "core/foundation/Json.hpp"

#include <cmath>
#include <limits>

namespace quova::json {

const Json* member(const Json& j, std::string_view key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  if (it == j.end()) return nullptr;
  return &*it;
}

const std::string* text(const Json& j, std::string_view key) {
  auto* m = member(j, key);
  return m && m->is_string() ? &m->get_ref<const std::string&>() : nullptr;
}

std::optional<std::string> asString(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  return v.get<std::string>();
}

std::optional<double> asNumber(const Json& v) {
  if (!v.is_number()) return std::nullopt;
  return v.get<double>();
}

std::optional<std::int64_t> asInteger(const Json& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // NaN and the infinities are refused first; then 3.0 passes as 3, while 3.5 is refused because
    // truncating changes it.
    if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
    // These bounds lie just inside the 64-bit limits of about ±9.22e18, because casting a double
    // outside the integer's range is undefined behaviour.
    if (d < -9.2e18 || d > 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

std::optional<bool> asBool(const Json& v) {
  if (!v.is_boolean()) return std::nullopt;
  return v.get<bool>();
}

std::optional<std::string> str(const Json& j, std::string_view key) {
  auto* m = member(j, key);
  return m ? asString(*m) : std::nullopt;
}

std::optional<double> num(const Json& j, std::string_view key) {
  auto* m = member(j, key);
  return m ? asNumber(*m) : std::nullopt;
}

std::optional<std::int64_t> integer(const Json& j, std::string_view key) {
  auto* m = member(j, key);
  return m ? asInteger(*m) : std::nullopt;
}

std::optional<bool> boolean(const Json& j, std::string_view key) {
  auto* m = member(j, key);
  return m ? asBool(*m) : std::nullopt;
}

const Json* object(const Json& j, std::string_view key) {
  auto* m = member(j, key);
  return m && m->is_object() ? m : nullptr;
}

const Json* array(const Json& j, std::string_view key) {
  auto* m = member(j, key);
  return m && m->is_array() ? m : nullptr;
}

std::optional<std::vector<std::string>> strings(const Json& j, std::string_view key) {
  auto* a = array(j, key);
  // Only a missing or non-array member gives nullopt; an empty array, or one that holds no
  // strings, gives an empty vector.
  if (!a) return std::nullopt;
  std::vector<std::string> out;
  for (const auto& e : *a)
    if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

// Counts brackets in the raw text without checking that they match. With a limit of 1, "[["
// returns true at the second bracket, while "[][]" never gets past depth 1.
bool nestedDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so an escaped quote does not end the string and expose the
      // brackets after it to counting.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

std::expected<Json, std::string> parseChecked(std::string_view text) {
  // The parser itself keeps its own stack, but every later copy or comparison of the value recurses.
  if (nestedDeeperThan(text, kMaxDepth))
    return std::unexpected("The JSON is nested more than " + std::to_string(kMaxDepth) + " levels deep.");
  // The final false turns parser exceptions off: a syntax error yields a discarded value, which
  // the next line tests.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) return std::unexpected(std::string("The text is not JSON."));
  return j;
}

std::optional<Json> parse(std::string_view text) {
  auto parsed = parseChecked(text);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

std::string containerText(const Json& value) {
  if (!value.is_array() && !value.is_object()) return "null";
  try {
    // The strict handler throws on invalid UTF-8, which the catch below turns into "null"; the
    // indent of -1 keeps the text on one line.
    return value.dump(-1, ' ', false, Json::error_handler_t::strict);
  } catch (const std::exception&) {
    return "null";
  }
}

}  // namespace quova::json
