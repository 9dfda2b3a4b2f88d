/*
 * Turns typed distances into numbers with a unit and completes presets before they go to the
 * engine. A distance is trimmed, tried as feet and inches, then as a plain decimal, and finally
 * checked for range in one place. The functions keep no state apart from a pattern that is built
 * once.
 */
#include "core/commands/ScaleMath.hpp"

#include <charconv>
#include <cmath>
#include <regex>

namespace quova::ScaleMath {

namespace {
std::string_view trimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The whole text as a decimal number, or none.
std::optional<double> decimal(std::string_view text) {
  // `std::from_chars` does not accept a leading plus sign, so it is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text left over after the number makes it invalid: "10 ft" gives none instead of 10.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
}  // namespace

std::optional<double> feetAndInches(std::string_view text) {
  // The pattern must match the whole text and allows no leading blanks, so parseDistance trims
  // before calling.
  static const std::regex form(R"(^(\d+(?:\.\d+)?)'\s*-?\s*(\d+(?:\.\d+)?)?(?:\s*(\d+)/(\d+))?"?$)");
  std::match_results<std::string_view::const_iterator> m;
  if (!std::regex_match(text.begin(), text.end(), m, form)) return std::nullopt;
  const auto group = [&](int i) { return std::string_view(m[i].first, m[i].second); };
  double feet = decimal(group(1)).value_or(0);
  if (m[2].matched) feet += decimal(group(2)).value_or(0) / 12;
  // The fraction counts in twelfths of a foot like the inches: 5' 3 3/4" gives 5 + 3/12 + 0.75/12
  // = 5.3125. A zero denominator adds nothing, which avoids a division by zero.
  if (m[3].matched && m[4].matched) {
    auto numerator = decimal(group(3));
    auto denominator = decimal(group(4));
    if (numerator && denominator && *denominator != 0) feet += *numerator / *denominator / 12;
  }
  return feet;
}

std::optional<Distance> parseDistance(std::string_view text, std::string_view unit) {
  text = trimBlanks(text);
  Distance out;
  if (auto feet = feetAndInches(text)) {
    out = {*feet, "ft"};
  } else if (auto value = decimal(text)) {
    out = {*value, std::string(unit.empty() ? "ft" : unit)};
  } else {
    return std::nullopt;
  }
  // `std::from_chars` also reads words such as "inf" and "nan", so a successful parse does not yet
  // mean a usable distance. Zero, as in 0', is refused here too.
  if (!std::isfinite(out.value) || !(out.value > 0)) return std::nullopt;
  return out;
}

std::string numberText(double value) { return Json(value).dump(); }

Json finishedPreset(const Json& preset) {
  // A preset that is not an object is treated as empty and ends up with precision 2 and display
  // "m". Values already present under these two keys are overwritten.
  Json out = preset.is_object() ? preset : Json::object();
  out["precision"] = json::str(out, "kind") == "architectural" ? 16 : 2;
  auto unit = json::str(out, "worldUnit");
  out["display"] = unit == "ft" ? std::string("ftin") : unit.value_or("m");
  return out;
}

}  // namespace quova::ScaleMath
