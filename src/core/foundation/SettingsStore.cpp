/*
 * Typed reads built on a single untyped lookup: each asks object() for the JSON value, then
 * converts it or checks its kind, so a concrete store supplies just the lookup, the write and the
 * removal. Booleans and numbers that are missing or mistyped come back as false or 0, while text
 * and containers come back as none. The reads with a default test for presence first, so the
 * default covers an absent key but not a mistyped value.
 */
#include "core/foundation/SettingsStore.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quova {

bool SettingsStore::truthOf(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) return value.get<std::int64_t>() != 0;
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() != 0;
  if (value.is_number_float()) {
    double d = value.get<double>();
    // NaN compares unequal to 0, so without the second test it would read as true.
    return d != 0.0 && !std::isnan(d);
  }
  return false;
}

double SettingsStore::doubleOf(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  if (value.is_number()) return value.get<double>();
  return 0.0;
}

std::int64_t SettingsStore::integerOf(const Json& value) {
  using Limits = std::numeric_limits<std::int64_t>;
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(Limits::max()) ? Limits::max() : static_cast<std::int64_t>(u);
  }
  if (value.is_number_float()) {
    // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
    double d = std::trunc(value.get<double>());
    if (std::isnan(d)) return 0;
    // As a double this bound rounds up to 2^63, one past the largest integer, so equality must be
    // caught too; converting a double outside the range is undefined behaviour.
    if (d >= 9223372036854775807.0) return Limits::max();
    if (d <= -9223372036854775808.0) return Limits::min();
    return static_cast<std::int64_t>(d);
  }
  return 0;
}

std::optional<std::string> SettingsStore::string(std::string_view key) const {
  auto v = object(key);
  if (!v || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

bool SettingsStore::boolean(std::string_view key) const {
  auto v = object(key);
  return v ? truthOf(*v) : false;
}

double SettingsStore::number(std::string_view key) const {
  auto v = object(key);
  return v ? doubleOf(*v) : 0.0;
}

std::int64_t SettingsStore::integer(std::string_view key) const {
  auto v = object(key);
  return v ? integerOf(*v) : 0;
}

std::optional<Json> SettingsStore::array(std::string_view key) const {
  auto v = object(key);
  if (!v || !v->is_array()) return std::nullopt;
  return v;
}

std::optional<std::vector<std::string>> SettingsStore::stringArray(std::string_view key) const {
  auto v = object(key);
  if (!v || !v->is_array()) return std::nullopt;
  std::vector<std::string> out;
  out.reserve(v->size());
  for (const auto& e : *v) {
    // One element of another kind rejects the whole array, not just that element.
    if (!e.is_string()) return std::nullopt;
    out.push_back(e.get<std::string>());
  }
  return out;
}

std::optional<Json> SettingsStore::dictionary(std::string_view key) const {
  auto v = object(key);
  if (!v || !v->is_object()) return std::nullopt;
  return v;
}

bool SettingsStore::boolean(std::string_view key, bool fallback) const {
  // Presence alone decides: with a fallback of true, a stored text still reads as false.
  return object(key) ? boolean(key) : fallback;
}

double SettingsStore::number(std::string_view key, double fallback) const {
  return object(key) ? number(key) : fallback;
}

std::int64_t SettingsStore::integer(std::string_view key, std::int64_t fallback) const {
  return object(key) ? integer(key) : fallback;
}

std::string SettingsStore::choice(std::string_view key, const std::vector<std::string>& allowed,
                                  std::string_view fallback) const {
  // A missing or non-text value becomes "", which gives the fallback unless "" is itself allowed.
  std::string text = string(key).value_or("");
  if (std::find(allowed.begin(), allowed.end(), text) != allowed.end()) return text;
  return std::string(fallback);
}

}  // namespace quova
